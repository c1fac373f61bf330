function problem = zon_data_write(file, what, id, index, vars, unique_part)
%ZON_DATA_WRITE  Write a job's file (zon_data_header's form), whole or not.
%   PROBLEM = ZON_DATA_WRITE(FILE, WHAT, ID, INDEX, VARS) writes the values
%   of the struct VARS (each a real, full double array, a char row, a
%   logical or uint8 array, or a cell array of real, full double arrays),
%   under the header: WHAT ('job', 'chunk', 'result' or 'record'), the
%   job's ID and INDEX (the chunk's number; 0 for the job). It writes a
%   temporary beside FILE, flushes it to disk where the system can, reads
%   it back with zon_data_read (which checks every value's checksum, taken
%   as it was written), and only then renames it to
%   FILE: FILE is the old file or the new whole one, never part of it.
%   PROBLEM is '' on success, else what went wrong; then FILE is as it was
%   and the temporary is gone. UNIQUE_PART, where given, names the
%   temporary (zon_temporary): a task's own.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if nargin < 6
  unique_part = '';
end
temporary = zon_temporary(file, unique_part);
problem = '';
fid = -1;
try
  names = fieldnames(vars);
  table = zeros(0, 1);
  blocks = cell(1, numel(names));
  precisions = cell(1, numel(names));
  for k = 1:numel(names)
    [entry, blocks{k}, precisions{k}] = encode(names{k}, vars.(names{k}));
    table = [table; entry];
  end
  fid = fopen(temporary, 'w', 'ieee-le');
  if fid < 0
    error('zon:data', 'cannot open it for writing');
  end
  head = zon_data_header(what, id, index, table);
  ok = fwrite(fid, 'zon data', 'char') == 8 && fwrite(fid, head, 'double') == numel(head);
  for k = 1:numel(blocks)
    ok = ok && fwrite(fid, blocks{k}, precisions{k}) == numel(blocks{k});
  end
  closed = fclose(fid);
  fid = -1;
  if ~ok || closed ~= 0
    problem = 'a write failed (is the disk full?)';
  else
    problem = zon_flush(temporary);
  end
  if isempty(problem)
    % The values' checksums, computed as they were written, are checked
    % against the file's bytes as they read back.
    [~, reason] = zon_data_read(temporary, what, id, index, {});
    if ~isempty(reason)
      problem = sprintf('what was read back %s (is the disk full?)', reason);
    end
  end
catch err
  if fid >= 0
    fclose(fid);
  end
  problem = sprintf('%s (is the disk full?)', err.message);
end
problem = zon_place(temporary, file, problem);
end

% A variable's entry of the header's table (zon_data_header), its data
% as written, and fwrite's precision for it.
function [entry, data, precision] = encode(name, value)
codes = zon_data_header();
if numel(name) > 16
  error('zon:data', 'the name %s is longer than 16 characters', name);
end
precision = 'double';
if iscell(value)
  class_code = codes.cell;
  data = cell_data(value);
elseif ischar(value) && (isempty(value) || size(value, 1) == 1)
  class_code = codes.char;
  data = double(value(:));
elseif islogical(value) || isa(value, 'uint8')
  class_code = codes.uint8;
  if islogical(value)
    class_code = codes.logical;
  end
  data = uint8(value(:));
  precision = 'uint8';
elseif isa(value, 'double') && isreal(value) && ~issparse(value)
  class_code = codes.double;
  data = value(:);
else
  error('zon:data', 'its variable %s is a %s, which a job''s file does not hold', name, class(value));
end
dims = size(value);
padded = double(name);
padded(end + 1:16) = 32;
entry = [padded(:); class_code; numel(dims); dims(:); numel(data); zon_checksum(data)];
end

% A cell array of real, full double arrays as one column of doubles, in
% one of two layouts (its first value):
%   1  every element a matrix of C columns (a polygon set, as a rule):
%      1, C, each element's rows, then their rows stacked, column by column
%   2  any: 2, each element's number of dimensions, then all their sizes,
%      then their values, element after element
function data = cell_data(value)
value = value(:);
if ~all(cellfun('isclass', value, 'double')) || ~all(cellfun('isreal', value)) || ...
   any(cellfun('issparse', value))
  error('zon:data', 'a cell array of a job''s file holds only real, full double arrays');
end
dims = cellfun('ndims', value);
cols = cellfun('size', value, 2);
if ~isempty(value) && all(dims == 2) && all(cols == cols(1))
  stacked = vertcat(value{:});
  data = [1; cols(1); cellfun('size', value, 1); stacked(:)];
  return
end
shapes = cellfun(@size, value, 'UniformOutput', false);
values = cellfun(@(a) a(:), value, 'UniformOutput', false);
data = [2; dims; [shapes{:}]'; vertcat(zeros(0, 1), values{:})];
end
