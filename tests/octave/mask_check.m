## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function mask_check (varargin)
  ## mask_check (FILE, ...): zonmask gives zonhit's flags. Every exact zonhit
  ## row of the case files (read by case_rows) runs through zonmask's first
  ## form, and, where its points are a grid in meshgrid's order ([X(:) Y(:)]
  ## of some xs and ys; one point is a grid of one), through the grid form
  ## too; then outlines of 100 to 1e5 vertices (a star, a jagged coastline, a
  ## comb, a box) against scattered and grid points, where zonmask cuts the
  ## polygon into bands, hostile coordinates among them. Any difference is an
  ## error; prints what it checked.
  addpath (fullfile (fileparts (mfilename ("fullpath")), "..", "cases"));
  rows = case_rows (varargin{:});
  ## (A third input, which zonhit ignores, makes zonmask's grid form.)
  rows = rows(strcmp ({rows.module}, "zonhit") & [rows.mode] == "=" & cellfun (@numel, {rows.inputs}) == 2);
  grids = 0;
  for r = rows
    args = cellfun (@case_value, r.inputs, "UniformOutput", false);
    want = case_value (r.want);
    same (zonmask (args{:}), want, r);
    [xs, ys] = as_grid (args{2});
    if (! isempty (xs) || ! isempty (ys))
      same (zonmask (args{1}, xs, ys), reshape (want, numel (ys), numel (xs)), r);
      grids++;
    endif
    ## And the grid of all the row's point coordinates, against zonhit on it.
    xs = unique (args{2}(:)');
    [x, y] = meshgrid (xs, xs');
    same (zonmask (args{1}, xs, xs'), reshape (zonhit (args{1}, [x(:) y(:)]), size (x)), r);
  endfor
  printf ("zonmask: %d zonhit rows as zonhit gives them, %d of them also as grids; each on the grid of its coordinates\n",
          numel (rows), grids);

  rand ("seed", 11);
  for m = [100 1000 1e4 1e5]
    t = 2*pi*(0:m-1)'/m;
    r = 1 + 0.2 * sin (3*t) + 0.05 * cos (97*t) + 0.02 * rand (m, 1);
    shapes = {[cos(t), sin(t)] .* (0.6 + 0.35 * cos (7*t)), [r .* cos(t), r .* sin(t)]};
    if (m <= 1e4)
      teeth = (0:m-1)';
      shapes{end+1} = [[teeth; m; -1] / m * 2 - 1, [mod(teeth, 2); -1; -1]];  # a comb
    endif
    for s = 1:numel (shapes)
      p = shapes{s};
      a = p(1:7:end-1, 1);
      b = p(2:7:end, 2);
      n = min (numel (a), numel (b));
      q = [rand(2e5, 2) * 2.6 - 1.3; p(1:7:end, :); a(1:n), b(1:n)];  # on vertices, at vertex heights
      q(1:997:end, 2) = NaN;
      q(2:991:end, 1) = Inf;
      want = zonhit (p, q);
      if (! isequal (zonmask (p, q), want))
        error ("mask_check: M = %d, shape %d: %d of %d flags differ from zonhit's", m, s,
               nnz (zonmask (p, q) != want), numel (want));
      endif
      xs = [linspace(-1.3, 1.3, 257), p(1:max (1, round (m / 50)):end, 1)'];
      ys = [linspace(-1.2, 1.2, 301)'; p(1:max (1, round (m / 50)):end, 2); NaN];
      [x, y] = meshgrid (xs, ys);
      if (! isequal (zonmask (p, xs, ys), reshape (zonhit (p, [x(:) y(:)]), size (x))))
        error ("mask_check: M = %d, shape %d: the grid differs from zonhit's", m, s);
      endif
    endfor
  endfor
  box = [0.2 0.3; 0.8 0.3; 0.8 0.7; 0.2 0.7];
  q = rand (1e5, 2);
  assert (isequal (zonmask (box, q), zonhit (box, q)));
  printf ("zonmask: outlines of 100 to 1e5 vertices, scattered and grid points, as zonhit gives them\n");
endfunction

function same (got, want, r)
  if (! isequal (class (got), class (want)) || ! isequal (got, want))
    error ("mask_check: %s:%d (%s): zonmask gives %s where zonhit gives %s", r.file, r.line, r.what,
           mat2str (got), mat2str (want));
  endif
endfunction

## The xs and ys whose meshgrid the points are, in its order; both empty where
## they are none.
function [xs, ys] = as_grid (q)
  xs = [];
  ys = [];
  k = rows (q);
  if (k == 0)
    return;
  endif
  bits = @(v) typecast (v(:), "uint64");
  ny = find (bits (q(:, 1)) != bits (q(1, 1)), 1) - 1;
  if (isempty (ny))
    ny = k;
  endif
  if (mod (k, ny) != 0)
    return;
  endif
  cx = q(1:ny:end, 1);
  cy = q(1:ny, 2);
  [x, y] = meshgrid (cx, cy);
  if (isequal (bits (x), bits (q(:, 1))) && isequal (bits (y), bits (q(:, 2))))
    xs = cx';
    ys = cy;
  endif
endfunction
