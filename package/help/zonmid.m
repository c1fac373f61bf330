## CENTROIDS = zonmid (POLYGONS)
##
## The centroid (centre of area) of every polygon of a cell array.
##
## Input
##   POLYGONS   a non-empty cell array, of any shape, of vertex arrays (real
##              double matrices, x in column 1, y in column 2, further columns
##              ignored).
##
## Output
##   CENTROIDS  real double, n-by-2 for n cells: row i belongs to cell i in
##              linear (column-major) order, x in column 1 and y in column 2.
##              The cell array's shape plays no other part.
##
## Rings
##   Open or closed (a last row equal to the first is dropped), either
##   orientation: the result is the same. A self-intersecting ring weighs its
##   lobes with the sign of their direction.
##
## NaN and degenerate polygons
##   The division is not guarded: a collinear ring gives NaN in both columns,
##   a crossed quadrilateral whose lobes cancel gives an infinity (for example
##   (-Inf, NaN)); a NaN coordinate gives NaN. No error is raised for them.
##
## Errors (Octave shows them after "zonmid: ")
##   argument must be a cell array.              no input, or not a cell array
##   no input polygons pa.                       a cell array with no elements
##   polygons must have at least 3 vertices.     fewer than 3 distinct vertices
##   polygons must be real double matrices.      another class, complex or sparse
##   polygons must have at least 2 columns.      a single column
##   polygons must have fewer than 2^30 vertices.
##   polygon sets must have fewer than 2^31 polygons.
##
## Example
##   zonmid ({[0 0; 3 0; 0 3], [10 20; 14 20; 14 22; 10 22]})
##   ans =
##       1    1
##      12   21
##
## See also: zonsurf, zonturn, zonhit.

%!assert (zonmid ({[0 0; 1 0; 1 1; 0 1]}), [0.5 0.5])
%!assert (zonmid ({[0 0; 0 1; 1 1; 1 0; 0 0]}), [0.5 0.5])
%!assert (zonmid ({[0 0; 3 0; 0 3], [10 20; 14 20; 14 22; 10 22]}), [1 1; 12 21])
%!assert (zonmid ({[0 0; 2 0; 2 1; 1 1; 1 2; 0 2]}), [5/6 5/6], 2*eps)
%!assert (zonmid ({[0 0; 1 1; 2 2]}), [NaN NaN])
%!assert (zonmid ({[0 0; 2 2; 2 0; 0 2]}), [-Inf NaN])
%!assert (size (zonmid (repmat ({[0 0; 1 0; 0 1]}, 2, 3))), [6 2])
%!error <argument must be a cell array\.> zonmid (1)
%!error <no input polygons pa\.> zonmid ({})
%!error <polygons must have at least 3 vertices\.> zonmid ({[0 0; 3 0; 0 3], [0 0; 3 0; 0 3], [0 0; 1 0; 0 0]})
%!error <polygons must be real double matrices\.> zonmid ({single([0 0; 1 0; 1 1])})

%!demo
%! ## Centroids of a grid of rotated L-shaped parcels.
%! parcels = {};
%! for i = 0:3
%!   for j = 0:2
%!     a = pi/8 * (i + j);
%!     L = [0 0; 2 0; 2 1; 1 1; 1 2; 0 2] * [cos(a) sin(a); -sin(a) cos(a)];
%!     parcels{end+1} = L + [5*i, 5*j];
%!   endfor
%! endfor
%! c = zonmid (parcels);
%! printf ("%8s %10s %10s %10s\n", "parcel", "x", "y", "area");
%! a = zonsurf (parcels);
%! for k = 1:numel (parcels)
%!   printf ("%8d %10.4f %10.4f %10.4f\n", k, c(k,1), c(k,2), a(k));
%! endfor
