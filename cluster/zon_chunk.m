function zon_chunk(folder, i)
%ZON_CHUNK  Run one chunk of a zon job that ZON_SPLIT wrote.
%   ZON_CHUNK(FOLDER, I) loads chunk I (a number, or its text as a job
%   array passes it) of the job in FOLDER, calls the function on it and
%   writes its result to FOLDER/result_0000I.mat (MAT v6, or v7 past
%   2^31 bytes, as ZON_SPLIT's files; a logical result as a uint8 of 0s
%   and 1s, which loads three times as fast). A chunk that names a file of
%   points reads its rows from the file itself, and fails where the file
%   is not what it was at the split. The result goes to a
%   temporary name first, is flushed and read back, and only then renamed
%   into place, so that a result file is whole or absent, whatever happens
%   to the machine or its disk meanwhile; where it cannot be written (a
%   full disk), ZON_CHUNK raises an error. ZON_CHUNK(FOLDER) takes I from
%   SLURM_ARRAY_TASK_ID, as in a Slurm job array (zon_job.sh). Running a
%   chunk again writes the same result.
%
%   The chunk is data: it must be of the job in FOLDER (its id), name the
%   job's function (one of zon's, and nothing else) and hold that
%   function's inputs for the chunk's size; its result must be of the
%   class and size the function gives. Otherwise, and when
%   the function raises an error (bad input), ZON_CHUNK writes the text to
%   FOLDER/error_0000I.txt, where ZON_JOIN finds it, and raises it again,
%   so that Octave or MATLAB exits with an error.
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
[job, kind] = zon_job_read(folder, 'zon_chunk');
if ~isnumeric(i) || ~isscalar(i) || ~(i >= 1 && i <= job.count) || i ~= round(i)
  error('zon_chunk: the chunk number must be a whole number from 1 to %d', job.count);
end
chunk_file = fullfile(folder, sprintf('chunk_%05d.mat', i));
result_file = fullfile(folder, sprintf('result_%05d.mat', i));
error_file = fullfile(folder, sprintf('error_%05d.txt', i));
node = getenv('SLURMD_NODENAME');
try
  try
    chunk = load(chunk_file);
  catch err
    error('zon_chunk: cannot read %s: %s', chunk_file, err.message);
  end
  check_chunk(chunk, job, kind, i, chunk_file);
  args = chunk.args;
  if isfield(chunk, 'tile')  % the points, read from where they lie
    args{2} = zon_tile_read(chunk.tile, chunk.first, job.sizes(i), 'zon_chunk');
  elseif isfield(chunk, 'points')
    args{2} = chunk.points;
  end
  started = tic();
  result = feval(kind.name, args{:});
  seconds = toc(started);
  reason = zon_result_check(kind, result, job.sizes(i));
  if ~isempty(reason)
    error('zon_chunk: %s gave %s for chunk %d', kind.name, reason, i);
  end
  if islogical(result)
    result = uint8(result);  % Octave loads a logical a third as fast
  end
  problem = zon_save_checked(result_file, struct('id', job.id, 'index', i, 'result', result, ...
                                                 'node', node, 'seconds', seconds));
  if ~isempty(problem)
    error('zon_chunk: cannot write %s: %s', result_file, problem);
  end
catch err
  % Where even this cannot be written (a full disk), zon_join still names
  % the chunk as one with no result.
  zon_save_text(error_file, sprintf('job %s\n%s\n', job.id, err.message));
  rethrow(err);
end
if exist(error_file, 'file')
  delete(error_file);
end
end

% A chunk is of this job and holds its function's inputs for its size.
function check_chunk(chunk, job, kind, i, file)
if ~isstruct(chunk) || ~all(isfield(chunk, {'id', 'index', 'name', 'args'}))
  error('zon_chunk: %s is not a chunk of a zon job (it lacks id, index, name or args)', file);
end
if ~isequal(chunk.id, job.id) || ~isequal(chunk.index, i)
  error('zon_chunk: %s is not chunk %d of the job in this folder (its id or index differ): refused', file, i);
end
if ~isequal(chunk.name, job.name)
  error('zon_chunk: %s names a function other than its job''s (%s): refused', file, job.name);
end
args = chunk.args;
if isfield(chunk, 'tile')
  tile = chunk.tile;
  ok = strcmp(kind.input, 'points') && iscell(args) && numel(args) == 1 && isfield(chunk, 'first') && ...
       isstruct(tile) && all(isfield(tile, {'file', 'format', 'rows', 'offset', 'stamp'})) && ...
       ischar(tile.file) && any(strcmp(tile.format, {'mat', 'raw'})) && ischar(tile.stamp) && ...
       whole(chunk.first) && chunk.first >= 1 && whole(tile.rows) && ...
       chunk.first + job.sizes(i) - 1 <= tile.rows && ...
       (isempty(tile.offset) || whole(tile.offset));
elseif strcmp(kind.input, 'points') && isfield(chunk, 'points')
  ok = iscell(args) && numel(args) == 1 && size(chunk.points, 1) == job.sizes(i);
elseif strcmp(kind.input, 'points')
  ok = iscell(args) && numel(args) == 2 && size(args{2}, 1) == job.sizes(i);
elseif strcmp(kind.input, 'grid')
  ok = iscell(args) && numel(args) == 3 && numel(args{2}) == kind.width && ...
       (numel(args{3}) == job.sizes(i) || job.sizes(i) == 0);
else
  ok = iscell(args) && numel(args) == 1 && (~iscell(args{1}) || numel(args{1}) == job.sizes(i));
end
if ~ok
  error('zon_chunk: %s does not hold %s''s inputs for %d %s: refused', file, job.name, job.sizes(i), kind.input);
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
%! r = load (fullfile (folder, "result_00002.mat"));
%! assert (r.result, uint8 (1));
%! assert (isempty (dir (fullfile (folder, "tmp_*"))));
%! assert (zon_join (folder), logical ([1; 0; 1]));
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## Bad input: the function's own error, raised and written for zon_join.
%! folder = tempname ();
%! zon_split (folder, "zonhit", [0 0 0; 1 0 0; 1 1 0], [0.5 0.5], 1);
%! fail ("zon_chunk (folder, 1)", "zonhit :  empty input polygon or wrong layout.");
%! job = load (fullfile (folder, "job.mat"));
%! assert (fileread (fullfile (folder, "error_00001.txt")),
%!         ["job " job.id "\nzonhit: zonhit :  empty input polygon or wrong layout.\n"]);
%! assert (! exist (fullfile (folder, "result_00001.mat"), "file"));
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
%! ## job, holds other inputs or cannot be read is refused, and nothing runs.
%! folder = tempname ();
%! other = tempname ();
%! zon_split (folder, "zonhit", [0 0; 1 0; 1 1], rand (4, 2), 2);
%! zon_split (other, "zonhit", [0 0; 1 0; 1 1], rand (4, 2), 2);
%! file = fullfile (folder, "chunk_00001.mat");
%! chunk = load (file);
%! marker = [tempname() "-ran"];
%! faults = {"name", "system", "names a function other than its job's";
%!           "args", {sprintf("touch %s", marker)}, "zonhit :  empty input polygon or wrong layout";
%!           "args", {[0 0; 1 0; 1 1], rand(3, 2)}, "does not hold zonhit's inputs for 2 points";
%!           "points", rand(3, 2), "does not hold zonhit's inputs for 2 points";
%!           "id", "0123", "not chunk 1 of the job in this folder"};
%! for k = 1:rows (faults)
%!   bad = chunk;
%!   bad.(faults{k, 1}) = faults{k, 2};
%!   save (file, "-struct", "bad", "-v7");
%!   fail ("zon_chunk (folder, 1)", faults{k, 3});
%!   assert (! exist (marker, "file"));
%!   assert (! exist (fullfile (folder, "result_00001.mat"), "file"));
%! endfor
%! copyfile (fullfile (other, "chunk_00001.mat"), file);
%! fail ("zon_chunk (folder, 1)", "not chunk 1 of the job in this folder");
%! fid = fopen (file, "w");
%! fwrite (fid, "MATLAB 5.0 MAT-file, truncated");
%! fclose (fid);
%! fail ("zon_chunk (folder, 1)", "cannot read .*chunk_00001.mat");
%! assert (! isempty (strfind (fileread (fullfile (folder, "error_00001.txt")), "cannot read")));
%! job = load (fullfile (folder, "job.mat"));
%! job.name = "system";
%! save (fullfile (folder, "job.mat"), "-struct", "job", "-v7");
%! fail ("zon_chunk (folder, 2)", "names a function that is not one of .*: refused");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%! rmdir (other, "s");
