function out = zon_join(folder, target)
%ZON_JOIN  Join a zon job's results into the one call's result.
%   OUT = ZON_JOIN(FOLDER) reads the results that ZON_CHUNK wrote for the
%   job ZON_SPLIT wrote to FOLDER and joins them, in order, into exactly
%   what the one call gives: the same class, size and bits.
%
%   SZ = ZON_JOIN(FOLDER, FILE) writes that result to FILE instead, so
%   that it may be larger than memory, and returns its size: a grid's is
%   the job's grid.bin, which the chunks wrote in place, linked to FILE
%   once every chunk's record is checked (copied and read back where FILE
%   is on another filesystem), with no pass over its bytes; any other is
%   written one chunk's result at a time. FILE is raw: the result's rows
%   one after another
%   (a grid's first row, then its second, ...), each value in its class's
%   bytes, a logical as one byte (0 or 1), a double as eight (IEEE,
%   little-endian); zonsurf's values are in the cells' linear order. So
%   fread(fid, [SZ(2), Inf], 'uint8=>logical')' reads a grid back, and
%   fread(fid, [2, Inf], 'double')' zonmid's centroids. FILE is written
%   under a temporary name (each chunk's rows read back against its result
%   as they are written, then flushed to the disk) and only then renamed
%   into place: it is whole, or as it was.
%
%   OUT = ZON_JOIN(FOLDER, CHUNKS), CHUNKS a vector of chunk numbers, joins
%   the results of those chunks alone, in that order (zonsurf's as a
%   column), for instance the rows of a grid that one chunk made.
%
%   The result files are the truth: a chunk has run when its result file
%   is there, is of this job (its id and index) and holds a result of the
%   class and size its chunk gives, whatever the cluster's accounting says
%   (a task lost with its machine may show exit code 0). Every file is
%   read as data (never load). When some chunks have no such result,
%   ZON_JOIN returns nothing and raises an error that lists them: the
%   chunks that failed with the function's own error text (bad input),
%   those whose result file is unreadable, partial or of another job, with
%   the reason, those whose task still runs (its note, and squeue), and
%   those that left no result (not run yet, or lost), with the commands
%   that submit those that do not run alone again (quoted for a POSIX
%   shell); with CHUNKS, only those chunks count. Files in FOLDER of the
%   form of a job's that are not this job's are named, in a warning when
%   the result is whole; what tasks that died while writing left (tmp_*,
%   run_*) counts for nothing, and is removed once the result is whole,
%   but for what a task that still runs (or may: where squeue cannot
%   tell) writes.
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

if nargin < 2
  target = [];
end
folder = zon_absolute(folder);  % never searched for on the load path
[job, kind] = zon_job_read(folder, 'zon_join');
[chosen, file] = what_to_join(job, nargin, target);
whole = isequal(chosen, 1:job.count);  % the one call's result, in its shape
grid = strcmp(job.form, 'grid');
files = zon_job_files(folder);
tasks = running_tasks(folder, files, job);
writer = [];
if ~isempty(file) && ~grid
  writer = open_output(file);
end
[parts, state, writer] = read_chunks(folder, job, kind, chosen, tasks, writer);
foreign = foreign_files(files, job);
if ~isempty(state.failed) || ~isempty(state.bad) || ~isempty(state.lost) || ~isempty(state.running)
  if ~isempty(writer)
    fclose(writer.fid);
    fclose(writer.reader);
    zon_remove(writer.temporary);
  end
  report(folder, job, state, foreign);
end
if ~isempty(foreign)
  warning('zon_join:foreign', 'zon_join: files in %s not of this job, and not used: %s', folder, ...
          strjoin(foreign, ', '));
end
if grid
  out = grid_result(folder, job, kind, chosen, file);
elseif ~isempty(writer)
  problem = close_output(writer);
  if ~isempty(problem)
    error('zon_join: cannot write %s: %s', file, problem);
  end
  out = size_of_joined(job, kind, chosen, whole);
else
  out = joined(parts(chosen), job, kind, whole);
end
% The result is whole: what tasks that died left is litter; what a task
% that still runs (a duplicate) writes is its own, and stays.
if whole
  remove_litter(folder, files, tasks);
end
end

% The chunks to join (all, or those asked for, in that order) and the file
% to write to ('' for a result in memory), from the second input.
function [chosen, file] = what_to_join(job, given, target)
chosen = 1:job.count;
file = '';
if given < 2
  return
end
if ischar(target) && size(target, 1) == 1 && ~isempty(target)
  file = zon_absolute(target);
elseif isnumeric(target) && isvector(target) && isreal(target) && all(target >= 1 & target <= job.count) && ...
       all(target == round(target)) && numel(unique(target)) == numel(target)
  chosen = double(target(:)');
else
  error('zon_join: the second input must be a file''s name, or chunk numbers from 1 to %d, each once', ...
        job.count);
end
end

% Each chosen chunk's result (PARTS{I}; written to WRITER's file instead
% where there is one, while every chunk so far has its result), or its
% state: STATE.failed (chunk, its error's text), STATE.bad (chunk, why its
% result file is none), STATE.running (chunk, where its task runs) and
% STATE.lost (chunks with no result and no task known to run).
function [parts, state, writer] = read_chunks(folder, job, kind, chosen, tasks, writer)
parts = cell(1, job.count);
state = struct('failed', {cell(0, 2)}, 'bad', {cell(0, 2)}, 'running', {cell(0, 2)}, 'lost', []);
for i = chosen
  result_name = sprintf('result_%05d.zon', i);
  result_file = fullfile(folder, result_name);
  error_file = fullfile(folder, sprintf('error_%05d.txt', i));
  reason = '';
  if exist(result_file, 'file')
    [part, reason] = read_result(result_file, job, kind, i);
    if isempty(reason)
      if isempty(writer)
        parts{i} = part;
      elseif isempty(state.failed) && isempty(state.bad) && isempty(state.lost) && isempty(state.running)
        writer.ok = writer.ok && write_part(writer, part, kind);
      end
      continue
    end
    state.bad(end + 1, :) = {i, sprintf('%s %s', result_name, reason)};
  end
  live = tasks([tasks.chunk] == i & [tasks.alive] == 1);
  maybe = tasks([tasks.chunk] == i & isnan([tasks.alive]));
  if exist(error_file, 'file')
    text = fileread(error_file);
    mark = sprintf('job %s\n', job.id);
    if strncmp(text, mark, numel(mark)) && isempty(live)
      state.failed(end + 1, :) = {i, strtrim(text(numel(mark) + 1:end))};
      continue
    end
  end
  if ~isempty(reason)
    continue
  elseif ~isempty(live)
    state.running(end + 1, :) = {i, live(1).where};
  elseif ~isempty(maybe)
    state.bad(end + 1, :) = {i, sprintf('started (%s), no result: still running, or lost', maybe(1).where)};
  else
    state.lost(end + 1) = i;
  end
end
end

% The chunks' results joined in memory, as the one call gives them (in the
% cells' shape where the whole call's result takes it).
function out = joined(parts, job, kind, whole)
switch kind.join
  case 'rows'
    out = vertcat(parts{:});
  case 'columns'
    out = horzcat(parts{:});
  case 'cells'
    values = cellfun(@(p) p(:), parts, 'UniformOutput', false);
    out = vertcat(values{:});
    if whole
      out = reshape(out, job.shape);
    end
end
end

% The size of the result a join to a file wrote.
function out = size_of_joined(job, kind, chosen, whole)
items = sum(job.sizes(chosen));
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
end

% The error that names every chunk with no result, and how to submit
% those that are not running alone again.
function report(folder, job, state, foreign)
[failed, bad, running, lost] = deal(state.failed, state.bad, state.running, state.lost);
missing = unique([cell2mat(failed(:, 1))', cell2mat(bad(:, 1))', lost, cell2mat(running(:, 1))']);
text = sprintf('zon_join: %d of the %d chunks in %s have no result:', numel(missing), job.count, folder);
for k = 1:size(failed, 1)
  text = sprintf('%s\n  chunk %d failed: %s', text, failed{k, 1}, failed{k, 2});
end
for k = 1:size(bad, 1)
  text = sprintf('%s\n  chunk %d: %s', text, bad{k, 1}, bad{k, 2});
end
for k = 1:size(running, 1)
  text = sprintf('%s\n  chunk %d: still running (%s)', text, running{k, 1}, running{k, 2});
end
if ~isempty(lost)
  text = sprintf(['%s\n  chunk%s %s: no result (not run yet, or lost with its machine; a task that ran ' ...
                  'but could not write here, as on a full disk, said why in its Slurm log: ' ...
                  'sbatch --output, by default slurm-JOB_TASK.out where it was submitted)'], ...
                 text, plural(numel(lost)), zon_ranges(lost));
end
if ~isempty(foreign)
  text = sprintf('%s\n  not of this job, and not used: %s', text, strjoin(foreign, ', '));
end
again = setdiff(missing, cell2mat(running(:, 1))');
if ~isempty(again)
  lines = zon_sbatch_line(again, folder);
  text = sprintf('%s\nOnce their input is right, submit those chunks alone again%s:\n  %s', text, ...
                 what_runs(running), strjoin(lines, sprintf('\n  ')));
else
  text = sprintf('%s\nJoin again once the running chunks have ended.', text);
end
error('zon_join:incomplete', '%s', text);
end

function s = what_runs(running)
s = '';
if ~isempty(running)
  s = ' (not those still running)';
end
end

% The notes of the tasks that started (run_*: zon_chunk's), each with its
% chunk, its unique part, where and since when it runs, and whether it
% still does: 1 yes, 0 no, NaN not known (no squeue here to ask).
function tasks = running_tasks(folder, files, job)
tasks = struct('chunk', {}, 'unique', {}, 'where', {}, 'alive', {}, 'name', {});
notes = files(~cellfun(@isempty, regexp(files, '^run_[0-9a-f]+_\d+\.txt$', 'once')));
for k = 1:numel(notes)
  parts = regexp(notes{k}, '^run_([0-9a-f]+)_(\d+)\.txt$', 'tokens', 'once');
  text = fileread(fullfile(folder, notes{k}));
  field = @(key) char(regexp(text, ['(?m)^', key, ' ([^\n]*)$'], 'tokens', 'once'));
  if ~strcmp(field('job'), job.id)
    continue
  end
  slurm = strtrim(field('slurm'));
  alive = NaN;
  if ~isempty(regexp(slurm, '^\d+$', 'once'))
    alive = slurm_job_alive(slurm);
  end
  where = sprintf('on %s since %s', field('node'), field('started'));
  if ~isempty(slurm)
    where = sprintf('Slurm job %s %s', slurm, where);
  end
  if isnan(alive) && ~isempty(slurm)
    where = [where, '; squeue cannot tell here'];
  end
  tasks(end + 1) = struct('chunk', str2double(parts{2}), 'unique', parts{1}, 'where', where, ...
                          'alive', alive, 'name', notes{k});
end
end

% Whether Slurm job ID is pending or running: 1, 0, or NaN where squeue
% cannot tell.
function alive = slurm_job_alive(id)
alive = NaN;
if ~isunix()
  return
end
[status, text] = system(sprintf('squeue -h -j %s -o %%T 2>&1', id));
text = strtrim(text);
if status == 0
  alive = double(~isempty(text) && ~isempty(regexp(text, ...
    '^(PENDING|RUNNING|CONFIGURING|COMPLETING|SUSPENDED|REQUEUED|REQUEUE_HOLD|REQUEUE_FED|RESIZING|SIGNALING|STAGE_OUT)', ...
    'once')));
elseif ~isempty(regexpi(text, 'invalid job id', 'once'))
  alive = 0;
end
end

% What dead tasks left: their temporaries and notes. Those of a task that
% runs, or may (alive not 0), stay.
function remove_litter(folder, files, tasks)
keep = {tasks([tasks.alive] ~= 0).unique};
for k = 1:numel(files)
  owner = regexp(files{k}, '^(?:tmp|run)_([0-9a-f]+)_', 'tokens', 'once');
  if strncmp(files{k}, 'tmp_', 4) || (strncmp(files{k}, 'run_', 4) && ~isempty(owner))
    if isempty(owner) || ~any(strcmp(owner{1}, keep))
      zon_remove(fullfile(folder, files{k}));
    end
  end
end
end

% A grid job's result, from grid.bin where the tasks wrote their rows: in
% memory (the chunks CHOSEN), or as FILE (its size returned), linked to
% the same bytes where the filesystem can, else copied and read back.
function out = grid_result(folder, job, kind, chosen, file)
grid_file = fullfile(folder, 'grid.bin');
if ~strcmp(zon_grid_identity(grid_file), job.grid)
  error('zon_join: %s is not the grid file zon_split made (its size and inode: %s): refused', grid_file, job.grid);
end
width = kind.width;
precision = 'uint8=>logical';
size_of = 1;
if strcmp(kind.class, 'double')
  precision = 'double';
  size_of = 8;
end
if ~isempty(file)
  problem = link_or_copy(grid_file, file, prod(job.shape) * size_of);
  if ~isempty(problem)
    error('zon_join: cannot write %s: %s', file, problem);
  end
  out = job.shape;
  return
end
fid = fopen(grid_file, 'r', 'ieee-le');
if fid < 0
  error('zon_join: cannot read %s', grid_file);
end
if isequal(chosen, 1:job.count)
  runs = {[0, job.shape(1)]};
else
  starts = [0, cumsum(job.sizes)];
  runs = arrayfun(@(i) [starts(i), job.sizes(i)], chosen, 'UniformOutput', false);
end
parts = cell(1, numel(runs));
for k = 1:numel(runs)
  if runs{k}(2) * width == 0
    parts{k} = zeros(runs{k}(2), width, kind.class);
    continue
  end
  fseek(fid, runs{k}(1) * width * size_of, 'bof');
  values = fread(fid, [width, runs{k}(2)], precision);
  if ~isequal(size(values), [width, runs{k}(2)])
    fclose(fid);
    error('zon_join: %s is shorter than its grid: refused', grid_file);
  end
  parts{k} = values.';
end
fclose(fid);
out = vertcat(parts{:});
if isempty(out)
  out = zeros(0, width, kind.class);
end
end

% FILE as the same bytes as GRID_FILE: a hard link under a temporary name
% beside FILE, renamed into place; where the filesystems differ (or links
% are not had), a copy, read back and flushed first. '' or what went wrong.
function problem = link_or_copy(grid_file, file, bytes)
temporary = zon_temporary(file);
linked = false;
if exist('OCTAVE_VERSION', 'builtin')
  linked = link(grid_file, temporary) == 0;
end
if linked
  problem = '';
else
  problem = copy_checked(grid_file, temporary, bytes);
end
problem = zon_place(temporary, file, problem);
end

% SOURCE copied to TARGET in blocks, each read back against what was
% written, then flushed to the disk. '' or what went wrong.
function problem = copy_checked(source, target, bytes)
problem = '';
in = fopen(source, 'r');
out = fopen(target, 'w');
back = -1;
if out >= 0
  back = fopen(target, 'r');
end
if in < 0 || out < 0 || back < 0
  problem = 'cannot open it to write';
else
  left = bytes;
  while left > 0 && isempty(problem)
    block = fread(in, min(left, 2^26), 'uint8=>uint8');
    if numel(block) == 0
      problem = 'the grid file is shorter than its grid';
    elseif fwrite(out, block, 'uint8') ~= numel(block) || fflush(out) ~= 0 || ...
           ~isequal(fread(back, numel(block), 'uint8=>uint8'), block)
      problem = 'what was read back differs from the grid (is the disk full?)';
    end
    left = left - numel(block);
  end
end
for fid = [in, out, back]
  if fid >= 0 && fclose(fid) ~= 0 && isempty(problem)
    problem = 'a write failed (is the disk full?)';
  end
end
if isempty(problem)
  problem = zon_flush(target);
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
    zon_remove(temporary);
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
problem = zon_place(writer.temporary, writer.file, problem);
end

% A chunk's result (for a grid job, its record: its rows are in
% grid.bin), or why it is none of this chunk's.
function [result, reason] = read_result(file, job, kind, i)
result = [];
if strcmp(job.form, 'grid')
  expect = {'offset', 'double'; 'bytes', 'double'; 'grid', 'char'; 'node', 'char'; 'seconds', 'double'};
  [r, reason] = zon_data_read(file, 'record', job.id, i, expect);
  if isempty(reason)
    size_of = 1 + 7 * strcmp(kind.class, 'double');
    offset = sum(job.sizes(1:i - 1)) * kind.width * size_of;
    if ~isequal(r.offset, offset) || ~isequal(r.bytes, job.sizes(i) * kind.width * size_of) || ...
       ~strcmp(r.grid, job.grid)
      reason = 'records rows other than its chunk''s, or another grid file: refused';
    end
  end
  return
end
expect = {'result', {kind.class}; 'node', 'char'; 'seconds', 'double'};
[r, reason] = zon_data_read(file, 'result', job.id, i, expect);
if isempty(reason)
  reason = zon_result_check(kind, r.result, job.sizes(i));
  if isempty(reason)
    result = r.result;
  else
    reason = ['holds ', reason];
  end
end
end

% Of the job files NAMES (zon_job_files), those whose number is past this
% job's chunks, and those of the jobs of earlier zons (.mat).
function names = foreign_files(names, job)
numbers = regexp(names, '^(chunk|result|error)_(\d+)\.', 'tokens', 'once');
past = ~cellfun(@isempty, regexp(names, '\.mat$', 'once'));
for k = 1:numel(names)
  if ~isempty(numbers{k})
    past(k) = past(k) || str2double(numbers{k}{2}) > job.count;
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

%!test
%! ## A relative job folder is the one in the working folder, never one on
%! ## the load path: another copy of the job there, with every result, is
%! ## not used for the chunk that has none here; ~ is the home folder.
%! here = pwd ();
%! base = tempname ();
%! mkdir (base);
%! mkdir (fullfile (base, "work"));
%! mkdir (fullfile (base, "other"));
%! unwind_protect
%!   cd (fullfile (base, "work"));
%!   zon_split ("job", "zonhit", [0 0; 1 0; 1 1; 0 1], [0.5 0.5; 2 2], 1);
%!   copyfile ("job", fullfile (base, "other", "job"));
%!   zon_chunk (fullfile (base, "other", "job"), 1);
%!   zon_chunk (fullfile (base, "other", "job"), 2);
%!   zon_chunk ("job", 1);
%!   addpath (fullfile (base, "other"), "-end");
%!   try
%!     zon_join ("job");
%!     error ("zon_join took a result from the load path");
%!   catch err
%!     assert (err.identifier, "zon_join:incomplete");
%!     assert (! isempty (strfind (err.message, fullfile (base, "work", "job"))));
%!   end_try_catch
%!   rmpath (fullfile (base, "other"));
%!   home = getenv ("HOME");
%!   setenv ("HOME", fullfile (base, "work"));
%!   zon_chunk ("~/job", 2);
%!   setenv ("HOME", home);
%!   assert (zon_join ("job"), [true; false]);
%! unwind_protect_cleanup
%!   cd (here);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (base, "s");
%! end_unwind_protect
%!test
%! ## Chunks 2, 4, 5 and 6 have run; 1 failed (its input repaired after the
%! ## split: a 3-column polygon), 3 and 7 have not.
%! folder = tempname ();
%! square = [0 0; 1 0; 1 1; 0 1];
%! zon_split (folder, "zonhit", square, rand (7, 2), 1);
%! zon_chunk (folder, 2);
%! private = fullfile (fileparts (which ("zon_join")), "private");
%! addpath (private);
%! [job, ~] = zon_data_read (fullfile (folder, "job.zon"), "job", "", 0, {});
%! [chunk, ~] = zon_data_read (fullfile (folder, "chunk_00001.zon"), "chunk", job.id, 1, {});
%! chunk.polygon = [square zeros(4, 1)];
%! zon_data_write (fullfile (folder, "chunk_00001.zon"), "chunk", job.id, 1, chunk);
%! rmpath (private);
%! for i = [4 5 6]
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
%!     "  chunks 3,7: no result (not run yet, or lost with its machine; a task that ran but could not " ...
%!     "write here, as on a full disk, said why in its Slurm log: sbatch --output, by default " ...
%!     "slurm-JOB_TASK.out where it was submitted)\n" ...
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
%! ## of another job, one cut short, one of another class, a job file of an
%! ## earlier zon; what a task that died while writing left counts for
%! ## nothing, and goes once all is whole.
%! folder = tempname ();
%! other = tempname ();
%! points = rand (6, 2);
%! square = [0 0; 1 0; 1 1; 0 1] * 0.8;
%! zon_split (folder, "zonhit", square, points, 2);
%! zon_split (other, "zonhit", square, rand (6, 2), 2);
%! zon_chunk (other, 1);
%! zon_chunk (folder, 3);
%! copyfile (fullfile (other, "result_00001.zon"), fullfile (folder, "result_00001.zon"));
%! fclose (fopen (fullfile (folder, "result_00002.zon"), "w"));
%! fclose (fopen (fullfile (folder, "tmp_0a1b_result_00003.zon"), "w"));
%! fclose (fopen (fullfile (folder, "chunk_00004.mat"), "w"));
%! try
%!   zon_join (folder);
%!   error ("zon_join returned a result");
%! catch err
%!   assert (err.identifier, "zon_join:incomplete");
%!   msg = err.message;
%!   assert (! isempty (strfind (msg, "2 of the 3 chunks")), msg);
%!   assert (! isempty (strfind (msg, "chunk 1: result_00001.zon is of another job")), msg);
%!   assert (! isempty (strfind (msg, "chunk 2: result_00002.zon is not a file of a zon job")), msg);
%!   assert (! isempty (strfind (msg, "not of this job, and not used: chunk_00004.mat")), msg);
%!   assert (! isempty (strfind (msg, "sbatch --array=1,2 ")), msg);
%! end_try_catch
%! private = fullfile (fileparts (which ("zon_join")), "private");
%! addpath (private);
%! [job, ~] = zon_data_read (fullfile (folder, "job.zon"), "job", "", 0, {});
%! [r, ~] = zon_data_read (fullfile (folder, "result_00003.zon"), "result", job.id, 3, {});
%! r.result = double (r.result);
%! zon_data_write (fullfile (folder, "result_00001.zon"), "result", job.id, 1, r);
%! rmpath (private);
%! fail ("zon_join (folder)", "result_00001.zon holds result as a double, not a logical: refused");
%! zon_chunk (folder, 1);
%! zon_chunk (folder, 2);
%! warning ("off", "zon_join:foreign", "local");
%! assert (zon_join (folder), zonhit (square, points));
%! assert (! exist (fullfile (folder, "tmp_0a1b_result_00003.zon"), "file"));
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%! rmdir (other, "s");
%!test
%! ## A join while tasks run: a chunk whose task Slurm still runs is named
%! ## as running, not resubmitted, and what it writes stays; one whose task
%! ## Slurm no longer knows is lost, its litter gone once all is whole.
%! ## squeue is a stand-in: job 111 runs, 222 is gone.
%! folder = tempname ();
%! bin = tempname ();
%! mkdir (bin);
%! fid = fopen (fullfile (bin, "squeue"), "w");
%! fprintf (fid, "#!/bin/sh\ncase \"$*\" in *111*) echo RUNNING;; *) echo 'slurm_load_jobs error: Invalid job id specified' >&2; exit 1;; esac\n");
%! fclose (fid);
%! system (["chmod 0755 " fullfile(bin, "squeue")]);
%! old_path = getenv ("PATH");
%! setenv ("PATH", [bin ":" old_path]);
%! unwind_protect
%!   zon_split (folder, "zonturn", repmat ({[0 0; 1 0; 1 1]}, 1, 4), 1);
%!   zon_chunk (folder, 1);
%!   zon_chunk (folder, 4);
%!   private = fullfile (fileparts (which ("zon_join")), "private");
%!   addpath (private);
%!   [job, ~] = zon_data_read (fullfile (folder, "job.zon"), "job", "", 0, {});
%!   rmpath (private);
%!   for t = {"aaaa", 2, "111"; "bbbb", 3, "222"}'
%!     fid = fopen (fullfile (folder, sprintf ("run_%s_%05d.txt", t{1}, t{2})), "w");
%!     fprintf (fid, "job %s\nslurm %s\nnode n2\nstarted 2027-01-03 09:00:00\n", job.id, t{3});
%!     fclose (fid);
%!   endfor
%!   fclose (fopen (fullfile (folder, "tmp_aaaa_result_00002.zon"), "w"));
%!   fclose (fopen (fullfile (folder, "tmp_bbbb_result_00003.zon"), "w"));
%!   try
%!     zon_join (folder);
%!     error ("zon_join returned a result");
%!   catch err
%!     msg = err.message;
%!     assert (! isempty (strfind (msg, "chunk 2: still running (Slurm job 111 on n2 since 2027-01-03 09:00:00)")), msg);
%!     assert (! isempty (regexp (msg, "chunk 3: no result \\(not run yet", "once")), msg);
%!     assert (! isempty (regexp (msg, "again \\(not those still running\\):\n  sbatch --array=3 ", "once")), msg);
%!   end_try_catch
%!   for i = 2:3
%!     zon_chunk (folder, i);
%!   endfor
%!   assert (zon_join (folder), true (1, 4) & zonturn (repmat ({[0 0; 1 0; 1 1]}, 1, 4)));
%!   left = sort (readdir (folder))';
%!   assert (left(strncmp (left, "tmp_", 4) | strncmp (left, "run_", 4)), {"run_aaaa_00002.txt", "tmp_aaaa_result_00002.zon"});
%! unwind_protect_cleanup
%!   setenv ("PATH", old_path);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (bin, "s");
%!   rmdir (folder, "s");
%! end_unwind_protect
%!test
%! ## A job.zon that names another function is refused; nothing is called.
%! folder = tempname ();
%! zon_split (folder, "zonsurf", {[0 0; 1 0; 1 1]}, 1);
%! zon_chunk (folder, 1);
%! private = fullfile (fileparts (which ("zon_join")), "private");
%! addpath (private);
%! [job, ~] = zon_data_read (fullfile (folder, "job.zon"), "job", "", 0, {});
%! id = job.id;
%! job = rmfield (job, "id");
%! job.name = "system";
%! zon_data_write (fullfile (folder, "job.zon"), "job", id, 0, job);
%! rmpath (private);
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
%! unlink (fullfile (folder, "grid", "result_00003.zon"));
%! fail ("zon_join (fullfile (folder, 'grid'), file)", "chunk 3: no result");
%! fail ("zon_join (fullfile (folder, 'grid'), [1 2 3])", "chunk 3: no result");
%! assert (zon_join (fullfile (folder, "grid"), [1 2]), grid(1:16, :));
%! assert (zon_join (fullfile (folder, "surf"), file), [2 2]);
%! assert (numel (dir (folder)), 2 + 4);
%! fail ("zon_join (fullfile (folder, 'grid'), [1 1])", "chunk numbers from 1 to 7, each once");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
