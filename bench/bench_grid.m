## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## zonmask's grid form against GDAL's rasterizer (Debian's python3-gdal:
## gdal.RasterizeLayer burning pixel centres, where it is installed) and
## against two floors, side by side in one run, in ns per cell: smooth
## coastlines of 1e3 to 1e6 vertices, jagged ones (white radial noise) of
## 1e4 and 1e5, a star of random radii of 1e5, and a comb whose every edge
## spans the height. GDAL's burn alone (into a raster made beforehand) and
## its whole way to a mask in an array (made, burnt, read as numpy's); the
## floors: writing the mask in Octave (true (ny, nx)), and what Octave itself
## spends for any module that hands back such a mask (fill_flags: it makes
## the logical output and fills it, and computes nothing). Each time is the
## best of three; the grid is north-up (its rows from the top down), as
## rasters are. Also the cells where GDAL's burn differs from zonmask's.
rand ("seed", 41);
randn ("seed", 41);
python = python_with ("from osgeo import gdal");
here = fileparts (mfilename ("fullpath"));
tmp = tempname ();
mkdir (tmp);
printf ("zonmask's grid against GDAL's rasterizer and two floors, ns per cell, on %s\n", cpu_name ());
if (isempty (python))
  printf ("GDAL: not measured (python3-gdal is not installed: apt-get install python3-gdal)\n");
endif

function p = jagged_coast (m)
  p = coastline (m, false);
  p .*= 1 + 0.01 * randn (m, 1);  # white radial noise, sd 0.01 of the radius
endfunction

comb_x = (0:1999)' / 2000 * 2 - 1;
comb = [comb_x, mod((0:1999)', 2) * 2 - 1; 1, -1.2; -1, -1.2];
cases = {"coast M=1e3", coastline(1e3, false), 6000; "coast M=1e5", coastline(1e5, false), 10000;
         "coast M=1e6", coastline(1e6, false), 10000; "jagged M=1e4", jagged_coast(1e4), 6000;
         "jagged M=1e5", jagged_coast(1e5), 6000; "star M=1e5", coastline(1e5, true), 6000;
         "comb M=2002", comb, 3000};
printf ("%-13s %6s | %7s | %7s %7s | %7s %7s | %7s %7s %7s | %s\n", "ring", "grid", "zonmask", "GDAL", "(array)",
        "true()", "module", "GDAL/zm", "zm/true", "zm/mod", "cells GDAL differs on");
for c = 1:rows (cases)
  [name, poly, n] = cases{c, :};
  lim = 1.45 * max (abs (poly(:)));
  xs = linspace (-lim, lim, n);
  ys = linspace (lim, -lim, n)';  # north-up
  t_zm = best_time (@() zonmask (poly, xs, ys), 3);
  t_floor = best_time (@() true (n, n), 3);
  t_module = best_time (@() fill_flags (poly, xs, ys), 3);
  mask = zonmask (poly, xs, ys);
  gdal = whole = ratio = "-";
  differ = "-";
  if (! isempty (python))
    write_xy (fullfile (tmp, "poly.bin"), poly);
    [status, out] = system (sprintf ("%s '%s' '%s' %.17g %.17g %d %.17g %.17g %d 3 '%s'", python,
                                     fullfile (here, "gdal_rasterize.py"), fullfile (tmp, "poly.bin"),
                                     xs(1), xs(2) - xs(1), n, ys(1), ys(2) - ys(1), n, fullfile (tmp, "mask.bin")));
    if (status != 0)
      error ("bench_grid: GDAL failed: %s", out);
    endif
    v = strsplit (strtrim (out));
    t_gdal = str2double (v{1});
    t_whole = str2double (v{2});
    fid = fopen (fullfile (tmp, "mask.bin"));
    burnt = reshape (fread (fid, Inf, "uint8=>logical"), n, n)';  # its rows, one after another
    fclose (fid);
    gdal = sprintf ("%7.2f", 1e9 * t_gdal / n^2);
    whole = sprintf ("%7.2f", 1e9 * t_whole / n^2);
    ratio = sprintf ("%7.1f", t_gdal / t_zm);
    differ = sprintf ("%d of %.3g (GDAL %s)", nnz (burnt != mask), n^2, v{4});
    clear burnt;
  endif
  printf ("%-13s %5d² | %7.2f | %7s %7s | %7.2f %7.2f | %7s %7.1f %7.1f | %s\n", name, n, 1e9 * t_zm / n^2, gdal,
          whole, 1e9 * t_floor / n^2, 1e9 * t_module / n^2, ratio, t_zm / t_floor, t_zm / t_module, differ);
  clear mask;
endfor
confirm_recursive_rmdir (false, "local");
rmdir (tmp, "s");
