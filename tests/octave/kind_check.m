## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function kind_check ()
  ## kind_check (): every module of zon (zon_modules) gives what its kind in
  ## modules.mk says, on a sample of that kind: a 2-by-3 polygon set (cells:
  ## doubles in the set's shape; rows: 6-by-2 doubles; row: 1-by-6 logicals)
  ## or a polygon and three points (points: 3-by-1 logicals), or the polygon
  ## set and the three points (regions: 3-by-1 doubles). The functions
  ## for many machines join results by those kinds.
  square = [0 0; 1 0; 1 1; 0 1];
  set = {square, [0 0; 4 0; 0 3], square * 2; flipud(square), square + 5, [0 0; 2 0; 1 1]};
  samples = struct ("cells", {{set, "double", [2 3]}}, "rows", {{set, "double", [6 2]}},
                    "row", {{set, "logical", [1 6]}},
                    "points", {{{square, [0.5 0.5; 2 2; 0.25 0.75]}, "logical", [3 1]}},
                    "regions", {{{set, [0.5 0.5; 2 2; 0.25 0.75]}, "double", [3 1]}});
  modules = zon_modules ();
  for f = fieldnames (modules)'
    name = f{1};
    kind = modules.(name).kind;
    sample = samples.(kind);
    args = sample{1};
    if (! any (strcmp (kind, {"points", "regions"})))
      args = {args};
    endif
    got = feval (name, args{:});
    if (! strcmp (class (got), sample{2}) || ! isequal (size (got), sample{3}))
      error ("kind_check: %s (kind %s) gives a %s of %s, where its kind gives a %s of %s", name, kind,
             class (got), mat2str (size (got)), sample{2}, mat2str (sample{3}));
    endif
    printf ("%s: kind %s, a %s of %s\n", name, kind, class (got), mat2str (size (got)));
  endfor
endfunction
