function [vars, reason] = zon_data_read(file, what, id, index, expect)
%ZON_DATA_READ  A job's file (zon_data_header's form), read as data.
%   [VARS, REASON] = ZON_DATA_READ(FILE, WHAT, ID, INDEX, EXPECT) reads
%   FILE with fread alone and constructs nothing but arrays of numbers,
%   logicals, text and cells of doubles. It must be of the form, of kind
%   WHAT, of the job ID ('' takes any: VARS.id is then the file's) and of
%   chunk INDEX, its header and values whole (their checksums), and hold
%   exactly the variables EXPECT names, each of its class: EXPECT is a cell
%   array of rows {NAME, CLASS} ('double', 'char', 'uint8', 'logical' or
%   'cell'), a CLASS of {A, B} taking either; {} takes the variables as
%   they are. VARS is a struct of them; REASON is '' or why FILE is not
%   that, phrased to follow its name ("is not a file of a zon job ...").

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

vars = struct();
reason = '';
fid = fopen(file, 'r', 'ieee-le');
if fid < 0
  reason = 'cannot be opened';
  return
end
try
  [vars, reason] = read_all(fid, what, id, index, expect);
catch err
  reason = sprintf('is unreadable (%s)', err.message);
end
fclose(fid);
if ~isempty(reason)
  vars = struct();
end
end

function [vars, reason] = read_all(fid, what, id, index, expect)
vars = struct();
codes = zon_data_header();
fseek(fid, 0, 'eof');
bytes = ftell(fid);
fseek(fid, 0, 'bof');
magic = fread(fid, [1, 8], 'char=>char');
start = fread(fid, 2, 'double');
if ~strcmp(magic, 'zon data') || numel(start) < 2
  reason = 'is not a file of a zon job (it lacks the header zon writes): refused';
  return
end
if start(1) ~= codes.version || ~(start(2) >= 8) || start(2) ~= round(start(2)) || 8 + 8 * start(2) > bytes
  reason = sprintf('is not of a form this zon reads (version %g): refused', start(1));
  return
end
head = [start; fread(fid, start(2) - 2, 'double')];
if numel(head) ~= start(2) || zon_checksum(head(1:end - 1)) ~= head(end)
  reason = 'has a damaged header (its checksum differs): refused';
  return
end
at = 4;
file_id = char(head(at + 1:at + head(at))');
at = at + head(at) + 1;
if head(3) ~= codes.what.(what)
  reason = sprintf('is not the %s file of a zon job: refused', what);
  return
end
if ~isempty(id) && ~strcmp(file_id, id)
  reason = 'is of another job: refused';
  return
end
if head(at) ~= index
  reason = sprintf('is of chunk %d, not chunk %d: refused', head(at), index);
  return
end
count = head(at + 1);
at = at + 2;
table = struct('name', {}, 'class', {}, 'dims', {}, 'count', {}, 'checksum', {});
for k = 1:count
  if at + 17 > numel(head) - 1
    reason = 'has a damaged header: refused';
    return
  end
  nd = head(at + 17);
  entry = head(at:at + 19 + nd);
  table(k).name = deblank(char(entry(1:16)'));
  table(k).class = entry(17);
  table(k).dims = entry(19:18 + nd)';
  table(k).count = entry(19 + nd);
  table(k).checksum = entry(20 + nd);
  at = at + 20 + nd;
end
reason = check_table(table, expect, codes);
if ~isempty(reason)
  return
end
value_bytes = 8 * [table.count];
value_bytes([table.class] == codes.uint8 | [table.class] == codes.logical) = ...
  [table([table.class] == codes.uint8 | [table.class] == codes.logical).count];
if 8 + 8 * numel(head) + sum(value_bytes) ~= bytes
  reason = sprintf('is %d bytes, not the %d its header says: refused', bytes, ...
                   8 + 8 * numel(head) + sum(value_bytes));
  return
end
for k = 1:count
  t = table(k);
  if t.class == codes.uint8 || t.class == codes.logical
    data = fread(fid, t.count, 'uint8=>uint8');
  else
    data = fread(fid, t.count, 'double');
  end
  if numel(data) ~= t.count || zon_checksum(data) ~= t.checksum
    reason = sprintf('has damaged values of %s (their checksum differs): refused', t.name);
    return
  end
  [vars.(t.name), reason] = decode(data, t, codes);
  if ~isempty(reason)
    return
  end
end
if isempty(id)
  vars.id = file_id;
end
end

% The variables are exactly those expected, each of its class, of sizes
% whose values are what the counts say.
function reason = check_table(table, expect, codes)
reason = '';
names = {table.name};
classes = {'double', 'char', 'uint8', 'logical', 'cell'};
for k = 1:numel(table)
  t = table(k);
  if ~any(t.class == 1:5) || numel(t.dims) < 2 || any(t.dims < 0 | t.dims ~= round(t.dims)) || ...
     isempty(regexp(t.name, '^[A-Za-z]\w*$', 'once'))
    reason = sprintf('holds a variable of no class a job''s file has (%s): refused', t.name);
    return
  end
  if sum(strcmp(names, t.name)) > 1
    reason = sprintf('holds the variable %s twice: refused', t.name);
    return
  end
  if t.class ~= codes.cell && t.count ~= prod(t.dims)
    reason = sprintf('has a damaged header (%s): refused', t.name);
    return
  end
end
if isempty(expect)
  return
end
extra = setdiff(names, expect(:, 1));
if ~isempty(extra)
  reason = sprintf('holds a variable it should not (%s): refused', strjoin(extra, ', '));
  return
end
lacking = setdiff(expect(:, 1), names);
if ~isempty(lacking)
  reason = sprintf('lacks %s: refused', strjoin(lacking, ', '));
  return
end
for k = 1:size(expect, 1)
  t = table(strcmp(names, expect{k, 1}));
  allowed = expect{k, 2};
  if ischar(allowed)
    allowed = {allowed};
  end
  if ~any(strcmp(classes{t.class}, allowed))
    reason = sprintf('holds %s as a %s, not a %s: refused', t.name, classes{t.class}, strjoin(allowed, ' or '));
    return
  end
end
end

% A variable's value from its data as read.
function [value, reason] = decode(data, t, codes)
reason = '';
value = [];
switch t.class
  case codes.double
    value = reshape(data, t.dims);
  case codes.char
    if numel(t.dims) ~= 2 || t.dims(1) > 1 || any(data < 0 | data ~= round(data))
      reason = sprintf('holds %s as text of no form: refused', t.name);
      return
    end
    value = char(reshape(data, t.dims));
  case codes.uint8
    value = reshape(data, t.dims);
  case codes.logical
    if any(data > 1)
      reason = sprintf('holds %s as logicals other than 0 and 1: refused', t.name);
      return
    end
    value = reshape(logical(data), t.dims);
  case codes.cell
    [value, reason] = cells(data, t);
end
end

% A cell array of doubles from cell_data's layouts (zon_data_write).
function [value, reason] = cells(data, t)
value = {};
reason = sprintf('holds %s as a cell array of no form: refused', t.name);
n = prod(t.dims);
whole = @(x) all(x >= 0 & x == round(x));
if n == 0 && isequal(data, 2)
  value = cell(t.dims);
  reason = '';
elseif numel(data) >= 2 + n && data(1) == 1 && n > 0
  cols = data(2);
  rows = data(3:2 + n);
  if whole([cols; rows]) && sum(rows) * cols == numel(data) - 2 - n
    value = reshape(mat2cell(reshape(data(3 + n:end), [], cols), rows, cols), t.dims);
    reason = '';
  end
elseif numel(data) >= 1 + n && data(1) == 2
  dims = data(2:1 + n);
  if ~whole(dims) || any(dims < 2) || numel(data) < 1 + n + sum(dims)
    return
  end
  sizes = data(2 + n:1 + n + sum(dims));
  ends = cumsum(dims);
  counts = zeros(n, 1);
  shapes = cell(n, 1);
  for k = 1:n
    shapes{k} = sizes(ends(k) - dims(k) + 1:ends(k))';
    counts(k) = prod(shapes{k});
  end
  if whole(sizes) && 1 + n + sum(dims) + sum(counts) == numel(data)
    value = mat2cell(data(2 + n + sum(dims):end), counts, 1);
    for k = 1:n
      value{k} = reshape(value{k}, shapes{k});
    end
    value = reshape(value, t.dims);
    reason = '';
  end
end
end
