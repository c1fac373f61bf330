function kind = zon_job_kind(name)
%ZON_JOB_KIND  What a job of NAME takes and gives, or an error.
%   The functions a job may call are those of this fixed table, never
%   whatever the path holds: a job's files are data. For each, per item of
%   the call (a point, or a polygon):
%     input  'points' (POLYGON and POINTS, an item a row of POINTS) or
%            'polygons' (a cell array, an item a cell)
%     class  the class of its result
%     width  the result has an item a row of WIDTH columns ('rows'), or an
%            item a column of one row ('columns'); zonsurf's ('cells') is
%            a column in a chunk and takes the whole call's shape joined

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

table = {
  'zonsurf', 'polygons', 'double', 'cells', 1
  'zonmid', 'polygons', 'double', 'rows', 2
  'zonturn', 'polygons', 'logical', 'columns', 1
  'zonhit', 'points', 'logical', 'rows', 1};
row = [];
if ischar(name) && size(name, 1) == 1
  row = find(strcmp(name, table(:, 1)));
end
if isempty(row)
  kind = [];
  return
end
kind = cell2struct(table(row, :)', {'name', 'input', 'class', 'join', 'width'});
end
