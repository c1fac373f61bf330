## INSIDE = zonhit (POLYGON, POINTS)
##
## For every point, true when it lies inside the polygon by the even-odd
## crossing rule: a ray from the point towards increasing x crosses the
## boundary an odd number of times.
##
## Inputs
##   POLYGON  real double M-by-2 (M >= 3): x in column 1, y in column 2. Every
##            row is a vertex and the boundary closes by itself; a last row
##            equal to the first adds a zero-length edge and changes nothing.
##   POINTS   real double K-by-2 (K >= 0), one point (x, y) per row.
##   A third input is ignored.
##
## Output
##   INSIDE   logical, K-by-1.
##
## The rule
##   An edge counts when the point's height lies from its lower end (included)
##   to its upper end (excluded), and the point is strictly left of the edge.
##   So a point on a lower or left boundary of a square is inside, on an upper
##   or right one outside. Self-intersecting polygons and polygons traversed
##   twice follow the even-odd rule (a region wound around twice is outside).
##   A NaN in a point gives false; an edge with a NaN end never counts. There is
##   no tolerance. Every point is tested against every edge, with vector
##   instructions where the CPU has them; the flags are the same on every CPU.
##
## Errors (Octave shows them after "zonhit: ")
##   zonhit :  missing input argument(s).               fewer than 2 inputs
##   zonhit :  empty input polygon or wrong layout.     POLYGON not M-by-2 with M >= 3
##   zonhit :  polygon must be a real double matrix.    another class, complex, sparse
##   zonhit :  polygon must have fewer than 2^30 vertices.
##   zonhit :  polygon vertex array has wrong layout.   POINTS without 2 columns
##   zonhit :  points must be a real double matrix.     another class, complex, sparse
##   zonhit :  points must have fewer than 2^31 rows.
##   The checks run in this order; a bad POLYGON is reported before bad POINTS.
##
## Example
##   zonhit ([0 0; 1 0; 1 1; 0 1], [0.5 0.5; 0 0; 1 1; 2 0.5])
##   ans =
##     1
##     1
##     0
##     0
##
## See also: zonsurf, zonmid, zonturn, inpolygon.

%!shared square
%! square = [0 0; 1 0; 1 1; 0 1];
%!assert (zonhit (square, [0.5 0.5; 0 0; 1 0; 1 1; 0 1; 0.5 0; 0.5 1; 0 0.5; 1 0.5]), logical ([1 1 0 0 0 1 0 1 0]'))
%!assert (zonhit (flipud (square), [0.5 0.5; 0 0; 1 1]), logical ([1 1 0]'))
%!assert (zonhit ([square; square], [0.5 0.5]), false)
%!assert (zonhit ([0 0; 2 2; 2 0; 0 2], [0.2 1; 1.8 1; 1 0.2; 1 1.8]), logical ([1 1 0 0]'))
%!assert (zonhit (square, [NaN 0.5; 0.5 NaN; -Inf 0.5]), false (3, 1))
%!assert (size (zonhit (square, zeros (0, 2))), [0 1])
%!error <zonhit :  missing input argument\(s\)\.> zonhit (square)
%!error <zonhit :  empty input polygon or wrong layout\.> zonhit ([0 0; 1 1], [0 0])
%!error <zonhit :  polygon vertex array has wrong layout\.> zonhit (square, [0 0 0])
%!error <zonhit :  empty input polygon or wrong layout\.> zonhit ([0 0; 1 1], [0 0 0])
%!error <zonhit :  polygon must be a real double matrix\.> zonhit (int8 (square), [0 0])
%!error <zonhit :  points must be a real double matrix\.> zonhit (square, single ([0 0]))

%!demo
%! ## Which cells of a 40-by-40 grid fall inside a coastline of 400 vertices?
%! t = linspace (0, 2*pi, 401)'(1:end-1);
%! r = 1 + 0.25 * sin (3*t) + 0.1 * cos (11*t);
%! coast = [r .* cos(t), r .* sin(t)];
%! [gx, gy] = meshgrid (linspace (-1.5, 1.5, 40));
%! pts = [gx(:), gy(:)];
%! tic; in = zonhit (coast, pts); t_zon = toc;
%! tic; ref = inpolygon (pts(:,1), pts(:,2), coast(:,1), coast(:,2)); t_ref = toc;
%! printf ("%-24s %10s %10s\n", "", "zonhit", "inpolygon");
%! printf ("%-24s %10d %10d\n", "points inside", sum (in), sum (ref));
%! printf ("%-24s %10.2f %10.2f\n", "time (ms)", 1e3 * t_zon, 1e3 * t_ref);
%! printf ("grid cells inside: %.1f%% (%d of %d)\n", 100 * mean (in), sum (in), numel (in));
