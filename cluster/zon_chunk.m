function zon_chunk(folder, i)
%ZON_CHUNK  Run one chunk of a zon job that ZON_SPLIT wrote.
%   ZON_CHUNK(FOLDER, I) loads chunk I (a number, or its text as a job
%   array passes it) of the job in FOLDER, calls the function on it and
%   writes its result to FOLDER/result_0000I.mat. The result goes to a
%   temporary name first and is renamed into place, so that a result file
%   is whole or absent, whatever happens to the machine meanwhile.
%   ZON_CHUNK(FOLDER) takes I from SLURM_ARRAY_TASK_ID, as in a Slurm job
%   array (zon_job.sh). Running a chunk again writes the same result.
%
%   When the function raises an error (bad input), ZON_CHUNK writes its
%   text to FOLDER/error_0000I.txt, where ZON_JOIN finds it, and raises it
%   again, so that Octave or MATLAB exits with an error.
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
job = load(fullfile(folder, 'job.mat'));
if ~isnumeric(i) || ~isscalar(i) || ~(i >= 1 && i <= job.count) || i ~= round(i)
  error('zon_chunk: the chunk number must be a whole number from 1 to %d', job.count);
end
chunk = load(fullfile(folder, sprintf('chunk_%05d.mat', i)));
result_file = fullfile(folder, sprintf('result_%05d.mat', i));
error_file = fullfile(folder, sprintf('error_%05d.txt', i));
% Temporary files in the same folder, so that the rename is one step, under
% a name no other run of the chunk takes (tempname's random part).
[~, unique_part] = fileparts(tempname());
node = getenv('SLURMD_NODENAME');
started = tic();
try
  result = feval(chunk.name, chunk.args{:});
catch err
  temporary = fullfile(folder, sprintf('tmp_%s_error.txt', unique_part));
  fid = fopen(temporary, 'w');
  if fid >= 0
    fprintf(fid, '%s\n', err.message);
    fclose(fid);
    move_into_place(temporary, error_file);
  end
  rethrow(err);
end
seconds = toc(started);
temporary = fullfile(folder, sprintf('tmp_%s_result.mat', unique_part));
save(temporary, 'result', 'node', 'seconds', '-v7');
move_into_place(temporary, result_file);
if exist(error_file, 'file')
  delete(error_file);
end
end

function move_into_place(from, to)
% One rename (the files are in one folder): the target is the old file or
% the new one, never part of either.
if exist('OCTAVE_VERSION', 'builtin')
  [status, message] = rename(from, to);
  if status ~= 0
    error('zon_chunk: cannot rename %s to %s: %s', from, to, message);
  end
else
  [ok, message] = movefile(from, to, 'f');
  if ~ok
    error('zon_chunk: cannot rename %s to %s: %s', from, to, message);
  end
end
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
%! assert (r.result, true);
%! assert (isempty (dir (fullfile (folder, "tmp_*"))));
%! assert (zon_join (folder), logical ([1; 0; 1]));
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## Bad input: the function's own error, raised and written for zon_join.
%! folder = tempname ();
%! zon_split (folder, "zonhit", [0 0 0; 1 0 0; 1 1 0], [0.5 0.5], 1);
%! fail ("zon_chunk (folder, 1)", "zonhit :  empty input polygon or wrong layout.");
%! assert (fileread (fullfile (folder, "error_00001.txt")),
%!         "zonhit: zonhit :  empty input polygon or wrong layout.\n");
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
