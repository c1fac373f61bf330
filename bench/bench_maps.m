## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## zonmask and zonwhich on maps no one here drew, against what users would
## otherwise run, side by side in one run: the Digital Chart of the World's
## countries (Debian's gmt and gmt-dcw: gmt coast -E CODE -M dumps a
## country's rings), Natural Earth's countries (bundled with
## python3-geopandas), the Voronoi cells of 1e6 random seeds (python3-scipy)
## and 1000 long strips at 45 degrees. Each polygon is its rings, each ring
## closed and followed by a NaN row. Peers: GEOS's prepared polygons through
## shapely (python3-shapely; one polygon per ring, a point inside where an
## odd number of a polygon's rings hold it, each ring asked of the points in
## its box, found through buckets: geos_map.py) for points, on a sample of the
## same points (their cost per point does not depend on how many there are);
## GDAL's rasterizer (python3-gdal: gdal_map.py) for label grids; floors:
## zeros of the output's size in Octave, and what Octave spends for any
## module that hands back such an output (fill_labels). Prints the goals
## against this run's figures. What is not installed is said and skipped.
rand ("seed", 51);
python_geos = python_with ("from shapely import vectorized");
python_gdal = python_with ("from osgeo import gdal");
python_ne = python_with ("import geopandas");
python_scipy = python_with ("from scipy.spatial import Voronoi");
have_gmt = system ("gmt coast -E+l > /dev/null 2>&1") == 0;
here = fileparts (mfilename ("fullpath"));
tmp = tempname ();
mkdir (tmp);
printf ("zonmask and zonwhich on real maps, against GEOS and GDAL, on %s, Octave %s\n", cpu_name (), OCTAVE_VERSION);
for missing = {"GEOS (python3-shapely)", python_geos; "GDAL (python3-gdal)", python_gdal;
               "Natural Earth (python3-geopandas)", python_ne; "the Voronoi cells (python3-scipy)", python_scipy}'
  if (isempty (missing{2}))
    printf ("%s: not measured, not installed\n", missing{1});
  endif
endfor
goals = {};

## A map file for Python (map_file.py): each polygon's rings, cut at its NaN rows.
function write_map (file, P)
  rings = {};
  owners = [];
  for p = 1:numel (P)
    v = P{p};
    breaks = [0; find(any (isnan (v), 2)); rows(v) + 1];
    for b = 1:numel (breaks) - 1
      r = v(breaks(b)+1:breaks(b+1)-1, :);
      if (rows (r) >= 3)
        rings{end+1} = r;
        owners(end+1) = p - 1;
      endif
    endfor
  endfor
  fid = fopen (file, "w");
  fwrite (fid, [numel(rings); cellfun(@rows, rings(:)); owners(:)], "int64");
  for r = 1:numel (rings)
    fwrite (fid, rings{r}(:), "double");
  endfor
  fclose (fid);
endfunction

## The polygons of a map file: each ring closed and followed by a NaN row.
function P = read_map (file)
  fid = fopen (file);
  n = fread (fid, 1, "int64");
  counts = fread (fid, n, "int64");
  owners = fread (fid, n, "int64");
  P = cell (1, max (owners) + 1);
  for r = 1:n
    v = reshape (fread (fid, 2 * counts(r), "double"), [], 2);
    if (! isequal (v(1, :), v(end, :)))
      v(end+1, :) = v(1, :);
    endif
    P{owners(r) + 1} = [P{owners(r) + 1}; v; NaN NaN];
  endfor
  fclose (fid);
endfunction

## GEOS's labels of the points q on the map file, and its seconds a point.
function [labels, per_point, version] = geos_labels (python, here, tmp, map_file, q)
  write_xy (fullfile (tmp, "points.bin"), q);
  [status, out] = system (sprintf ("%s '%s' '%s' '%s' 1 '%s'", python, fullfile (here, "geos_map.py"), map_file,
                                   fullfile (tmp, "points.bin"), fullfile (tmp, "labels.bin")));
  if (status != 0)
    error ("bench_maps: GEOS failed: %s", out);
  endif
  v = strsplit (strtrim (out));
  per_point = str2double (v{1}) / rows (q);
  version = v{2};
  fid = fopen (fullfile (tmp, "labels.bin"));
  labels = fread (fid, Inf, "int32=>double");
  fclose (fid);
endfunction

## GDAL's label grid through SCRIPT (gdal_map.py for a map file,
## gdal_shapefile.py for a shapefile: the same command line) of SOURCE, on
## GRID = [X0 DX NX Y0 DY NY] (pixel centres), the best of REPS: its burn's
## seconds, the whole way's and GDAL's version.
function [labels, burn, whole, version] = gdal_labels (python, script, source, tmp, grid, reps)
  [status, out] = system (sprintf ("%s '%s' '%s' %.17g %.17g %d %.17g %.17g %d %d '%s'", python, script, source,
                                   grid, reps, fullfile (tmp, "grid.bin")));
  if (status != 0)
    error ("bench_maps: GDAL failed on %s: %s", source, out);
  endif
  v = strsplit (strtrim (out));
  burn = str2double (v{1});
  whole = str2double (v{2});
  version = v{3};
  fid = fopen (fullfile (tmp, "grid.bin"));
  labels = reshape (fread (fid, Inf, "int32=>double"), grid(3), grid(6))';
  fclose (fid);
endfunction

## The grid of the pixel centres xs by ys, as gdal_labels takes it.
function grid = axes_grid (xs, ys)
  grid = [xs(1), xs(2) - xs(1), numel(xs), ys(1), ys(2) - ys(1), numel(ys)];
endfunction

## zonwhich's label grid of the map P (its map file MAP_FILE for GDAL)
## beside zeros, the module floor and GDAL, each the best of REPS (GDAL's
## of one); where GDAL is not installed, t_gdal and differ are NaN.
function [t_zw, t_zeros, t_module, t_gdal, differ] = grid_against_gdal (python, here, tmp, map_file, P, xs, ys, reps)
  t_zw = best_time (@() zonwhich (P, xs, ys), reps);
  t_zeros = best_time (@() zeros (numel (ys), numel (xs)), reps);
  t_module = best_time (@() fill_labels (P, xs, ys), reps);
  t_gdal = differ = NaN;
  if (! isempty (python))
    [burnt, t_gdal] = gdal_labels (python, fullfile (here, "gdal_map.py"), map_file, tmp, axes_grid (xs, ys), 1);
    differ = nnz (burnt != zonwhich (P, xs, ys));
  endif
endfunction

## V as FORMAT has it, or "-" where it is NaN (not measured).
function s = shown (v, format)
  if (isnan (v))
    s = "-";
  else
    s = sprintf (format, v);
  endif
endfunction

function goals = goal (goals, what, met, figures)
  goals(end+1, :) = {what, met, figures};
endfunction

## ---------------------------------------------------------------- DCW ----
k = 1e7;
sample = 1e6;
if (! have_gmt)
  printf ("DCW countries: not measured (apt-get install gmt gmt-dcw)\n");
else
  [~, list] = system ("gmt coast -E+l 2>/dev/null");
  codes = regexp (list, '^(\S+)\t', "tokens", "lineanchors");
  codes = cellfun (@(c) c{1}, codes, "UniformOutput", false);
  world = cell (1, numel (codes));
  for c = 1:numel (codes)
    file = fullfile (tmp, "country.bin");
    if (system (sprintf ("gmt coast -E%s -M -R-180/180/-90/90 -bo2d > '%s' 2>/dev/null", codes{c}, file)) != 0)
      error ("bench_maps: gmt coast -E%s failed", codes{c});
    endif
    fid = fopen (file);
    v = reshape (fread (fid, Inf, "double"), 2, [])';
    fclose (fid);
    world{c} = [v(2:end, :); NaN NaN];  # its NaN row before each ring, as each ring's end
  endfor
  sizes = cellfun (@rows, world);
  printf ("DCW: %d countries, %d rows\n", numel (world), sum (sizes));
  [~, order] = sort (sizes, "descend");
  printf ("%-5s %9s %6s | %9s %9s | %8s %8s | %s\n", "code", "rows", "rings", "zonmask", "GEOS", "GEOS/zm", "zonmask",
          "points GEOS differs on (of the sample)");
  printf ("%-5s %9s %6s | %9s %9s | %8s %8s |\n", "", "", "", "ns/point", "ns/point", "", "1e6 pts");
  worst_ns = 0;
  worst_ratio = Inf;
  for c = order(1:8)
    p = world{c};
    lo = min (p);
    hi = max (p);
    q = lo + rand (k, 2) .* (hi - lo);
    t_zm = best_time (@() zonmask (p, q), 2);
    t_small = best_time (@() zonmask (p, q(1:1e6, :)), 2);
    geos = ratio = differ = "-";
    if (! isempty (python_geos))
      write_map (fullfile (tmp, "map.bin"), {p});
      [labels, per_point] = geos_labels (python_geos, here, tmp, fullfile (tmp, "map.bin"), q(1:sample, :));
      geos = sprintf ("%9.0f", 1e9 * per_point);
      ratio = sprintf ("%8.1f", per_point / (t_zm / k));
      differ = sprintf ("%d", nnz ((labels > 0) != zonmask (p, q(1:sample, :))));
      worst_ratio = min (worst_ratio, per_point / (t_zm / k));
    endif
    worst_ns = max (worst_ns, 1e9 * t_zm / k);
    printf ("%-5s %9d %6d | %9.1f %9s | %8s %8.1f | %s\n", codes{c}, rows (p), nnz (isnan (p(:, 1))), 1e9 * t_zm / k,
            geos, ratio, 1e9 * t_small / 1e6, differ);
  endfor
  goals = goal (goals, "each of the 8 largest DCW countries at most 40 ns a point (1e7 points)", worst_ns <= 40,
                sprintf ("the slowest %.1f", worst_ns));
  if (isfinite (worst_ratio))
    goals = goal (goals, "and at least 30 times faster than GEOS", worst_ratio >= 30,
                  sprintf ("the least %.1f times", worst_ratio));
  endif
  ## Canada: all its rings against its largest ring alone, the same points.
  ca = world{strcmp (codes, "CA")};
  breaks = [0; find(isnan (ca(:, 1)))];
  [~, largest] = max (diff (breaks));
  ring = ca(breaks(largest)+1:breaks(largest+1), :);
  lo = min (ca);
  hi = max (ca);
  q = lo + rand (k, 2) .* (hi - lo);
  t_all = best_time (@() zonmask (ca, q), 2);
  t_ring = best_time (@() zonmask (ring, q), 2);
  printf ("Canada, 1e7 points in its box: all %d rings %.1f ns a point, its largest ring alone (%d rows) %.1f: %.2f times\n",
          numel (breaks) - 1, 1e9 * t_all / k, rows (ring), 1e9 * t_ring / k, t_all / t_ring);
  goals = goal (goals, "Canada with all its rings within 2 times its largest ring alone", t_all <= 2 * t_ring,
                sprintf ("%.2f times", t_all / t_ring));
  clear q;

  ## The world's points.
  write_map (fullfile (tmp, "world.bin"), world);
  q = [rand(k, 1) * 360 - 180, rand(k, 1) * 180 - 90];
  t_zw = best_time (@() zonwhich (world, q), 2);
  t_module = best_time (@() fill_labels (world, q), 2);
  labels = zonwhich (world, q(1:sample, :));
  geos = ratio = differ = "-";
  per_point = NaN;
  if (! isempty (python_geos))
    [theirs, per_point] = geos_labels (python_geos, here, tmp, fullfile (tmp, "world.bin"), q(1:sample, :));
    geos = sprintf ("%.0f", 1e9 * per_point);
    ratio = sprintf ("%.1f", per_point / (t_zw / k));
    differ = sprintf ("%d", nnz (theirs != labels));
  endif
  printf ("the world, 1e7 scattered points: zonwhich %.1f ns a point (module floor %.1f), GEOS %s: %s times; GEOS differs on %s of %d\n",
          1e9 * t_zw / k, 1e9 * t_module / k, geos, ratio, differ, sample);
  goals = goal (goals, "the world's points: zonwhich at most 40 ns a point", 1e9 * t_zw / k <= 40,
                sprintf ("%.1f", 1e9 * t_zw / k));
  if (isfinite (per_point))
    goals = goal (goals, "and 10 times GEOS", per_point >= 10 * t_zw / k, sprintf ("%.1f times", per_point / (t_zw / k)));
  endif
  clear q labels theirs;

  ## The world's label grid.
  xs = linspace (-180, 180, 7200);
  ys = linspace (90, -90, 3600)';
  [t_zw, t_zeros, t_module, t_gdal, differ] = grid_against_gdal (python_gdal, here, tmp, fullfile (tmp, "world.bin"),
                                                                  world, xs, ys, 3);
  printf ("the world's 7200 x 3600 label grid: zonwhich %.3f s, zeros %.3f s (%.2f times), module floor %.3f s, GDAL %s: %s times; GDAL differs on %s cells\n",
          t_zw, t_zeros, t_zw / t_zeros, t_module, shown (t_gdal, "%.2f s"), shown (t_gdal / t_zw, "%.1f"),
          shown (differ, "%d"));
  goals = goal (goals, "the world's label grid within 3 times zeros (3600, 7200)", t_zw <= 3 * t_zeros,
                sprintf ("%.2f times", t_zw / t_zeros));
  if (isfinite (t_gdal))
    goals = goal (goals, "and at least 30 times faster than GDAL", t_gdal >= 30 * t_zw, sprintf ("%.1f times", t_gdal / t_zw));
  endif
  clear world;
endif

## ------------------------------------ a shapefile, as users hold it -------
## The README's Maps recipe: Natural Earth's countries read by octave-mapping's
## shaperead, made a polygon set by zonset, labelled on the 0.1-degree world
## as double and as uint16, against GDAL's int32 burn of the same shapefile
## (gdal_shapefile.py). Where the two differ, the cell must be one a border
## crosses: its four corners and its centre are not all of one country.
shapefile = "/usr/lib/python3/dist-packages/geopandas/datasets/naturalearth_lowres/naturalearth_lowres.shp";
have_mapping = ! isempty (pkg ("list", "mapping"));
if (! have_mapping || ! exist (shapefile, "file"))
  printf ("the README's shapefile recipe: not measured, octave-mapping or Natural Earth not installed\n");
else
  pkg load mapping
  t0 = tic ();
  S = shaperead (shapefile);
  t_read = toc (t0);
  t0 = tic ();
  P = zonset (S);
  t_set = toc (t0);
  xs = -179.95:0.1:179.95;
  ys = (89.95:-0.1:-89.95)';
  ## Each the best of 7: a call of a few ms, whose first runs pay for the
  ## C library's first large blocks.
  t_double = best_time (@() zonwhich (P, xs, ys), 7);
  t_uint16 = best_time (@() zonwhich (P, xs, ys, "uint16"), 7);
  t_zeros = best_time (@() zeros (numel (ys), numel (xs)), 7);
  t_floor = best_time (@() fill_labels (P, xs, ys, "uint16"), 7);
  L = zonwhich (P, xs, ys, "uint16");
  same = isequal (double (L), zonwhich (P, xs, ys));
  printf ("the README's shapefile recipe, Natural Earth: %d countries, shaperead %.3f s, zonset %.3f s\n",
          numel (S), t_read, t_set);
  printf ("  3600 x 1800 label grid: zonwhich double %.4f s, uint16 %.4f s (the same labels: %s), zeros %.4f s, uint16 module floor %.4f s\n",
          t_double, t_uint16, {"no", "yes"}{1 + same}, t_zeros, t_floor);
  goals = goal (goals, "a uint16 label grid equals the double one", same, {"no", "yes"}{1 + same});
  if (! isempty (python_gdal))
    [burnt, t_burn, t_whole, version] = gdal_labels (python_gdal, fullfile (here, "gdal_shapefile.py"), shapefile, tmp,
                                                     [xs(1), 0.1, numel(xs), ys(1), -0.1, numel(ys)], 7);
    differ = find (burnt != double (L));
    ## Each cell's corners, half a cell out.
    corners = zonwhich (P, [xs - 0.05, xs(end) + 0.05], [ys + 0.05; ys(end) - 0.05], "uint16");
    [j, i] = ind2sub (size (L), differ);
    around = [corners(sub2ind (size (corners), j, i)), corners(sub2ind (size (corners), j + 1, i)), ...
              corners(sub2ind (size (corners), j, i + 1)), corners(sub2ind (size (corners), j + 1, i + 1))];
    crossed = any (around != L(differ), 2);
    countries = setdiff (unique ([double(L(differ)); burnt(differ)]), 0);
    printf ("  GDAL %s int32 burn %.4f s (the whole way %.4f s): uint16 %.1f times, double %.1f times faster\n",
            version, t_burn, t_whole, t_burn / t_uint16, t_burn / t_double);
    printf ("  GDAL differs on %d of %d cells (%.4f%%), %d of them crossed by a border, around %d countries\n",
            numel (differ), numel (L), 100 * numel (differ) / numel (L), nnz (crossed), numel (countries));
    goals = goal (goals, "the recipe's grid equals GDAL's but on cells a border crosses, at most 0.01%",
                  all (crossed) && numel (differ) <= 1e-4 * numel (L),
                  sprintf ("%d cells, %d not crossed", numel (differ), nnz (! crossed)));
    goals = goal (goals, "a uint16 label grid at least 2 times faster than GDAL's int32 burn",
                  t_burn >= 2 * t_uint16, sprintf ("%.1f times", t_burn / t_uint16));
    clear burnt corners;
  endif
  clear S P L;
endif

## ------------------------------------------------- maps of many regions ----
maps = {};
if (! isempty (python_ne))
  if (system (sprintf ("%s '%s' naturalearth '%s' > /dev/null", python_ne, fullfile (here, "map_sources.py"),
                       fullfile (tmp, "ne.bin"))) != 0)
    error ("bench_maps: Natural Earth could not be read");
  endif
  maps(end+1, :) = {"Natural Earth countries", read_map(fullfile(tmp, "ne.bin")), [-180 180 -90 90], 7200, 3600};
endif
if (! isempty (python_scipy))
  if (system (sprintf ("%s '%s' voronoi 1000000 51 '%s' > /dev/null", python_scipy, fullfile (here, "map_sources.py"),
                       fullfile (tmp, "voronoi.bin"))) != 0)
    error ("bench_maps: the Voronoi cells could not be made");
  endif
  maps(end+1, :) = {"Voronoi, 1e6 cells", read_map(fullfile(tmp, "voronoi.bin")), [0 1 0 1], 7000, 7000};
endif
strips = cell (1, 1000);
for s = 1:1000
  c = -1 + 2 * (s - 1) / 1000;  # y = x + c, over the unit square
  strips{s} = [0 c; 1 1+c; 1 1+c+0.002; 0 c+0.002; 0 c];
endfor
maps(end+1, :) = {"1000 strips at 45 degrees", strips, [0 1 0 1], 7000, 7000};
for m = 1:rows (maps)
  [name, P, box, nx, ny] = maps{m, :};
  write_map (fullfile (tmp, "map.bin"), P);
  printf ("%s: %d polygons, %d rows\n", name, numel (P), sum (cellfun (@rows, P)));
  xs = linspace (box(1), box(2), nx);
  ys = linspace (box(4), box(3), ny)';
  [t_zw, t_zeros, t_module, t_gdal, differ] = grid_against_gdal (python_gdal, here, tmp, fullfile (tmp, "map.bin"),
                                                                  P, xs, ys, 2);
  printf ("  %d x %d label grid: zonwhich %.3f s, zeros %.3f s, module floor %.3f s, GDAL %s: %s times; GDAL differs on %s cells\n",
          nx, ny, t_zw, t_zeros, t_module, shown (t_gdal, "%.3f s"), shown (t_gdal / t_zw, "%.1f"), shown (differ, "%d"));
  if (m > 1 && isfinite (t_gdal))
    goals = goal (goals, sprintf ("%s, %d x %d: at least 2 times faster than GDAL", name, nx, ny),
                  t_gdal >= 2 * t_zw, sprintf ("%.1f times", t_gdal / t_zw));
  endif
  q = box([1 3]) + rand (k, 2) .* (box([2 4]) - box([1 3]));
  t_zw = best_time (@() zonwhich (P, q), 2);
  labels = zonwhich (P, q(1:sample, :));
  geos = ratio = differ = "-";
  if (! isempty (python_geos))
    [theirs, per_point] = geos_labels (python_geos, here, tmp, fullfile (tmp, "map.bin"), q(1:sample, :));
    geos = sprintf ("%.0f", 1e9 * per_point);
    ratio = sprintf ("%.1f", per_point / (t_zw / k));
    differ = sprintf ("%d", nnz (theirs != labels));
    if (m > 1 && strncmp (name, "Voronoi", 7))
      goals = goal (goals, "points on the Voronoi cells at least 20 times faster than GEOS",
                    per_point >= 20 * t_zw / k, sprintf ("%.1f times", per_point / (t_zw / k)));
    endif
  endif
  printf ("  1e7 scattered points: zonwhich %.1f ns a point, GEOS %s: %s times; GEOS differs on %s of %d\n",
          1e9 * t_zw / k, geos, ratio, differ, sample);
  clear q labels theirs;
endfor

printf ("goals, this run:\n");
for g = 1:rows (goals)
  printf ("  %-6s %s: %s\n", {"missed", "met"}{1 + goals{g, 2}}, goals{g, 1}, goals{g, 3});
endfor
confirm_recursive_rmdir (false, "local");
rmdir (tmp, "s");
