function out = zon_join(folder)
%ZON_JOIN  Join a zon job's results into the one call's result.
%   OUT = ZON_JOIN(FOLDER) reads the results that ZON_CHUNK wrote for the
%   job ZON_SPLIT wrote to FOLDER and joins them, in order, into exactly
%   what the one call gives: the same class, size and bits.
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
%   chunks alone again (quoted for a POSIX shell). Files in FOLDER of the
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
parts = cell(1, job.count);
failed = cell(0, 2);  % chunk, text
bad = cell(0, 2);     % chunk, reason
lost = [];
for i = 1:job.count
  result_name = sprintf('result_%05d.mat', i);
  result_file = fullfile(folder, result_name);
  error_file = fullfile(folder, sprintf('error_%05d.txt', i));
  reason = '';
  if exist(result_file, 'file')
    [parts{i}, reason] = read_result(result_file, job, kind, i);
    if isempty(reason)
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

switch kind.join
  case 'rows'
    out = vertcat(parts{:});
  case 'columns'
    out = horzcat(parts{:});
  case 'cells'
    values = cellfun(@(p) p(:), parts, 'UniformOutput', false);
    out = reshape(vertcat(values{:}), job.shape);
end
% The result is whole: what dead tasks left is litter.
litter = files(strncmp(files, 'tmp_', 4));
for k = 1:numel(litter)
  delete(fullfile(folder, litter{k}));
end
end

% A result file's result, or why it is none of this chunk's.
function [result, reason] = read_result(file, job, kind, i)
result = [];
reason = '';
try
  r = load(file);
catch err
  reason = sprintf('is unreadable (%s)', strtrim(err.message));
  return
end
if ~all(isfield(r, {'id', 'index', 'result'}))
  reason = 'is not a result of a zon job (it lacks id, index or result)';
elseif ~isequal(r.id, job.id) || ~isequal(r.index, i)
  reason = 'is of another job, or another chunk';
else
  reason = zon_result_check(kind, r.result, job.sizes(i));
  if isempty(reason)
    result = r.result;
  else
    reason = ['holds ', reason];
  end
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
