## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## zonmask against zonhit and against GEOS's prepared polygon (Debian's
## python3-shapely: shapely.vectorized.contains, where it is installed), side
## by side in one run, in ns per point: coastline-like outlines of 1e3, 1e4
## and 1e5 vertices, a jagged outline of 1e5, a 1000-vertex star, a comb whose
## every edge spans the full height, M = 10 and a box; 1e7 scattered points
## (uniform, and clustered) and a grid of 1e8 (10000 by 10000). zonhit and
## GEOS are timed on a sample of the same points (their cost per point does
## not depend on how many there are), zonmask on all. Also how each call of
## scattered points is cut: the bands, the vertices their rings keep, what the
## cut costs, and the memory the bands take beyond the result. (The grid
## against GDAL's rasterizer: bench_grid.m.)
rand ("seed", 5);
randn ("seed", 5);
python = python_with ("import shapely.vectorized");
here = fileparts (mfilename ("fullpath"));
tmp = tempname ();
mkdir (tmp);
printf ("zonmask, zonhit and GEOS, ns per point, on %s\n", cpu_name ());
if (isempty (python))
  printf ("GEOS: not measured (python3-shapely is not installed: apt-get install python3-shapely)\n");
endif

function [t, n] = geos_time (python, here, tmp, poly, pts)
  write_xy (fullfile (tmp, "poly.bin"), poly);
  write_xy (fullfile (tmp, "pts.bin"), pts);
  [status, out] = system (sprintf ("%s '%s' '%s' '%s' 3", python, fullfile (here, "geos_contains.py"),
                                   fullfile (tmp, "poly.bin"), fullfile (tmp, "pts.bin")));
  if (status != 0)
    error ("bench_zonmask: GEOS failed: %s", out);
  endif
  v = strsplit (strtrim (out));
  t = str2double (v{1});
  n = str2double (v{2});
endfunction

star_t = 2*pi*(0:999)'/1000;
star = [cos(star_t), sin(star_t)] .* (0.6 + 0.35 * cos (7*star_t));
comb = [(0:999)' / 1000 * 2 - 1, mod((0:999)', 2) * 2 - 1; 1, -1.2; -1, -1.2];
box = [-0.8 -0.6; 0.8 -0.6; 0.8 0.6; -0.8 0.6];
shapes = {"coast M=1e3", coastline(1e3, false); "coast M=1e4", coastline(1e4, false);
          "coast M=1e5", coastline(1e5, false); "jagged M=1e5", coastline(1e5, true);
          "star M=1e3", star; "comb M=1002", comb; "M=10", coastline(10, false); "box M=4", box};
k = 1e7;
uniform = rand (k, 2) * 2.8 - 1.4;
centres = rand (20, 2) * 2 - 1;
clustered = centres(randi (20, k, 1), :) + 0.05 * randn (k, 2);
n = 1e4;
xs = linspace (-1.4, 1.4, n);
ys = linspace (-1.4, 1.4, n)';
sample = 1:10:n;  # GEOS's grid: every tenth row and column of the same grid
[gx, gy] = meshgrid (xs(sample), ys(sample));
grid_sample = [gx(:), gy(:)];
clear gx gy;

printf ("\n%-13s | %21s | %9s %9s | %21s | %s\n", "", "scattered (uniform)", "clustered", "", "grid 1e4 x 1e4", "cut");
printf ("%-13s | %6s %6s %7s | %9s %9s | %6s %6s %7s | %s\n", "outline", "zonmask", "zonhit", "GEOS",
        "zonmask", "zonhit", "zonmask", "GEOS", "GEOS/zm", "bands, kept vertices, cut ms, MB");
for s = 1:rows (shapes)
  [name, poly] = deal (shapes{s, :});
  m = rows (poly);
  few = k;  # zonhit's sample: all the points, or for big polygons a part
  if (m >= 1e4)
    few = 2e5;
  endif
  t_mask = best_time (@() zonmask (poly, uniform), 3) / k;
  t_clustered = best_time (@() zonmask (poly, clustered), 3) / k;
  t_hit = best_time (@() zonhit (poly, uniform(1:few, :)), 2) / few;
  t_hit_clustered = best_time (@() zonhit (poly, clustered(1:few, :)), 2) / few;
  if (! isequal (zonmask (poly, uniform(1:min (few, 1e6), :)), zonhit (poly, uniform(1:min (few, 1e6), :))))
    error ("bench_zonmask: zonmask and zonhit disagree on %s", name);
  endif
  t_grid = best_time (@() zonmask (poly, xs, ys), 2) / n^2;
  geos = {"-", "-", "-"};
  if (! isempty (python))
    g = min (few, 1e6);
    t_geos = geos_time (python, here, tmp, poly, uniform(1:g, :)) / g;
    t_geos_grid = geos_time (python, here, tmp, poly, grid_sample) / rows (grid_sample);
    geos = {sprintf("%7.0f", 1e9 * t_geos), sprintf("%7.0f", 1e9 * t_geos_grid), ...
            sprintf("%6.1fx", t_geos_grid / t_grid)};
  endif
  cut = bands_report (poly, uniform(:, 2));
  ## The bands' memory beyond the result: the rings (16 bytes a kept vertex),
  ## the points gathered band by band with their flags (17 bytes a point) and
  ## each point's band (2 bytes), the edge runs (16 bytes a vertex).
  megabytes = (cut(1) > 1) * (16 * cut(2) + 19 * k + 16 * m) / 2^20;
  printf ("%-13s | %6.1f %6.0f %7s | %9.1f %9.0f | %6.1f %6s %7s | %d, %d (at most %d), %.1f; %.0f\n", name,
          1e9 * t_mask, 1e9 * t_hit, geos{1}, 1e9 * t_clustered, 1e9 * t_hit_clustered, 1e9 * t_grid, geos{2},
          geos{3}, cut(1), cut(2), cut(3), 1e3 * cut(5), megabytes);
endfor
confirm_recursive_rmdir (false, "local");
rmdir (tmp, "s");

## How the chosen band count grows with the points and the vertices.
printf ("\nbands chosen (coastlines, uniform points):\n%-9s", "K \\ M");
ms = [1e3 1e4 1e5];
printf (" %8d", ms);
printf ("\n");
for kk = [1e5 1e6 1e7]
  printf ("%-9d", kk);
  for m = ms
    r = bands_report (shapes{find (ms == m), 2}, uniform(1:kk, 2));
    printf (" %8d", r(1));
  endfor
  printf ("\n");
endfor
