## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function big_grid_check (nx, ny)
  ## big_grid_check (NX, NY): one zonmask grid call of NX * NY points (more
  ## than 2^31 for 50000 by 45000: a 2.25 GB mask) against a coastline of 1e4
  ## vertices, checked against zonhit on sampled rows (the first, the last,
  ## and rows spread between, with the heights of vertices among them) and
  ## its count of points inside against the coastline's area. Prints what it
  ## checked and how long the call took.
  m = 1e4;
  t = 2*pi*(0:m-1)'/m;
  r = 1 + 0.2 * sin (3*t) + 0.05 * cos (97*t);
  coast = [r .* cos(t), r .* sin(t)];
  xs = linspace (-1.3, 1.3, nx);
  ys = linspace (-1.3, 1.3, ny)';
  ys(1:997:end) = coast(1:numel (ys(1:997:end)), 2);  # rows at vertex heights
  tic;
  mask = zonmask (coast, xs, ys);
  took = toc;
  if (! islogical (mask) || ! isequal (size (mask), [ny nx]))
    error ("big_grid_check: a %s of %s, not a %d-by-%d logical", class (mask), mat2str (size (mask)), ny, nx);
  endif
  rows = unique ([1, ny, round(linspace (1, ny, 61)), 1:997:ny]);
  for j = rows
    want = zonhit (coast, [xs', repmat(ys(j), nx, 1)])';
    if (! isequal (mask(j, :), want))
      error ("big_grid_check: row %d: %d of %d flags differ from zonhit's", j, nnz (mask(j, :) != want), nx);
    endif
  endfor
  cell_area = (xs(2) - xs(1)) * 2.6 / (ny - 1);
  area = nnz (mask) * cell_area;
  want = zonsurf ({coast});
  if (abs (area - want) > 1e-3 * want)
    error ("big_grid_check: the mask covers %g, the coastline %g", area, want);
  endif
  printf ("zonmask: a %d-by-%d grid (%.3g points, %.2f GB) in %.1f s (%.1f ns a point); %d rows as zonhit gives them\n",
          ny, nx, nx * ny, nx * ny / 2^30, took, 1e9 * took / (nx * ny), numel (rows));
endfunction
