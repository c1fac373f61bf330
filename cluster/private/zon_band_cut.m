function cut = zon_band_cut(polygon, heights)
%ZON_BAND_CUT  POLYGON cut to the band of HEIGHTS, as zonmask cuts it.
%   CUT = ZON_BAND_CUT(POLYGON, HEIGHTS) keeps, in ring order, every vertex
%   of POLYGON (a real double M-by-2) at an end of an edge that may straddle
%   a height in [LO, HI], the lowest and highest of HEIGHTS that are not
%   NaN: an edge is dropped where both its ends are above HI, or both at or
%   below LO, and kept otherwise (one with a NaN end always). For every
%   point whose height is one of HEIGHTS, zonmask and zonhit give the same
%   answer against CUT as against POLYGON (the argument is zonmask's, at
%   the top of its bands.cc, which cuts by this rule). Where no vertex is
%   kept, or no height is a number, CUT is a ring that no point is in: three
%   vertices at (0, -Inf), a valid polygon for either function.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

heights = heights(~isnan(heights));
nowhere = [0 -Inf; 0 -Inf; 0 -Inf];
if isempty(heights)
  cut = nowhere;
  return
end
lo = min(heights);
hi = max(heights);
y = polygon(:, 2);
before = y([end, 1:end-1]);  % the edge into each vertex runs from here
into = ~((y > hi & before > hi) | (y <= lo & before <= lo));
keep = into | into([2:end, 1]);  % the edge into it, or the one out of it
if any(keep)
  cut = polygon(keep, :);
else
  cut = nowhere;
end
end

%!test
%! ## zonmask's answers, bit for bit, on the rows of the band: a star, a
%! ## comb and a ring with NaN vertices, bands inside, across and outside.
%! rand ("state", 3);
%! m = 5000;
%! t = 2 * pi * (0:m-1)' / m;
%! r = 1 + 0.3 * sin (7 * t) + 0.1 * rand (m, 1);
%! star = [r .* cos(t), r .* sin(t)];
%! comb = [(0:40)' / 25 - 0.8, repmat([-1; 1], 21, 1)(1:41) * 1.2; 0.8 -1.5; -0.8 -1.5];
%! holed = star;
%! holed(100:130, :) = NaN;
%! holed(2000, 2) = NaN;
%! steps = [-1 -1; 1 -1; 1 0; 1 1; -1 1; -1 0; -1.2 -0.5];
%! xs = linspace (-1.6, 1.6, 301);
%! for polygon = {star, comb, holed, steps}
%!   v = polygon{1};
%!   for band = {linspace(-0.2, 0.1, 40), [0.5 0.5], [-3 -2], [0.9 NaN 1.2], linspace(-2, 2, 97), [NaN NaN], [], [-1 -0.5 0], [0 0.5], [0.5 1]}
%!     ys = band{1};
%!     cut = zon_band_cut (v, ys);
%!     assert (zonmask (cut, xs, ys), zonmask (v, xs, ys));
%!   endfor
%! endfor
%! assert (rows (zon_band_cut (star, linspace (-0.2, 0.1, 40))) < m / 4);
%!assert (zonmask ([0 -Inf; 0 -Inf; 0 -Inf], [-Inf 0 Inf NaN], [-Inf; 0; Inf; NaN]), false (4))
