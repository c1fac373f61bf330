## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## Areas: zonsurf against what Octave users write today.
##   many small polygons: cellfun over polyarea, and the host's own cost of
##     handing over the cells (walk_cells, an empty gateway);
##   one large ring: polyarea on its columns.
## Prints times and ratios from one run; compare ratios, not seconds.
rand ("seed", 1);
n = 1e5;
m = 8;
c = random_polygons (n, m);

t_zon = best_time (@() zonsurf (c), 15);
t_walk = best_time (@() walk_cells (c), 15);
t0 = tic ();
b = cellfun (@(p) polyarea (p(:,1), p(:,2)), c);  # slow: timed once
t_cellfun = toc (t0);
a = zonsurf (c);
printf ("zonsurf, %d polygons of %d vertices (largest difference to polyarea %.3g)\n", n, m, max (abs (a - b)));
printf ("  zonsurf              %9.3f ms  %6.1f ns per polygon\n", 1e3*t_zon, 1e9*t_zon/n);
printf ("  host walk (floor)    %9.3f ms  %6.1f ns per polygon\n", 1e3*t_walk, 1e9*t_walk/n);
printf ("  cellfun(polyarea)    %9.3f ms\n", 1e3*t_cellfun);
printf ("  zonsurf / host walk  %9.2f x   (goal: at most 1.3)\n", t_zon / t_walk);
printf ("  cellfun / zonsurf    %9.1f x faster\n", t_cellfun / t_zon);

big = 1e7;
s = linspace (0, 2*pi, big + 1)(1:big)';
ring = [cos(s) + 3, sin(s) - 2];
x = ring(:,1);
y = ring(:,2);
t_zon = best_time (@() zonsurf ({ring}), 7);
t_poly = best_time (@() polyarea (x, y), 5);
printf ("zonsurf, one ring of %d vertices (area %.15g, polyarea %.15g)\n", big, zonsurf ({ring}), polyarea (x, y));
printf ("  zonsurf              %9.3f ms\n", 1e3*t_zon);
printf ("  polyarea             %9.3f ms\n", 1e3*t_poly);
printf ("  polyarea / zonsurf   %9.1f x faster   (goal: at least 25)\n", t_poly / t_zon);
