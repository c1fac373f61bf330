function [polygons, rings, owner] = zonset(varargin)
%ZONSET  Polygon set of a shapefile's polygons (shaperead's).
%   P = ZONSET(S), S a struct array with fields X and Y as shaperead
%   gives a shapefile's polygons (Octave's, without a NaN after the last
%   ring, and MATLAB's, with one), gives a cell column P of numel(S)
%   polygons, one per feature in S's linear order: P{k} holds the rings
%   of S(k), each closed (its last row equal to its first) and followed
%   by a row of NaN, as zonhit, zonmask and zonwhich take them. A ring is
%   a run of rows between NaNs (a NaN in X or in Y); a run of no rows is
%   dropped, and a feature of no ring gives a 0-by-2 polygon, which holds
%   no point. Other fields are not read, but a field Geometry must name a
%   polygon ("Polygon", of any case, or a form of it such as "PolygonZ").
%
%   P = ZONSET(X, Y), X and Y the NaN-separated vectors of one feature's
%   rings, gives that one polygon, as a 1-by-1 cell.
%
%   P = ZONSET(C), C a cell array whose elements are each a feature's
%   rings, as an M-by-2 (or wider: columns past the second are dropped)
%   matrix of NaN-separated rings or as a cell array of such matrices,
%   gives numel(C) polygons in C's linear order.
%
%   [P, RINGS, OWNER] = ZONSET(...) also gives each ring on its own,
%   closed and with no NaN row, in the cell column RINGS, and the index of
%   its feature in OWNER (a double column): the form zonsurf, zonmid and
%   zonturn take, which give NaN for a polygon with a NaN row:
%   accumarray(OWNER, zonsurf(RINGS), [], @max) is the area of each
%   feature's largest ring (of features with one).
%
%   The values are taken as they are, converted to double: no tolerance,
%   no reordering and no check that rings are simple or do not cross.
%   Single, integer and logical coordinates are converted; complex,
%   sparse, non-numeric ones and X and Y of different lengths are errors
%   that name the feature.
%
%   Example:
%     S = struct('X', {[0 4 4 0 0 NaN 1 1 3 3 1], [5 6 6]}, ...
%                'Y', {[0 0 4 4 0 NaN 1 3 3 1 1], [0 0 1]});
%     P = zonset(S);
%     disp(mat2str(size(P)))                              % [2 1]
%     disp(mat2str(zonwhich(P, [2 2; 0.5 0.5; 5.9 0.5])))  % [0;1;2]
%     [P, R, owner] = zonset(S);
%     disp(mat2str(owner))                                % [1;1;2]
%     disp(mat2str(accumarray(owner, zonsurf(R), [], @max)))  % [16;0.5]
%
%   See also zonwhich, zonmask, zonhit, zonsurf, shaperead.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if nargin == 1 && isstruct(varargin{1})
    S = varargin{1};
    if ~isfield(S, 'X') || ~isfield(S, 'Y')
        error('zonset: a struct array must have fields X and Y, as shaperead gives them');
    end
    n = numel(S);
    parts = cell(n, 1);
    for k = 1:n
        where = sprintf('S(%d)', k);
        if isfield(S, 'Geometry') && ~is_polygon(S(k).Geometry)
            error('zonset: %s is not a polygon: its Geometry is %s', where, geometry_name(S(k).Geometry));
        end
        x = coordinates(S(k).X, [where '.X']);
        y = coordinates(S(k).Y, [where '.Y']);
        if numel(x) ~= numel(y)
            error('zonset: %s.X and %s.Y must have the same length (%d and %d)', where, where, ...
                  numel(x), numel(y));
        end
        parts{k} = runs([x y]);
    end
elseif nargin == 2
    x = coordinates(varargin{1}, 'X');
    y = coordinates(varargin{2}, 'Y');
    if numel(x) ~= numel(y)
        error('zonset: X and Y must have the same length (%d and %d)', numel(x), numel(y));
    end
    parts = {runs([x y])};
elseif nargin == 1 && iscell(varargin{1})
    C = varargin{1};
    n = numel(C);
    parts = cell(n, 1);
    for k = 1:n
        where = sprintf('C{%d}', k);
        if iscell(C{k})
            found = cell(numel(C{k}), 1);
            for r = 1:numel(C{k})
                found{r} = runs(vertex_rows(C{k}{r}, sprintf('%s{%d}', where, r)));
            end
            parts{k} = vertcat(cell(0, 1), found{:});
        else
            parts{k} = runs(vertex_rows(C{k}, where));
        end
    end
else
    error('zonset: takes a struct array with fields X and Y, vectors X and Y, or a cell array of rings');
end

n = numel(parts);
polygons = cell(n, 1);
for k = 1:n
    p = parts{k};
    with_nan = cell(2 * numel(p), 1);
    with_nan(1:2:end) = p;
    with_nan(2:2:end) = {[NaN NaN]};
    polygons{k} = vertcat(zeros(0, 2), with_nan{:});
end
if nargout > 1
    rings = vertcat(cell(0, 1), parts{:});
    counts = cellfun(@numel, parts);
    owner = zeros(numel(rings), 1);
    at = 0;
    for k = 1:n
        owner(at + 1:at + counts(k)) = k;
        at = at + counts(k);
    end
end
end

% The coordinates of a field or an input: a real, full, numeric or logical
% array, as a double column.
function v = coordinates(v, where)
if ~(isnumeric(v) || islogical(v)) || ~isreal(v) || issparse(v)
    error('zonset: %s must be real numeric coordinates (it is %s%s)', where, ...
          complex_word(v), class(v));
end
v = double(v(:));
end

% A matrix of rings: x in column 1, y in column 2.
function xy = vertex_rows(v, where)
if ~(isnumeric(v) || islogical(v)) || ~isreal(v) || issparse(v) || ndims(v) > 2 || ...
        (size(v, 2) < 2 && ~isempty(v))
    error('zonset: %s must be a real numeric matrix of 2 columns, x and y, or a cell array of them', where);
end
if isempty(v)
    xy = zeros(0, 2);
else
    xy = double(v(:, 1:2));
end
end

function w = complex_word(v)
w = '';
if isnumeric(v) && ~isreal(v)
    w = 'complex ';
elseif issparse(v)
    w = 'sparse ';
end
end

% The rings of xy, a cell column: its runs of rows between NaN rows, each
% closed, none empty.
function parts = runs(xy)
gap = any(isnan(xy), 2);
edges = diff([true; gap; true]);
starts = find(edges == -1);
stops = find(edges == 1) - 1;
parts = cell(numel(starts), 1);
for r = 1:numel(starts)
    ring = xy(starts(r):stops(r), :);
    if any(ring(end, :) ~= ring(1, :))
        ring(end + 1, :) = ring(1, :);
    end
    parts{r} = ring;
end
end

function yes = is_polygon(g)
yes = ischar(g) && strncmpi(g, 'polygon', 7);
end

function s = geometry_name(g)
if ischar(g)
    s = g;
else
    s = ['of class ' class(g)];
end
end

%!test
%! ## Octave's shaperead: no NaN after the last ring; MATLAB's: one.
%! s.Geometry = "Polygon";
%! s.X = [0 4 4 0 0 NaN 1 1 3 3 1];
%! s.Y = [0 0 4 4 0 NaN 1 3 3 1 1];
%! want = {[0 0; 4 0; 4 4; 0 4; 0 0; NaN NaN; 1 1; 1 3; 3 3; 3 1; 1 1; NaN NaN]};
%! assert (zonset (s), want);
%! s.X(end+1) = NaN; s.Y(end+1) = NaN;
%! assert (zonset (s), want);
%! ## The same rings open, NaN-separated vectors, columns, a cell of both forms.
%! assert (zonset ([0 4 4 0 NaN 1 1 3 3], [0 0 4 4 NaN 1 3 3 1]), want);
%! assert (zonset ([0 4 4 0 NaN 1 1 3 3]', [0 0 4 4 NaN 1 3 3 1]'), want);
%! assert (zonset ({[0 0 9; 4 0 9; 4 4 9; 0 4 9; NaN NaN 9; 1 1 9; 1 3 9; 3 3 9; 3 1 9]}), want);
%! assert (zonset ({{[0 0; 4 0; 4 4; 0 4], [1 1; 1 3; 3 3; 3 1; 1 1]}}), want);
%!test
%! ## Empty runs dropped, features of no ring kept in their place, order kept.
%! S = struct ("X", {[NaN NaN 0 1 0 NaN NaN], [], single([5 6 6])}, ...
%!             "Y", {[NaN NaN 0 0 1 NaN NaN], [], single([0 0 1])});
%! P = zonset (S);
%! assert (P, {[0 0; 1 0; 0 1; 0 0; NaN NaN]; zeros(0, 2); [5 0; 6 0; 6 1; 5 0; NaN NaN]});
%! assert (zonwhich (P, [0.2 0.2; 5.9 0.5; 3 3]), [1; 3; 0]);
%! [~, rings, owner] = zonset (reshape ([S, S], 2, 3));
%! assert (owner, [1; 3; 4; 6]);
%! assert (rings{2}, [5 0; 6 0; 6 1; 5 0]);
%!test
%! ## A map read by shaperead: what the glue without NaN rows gets wrong, right.
%! ## Closed rings, a NaN between them, none after: as Octave's shaperead gives them.
%! t = pi/2 + 2*pi*(0:99)'/100;
%! island = @(c) [c(1) + cos([t; t(1)]), c(2) + sin([t; t(1)])];
%! a = [island([0 0]); NaN NaN; island([3 0.5])];
%! s = struct ("X", a(:,1)', "Y", a(:,2)');
%! q = [0 0; 3 0.5; 0.5 1.2];
%! assert (zonwhich (zonset (s), q), [1; 1; 0]);
%! assert (zonwhich ({[s.X(:) s.Y(:)]}, q), [1; 1; 1]);   # the edge back to the first ring
%!error <zonset: S\(2\).X and S\(2\).Y must have the same length \(3 and 2\)> zonset (struct ("X", {[0 1 0], [0 1 0]}, "Y", {[0 0 1], [0 0]}))
%!error <zonset: S\(1\).Y must be real numeric coordinates \(it is char\)> zonset (struct ("X", [0 1 0], "Y", "abc"))
%!error <zonset: S\(1\).X must be real numeric coordinates \(it is complex double\)> zonset (struct ("X", [0 1 1i], "Y", [0 0 1]))
%!error <zonset: S\(1\) is not a polygon: its Geometry is Line> zonset (struct ("Geometry", "Line", "X", [0 1], "Y", [0 1]))
%!error <zonset: a struct array must have fields X and Y> zonset (struct ("Lon", 1, "Lat", 1))
%!error <zonset: X and Y must have the same length \(3 and 2\)> zonset ([0 1 0], [0 1])
%!error <zonset: C\{2\} must be a real numeric matrix of 2 columns> zonset ({[0 0; 1 0; 0 1], [1 2 3]'})
%!error <zonset: C\{1\}\{2\} must be a real numeric matrix of 2 columns> zonset ({{[0 0; 1 0; 0 1], "ab"}})
%!error <zonset: takes a struct array> zonset ()
%!error <zonset: takes a struct array> zonset (1)
