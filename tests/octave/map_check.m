## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function map_check ()
  ## map_check (): zonmask and zonwhich on what real maps hold, against
  ## zonhit polygon by polygon: one polygon of 1e4 islands; lakes holding
  ## islands holding lakes; the same rings in another order and orientation;
  ## NaN rows leading, doubled and trailing; an open ring; and a map of
  ## regions that share their edges and vertices exactly, with a region given
  ## twice and one inside another. Scattered points, the vertices, the edges'
  ## midpoints and a grid whose axes hold every vertex's x and height; the
  ## first holder, and every (point, polygon) pair. Any difference is an
  ## error; prints what it checked.
  rand ("seed", 51);
  maps = {"1e4 islands", {islands(1e4)};
          "lakes and islands", {nested()};
          "the same rings reordered", {reordered(nested())};
          "NaN rows", {nan_rows(islands(30))};
          "an open ring", {[0 0; 4 0; 4 3; 2 5; 0 3]};
          "shared edges", tessellation(12, 9)};
  for m = 1:rows (maps)
    [name, P] = maps{m, :};
    [q, xs, ys] = points_of (P);
    [x, y] = meshgrid (xs, ys);
    g = [x(:) y(:)];
    held = cellfun (@(p) zonhit (p, q), P, "UniformOutput", false);
    held_grid = cellfun (@(p) zonhit (p, g), P, "UniformOutput", false);
    for i = 1:numel (P)
      same (zonmask (P{i}, q), held{i}, name, i, "points");
      same (zonmask (P{i}, xs, ys), reshape (held_grid{i}, size (x)), name, i, "grid");
    endfor
    [first, pairs] = definition ([held{:}]);
    [i_pts, m_pts] = zonwhich (P, q);
    same (i_pts, first, name, 0, "zonwhich points");
    same (m_pts, pairs, name, 0, "zonwhich points' pairs");
    [first, pairs] = definition ([held_grid{:}]);
    [i_grid, m_grid] = zonwhich (P, xs, ys);
    same (i_grid, reshape (first, size (x)), name, 0, "zonwhich grid");
    same (m_grid, pairs, name, 0, "zonwhich grid's pairs");
    printf ("%s: %d polygons of %d rows, %d points, a %d by %d grid: zonhit's answers\n", name, numel (P),
            sum (cellfun (@rows, P)), rows (q), numel (ys), numel (xs));
  endfor
endfunction

## The first polygon holding each point (0: none), and every (point, polygon)
## pair, from the points-by-polygons flags.
function [first, pairs] = definition (flags)
  [~, first] = max (flags, [], 2);
  first(! any (flags, 2)) = 0;
  [pt, pg] = find (flags);
  pairs = sortrows ([pt pg]);
endfunction

function same (got, want, name, i, what)
  if (! isequal (size (got), size (want)) || ! isequal (double (got), double (want)))
    error ("map_check: %s, polygon %d, %s: %d of %d differ from zonhit's", name, i, what,
           nnz (double (got(:)) != double (want(:))), numel (want));
  endif
endfunction

## A closed ring of n vertices around (cx, cy), radius about r, jagged;
## clockwise or not.
function p = ring (cx, cy, r, n, clockwise)
  t = 2 * pi * (0:n-1)' / n;
  if (clockwise)
    t = -t;
  endif
  rr = r * (1 + 0.3 * rand (n, 1));
  p = [cx + rr .* cos(t), cy + rr .* sin(t)];
  p(end+1, :) = p(1, :);
endfunction

## Rings one after another, each closed and followed by a NaN row.
function P = joined (rings)
  P = cell2mat (cellfun (@(r) [r; NaN NaN], rings(:), "UniformOutput", false));
endfunction

## n islands of 5 to 12 vertices scattered over a 100 by 100 box, half of
## them clockwise, some overlapping.
function P = islands (n)
  rings = cell (n, 1);
  for k = 1:n
    rings{k} = ring (100 * rand (), 100 * rand (), 0.1 + 0.5 * rand (), 5 + floor (8 * rand ()), rand () < 0.5);
  endfor
  P = joined (rings);
endfunction

## A coast, a lake in it, an island in the lake, a lake on the island, an
## islet in that lake; and islands outside.
function P = nested ()
  P = joined ({ring(0, 0, 10, 400, false), ring(1, 0, 5, 200, true), ring(1.5, 0, 2.5, 100, false), ...
               ring(1.5, 0.3, 1, 50, true), ring(1.6, 0.3, 0.3, 20, false), ring(20, 0, 1, 30, false), ...
               ring(-20, 5, 2, 60, true)});
endfunction

## The rings of P in another order, every other one reversed.
function Q = reordered (P)
  breaks = [0; find(isnan (P(:, 1)))];
  rings = arrayfun (@(k) P(breaks(k)+1:breaks(k+1)-1, :), (1:numel (breaks) - 1)', "UniformOutput", false);
  order = randperm (numel (rings));
  rings = rings(order);
  for k = 2:2:numel (rings)
    rings{k} = flipud (rings{k});
  endfor
  Q = joined (rings);
endfunction

## NaN rows first, twice between two rings and last.
function Q = nan_rows (P)
  k = find (isnan (P(:, 1)), 3);
  Q = [NaN NaN; P(1:k(2), :); NaN NaN; P(k(2)+1:end, :); NaN NaN];
endfunction

## A map of nx by ny regions over jittered grid vertices that neighbours
## share exactly; then the first region again, and a small region inside
## another.
function P = tessellation (nx, ny)
  [vx, vy] = meshgrid (0:nx, 0:ny);
  vx += 0.3 * (rand (size (vx)) - 0.5);
  vy += 0.3 * (rand (size (vy)) - 0.5);
  P = cell (1, nx * ny + 2);
  for i = 1:nx
    for j = 1:ny
      k = (i - 1) * ny + j;
      P{k} = [vx(j, i) vy(j, i); vx(j, i+1) vy(j, i+1); vx(j+1, i+1) vy(j+1, i+1); vx(j+1, i) vy(j+1, i)];
    endfor
  endfor
  P{end-1} = P{1};
  P{end} = ring (mean (P{5}(:, 1)), mean (P{5}(:, 2)), 0.1, 12, false);
endfunction

## Scattered points over the polygons' box and beyond, every vertex, every
## edge's midpoint and points at one vertex's x and another's height; the
## grid axes: every vertex's x and height (and more between).
function [q, xs, ys] = points_of (P)
  v = cell2mat (P(:));
  v = v(! any (isnan (v), 2), :);
  lo = min (v);
  hi = max (v);
  span = hi - lo;
  mid = cell2mat (cellfun (@(p) (p + circshift (p, -1)) / 2, P(:), "UniformOutput", false));
  q = [lo - span / 10 + rand(2e4, 2) .* span * 1.2; v; mid; v(randperm (rows (v)), 1), v(:, 2)];
  q = q(! any (isnan (q), 2), :);
  xs = unique ([v(1:max (1, floor (rows (v) / 300)):end, 1); linspace(lo(1), hi(1), 97)'])';
  ys = unique ([v(1:max (1, floor (rows (v) / 300)):end, 2); linspace(lo(2), hi(2), 89)']);
endfunction
