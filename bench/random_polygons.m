## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function c = random_polygons (n, m)
  ## random_polygons (N, M): a 1-by-N cell array of star-shaped M-gons with
  ## jittered radii, scattered over [0, 10]^2. Seed the generator first.
  t = linspace (0, 2*pi, m + 1)(1:m)';
  c = cell (1, n);
  for i = 1:n
    r = 0.5 + rand (m, 1);
    c{i} = [r .* cos(t) + 10*rand(), r .* sin(t) + 10*rand()];
  endfor
endfunction
