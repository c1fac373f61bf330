## FLAGS = zonturn (POLYGONS)
##
## For every polygon of a cell array, true when, with x pointing right and y
## up, its boundary turns left at strictly more vertices than it turns right.
##
## Input
##   POLYGONS  a non-empty cell array, of any shape, of vertex arrays (real
##             double matrices, x in column 1, y in column 2, further columns
##             ignored), each of at least 3 rows.
##
## Output
##   FLAGS     logical, 1-by-n for n cells, in linear (column-major) order.
##
## The vote
##   At every distinct vertex the turn votes +1 (left), -1 (right) or 0
##   (straight, doubling back, a zero-length edge, or NaN); the flag is true
##   when the sum is positive, so a tie gives false. For a convex polygon the
##   flag is true exactly when its vertices run counter-clockwise (y up). For a
##   non-convex one it counts turns, not area, and may disagree with the sign
##   of the signed area. A closed ring (last row equal to the first) gives the
##   same flag as the open one.
##
##   The cross term of each turn keeps its first product exact. So three rows
##   closing on themselves, such as (0,0), (0.1,0.2), (0,0), vote on how that
##   product was rounded: true here, since 0.1*0.2 rounds upward; exact
##   products, such as (0,0), (1,2), (0,0), give false. Results have the same
##   bits on every CPU.
##
## Errors (Octave shows them after "zonturn: ")
##   zonturn :  argument must be a cell array.          no input, or not a cell
##   zonturn :  no input polygons pa.                   no elements
##   zonturn :  polygons must have at lest 3 vertices.  fewer than 3 rows
##   zonturn :  polygons must be real double matrices.  another class, complex, sparse
##   zonturn :  polygons must have at least 2 columns.  a single column
##   zonturn :  polygons must have fewer than 2^30 vertices.
##   zonturn :  polygon sets must have fewer than 2^31 polygons.
##
## Example
##   zonturn ({[0 0; 1 0; 1 1; 0 1], [0 0; 0 1; 1 1; 1 0]})
##   ans =
##     1  0
##
## See also: zonsurf, zonmid, zonhit.

%!assert (zonturn ({[0 0; 1 0; 1 1; 0 1]}), true)
%!assert (zonturn ({[0 0; 0 1; 1 1; 1 0]}), false)
%!assert (zonturn ({[0 0; 3 2; 5 3; 7 3; 9 2; 12 0; 6 10]}), false)
%!assert (zonturn ({flipud([0 0; 3 2; 5 3; 7 3; 9 2; 12 0; 6 10])}), true)
%!assert (zonturn ({[0 0; 3 2; 6 3; 9 2; 12 0; 6 10]}), false)
%!assert (zonturn ({[0 0; 1 0; 1 1; NaN 1]}), true)
%!assert (zonturn ({[0 0; 0.1 0.2; 0 0]}), true)
%!assert (zonturn ({[0 0; 1 2; 0 0]}), false)
%!assert (zonturn (repmat ({[0 0; 1 0; 0 1]}, 2, 3)), true (1, 6))
%!error <zonturn :  argument must be a cell array\.> zonturn ([0 0; 1 0; 1 1])
%!error <zonturn :  no input polygons pa\.> zonturn (cell (1, 0))
%!error <zonturn :  polygons must have at lest 3 vertices\.> zonturn ({[0 0; 1 1]})
%!error <zonturn :  polygons must be real double matrices\.> zonturn ({logical([0 0; 1 0; 1 1])})

%!demo
%! ## Which outlines of a traced drawing run counter-clockwise?
%! t = linspace (0, 2*pi, 301)'(1:end-1);
%! blob = [cos(t) .* (1 + 0.2*sin(5*t)), sin(t) .* (1 + 0.2*sin(5*t))];
%! shapes = {blob, flipud(blob), [0 0; 4 0; 4 3], [0 0; 3 2; 5 3; 7 3; 9 2; 12 0; 6 10]};
%! names = {"blob", "blob reversed", "triangle", "seven-vertex ring"};
%! f = zonturn (shapes);
%! printf ("%-18s %6s %12s\n", "outline", "flag", "signed area");
%! for k = 1:numel (shapes)
%!   p = shapes{k};
%!   s = sum (p(:,1) .* p([2:end 1],2) - p([2:end 1],1) .* p(:,2)) / 2;
%!   printf ("%-18s %6d %12.4f\n", names{k}, f(k), s);
%! endfor
