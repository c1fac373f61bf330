## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function cpu_outputs (mode, file)
  ## cpu_outputs ("write", FILE): makes a seeded set of polygons and points, runs
  ## every module on it, and saves inputs and outputs to FILE.
  ## cpu_outputs ("compare", FILE): runs every module on the inputs saved in FILE
  ## and fails unless every output has the same bits as the saved one (a NaN
  ## counts as the same whatever its sign; the count of those whose sign
  ## differs is printed).
  ## Written on one CPU and compared on others (emulated), it shows that the
  ## results do not depend on the CPU the modules run on.
  if (strcmp (mode, "write"))
    in = make_inputs ();
  else
    saved = load (file);
    in = saved.in;
  endif
  ## Every module of zon (zon_modules), by its kind: a polygon set on the
  ## set, a point test on the points against the outline and the box, a map
  ## of both on the points and a grid.
  modules = zon_modules ();
  out = struct ();
  for f = fieldnames (modules)'
    if (strcmp (modules.(f{1}).kind, "points"))
      out.(f{1}) = feval (f{1}, in.outline, in.points);
      out.([f{1} "_box"]) = feval (f{1}, in.box, in.points);
    elseif (strcmp (modules.(f{1}).kind, "regions"))
      ## The box over the outline and the outline: the first holding each point
      ## or cell, and every pair.
      [out.(f{1}), out.([f{1} "_members"])] = feval (f{1}, {in.box, in.outline}, in.points);
      out.([f{1} "_grid"]) = feval (f{1}, {in.box, in.outline}, in.outline(1:3:end, 1), in.outline(1:2:end, 2));
    else
      out.(f{1}) = feval (f{1}, in.set);
    endif
  endfor
  if (strcmp (mode, "write"))
    save ("-binary", file, "in", "out");
    printf ("wrote %d polygons and %d points with their results to %s\n",
            numel (in.set), rows (in.points), file);
    return;
  endif
  names = fieldnames (out);
  for i = 1:numel (names)
    got = out.(names{i});
    want = saved.out.(names{i});
    other_sign = 0;
    if (islogical (want) || ! isequal (size (got), size (want)))
      same = isequal (got, want);
    else
      [each, other_sign] = same_bits (got, want);  # a NaN is a NaN whatever its sign
      same = all (each);
    endif
    if (! same)
      error ("cpu_outputs: %s differ from the reference CPU's", names{i});
    endif
    printf ("%s: %d values, the same bits (NaN as NaN; %d NaN of the other sign)\n",
            names{i}, numel (got), other_sign);
  endfor
endfunction

function in = make_inputs ()
  rand ("seed", 8);
  n = 3000;
  in.set = cell (1, n);
  for i = 1:n
    m = 3 + mod (i, 40);
    t = 2*pi*(0:m-1)'/m;
    r = 100 * (0.5 + rand (m, 1));
    cx = (mod (i, 3) - 1) * 1e6 * (1 + mod (i, 5));
    cy = 2.5e5 * mod (i, 7);
    p = [cx + r.*cos(t), cy + r.*sin(t)];
    if (mod (i, 5) == 0)
      p(end+1, :) = p(1, :);                  # closed
    elseif (mod (i, 7) == 0)
      p = (randi (5, m, 1) - 3) * rand (1, 2);  # on one line: votes decided by rounding
      p(end+1, :) = p(1, :) + 1;               # never closes, stays 3 or more vertices
    endif
    in.set{i} = p;
  endfor
  t = 2*pi*(0:299)'/300;
  r = 0.4 * (1 + 0.15*sin(5*t) + 0.05*cos(13*t));
  in.outline = [0.5 + r.*cos(t), 0.5 + r.*sin(t)];
  in.box = [0.2 0.3; 0.8 0.3; 0.8 0.7; 0.2 0.7];
  [gx, gy] = meshgrid (in.outline(1:7:end, 1), in.outline(1:7:end, 2));
  scattered = 1.2 * rand (20000, 2) - 0.1;
  in.points = [scattered; in.outline; in.box; gx(:), gy(:); NaN 0.5; 0.5 Inf; -Inf 0.5];
endfunction
