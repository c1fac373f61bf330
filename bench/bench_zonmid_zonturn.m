## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## Centroids and orientation: zonmid and zonturn against the m-code users write
## by hand today, run through cellfun, and against the host's own walk over the
## cells (walk_cells). Prints times and ratios from one run.
rand ("seed", 2);
n = 1e5;
m = 8;
c = random_polygons (n, m);

## The usual centroid formula, vectorised over one polygon's edges.
function g = mcode_centroid (p)
  x = p(:,1);
  y = p(:,2);
  xn = x([2:end 1]);
  yn = y([2:end 1]);
  a = x .* yn - xn .* y;
  g = [sum((x + xn) .* a), sum((y + yn) .* a)] / (3 * sum (a));
endfunction

## Orientation by the sign of the signed area.
function f = mcode_ccw (p)
  f = sum (p(:,1) .* p([2:end 1],2) - p([2:end 1],1) .* p(:,2)) > 0;
endfunction

t_walk = best_time (@() walk_cells (c), 15);
t_mid = best_time (@() zonmid (c), 15);
t_turn = best_time (@() zonturn (c), 15);
t0 = tic ();
g = cell2mat (cellfun (@mcode_centroid, c, "UniformOutput", false)');
t_mid_m = toc (t0);
t0 = tic ();
f = cellfun (@mcode_ccw, c);
t_turn_m = toc (t0);

printf ("zonmid and zonturn, %d polygons of %d vertices\n", n, m);
printf ("  host walk (floor)        %9.3f ms\n", 1e3*t_walk);
printf ("  zonmid                   %9.3f ms  (%.2f x the floor)\n", 1e3*t_mid, t_mid / t_walk);
printf ("  cellfun(centroid m-code) %9.3f ms  zonmid %.1f x faster (largest difference %.3g)\n",
        1e3*t_mid_m, t_mid_m / t_mid, max (abs (g(:) - zonmid (c)(:))));
printf ("  zonturn                  %9.3f ms  (%.2f x the floor)\n", 1e3*t_turn, t_turn / t_walk);
printf ("  cellfun(sign of area)    %9.3f ms  zonturn %.1f x faster (flags agree on %d of %d)\n",
        1e3*t_turn_m, t_turn_m / t_turn, sum (f == zonturn (c)), n);
