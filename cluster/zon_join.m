function out = zon_join(folder, target)
%ZON_JOIN  Join a zon job's results into the one call's result.
%   OUT = ZON_JOIN(FOLDER) reads the results that ZON_CHUNK wrote for the
%   job ZON_SPLIT wrote to FOLDER and joins them, in order, into exactly
%   what the one call gives: the same class, size and bits.
%
%   SZ = ZON_JOIN(FOLDER, FILE) writes that result to FILE instead, one
%   chunk's result at a time, so that it may be larger than memory, and
%   returns its size. FILE is raw: the result's rows one after another
%   (a grid's first row, then its second, ...), each value in its class's
%   bytes, a logical as one byte (0 or 1), a double as eight (IEEE,
%   little-endian); zonsurf's values are in the cells' linear order. So
%   fread(fid, [SZ(2), Inf], 'uint8=>logical')' reads a grid back, and
%   fread(fid, [2, Inf], 'double')' zonmid's centroids. FILE is written
%   under a temporary name, each chunk's rows read back against its result
%   as they are written, then flushed to the disk, and only then renamed
%   into place: it is whole, or as it was.
%
%   OUT = ZON_JOIN(FOLDER, CHUNKS), CHUNKS a vector of chunk numbers, joins
%   the results of those chunks alone, in that order (zonsurf's as a
%   column), for instance the rows of a grid that one chunk made.
%
%   The result files are the truth: a chunk has run when its result file
%   is there, is of this job (its id and index) and holds a result of the
%   class and size its chunk gives, whatever the cluster's accounting says
%   (a task lost with its machine may show exit code 0). When some chunks
%   have no such result, ZON_JOIN returns nothing and raises an error that
%   lists them: the chunks that failed with the function's own error text
%   (bad input), those whose result file is unreadable, partial or of
%   another job, with the reason, and those that left no result (not run
%   yet, still running, or lost), with the command that submits those
%   chunks alone again (quoted for a POSIX shell); with CHUNKS, only those
%   chunks count. Files in FOLDER of the
%   form of a job's that are not this job's are named, in a warning when
%   the result is whole; what tasks that died while writing left (tmp_*)
%   counts for nothing, and is removed once the result is whole.
%
%   Example:
%     folder = tempname();
%     polygons = {[0 0; 1 0; 1 1], [0 0; 2 0; 2 2; 0 2]; ...
%                 [0 0; 4 0; 0 3], [1 1; 2 1; 2 2]};
%     n = zon_split(folder, 'zonsurf', polygons, 3);
%     zon_chunk(folder, 1);
%     zon_chunk(folder, 2);
%     disp(isequal(zon_join(folder), zonsurf(polygons)))   % 1
%
%   This is plain code for Octave and MATLAB alike.
%
%   See also zon_split, zon_chunk.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

[job, kind] = zon_job_read(folder, 'zon_join');
chosen = 1:job.count;
file = '';
if nargin >= 2
  if ischar(target) && size(target, 1) == 1 && ~isempty(target)
    file = target;
  elseif isnumeric(target) && isvector(target) && isreal(target) && all(target >= 1 & target <= job.count) && ...
         all(target == round(target)) && numel(unique(target)) == numel(target)
    chosen = double(target(:)');
  else
    error('zon_join: the second input must be a file''s name, or chunk numbers from 1 to %d, each once', ...
          job.count);
  end
end
whole = isequal(chosen, 1:job.count);  % the one call's result, in its shape
writer = [];
if ~isempty(file)
  writer = open_output(file);
end
parts = cell(1, job.count);
failed = cell(0, 2);  % chunk, text
bad = cell(0, 2);     % chunk, reason
lost = [];
for i = chosen
  result_name = sprintf('result_%05d.mat', i);
  result_file = fullfile(folder, result_name);
  error_file = fullfile(folder, sprintf('error_%05d.txt', i));
  reason = '';
  if exist(result_file, 'file')
    [part, reason] = read_result(result_file, job, kind, i);
    if isempty(reason)
      if isempty(writer)
        parts{i} = part;
      elseif isempty(failed) && isempty(bad) && isempty(lost)
        writer.ok = writer.ok && write_part(writer, part, kind);
      end
      continue
    end
    bad(end + 1, :) = {i, sprintf('%s %s', result_name, reason)};
  end
  if exist(error_file, 'file')
    text = fileread(error_file);
    mark = sprintf('job %s\n', job.id);
    if strncmp(text, mark, numel(mark))
      failed(end + 1, :) = {i, strtrim(text(numel(mark) + 1:end))};
      continue
    end
  end
  if isempty(reason)
    lost(end + 1) = i;
  end
end
files = zon_job_files(folder);
foreign = foreign_files(files, job);

if ~isempty(failed) || ~isempty(bad) || ~isempty(lost)
  if ~isempty(writer)
    fclose(writer.fid);
    fclose(writer.reader);
    delete(writer.temporary);
  end
  missing = unique([cell2mat(failed(:, 1))', cell2mat(bad(:, 1))', lost]);
  text = sprintf('zon_join: %d of the %d chunks in %s have no result:', numel(missing), job.count, folder);
  for k = 1:size(failed, 1)
    text = sprintf('%s\n  chunk %d failed: %s', text, failed{k, 1}, failed{k, 2});
  end
  for k = 1:size(bad, 1)
    text = sprintf('%s\n  chunk %d: %s', text, bad{k, 1}, bad{k, 2});
  end
  if ~isempty(lost)
    text = sprintf('%s\n  chunk%s %s: no result (not run yet, still running, or lost with its machine)', ...
                   text, plural(numel(lost)), list_of(lost));
  end
  if ~isempty(foreign)
    text = sprintf('%s\n  not of this job, and not used: %s', text, strjoin(foreign, ', '));
  end
  text = sprintf('%s\nOnce their input is right, submit those chunks alone again:\n  %s', ...
                 text, zon_sbatch_line(list_of(missing), folder));
  error('zon_join:incomplete', '%s', text);
end
if ~isempty(foreign)
  warning('zon_join:foreign', 'zon_join: files in %s not of this job, and not used: %s', folder, ...
          strjoin(foreign, ', '));
end

items = sum(job.sizes(chosen));
if ~isempty(writer)
  problem = close_output(writer);
  if ~isempty(problem)
    error('zon_join: cannot write %s: %s', file, problem);
  end
  switch kind.join
    case 'columns'
      out = [1, items];
    case 'cells'
      out = [items, 1];
      if whole
        out = job.shape;
      end
    otherwise
      out = [items, kind.width];
  end
else
  switch kind.join
    case 'rows'
      out = vertcat(parts{chosen});
    case 'columns'
      out = horzcat(parts{chosen});
    case 'cells'
      values = cellfun(@(p) p(:), parts(chosen), 'UniformOutput', false);
      out = vertcat(values{:});
      if whole
        out = reshape(out, job.shape);
      end
  end
end
% The result is whole: what dead tasks left is litter.
if whole
  litter = files(strncmp(files, 'tmp_', 4));
  for k = 1:numel(litter)
    delete(fullfile(folder, litter{k}));
  end
end
end

% The joined result's file, written under a temporary name beside it, and
% a second handle on it that reads back what is written.
function writer = open_output(file)
temporary = zon_temporary(file);
fid = fopen(temporary, 'w', 'ieee-le');
reader = -1;
if fid >= 0
  reader = fopen(temporary, 'r', 'ieee-le');
  if reader < 0
    fclose(fid);
    delete(temporary);
  end
end
if fid < 0 || reader < 0
  error('zon_join: cannot write %s', file);
end
writer = struct('file', file, 'temporary', temporary, 'fid', fid, 'reader', reader, 'ok', true);
end

% A chunk's result as the file holds it: its rows one after another, each
% value in its class's bytes (a logical one byte, 0 or 1; a double eight).
function [values, precision] = in_file_order(part, kind)
if strcmp(kind.join, 'rows')
  part = part.';
end
values = part(:);
precision = 'double';
if islogical(part)
  precision = 'uint8';
end
end

% A chunk's result written, and read back against it while it is at hand
% (in the file's order, which for a grid's rows is a transpose away).
function ok = write_part(writer, part, kind)
[values, precision] = in_file_order(part, kind);
ok = fwrite(writer.fid, values, precision) == numel(values) && fflush(writer.fid) == 0;
if ok
  back = fread(writer.reader, numel(values), [precision, '=>', class(values)]);
  ok = isequaln(back, values);
end
end

% Flushed to the disk, checked to hold nothing past the results, renamed
% into place: the file is whole, or it is not there. '' or what went wrong.
function problem = close_output(writer)
problem = '';
closed = fclose(writer.fid);
if ~writer.ok
  problem = 'what was read back differs from the results (is the disk full?)';
elseif closed ~= 0
  problem = 'a write failed (is the disk full?)';
else
  problem = zon_flush(writer.temporary);
end
if isempty(problem) && ~isempty(fread(writer.reader, 1, 'uint8'))
  problem = 'what was read back is longer than the results';
end
fclose(writer.reader);
if isempty(problem)
  [ok, message] = zon_move_into_place(writer.temporary, writer.file);
  if ~ok
    problem = sprintf('cannot rename it into place: %s', message);
  end
elseif exist(writer.temporary, 'file')
  delete(writer.temporary);
end
end

% A result file's result, or why it is none of this chunk's.
function [result, reason] = read_result(file, job, kind, i)
result = [];
reason = '';
r = [];
if strcmp(kind.class, 'logical')
  r = read_in_place(file);
end
if isempty(r)
  try
    r = load(file);
  catch err
    reason = sprintf('is unreadable (%s)', strtrim(err.message));
    return
  end
end
if ~all(isfield(r, {'id', 'index', 'result'}))
  reason = 'is not a result of a zon job (it lacks id, index or result)';
elseif ~isequal(r.id, job.id) || ~isequal(r.index, i)
  reason = 'is of another job, or another chunk';
else
  if strcmp(kind.class, 'logical') && isa(r.result, 'uint8')  % as zon_chunk stores it
    r.result = logical(r.result);
  end
  reason = zon_result_check(kind, r.result, job.sizes(i));
  if isempty(reason)
    result = r.result;
  else
    reason = ['holds ', reason];
  end
end
end

% A result as zon_chunk saves a logical one (a uint8 result, MAT v6), read
% from where it lies in the file straight into a logical: a third of the
% time of load and a conversion. The struct of id, index and result, or []
% where the file is not of that form (then load reads it, and says why
% it is not a result).
function r = read_in_place(file)
r = [];
vars = zon_mat_layout(file);
if isempty(vars)
  return
end
names = {vars.name};
[found, at] = ismember({'id', 'index', 'result'}, names);
if ~all(found)
  return
end
id = vars(at(1));
index = vars(at(2));
result = vars(at(3));
if id.class ~= 4 || index.class ~= 6 || prod(index.dims) ~= 1 || result.class ~= 9 || result.complex || ...
   result.type ~= 2 || numel(result.dims) ~= 2 || result.bytes ~= prod(result.dims)
  return
end
fid = fopen(file, 'r', 'ieee-le');
if fid < 0
  return
end
id_codes = read_values(fid, id);
index_value = read_values(fid, index);
fseek(fid, result.offset, 'bof');
values = fread(fid, result.bytes, 'uint8=>logical');
fclose(fid);
if numel(id_codes) == prod(id.dims) && numel(index_value) == 1 && numel(values) == result.bytes
  r = struct('id', char(reshape(id_codes, id.dims)), 'index', index_value, ...
             'result', reshape(values, result.dims));
end
end

% A variable's values (zon_mat_layout), as doubles; [] for a type that is
% not a number's.
function values = read_values(fid, var)
values = [];
if ~isempty(var.precision)
  fseek(fid, var.offset, 'bof');
  values = fread(fid, var.count, [var.precision, '=>double']);
end
end

% Of the job files NAMES (zon_job_files), those whose number is past this
% job's chunks.
function names = foreign_files(names, job)
numbers = regexp(names, '^(chunk|result|error)_(\d+)\.', 'tokens', 'once');
past = false(size(names));
for k = 1:numel(names)
  if ~isempty(numbers{k})
    past(k) = str2double(numbers{k}{2}) > job.count;
  end
end
names = names(past);
end

function s = plural(n)
if n == 1
  s = '';
else
  s = 's';
end
end

% 1,3,5-9: the numbers, runs of three or more as ranges, as sbatch
% --array takes them.
function s = list_of(numbers)
items = {};
k = 1;
while k <= numel(numbers)
  last = k;
  while last < numel(numbers) && numbers(last + 1) == numbers(last) + 1
    last = last + 1;
  end
  if last - k >= 2
    items{end + 1} = sprintf('%d-%d', numbers(k), numbers(last));
  else
    items = [items, arrayfun(@(x) sprintf('%d', x), numbers(k:last), 'UniformOutput', false)];
  end
  k = last + 1;
end
s = strjoin(items, ',');
end

%!test
%! ## Chunks 2, 4, 5 and 6 have run; 1 failed (its input repaired after the
%! ## split: a 3-column polygon), 3 and 7 have not.
%! folder = tempname ();
%! square = [0 0; 1 0; 1 1; 0 1];
%! zon_split (folder, "zonhit", square, rand (7, 2), 1);
%! chunk = load (fullfile (folder, "chunk_00001.mat"));
%! chunk.args{1} = [square zeros(4, 1)];
%! save (fullfile (folder, "chunk_00001.mat"), "-struct", "chunk", "-v7");
%! for i = [2 4 5 6]
%!   zon_chunk (folder, i);
%! endfor
%! try
%!   zon_chunk (folder, 1);
%! end_try_catch
%! try
%!   zon_join (folder);
%!   error ("zon_join returned a result");
%! catch err
%!   assert (err.identifier, "zon_join:incomplete");
%!   assert (err.message, sprintf (["zon_join: 3 of the 7 chunks in %s have no result:\n" ...
%!     "  chunk 1 failed: zonhit: zonhit :  empty input polygon or wrong layout.\n" ...
%!     "  chunks 3,7: no result (not run yet, still running, or lost with its machine)\n" ...
%!     "Once their input is right, submit those chunks alone again:\n" ...
%!     "  sbatch --array=1,3,7 '%s' '%s'"], folder,
%!     fullfile (fileparts (which ("zon_join")), "zon_job.sh"), folder));
%! end_try_catch
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## A lost run of chunks is named as sbatch takes a range.
%! folder = tempname ();
%! zon_split (folder, "zonturn", repmat ({[0 0; 1 0; 1 1]}, 1, 9), 1);
%! for i = [1 2 9]
%!   zon_chunk (folder, i);
%! endfor
%! fail ("zon_join (folder)", "chunks 3-8: no result.*sbatch --array=3-8 ");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## Files that are not this job's whole results are never joined: a result
%! ## of another job, one cut short, one that is not a result; what a task
%! ## killed while writing left counts for nothing, and goes once all is whole.
%! folder = tempname ();
%! other = tempname ();
%! points = rand (6, 2);
%! square = [0 0; 1 0; 1 1; 0 1] * 0.8;
%! zon_split (folder, "zonhit", square, points, 2);
%! zon_split (other, "zonhit", square, rand (6, 2), 2);
%! zon_chunk (other, 1);
%! zon_chunk (folder, 3);
%! copyfile (fullfile (other, "result_00001.mat"), fullfile (folder, "result_00001.mat"));
%! fclose (fopen (fullfile (folder, "result_00002.mat"), "w"));
%! fclose (fopen (fullfile (folder, "tmp_oct-x1_result_00003.mat"), "w"));
%! copyfile (fullfile (other, "chunk_00001.mat"), fullfile (folder, "chunk_00004.mat"));
%! try
%!   zon_join (folder);
%!   error ("zon_join returned a result");
%! catch err
%!   assert (err.identifier, "zon_join:incomplete");
%!   msg = err.message;
%!   assert (! isempty (strfind (msg, "2 of the 3 chunks")), msg);
%!   assert (! isempty (strfind (msg, "chunk 1: result_00001.mat is of another job")), msg);
%!   assert (! isempty (regexp (msg, "chunk 2: result_00002.mat is unreadable", "once")), msg);
%!   assert (! isempty (strfind (msg, "not of this job, and not used: chunk_00004.mat")), msg);
%!   assert (! isempty (strfind (msg, "sbatch --array=1,2 ")), msg);
%! end_try_catch
%! r = load (fullfile (folder, "result_00003.mat"));
%! r.result = double (r.result);
%! save (fullfile (folder, "result_00001.mat"), "-struct", "r", "-v7");
%! fail ("zon_join (folder)", "result_00001.mat is of another job");
%! r.index = 1;
%! save (fullfile (folder, "result_00001.mat"), "-struct", "r", "-v7");
%! fail ("zon_join (folder)", "result_00001.mat holds a double of \\[2 1\\], not the 2-by-1 logical");
%! zon_chunk (folder, 1);
%! zon_chunk (folder, 2);
%! warning ("off", "zon_join:foreign", "local");
%! assert (zon_join (folder), zonhit (square, points));
%! assert (isempty (dir (fullfile (folder, "tmp_*"))));
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%! rmdir (other, "s");
%!test
%! ## A job.mat that names another function is refused; nothing is called.
%! folder = tempname ();
%! zon_split (folder, "zonsurf", {[0 0; 1 0; 1 1]}, 1);
%! zon_chunk (folder, 1);
%! job = load (fullfile (folder, "job.mat"));
%! job.name = "system";
%! save (fullfile (folder, "job.mat"), "-struct", "job", "-v7");
%! fail ("zon_join (folder)", "names a function that is not one of .*: refused");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## The joined result to a file, chunk by chunk: the rows one after another
%! ## (a logical a byte, a double eight bytes); its size returned. And the
%! ## results of chosen chunks alone, in the order asked.
%! folder = tempname ();
%! mkdir (folder);
%! xs = linspace (0, 1, 37);
%! ys = linspace (0, 1, 50);
%! star = [0.5 0.1; 0.6 0.4; 0.9 0.5; 0.6 0.6; 0.5 0.9; 0.4 0.6; 0.1 0.5; 0.4 0.4];
%! zon_split (fullfile (folder, "grid"), "zonmask", star, xs, ys, 8);
%! polygons = {[0 0; 1 0; 1 1], [0 0; 2 0; 2 3; 0 1]; [0 0; 1 0; 0 2], [1 1; 3 1; 3 2]};
%! zon_split (fullfile (folder, "mid"), "zonmid", polygons, 3);
%! zon_split (fullfile (folder, "surf"), "zonsurf", polygons, 3);
%! for job = {"grid", 7; "mid", 2; "surf", 2}'
%!   for i = 1:job{2}
%!     zon_chunk (fullfile (folder, job{1}), i);
%!   endfor
%! endfor
%! grid = zon_join (fullfile (folder, "grid"));
%! file = fullfile (folder, "grid.bin");
%! assert (zon_join (fullfile (folder, "grid"), file), [50 37]);
%! fid = fopen (file);
%! assert (fread (fid, [37 Inf], "uint8=>logical")', grid);
%! fclose (fid);
%! assert (zon_join (fullfile (folder, "mid"), file), [4 2]);
%! fid = fopen (file);
%! assert (fread (fid, [2 Inf], "double", 0, "ieee-le")', zonmid (polygons));
%! fclose (fid);
%! assert (zon_join (fullfile (folder, "surf"), file), [2 2]);
%! fid = fopen (file);
%! assert (reshape (fread (fid, Inf, "double", 0, "ieee-le"), 2, 2), zonsurf (polygons));
%! fclose (fid);
%! assert (zon_join (fullfile (folder, "grid"), [7 2]), grid([49:50, 9:16], :));
%! assert (zon_join (fullfile (folder, "surf"), [2 1]), [1; 0.5; 1; 4]);
%! ## A chunk with no result: an error, and the file is left as it was.
%! delete (fullfile (folder, "grid", "result_00003.mat"));
%! fail ("zon_join (fullfile (folder, 'grid'), file)", "chunk 3: no result");
%! fail ("zon_join (fullfile (folder, 'grid'), [1 2 3])", "chunk 3: no result");
%! assert (zon_join (fullfile (folder, "grid"), [1 2]), grid(1:16, :));
%! assert (zon_join (fullfile (folder, "surf"), file), [2 2]);
%! assert (numel (dir (folder)), 2 + 4);
%! fail ("zon_join (fullfile (folder, 'grid'), [1 1])", "chunk numbers from 1 to 7, each once");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
