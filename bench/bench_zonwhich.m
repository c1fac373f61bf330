## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## zonwhich on maps of many regions against what users would otherwise run,
## side by side in one run: GDAL's rasterizer burning each region's index
## (python3-gdal, gdal_labels.py) for label grids, GEOS's prepared polygons
## per region on the points of its box (python3-shapely, geos_labels.py) for
## scattered points, and the m-code loop over the regions calling zonmask on
## each region's box; against two floors: writing the output in Octave
## (zeros of its class and size), and what Octave itself spends for any
## module that hands back such an output (fill_labels: it makes the double
## output and fills it, and computes nothing). Maps of jagged regions (white radial noise) spread over
## a 360 by 180 box: 250 regions of 2000 vertices on an 18000 by 9000 grid,
## 3000 of 300 on 7200 by 3600, each with 1e7 scattered points; and one
## region against zonmask on the same input. Each time is the best of two;
## the labels are compared with each peer's.
rand ("seed", 42);
randn ("seed", 42);
python_gdal = python_with ("from osgeo import gdal");
python_geos = python_with ("from shapely import vectorized");
here = fileparts (mfilename ("fullpath"));
tmp = tempname ();
mkdir (tmp);
printf ("zonwhich against GDAL's rasterizer, GEOS prepared and a zonmask loop, on %s\n", cpu_name ());

## A map of COLS by ROWS jagged regions of M vertices each over the box.
function regions = map_of (cols, rows, m)
  regions = cell (1, cols * rows);
  w = 360 / cols;
  h = 180 / rows;
  t = 2*pi*(0:m-1)'/m;
  for r = 1:numel (regions)
    c = [-180 + (mod (r - 1, cols) + 0.5) * w, -90 + (floor ((r - 1) / cols) + 0.5) * h];
    radius = 0.5 * (1 + 0.15 * sin (3*t + r) + 0.05 * cos (11*t)) .* (1 + 0.01 * randn (m, 1));
    regions{r} = c + radius .* [w * cos(t), h * sin(t)];
  endfor
endfunction

function write_rings (file, regions)
  fid = fopen (file, "w");
  fwrite (fid, [numel(regions); cellfun(@rows, regions(:))], "int64");
  for r = 1:numel (regions)
    fwrite (fid, regions{r}(:), "double");
  endfor
  fclose (fid);
endfunction

## The user's loop: each region's box cut out of the grid, zonmask on it.
function labels = zonmask_grid_loop (regions, xs, ys)
  labels = zeros (numel (ys), numel (xs));
  for r = 1:numel (regions)
    p = regions{r};
    i = find (xs >= min (p(:,1)) & xs <= max (p(:,1)));
    j = find (ys >= min (p(:,2)) & ys <= max (p(:,2)));
    if (isempty (i) || isempty (j))
      continue;
    endif
    sub = labels(j, i);
    sub(sub == 0 & zonmask (p, xs(i), ys(j))) = r;
    labels(j, i) = sub;
  endfor
endfunction

function labels = zonmask_points_loop (regions, q)
  labels = zeros (rows (q), 1);
  for r = 1:numel (regions)
    p = regions{r};
    near = find (q(:,1) >= min (p(:,1)) & q(:,1) <= max (p(:,1)) & q(:,2) >= min (p(:,2))
                 & q(:,2) <= max (p(:,2)) & labels == 0);
    labels(near(zonmask (p, q(near, :)))) = r;
  endfor
endfunction

printf ("%-22s %-11s | %8s | %8s %8s | %8s | %8s %8s | %7s %7s %7s %7s | %s\n", "map", "job", "zonwhich", "peer",
        "(whole)", "zm loop", "zeros()", "module", "peer/zw", "loop/zw", "zw/zero", "zw/mod",
        "labels the peer differs on");
maps = {"250 x 2000 vertices", 25, 10, 2000, 18000, 9000; "3000 x 300 vertices", 60, 50, 300, 7200, 3600};
for c = 1:rows (maps)
  [name, cols, rws, m, nx, ny] = maps{c, :};
  regions = map_of (cols, rws, m);
  write_rings (fullfile (tmp, "rings.bin"), regions);
  ## The label grid, north-up.
  xs = linspace (-180, 180, nx);
  ys = linspace (90, -90, ny)';
  t_zw = best_time (@() zonwhich (regions, xs, ys), 2);
  t_floor = best_time (@() zeros (ny, nx), 2);
  t_module = best_time (@() fill_labels (regions, xs, ys), 2);
  t_loop = best_time (@() zonmask_grid_loop (regions, xs, ys), 2);
  labels = zonwhich (regions, xs, ys);
  differ = "-";
  if (! isequal (zonmask_grid_loop (regions, xs, ys), labels))
    error ("bench_zonwhich: the zonmask loop's labels differ from zonwhich's");
  endif
  peer = whole = ratio = "-";
  if (! isempty (python_gdal))
    [status, out] = system (sprintf ("%s '%s' '%s' %.17g %.17g %d %.17g %.17g %d 2 '%s'", python_gdal,
                                     fullfile (here, "gdal_labels.py"), fullfile (tmp, "rings.bin"), xs(1),
                                     xs(2) - xs(1), nx, ys(1), ys(2) - ys(1), ny, fullfile (tmp, "labels.bin")));
    if (status != 0)
      error ("bench_zonwhich: GDAL failed: %s", out);
    endif
    v = strsplit (strtrim (out));
    fid = fopen (fullfile (tmp, "labels.bin"));
    burnt = reshape (fread (fid, Inf, "int32=>double"), nx, ny)';
    fclose (fid);
    peer = sprintf ("%8.2f", 1e9 * str2double (v{1}) / (nx * ny));
    whole = sprintf ("%8.2f", 1e9 * str2double (v{2}) / (nx * ny));
    ratio = sprintf ("%7.1f", str2double (v{1}) / t_zw);
    differ = sprintf ("%d of %.3g (GDAL %s)", nnz (burnt != labels), nx * ny, v{3});
    clear burnt;
  endif
  clear labels;
  printf ("%-22s %-11s | %8.2f | %8s %8s | %8.2f | %8.2f %8.2f | %7s %7.1f %7.1f %7.1f | %s\n", name,
          sprintf ("%dx%d", nx, ny), 1e9 * t_zw / (nx * ny), peer, whole, 1e9 * t_loop / (nx * ny),
          1e9 * t_floor / (nx * ny), 1e9 * t_module / (nx * ny), ratio, t_loop / t_zw, t_zw / t_floor,
          t_zw / t_module, differ);
  ## Scattered points.
  k = 1e7;
  q = [rand(k, 1) * 360 - 180, rand(k, 1) * 180 - 90];
  t_zw = best_time (@() zonwhich (regions, q), 2);
  t_floor = best_time (@() zeros (k, 1), 2);
  t_module = best_time (@() fill_labels (regions, q), 2);
  t_loop = best_time (@() zonmask_points_loop (regions, q), 2);
  labels = zonwhich (regions, q);
  if (! isequal (zonmask_points_loop (regions, q), labels))
    error ("bench_zonwhich: the zonmask loop's labels differ from zonwhich's");
  endif
  peer = ratio = differ = "-";
  if (! isempty (python_geos))
    write_xy (fullfile (tmp, "points.bin"), q);
    [status, out] = system (sprintf ("%s '%s' '%s' '%s' 2 '%s'", python_geos, fullfile (here, "geos_labels.py"),
                                     fullfile (tmp, "rings.bin"), fullfile (tmp, "points.bin"),
                                     fullfile (tmp, "labels.bin")));
    if (status != 0)
      error ("bench_zonwhich: GEOS failed: %s", out);
    endif
    v = strsplit (strtrim (out));
    fid = fopen (fullfile (tmp, "labels.bin"));
    got = fread (fid, Inf, "int32=>double");
    fclose (fid);
    peer = sprintf ("%8.1f", 1e9 * str2double (v{1}) / k);
    ratio = sprintf ("%7.1f", str2double (v{1}) / t_zw);
    differ = sprintf ("%d of %.3g (GEOS %s)", nnz (got != labels), k, v{2});
  endif
  printf ("%-22s %-11s | %8.1f | %8s %8s | %8.1f | %8.2f %8.2f | %7s %7.1f %7.1f %7.1f | %s\n", name,
          "1e7 points", 1e9 * t_zw / k, peer, "", 1e9 * t_loop / k, 1e9 * t_floor / k, 1e9 * t_module / k, ratio,
          t_loop / t_zw, t_zw / t_floor, t_zw / t_module, differ);
  clear q labels;
endfor

## One region: zonwhich against zonmask on the same ring, grid and points,
## each beside its own module floor (a double label, a logical flag).
p = map_of (1, 1, 2000){1};
xs = linspace (-180, 180, 6000);
ys = linspace (90, -90, 3000)';
q = [rand(1e7, 1) * 360 - 180, rand(1e7, 1) * 180 - 90];
cells = numel (xs) * numel (ys);
t_zw = best_time (@() zonwhich ({p}, xs, ys), 2);
t_zm = best_time (@() zonmask (p, xs, ys), 2);
f_zw = best_time (@() fill_labels ({p}, xs, ys), 2);
f_zm = best_time (@() fill_flags (p, xs, ys), 2);
printf (["one region of 2000 vertices, grid 6000x3000: zonwhich %.2f (module floor %.2f), zonmask %.2f (%.2f) ns a ", ...
         "cell: %.2f times; over the floors %.2f and %.2f\n"], 1e9 * t_zw / cells, 1e9 * f_zw / cells,
        1e9 * t_zm / cells, 1e9 * f_zm / cells, t_zw / t_zm, 1e9 * (t_zw - f_zw) / cells, 1e9 * (t_zm - f_zm) / cells);
t_zw = best_time (@() zonwhich ({p}, q), 2);
t_zm = best_time (@() zonmask (p, q), 2);
f_zw = best_time (@() fill_labels ({p}, q), 2);
f_zm = best_time (@() fill_flags (p, q), 2);
printf (["one region of 2000 vertices, 1e7 points: zonwhich %.1f (module floor %.1f), zonmask %.1f (%.1f) ns a ", ...
         "point: %.2f times; over the floors %.1f and %.1f\n"], 1e9 * t_zw / 1e7, 1e9 * f_zw / 1e7, 1e9 * t_zm / 1e7,
        1e9 * f_zm / 1e7, t_zw / t_zm, 1e9 * (t_zw - f_zw) / 1e7, 1e9 * (t_zm - f_zm) / 1e7);
confirm_recursive_rmdir (false, "local");
rmdir (tmp, "s");
