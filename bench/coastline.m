## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## p = coastline (M, JAGGED): an outline of M vertices around the origin,
## radius about 1: a coastline (harmonics of falling amplitude, at random
## phases), or where JAGGED a star of random radii in [1, 1.3].
function p = coastline (m, jagged = false)
  t = 2*pi*(0:m-1)'/m;
  r = ones (m, 1);
  if (jagged)
    r = 1 + 0.3 * rand (m, 1);
  else
    for h = 2:min (m / 4, 400)  # harmonics of falling amplitude
      r += 0.3 / h * cos (h * t + 2*pi*rand ());
    endfor
  endif
  p = [r .* cos(t), r .* sin(t)];
endfunction
