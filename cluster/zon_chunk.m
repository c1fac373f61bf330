function zon_chunk(folder, i)
%ZON_CHUNK  Run one chunk of a zon job that ZON_SPLIT wrote.
%   ZON_CHUNK(FOLDER, I) reads chunk I (a number, or its text as a job
%   array passes it) of the job in FOLDER, calls the function on it and
%   writes its result to FOLDER/result_0000I.zon; a grid chunk writes its
%   rows straight into FOLDER/grid.bin, where they lie, flushes them to the
%   disk and reads them back, and records that in result_0000I.zon. A
%   chunk that names a file of points reads its rows from the file itself,
%   and fails where the file is not what it was at the split. A result
%   goes to a temporary name first, is flushed and read back, and only
%   then renamed into place, so that a result file is whole or absent,
%   whatever happens to the machine or its disk meanwhile; where it cannot
%   be written (a full disk), ZON_CHUNK raises an error. While it runs, a
%   note of it (run_*_0000I.txt: its Slurm job, node and start) tells
%   ZON_JOIN it is running. ZON_CHUNK(FOLDER) takes I from
%   SLURM_ARRAY_TASK_ID, as in a Slurm job array (zon_job.sh). Running a
%   chunk again writes the same result.
%
%   The chunk is data, read by fread alone (never load): it must be of the
%   job in FOLDER (its id and index), hold exactly a chunk's variables, of
%   their classes and checksums, name the job's function (one of zon's,
%   and nothing else) and hold that function's inputs for the chunk's
%   size; its result must be of the class and size the function gives.
%   Otherwise, and when the function raises an error (bad input),
%   ZON_CHUNK writes the text to FOLDER/error_0000I.txt, where ZON_JOIN
%   finds it, and raises it again, so that Octave or MATLAB exits with an
%   error.
%
%   FOLDER is taken as ZON_SPLIT takes it: a relative name from the working
%   folder (never the load path), a leading ~ as your home folder.
%
%   Example:
%     folder = tempname();
%     polygons = {[0 0; 1 0; 1 1], [0 0; 2 0; 2 2; 0 2]};
%     n = zon_split(folder, 'zonsurf', polygons, 1);
%     zon_chunk(folder, 2);
%     zon_chunk(folder, '1');
%     disp(zon_join(folder))   % 0.5000 4.0000
%
%   This is plain code for Octave and MATLAB alike.
%
%   See also zon_split, zon_join.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if nargin < 2 || isempty(i)
  i = getenv('SLURM_ARRAY_TASK_ID');
  if isempty(i)
    error('zon_chunk: no chunk number given, and SLURM_ARRAY_TASK_ID is not set');
  end
end
if ischar(i)
  i = str2double(i);
end
folder = zon_absolute(folder);  % never searched for on the load path
[job, kind] = zon_job_read(folder, 'zon_chunk');
if ~isnumeric(i) || ~isscalar(i) || ~(i >= 1 && i <= job.count) || i ~= round(i)
  error('zon_chunk: the chunk number must be a whole number from 1 to %d', job.count);
end
chunk_file = fullfile(folder, sprintf('chunk_%05d.zon', i));
result_file = fullfile(folder, sprintf('result_%05d.zon', i));
error_file = fullfile(folder, sprintf('error_%05d.txt', i));
node = getenv('SLURMD_NODENAME');
% This task's own name for what it writes: its note that it runs, and its
% temporaries (zon_join leaves those of a task that still runs alone).
mine = zon_job_id();
mine = mine(1:12);
running = fullfile(folder, sprintf('run_%s_%05d.txt', mine, i));
zon_save_text(running, sprintf('job %s\nslurm %s\nnode %s\nstarted %s\n', job.id, ...
                               getenv('SLURM_JOB_ID'), node, datestr(now(), 31)));
try
  [chunk, reason] = zon_data_read(chunk_file, 'chunk', job.id, i, chunk_variables(job.form));
  if ~isempty(reason)
    error('zon_chunk: %s %s', chunk_file, reason);
  end
  args = chunk_inputs(chunk, job, kind, i, chunk_file);
  started = tic();
  result = feval(kind.name, args{:});
  seconds = toc(started);
  reason = zon_result_check(kind, result, job.sizes(i));
  if ~isempty(reason)
    error('zon_chunk: %s gave %s for chunk %d', kind.name, reason, i);
  end
  if strcmp(job.form, 'grid')
    [record, problem] = write_rows(folder, job, i, result);
    record.node = node;
    record.seconds = seconds;
    if isempty(problem)
      problem = zon_data_write(result_file, 'record', job.id, i, record, mine);
    end
  else
    problem = zon_data_write(result_file, 'result', job.id, i, ...
                             struct('result', result, 'node', node, 'seconds', seconds), mine);
  end
  if ~isempty(problem)
    error('zon_chunk: cannot write %s: %s', result_file, problem);
  end
catch err
  % Where even this cannot be written (a full disk), zon_join still names
  % the chunk as one with no result, and says where its reason is.
  zon_save_text(error_file, sprintf('job %s\n%s\n', job.id, err.message), mine);
  zon_remove(running);
  rethrow(err);
end
if exist(error_file, 'file')
  zon_remove(error_file);
end
zon_remove(running);
end

% The variables of a chunk of each form, and their classes.
function expect = chunk_variables(form)
polygon = {'name', 'char'; 'polygon', {'double', 'cell'}};
switch form
  case 'points'
    expect = [polygon; {'points', 'double'}];
  case 'files'
    expect = [polygon; {'tile_file', 'char'; 'tile_format', 'char'; 'tile_rows', 'double'; ...
                        'tile_offset', 'double'; 'tile_stamp', 'char'; 'first', 'double'}];
  case 'grid'
    expect = [polygon; {'xs', 'double'; 'ys', 'double'}];
  otherwise
    expect = {'name', 'char'; 'polygons', 'cell'};
end
end

% A chunk names its job's function and holds its inputs for its size: the
% function's arguments, in order.
function args = chunk_inputs(chunk, job, kind, i, file)
if ~strcmp(chunk.name, job.name)
  error('zon_chunk: %s names a function other than its job''s (%s): refused', file, job.name);
end
n = job.sizes(i);
switch job.form
  case 'points'
    ok = size(chunk.points, 1) == n;
    args = {chunk.polygon, chunk.points};
  case 'files'
    tile = struct('file', chunk.tile_file, 'format', chunk.tile_format, 'rows', chunk.tile_rows, ...
                  'offset', chunk.tile_offset, 'stamp', chunk.tile_stamp);
    ok = any(strcmp(tile.format, {'mat', 'raw'})) && whole(chunk.first) && chunk.first >= 1 && ...
         whole(tile.rows) && whole(tile.offset) && chunk.first + n - 1 <= tile.rows;
    if ok  % the points, read from where they lie
      args = {chunk.polygon, zon_tile_read(tile, chunk.first, n, 'zon_chunk')};
    end
  case 'grid'
    ok = numel(chunk.xs) == kind.width && numel(chunk.ys) == n;
    args = {chunk.polygon, chunk.xs, chunk.ys};
  otherwise
    ok = numel(chunk.polygons) == n;
    args = {chunk.polygons};
end
if ~ok
  error('zon_chunk: %s does not hold %s''s inputs for %d %s: refused', file, job.name, n, kind.input);
end
end

% A grid chunk's rows written straight into their run of bytes of the
% job's grid.bin (row-major, zon_join's layout), flushed to the disk and
% read back; the record of that, or what went wrong.
function [record, problem] = write_rows(folder, job, i, result)
file = fullfile(folder, 'grid.bin');
record = struct('offset', 0, 'bytes', 0, 'grid', job.grid);
problem = '';
now_is = zon_grid_identity(file);
if ~strcmp(now_is, job.grid)
  problem = sprintf('%s is not the grid file zon_split made (then: %s; now: %s)', file, job.grid, now_is);
  return
end
values = result.';
values = values(:);
precision = 'double';
if islogical(values)
  precision = 'uint8';
end
size_of = 1 + 7 * strcmp(precision, 'double');
record.offset = sum(job.sizes(1:i - 1)) * job.shape(2) * size_of;
record.bytes = numel(values) * size_of;
if isempty(values)
  return
end
fid = fopen(file, 'r+', 'ieee-le');
if fid < 0
  problem = sprintf('cannot open %s for writing', file);
  return
end
ok = fseek(fid, record.offset, 'bof') == 0 && fwrite(fid, values, precision) == numel(values);
ok = fclose(fid) == 0 && ok;
if ok
  problem = zon_flush(file);
else
  problem = sprintf('a write to %s failed (is the disk full?)', file);
end
if isempty(problem)
  fid = fopen(file, 'r', 'ieee-le');
  back = [];
  if fid >= 0
    fseek(fid, record.offset, 'bof');
    back = fread(fid, numel(values), [precision, '=>', class(values)]);
    fclose(fid);
  end
  if ~isequaln(back(:), values)
    problem = sprintf('what was read back from %s differs from the rows (is the disk full?)', file);
  end
end
end

function yes = whole(x)
yes = isnumeric(x) && isscalar(x) && isreal(x) && x >= 0 && x == round(x);
end

%!test
%! folder = tempname ();
%! zon_split (folder, "zonhit", [0 0; 3 0; 3 3], [1 1; 4 4; 0.5 0.2], 2);
%! setenv ("SLURM_ARRAY_TASK_ID", "2");
%! unwind_protect
%!   zon_chunk (folder);
%! unwind_protect_cleanup
%!   unsetenv ("SLURM_ARRAY_TASK_ID");
%! end_unwind_protect
%! zon_chunk (folder, "1");
%! ## Nothing but the job's files: no temporary, no note of a running task.
%! assert (sort (readdir (folder))', {".", "..", "chunk_00001.zon", "chunk_00002.zon", "job.zon", ...
%!                                   "result_00001.zon", "result_00002.zon", "zon_path.txt"});
%! assert (zon_join (folder), logical ([1; 0; 1]));
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## Bad input: the function's own error, raised and written for zon_join.
%! folder = tempname ();
%! zon_split (folder, "zonhit", [0 0 0; 1 0 0; 1 1 0], [0.5 0.5], 1);
%! fail ("zon_chunk (folder, 1)", "zonhit :  empty input polygon or wrong layout.");
%! text = fileread (fullfile (folder, "error_00001.txt"));
%! assert (regexp (text, "^job [0-9a-f]{32}\nzonhit: zonhit :  empty input polygon or wrong layout.\n$"));
%! assert (! exist (fullfile (folder, "result_00001.zon"), "file"));
%! assert (isempty (regexp (strjoin (readdir (folder)', " "), "run_|tmp_")));
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! folder = tempname ();
%! zon_split (folder, "zonsurf", {[0 0; 1 0; 1 1]}, 1);
%! fail ("zon_chunk (folder, 2)", "chunk number must be a whole number from 1 to 1");
%! fail ("zon_chunk (folder, 'one')", "chunk number must be a whole number from 1 to 1");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## A chunk file is data: one that names another function, is of another
%! ## job, holds other inputs, more or other variables, or is not of zon's
%! ## form at all (a MAT-file, Octave's text file with a function handle)
%! ## is refused by name, and nothing runs.
%! private = fullfile (fileparts (which ("zon_chunk")), "private");
%! addpath (private);
%! unwind_protect
%!   folder = tempname ();
%!   other = tempname ();
%!   zon_split (folder, "zonhit", [0 0; 1 0; 1 1], rand (4, 2), 2);
%!   zon_split (other, "zonhit", [0 0; 1 0; 1 1], rand (4, 2), 2);
%!   file = fullfile (folder, "chunk_00001.zon");
%!   [job, reason] = zon_data_read (fullfile (folder, "job.zon"), "job", "", 0, {});
%!   [chunk, reason] = zon_data_read (file, "chunk", job.id, 1, {});
%!   assert (reason, "");
%!   marker = [tempname() "-ran"];
%!   faults = {"name", "system", "names a function other than its job's";
%!             "polygon", sprintf("touch %s", marker), "holds polygon as a char, not a double or cell: refused";
%!             "points", rand(3, 2), "does not hold zonhit's inputs for 2 points";
%!             "extra", @() system (["touch " marker]), "its variable extra is a function_handle";
%!             "more", 1, "holds a variable it should not \\(more\\): refused"};
%!   for k = 1:rows (faults)
%!     bad = chunk;
%!     bad.(faults{k, 1}) = faults{k, 2};
%!     problem = zon_data_write (file, "chunk", job.id, 1, bad);
%!     if (isempty (problem))
%!       fail ("zon_chunk (folder, 1)", faults{k, 3});
%!     else
%!       assert (regexp (problem, ["^" faults{k, 3}]));  # not even written
%!     endif
%!     assert (! exist (marker, "file"));
%!     assert (! exist (fullfile (folder, "result_00001.zon"), "file"));
%!   endfor
%!   copyfile (fullfile (other, "chunk_00001.zon"), file);
%!   fail ("zon_chunk (folder, 1)", "chunk_00001.zon is of another job: refused");
%!   f = @() system (["touch " marker]);
%!   save ("-text", file, "f");
%!   fail ("zon_chunk (folder, 1)", "chunk_00001.zon is not a file of a zon job \\(it lacks the header zon writes\\): refused");
%!   save ("-v6", file, "chunk");
%!   fail ("zon_chunk (folder, 1)", "chunk_00001.zon is not a file of a zon job");
%!   assert (! exist (marker, "file"));
%!   bytes = fileread (fullfile (other, "chunk_00002.zon"));
%!   fid = fopen (fullfile (folder, "chunk_00002.zon"), "w");
%!   fwrite (fid, bytes(1:end - 9));
%!   fclose (fid);
%!   fail ("zon_chunk (folder, 2)", "chunk_00002.zon is (of another job|.* bytes, not the)");
%!   assert (! isempty (strfind (fileread (fullfile (folder, "error_00001.txt")), "is not a file of a zon job")));
%!   job.name = "system";
%!   job = rmfield (job, "id");
%!   zon_data_write (fullfile (folder, "job.zon"), "job", "0123", 0, job);
%!   fail ("zon_chunk (folder, 2)", "names a function that is not one of .*: refused");
%! unwind_protect_cleanup
%!   rmpath (private);
%! end_unwind_protect
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%! rmdir (other, "s");
