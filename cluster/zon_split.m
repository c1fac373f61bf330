function n = zon_split(folder, name, varargin)
%ZON_SPLIT  Split a zon call into chunk files for many machines.
%   N = ZON_SPLIT(FOLDER, NAME, POLYGON, POINTS, ROWS), NAME a function of
%   a polygon and points such as 'zonhit', writes the call NAME(POLYGON,
%   POINTS) to FOLDER as N chunks of at most ROWS points each (every chunk
%   holds the whole polygon), and returns N.
%
%   N = ZON_SPLIT(FOLDER, NAME, POLYGONS, COUNT), NAME a function of a
%   polygon set such as 'zonsurf', 'zonmid' or 'zonturn', writes
%   NAME(POLYGONS) as N chunks of at most COUNT polygons each, in the
%   cells' linear order. Every function of zon is one or the other (help
%   zon lists them); NAME is none but those.
%
%   FOLDER is made if it does not exist and must not hold any file of a
%   job (job.mat, chunk_*, result_*, error_*, tmp_*); put it on a
%   filesystem that every machine of the cluster sees. The files are
%   MAT-files (version 7) that Octave and MATLAB both read: job.mat, and
%   chunk_00001.mat to chunk_N.mat. Each is read back before it is renamed
%   into place, so a full disk is an error, never a partial job. Run chunk
%   I on any machine with ZON_CHUNK(FOLDER, I), for instance as element I
%   of a Slurm job array (zon_job.sh, beside this file: called with no
%   output, ZON_SPLIT prints the command, quoted for a POSIX shell), then
%   ZON_JOIN(FOLDER) gives what the one call gives. Inputs the function
%   would refuse are not checked here: each chunk then ends with the
%   function's own error, which ZON_JOIN reports.
%
%   For more points than one machine holds, write the files yourself, as
%   ZON_SPLIT does (each saved with '-v7'). job.mat holds id (a text that
%   no other job has: ZON_SPLIT draws 32 random hex digits), name (the
%   function's name, one of zon's), count (N), sizes (1-by-N: the points,
%   or polygons, of each chunk) and shape ([] but where the result takes
%   the cells' shape, as zonsurf's: the result's rows and columns). Each
%   chunk_0000I.mat holds id (the job's), index (I), name and args (the
%   function's inputs for that chunk, in order: {POLYGON, POINTS} with
%   sizes(I) rows of POINTS, or {POLYGONS} with sizes(I) cells). ZON_CHUNK
%   and ZON_JOIN use no file whose id is not the job's, and call no
%   function but zon's.
%
%   Example:
%     folder = tempname();
%     square = [0 0; 1 0; 1 1; 0 1];
%     n = zon_split(folder, 'zonhit', square, rand(1000, 2) * 2 - 0.5, 300);
%     for i = 1:n
%       zon_chunk(folder, i);
%     end
%     inside = zon_join(folder);
%     disp(size(inside))   % 1000 1
%
%   This is plain code for Octave and MATLAB alike: on a Linux cluster the
%   job script runs the chunks in MATLAB too (ZON_MATLAB, matlab -batch),
%   with zon's folder on MATLABPATH.
%
%   See also zon_chunk, zon_join, zonhit, zonsurf, zonmid, zonturn.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

kind = [];
if nargin >= 2
  kind = zon_job_kind(name);
end
if isempty(kind)
  error('zon_split: NAME must be one of %s', strjoin(zon_job_kind(), ', '));
end
points = strcmp(kind.input, 'points');
if points
  if numel(varargin) ~= 3
    error('zon_split: %s takes POLYGON, POINTS and ROWS', name);
  end
  polygon = varargin{1};
  items = varargin{2};
else
  if numel(varargin) ~= 2
    error('zon_split: %s takes POLYGONS and COUNT', name);
  end
  items = varargin{1};
end
per_chunk = varargin{end};
if ~isnumeric(per_chunk) || ~isscalar(per_chunk) || ~(per_chunk >= 1) || per_chunk ~= round(per_chunk)
  error('zon_split: the chunk size must be a whole number of 1 or more');
end
if ~ischar(folder) || size(folder, 1) ~= 1
  error('zon_split: FOLDER must be a text');
end

if points
  total = size(items, 1);
elseif iscell(items)
  total = numel(items);
else
  total = 0;  % not a polygon set: one chunk, which meets the function's own error
end
count = max(1, ceil(total / per_chunk));
if exist(folder, 'dir')
  found = zon_job_files(folder);
  if ~isempty(found)
    error('zon_split: %s already holds files of a job (%s); take a new folder', folder, ...
          strjoin(found(1:min(end, 3)), ', '));
  end
elseif ~mkdir(folder)
  error('zon_split: cannot make the folder %s', folder);
end

id = zon_job_id();
sizes = zeros(1, count);
for index = 1:count
  first = (index - 1) * per_chunk + 1;
  last = min(index * per_chunk, total);
  if points
    args = {polygon, items(first:last, :)};
  elseif total > 0
    args = {items(first:last)};
  else
    args = {items};
  end
  sizes(index) = max(0, last - first + 1);
  write(folder, sprintf('chunk_%05d.mat', index), struct('id', id, 'index', index, 'name', name, 'args', {args}));
end
% The result's shape, where it is the cells': their rows by the rest.
if strcmp(kind.join, 'cells') && iscell(items) && total > 0
  shape = [size(items, 1), total / size(items, 1)];
else
  shape = [];
end
write(folder, 'job.mat', struct('id', id, 'name', name, 'count', count, 'sizes', sizes, 'shape', shape));
if nargout == 0
  fprintf('%d chunks in %s; on a Slurm cluster: %s\n', count, folder, ...
          zon_sbatch_line(sprintf('1-%d', count), folder));
else
  n = count;
end
end

% A file of the job, whole; where it cannot be, nothing of the job is left.
function write(folder, name, data)
problem = zon_save_checked(fullfile(folder, name), data);
if ~isempty(problem)
  written = zon_job_files(folder);
  for k = 1:numel(written)
    delete(fullfile(folder, written{k}));
  end
  error('zon_split: cannot write %s in %s: %s; nothing of the job is left there', name, folder, problem);
end
end

%!test
%! folder = tempname ();
%! points = [0.5 0.5; 2 2; 0 0; 1 1; 0.25 0.75];
%! assert (zon_split (folder, "zonhit", [0 0; 1 0; 1 1; 0 1], points, 2), 3);
%! for i = 1:3
%!   zon_chunk (folder, i);
%! endfor
%! assert (zon_join (folder), zonhit ([0 0; 1 0; 1 1; 0 1], points));
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## Each polygon-set function, its result's shape and bits as one call's.
%! folder = tempname ();
%! square = [0 0; 1 0; 1 1; 0 1];
%! set = {square, [0 0; 4 0; 0 3], square * 3; [0.1 0.2; 0.3 0.7; 0.2 0.45], square + 0.1, [NaN 0; 1 1; 0 1]};
%! ## Every function zon_split takes (as its error lists them) but those of
%! ## a polygon and points.
%! try
%!   zon_split (folder, "?");
%! catch err
%!   names = strsplit (regexp (err.message, "one of (.*)$", "tokens", "once"){1}, ", ");
%! end_try_catch
%! assert (numel (names) >= 4);
%! for f = names
%!   sub = fullfile (folder, f{1});
%!   try
%!     n = zon_split (sub, f{1}, set, 4);
%!   catch err
%!     assert (err.message, sprintf ("zon_split: %s takes POLYGON, POINTS and ROWS", f{1}));
%!     continue;
%!   end_try_catch
%!   assert (n, 2);
%!   for i = [2 1]
%!     zon_chunk (sub, i);
%!   endfor
%!   want = feval (f{1}, set);
%!   got = zon_join (sub);
%!   assert (class (got), class (want));
%!   assert (size (got), size (want));
%!   assert (typecast (double (got(:)), "uint64"), typecast (double (want(:)), "uint64"));
%! endfor
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## No points: one chunk, and the one call's 0-by-1 result.
%! folder = tempname ();
%! assert (zon_split (folder, "zonhit", [0 0; 1 0; 1 1], zeros (0, 2), 10), 1);
%! zon_chunk (folder, 1);
%! assert (size (zon_join (folder)), [0 1]);
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!error <NAME must be one of> zon_split (tempname (), "polyarea", {}, 1)
%!error <chunk size must be a whole number> zon_split (tempname (), "zonsurf", {[0 0; 1 0; 1 1]}, 0.5)
%!test
%! ## A folder that holds any file of a job is refused, job.mat or not.
%! folder = tempname ();
%! zon_split (folder, "zonsurf", {[0 0; 1 0; 1 1]}, 1);
%! zon_chunk (folder, 1);
%! for name = {"job.mat", "chunk_00001.mat", "result_00001.mat"}
%!   fail ("zon_split (folder, 'zonsurf', {[0 0; 2 0; 2 2]}, 1)", ["already holds files of a job .*" name{1}]);
%!   delete (fullfile (folder, name{1}));
%! endfor
%! fclose (fopen (fullfile (folder, "tmp_x_result_00001.mat"), "w"));
%! fail ("zon_split (folder, 'zonsurf', {[0 0; 2 0; 2 2]}, 1)", "already holds files of a job");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
