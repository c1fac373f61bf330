## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## zonmask against zonhit and against GEOS's prepared polygon (Debian's
## python3-shapely: shapely.vectorized.contains, where it is installed), side
## by side in one run, in ns per point: coastline-like outlines of 1e3 to 1e6
## vertices, jagged coasts (white radial noise, sd 0.01 of the radius) of 1e4
## and 1e5, a spiky star (a random radius in [0.3, 1] at every vertex) of 1e5,
## a 1000-vertex star, a comb whose every edge spans the full height, M = 10,
## a box, and the coast of 1e5 scaled by 1e-305 and by 1e300; 1e7 scattered
## points (uniform, and clustered) and a grid of 1e8 (10000 by 10000). zonhit
## and GEOS are timed on a sample of the same points (their cost per point
## does not depend on how many there are), zonmask on all. Also how each call
## of scattered points is taken: its grid of cells (bands by columns, the
## edges its cells hold, what making it costs, its memory), or where it makes
## none the bands it cuts. (The grid against GDAL's rasterizer: bench_grid.m.)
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
function p = jagged_coast (m)
  p = coastline (m, false);
  p .*= 1 + 0.01 * randn (m, 1);  # white radial noise, sd 0.01 of the radius
endfunction
function p = spiky_star (m)
  t = 2*pi*(0:m-1)'/m;
  p = [cos(t), sin(t)] .* (0.3 + 0.7 * rand (m, 1));
endfunction
coast5 = coastline (1e5, false);
## name, polygon, the scale of polygon and points
shapes = {"coast M=1e3", coastline(1e3, false), 1; "coast M=1e4", coastline(1e4, false), 1;
          "coast M=1e5", coast5, 1; "coast M=1e6", coastline(1e6, false), 1;
          "jagged M=1e4", jagged_coast(1e4), 1; "jagged M=1e5", jagged_coast(1e5), 1;
          "spiky M=1e5", spiky_star(1e5), 1; "star M=1e3", star, 1; "comb M=1002", comb, 1;
          "M=10", coastline(10, false), 1; "box M=4", box, 1;
          "coast 1e-305", coast5 * 1e-305, 1e-305; "coast 1e300", coast5 * 1e300, 1e300};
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

printf ("\n%-13s | %21s | %9s %9s | %21s | %s\n", "", "scattered (uniform)", "clustered", "", "grid 1e4 x 1e4",
        "grid of cells, or bands");
printf ("%-13s | %6s %6s %7s | %9s %9s | %6s %6s %7s | %s\n", "outline", "zonmask", "zonhit", "GEOS",
        "zonmask", "zonhit", "zonmask", "GEOS", "GEOS/zm", "bands x columns, edges held, ms to make, MB");
took = containers.Map ();  # ns a scattered point, zonmask and zonhit, by case
for s = 1:rows (shapes)
  [name, poly, scale] = deal (shapes{s, :});
  m = rows (poly);
  pts = uniform * scale;
  near = clustered * scale;
  few = k;  # zonhit's sample: all the points, or for big polygons a part
  if (m >= 1e4)
    few = 2e5;
  endif
  t_mask = best_time (@() zonmask (poly, pts), 3) / k;
  t_clustered = best_time (@() zonmask (poly, near), 3) / k;
  t_hit = best_time (@() zonhit (poly, pts(1:few, :)), 2) / few;
  t_hit_clustered = best_time (@() zonhit (poly, near(1:few, :)), 2) / few;
  if (! isequal (zonmask (poly, pts(1:min (few, 1e6), :)), zonhit (poly, pts(1:min (few, 1e6), :))))
    error ("bench_zonmask: zonmask and zonhit disagree on %s", name);
  endif
  t_grid = best_time (@() zonmask (poly, xs * scale, ys * scale), 2) / n^2;
  geos = {"-", "-", "-"};
  if (! isempty (python) && scale == 1)
    g = min (few, 1e6);
    grid_points = grid_sample;
    if (t_hit > 2e-6)  # where a point costs GEOS tens of microseconds: fewer of them
      g = 2e4;
      grid_points = grid_sample(1:25:end, :);
    endif
    t_geos = geos_time (python, here, tmp, poly, pts(1:g, :)) / g;
    t_geos_grid = geos_time (python, here, tmp, poly, grid_points) / rows (grid_points);
    geos = {sprintf("%7.0f", 1e9 * t_geos), sprintf("%7.0f", 1e9 * t_geos_grid), ...
            sprintf("%6.1fx", t_geos_grid / t_grid)};
  endif
  r = bands_report (poly, pts(:, 2));
  if (r(1) > 0)
    ## The grid's items, starts and limits, and a block of 65536 points (their
    ## cells, tiles and order: 12 bytes each).
    how = sprintf ("%d x %d, %d, %.1f; %.1f", r(1), r(2), r(4), 1e3 * r(6), (r(5) + 12 * 65536) / 2^20);
  elseif (r(7) > 1)
    ## The bands' rings (16 bytes a kept vertex), a block of at most 2^20
    ## points gathered band by band with their flags (17 bytes a point) and
    ## each one's band (2 bytes), the edge runs (16 bytes a vertex).
    how = sprintf ("bands: %d, %d kept, %.1f; %.0f", r(7), r(8), 1e3 * r(11),
                   (16 * r(8) + 19 * min (k, 2^20) + 16 * m) / 2^20);
  else
    how = "zonhit's own call";
  endif
  printf ("%-13s | %6.1f %6.0f %7s | %9.1f %9.0f | %6.1f %6s %7s | %s\n", name, 1e9 * t_mask, 1e9 * t_hit,
          geos{1}, 1e9 * t_clustered, 1e9 * t_hit_clustered, 1e9 * t_grid, geos{2}, geos{3}, how);
  took(name) = 1e9 * [t_mask, t_hit];
endfor

## The goals for scattered points, each against this run's figures.
function goal (what, value, limit, unit, why)
  verdict = "met";
  if (value > limit)
    verdict = ["missed: " why];
  endif
  printf ("  %-44s %8.2f%s (at most %g%s): %s\n", what, value, unit, limit, unit, verdict);
endfunction
printf ("\ngoals, scattered points:\n");
at = @(name, i) took(name)(i);
goal ("jagged M=1e5", at ("jagged M=1e5", 1), 40, " ns", "");
goal ("jagged M=1e4 over the coast of M=1e4", at ("jagged M=1e4", 1) / at ("coast M=1e4", 1), 2, "x", "");
goal ("spiky M=1e5", at ("spiky M=1e5", 1), 100, " ns", "");
goal ("the coast of 1e5 at 1e-305 over it at 1", at ("coast 1e-305", 1) / at ("coast M=1e5", 1), 1.1, "x",
      "its crossings' subnormal arithmetic, which is zonhit's");
goal ("the coast of 1e5 at 1e300 over it at 1", at ("coast 1e300", 1) / at ("coast M=1e5", 1), 1.1, "x",
      "zonhit's products overflow there, so the bands take it");
goal ("the comb over zonhit", at ("comb M=1002", 1) / at ("comb M=1002", 2), 1.2, "x", "");
printf ("  (working memory: the kernel test Cells.TheirWorkingMemoryIsABlockOfPointsNotACopyOfThem)\n");
confirm_recursive_rmdir (false, "local");
rmdir (tmp, "s");
