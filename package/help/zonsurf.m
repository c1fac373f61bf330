## AREAS = zonsurf (POLYGONS)
##
## The area of every polygon of a cell array, by the shoelace formula.
##
## Input
##   POLYGONS  a non-empty cell array, of any shape, of vertex arrays. A vertex
##             array is a real double matrix with one row per vertex: x in
##             column 1, y in column 2; further columns are ignored.
##
## Output
##   AREAS     real double, of the cell array's rows by its columns (further
##             dimensions fold into the columns: a 2x3x2 cell array gives 2x6);
##             the area of the polygon in cell (r, c) stands at (r, c). Never
##             negative.
##
## Rings
##   A ring may be given open or closed (a last row equal to the first, exactly,
##   is dropped; +0 equals -0, NaN equals nothing), in either orientation. A
##   self-intersecting ring counts each lobe with the sign of its direction,
##   so a crossed quadrilateral can give 0. Each cross term keeps its first
##   product exact (a fused multiply-subtract); the result has the same bits on
##   every CPU.
##
## NaN and degenerate polygons
##   A NaN coordinate gives NaN for that polygon; overflow gives Inf; a
##   collinear ring gives 0. No error is raised for them.
##
## Errors (Octave shows them after "zonsurf: ")
##   argument must be a cell array.              no input, or not a cell array
##   no input polygons pa.                       a cell array with no elements
##   polygons must have at least 3 vertices.     fewer than 3 distinct vertices
##   polygons must be real double matrices.      another class, complex or sparse
##   polygons must have at least 2 columns.      a single column
##   polygons must have fewer than 2^30 vertices.
##   polygon sets must have fewer than 2^31 polygons.
##   The first failing polygon ends the call: no result is returned.
##
## Example
##   zonsurf ({[0 0; 4 0; 0 3], [0 0; 1 0; 1 1; 0 1; 0 0]})
##   ans =
##      6   1
##
## See also: zonmid, zonturn, zonhit, polyarea.

%!assert (zonsurf ({[0 0; 1 0; 1 1; 0 1]}), 1)
%!assert (zonsurf ({[0 0; 0 1; 1 1; 1 0]}), 1)
%!assert (zonsurf ({[0 0; 4 0; 0 3; 0 0]}), 6)
%!assert (zonsurf ({[0 0; 1 0; 1 1; 0 1], [0 0; 4 0; 0 3]; [10 20; 14 20; 14 22; 10 22], [0 0; 2 0; 2 1; 1 1; 1 2; 0 2]}), [1 6; 8 3])
%!assert (size (zonsurf (repmat ({[0 0; 1 0; 0 1]}, [2 3 2]))), [2 6])
%!assert (zonsurf ({[0 0 7; 1 0 7; 1 1 7]}), 0.5)
%!assert (isnan (zonsurf ({[0 0; NaN 0; 1 1]})))
%!assert (zonsurf ({[0 0; 1e308 0; 0 1e308]}), Inf)
%!error <argument must be a cell array\.> zonsurf ([0 0; 1 0; 1 1])
%!error <argument must be a cell array\.> zonsurf ()
%!error <no input polygons pa\.> zonsurf (cell (0, 3))
%!error <polygons must have at least 3 vertices\.> zonsurf ({[0 0; 1 0; 0 0]})
%!error <polygons must have at least 3 vertices\.> zonsurf ({[0 0; 1 0; 1 1], [0 0; 1 1]})
%!error <polygons must be real double matrices\.> zonsurf ({int8([0 0; 1 0; 1 1])})
%!error <polygons must be real double matrices\.> zonsurf ({sparse([0 0; 1 0; 1 1])})
%!error <polygons must have at least 2 columns\.> zonsurf ({[0; 1; 2]})

%!demo
%! ## Areas of a few hundred lakes, each outline of a few hundred vertices,
%! ## against polyarea run polygon by polygon.
%! rand ("seed", 1);
%! n = 300;
%! lakes = cell (1, n);
%! for i = 1:n
%!   t = linspace (0, 2*pi, 200 + i)'(1:end-1);
%!   r = 1 + 0.3 * sin (3*t + i) + 0.1 * rand (size (t));
%!   lakes{i} = [10*rand() + r .* cos(t), 10*rand() + r .* sin(t)];
%! endfor
%! tic; a = zonsurf (lakes); t_zon = toc;
%! tic; b = cellfun (@(p) polyarea (p(:,1), p(:,2)), lakes); t_poly = toc;
%! printf ("%-22s %12s %12s\n", "", "zonsurf", "polyarea");
%! printf ("%-22s %12.6f %12.6f\n", "lake 1 area", a(1), b(1));
%! printf ("%-22s %12.6f %12.6f\n", "total area", sum (a), sum (b));
%! printf ("%-22s %12.1f %12.1f\n", "time (ms)", 1e3 * t_zon, 1e3 * t_poly);
%! printf ("largest difference: %.3g\n", max (abs (a - b)));
