function n = zon_split(folder, name, varargin)
%ZON_SPLIT  Split a zon call into chunk files for many machines.
%   N = ZON_SPLIT(FOLDER, NAME, POLYGON, POINTS, ROWS), NAME a function of
%   a polygon and points such as 'zonhit', writes the call NAME(POLYGON,
%   POINTS) to FOLDER as N chunks of at most ROWS points each (every chunk
%   holds the whole polygon), and returns N. For 'zonwhich' POLYGON is its
%   cell array of polygons, here and in the forms below.
%
%   N = ZON_SPLIT(FOLDER, NAME, POLYGON, FILES, ROWS), FILES a cell array
%   of file names, does the same for the points those files hold, one after
%   another, without reading them: each chunk names a file and a run of at
%   most ROWS of its rows, which the machine that runs it reads itself. A
%   file whose name ends in .mat is a MAT-file whose variable points is a
%   real double K-by-2 array saved with '-v6' (uncompressed: its rows are
%   read where they lie; a compressed one is refused, as it would have to
%   be loaded, and loading a MAT-file can run code); any other is raw: K
%   points of two doubles each (IEEE, little-endian), x then y, one point
%   after another, as fwrite(fid, points.', 'double') writes them. A file
%   must not change between the split and the last chunk's run: a chunk
%   whose file differs from what it was at the split (its size, inode, or
%   times of modification or status change) fails, naming it, and gives no
%   result; split the job again.
%
%   N = ZON_SPLIT(FOLDER, 'zonmask', POLYGON, XS, YS, ROWS) writes the grid
%   zonmask(POLYGON, XS, YS) as N chunks of at most ROWS of its rows (of
%   YS), each holding the polygon, XS and its run of YS, and no points
%   (zonmask visits only the edges that reach a chunk's rows); the same for
%   the label grid zonwhich(POLYGONS, XS, YS). It also makes the grid's
%   result file, FOLDER/grid.bin, of its whole size (allocated where the
%   filesystem can: a full disk fails here), into which each chunk writes
%   its rows where they lie (ZON_JOIN's layout: row after row).
%
%   N = ZON_SPLIT(FOLDER, NAME, POLYGONS, COUNT), NAME a function of a
%   polygon set such as 'zonsurf', 'zonmid' or 'zonturn', writes
%   NAME(POLYGONS) as N chunks of at most COUNT polygons each, in the
%   cells' linear order. Every function of zon is one or the other (help
%   zon lists them); NAME is none but those.
%
%   The job names the folders of zon's own code that this session finds
%   (those of these functions and of NAME), in FOLDER/zon_path.txt; a
%   task (zon_job.sh) puts those on its path and no other, once it has
%   checked that no one but you or root can change them or the job's
%   folder.
%
%   FOLDER (taken literally: no wildcards; a relative name is taken from the
%   working folder and a leading ~ is your home folder, as in ZON_CHUNK and
%   ZON_JOIN) is made if it does not exist and must not hold any file of a
%   job (job.zon, zon_path.txt, chunk_*, result_*, error_*, run_*, tmp_*,
%   grid.bin); put it on a filesystem that every machine of the cluster
%   sees, as the files of points, where no one but you can write: in
%   Octave, ZON_SPLIT refuses a job's folder, a file of points or a folder
%   of zon's that is not yours or root's or that others can write, or that
%   lies in a folder others can write that is not sticky (as /tmp), naming
%   the path and why; a task refuses such a job too, on any host. The
%   files are of zon's own form, which ZON_CHUNK and ZON_JOIN read as
%   data with fread alone, checking the
%   job's identity, each variable's class and every value's checksum (a
%   MAT-file could make load run code): job.zon, and chunk_00001.zon to
%   chunk_N.zon. Each file is read back before it is renamed into place,
%   so a full disk is an error, never a partial job. Inputs of a class the
%   files do not hold (other than real double arrays and cell arrays of
%   them) meet the function's own error here. Run chunk I on any machine
%   with ZON_CHUNK(FOLDER, I), for instance as element I of a Slurm job
%   array (zon_job.sh, beside this file: called with no output, ZON_SPLIT
%   prints the command, quoted for a POSIX shell, and more than one where
%   there are more chunks than the cluster's MaxArraySize lets an array
%   have), then ZON_JOIN(FOLDER) gives what the one call gives (or writes
%   it to a file). Other inputs the function would refuse are not checked
%   here: each chunk then ends with the function's own error, which
%   ZON_JOIN reports.
%
%   Example:
%     folder = tempname();
%     square = [0 0; 1 0; 1 1; 0 1];
%     job = fullfile(folder, 'points');
%     n = zon_split(job, 'zonhit', square, rand(1000, 2) * 2 - 0.5, 300);
%     for i = 1:n
%       zon_chunk(job, i);
%     end
%     inside = zon_join(job);
%     disp(size(inside))   % 1000 1
%     job = fullfile(folder, 'grid');
%     n = zon_split(job, 'zonmask', square, 0:0.1:2, -1:0.01:1, 50);
%     for i = 1:n
%       zon_chunk(job, i);
%     end
%     disp(size(zon_join(job)))   % 201 21

%   This is plain code for Octave and MATLAB alike: on a Linux cluster the
%   job script runs the chunks in MATLAB too (ZON_MATLAB, matlab -batch),
%   with the zon folder the job names (zon_path.txt) on its path.
%
%   See also zon_chunk, zon_join, zonhit, zonmask, zonwhich, zonsurf,
%   zonmid, zonturn.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

[kind, form, per_chunk] = form_of(name, varargin, nargin);
if ~ischar(folder) || size(folder, 1) ~= 1
  error('zon_split: FOLDER must be a text');
end
% What the chunks hold: a job's file holds real, full double arrays, text
% and cell arrays of such; inputs of other classes meet the function's own
% error here, at once, rather than in every chunk.
representable(name, varargin(1:end - 1), form);
switch form
  case 'points'
    chunks = points_chunks(name, varargin{1:2}, per_chunk);
  case 'grid'
    chunks = grid_chunks(name, varargin{1:3}, per_chunk);
  case 'files'
    chunks = file_chunks(name, varargin{1:2}, per_chunk);
  otherwise
    chunks = polygon_chunks(name, varargin{1}, per_chunk, kind);
end
folder = zon_absolute(folder);
code = code_folders(name);
for k = 1:numel(code)
  refuse_changeable(code{k}, 'zon''s folder');
end
made = take_folder(folder);
why = zon_changeable(folder, 'the job''s folder');
if ~isempty(why)
  if made
    rmdir(folder);
  end
  error('zon_split: %s; a job must lie where no one but you can change it', why);
end
id = zon_job_id();
grid_stamp = '';
if strcmp(form, 'grid')
  grid_stamp = make_grid_file(folder, chunks.shape, kind);
end
write_path_file(folder, code);
for index = 1:chunks.count
  write(folder, sprintf('chunk_%05d.zon', index), 'chunk', id, index, chunks.chunk(index));
end
job = struct('name', name, 'count', chunks.count, 'sizes', chunks.sizes, 'shape', chunks.shape, ...
             'form', form, 'grid', grid_stamp);
write(folder, 'job.zon', 'job', id, 0, job);
if nargout == 0
  lines = zon_sbatch_line(1:chunks.count, folder);
  fprintf('%d chunks in %s; on a Slurm cluster: %s\n', chunks.count, folder, lines{1});
  for k = 2:numel(lines)
    fprintf('  and, as the cluster takes at most %d tasks an array: %s\n', zon_array_size() - 1, lines{k});
  end
else
  n = chunks.count;
end
end

% NAME's kind (zon_job_kind), the form of the call (points, grid, files or
% polygons) as its inputs say, and the chunk size, each checked.
function [kind, form, per_chunk] = form_of(name, inputs, given)
kind = [];
if given >= 2
  kind = zon_job_kind(name);
end
if isempty(kind)
  error('zon_split: NAME must be one of %s', strjoin(zon_job_kind(), ', '));
end
form = kind.input;
if strcmp(form, 'points')
  if kind.grid && numel(inputs) == 4
    form = 'grid';
  elseif numel(inputs) ~= 3
    forms = '';
    if kind.grid
      forms = ', or POLYGON, XS, YS and ROWS';
    end
    error('zon_split: %s takes POLYGON, POINTS and ROWS%s', name, forms);
  elseif iscell(inputs{2})
    form = 'files';
  end
elseif numel(inputs) ~= 2
  error('zon_split: %s takes POLYGONS and COUNT', name);
end
per_chunk = inputs{end};
if ~isnumeric(per_chunk) || ~isscalar(per_chunk) || ~(per_chunk >= 1) || per_chunk ~= round(per_chunk)
  error('zon_split: the chunk size must be a whole number of 1 or more');
end
end

% The chunks of each form: their count, their sizes (the items of each),
% the result's shape where it has one ([] otherwise), and chunk(I), the
% variables of chunk I's file.
function chunks = runs_of(total, per_chunk)
count = max(1, ceil(total / per_chunk));
firsts = (0:count - 1) * per_chunk + 1;
lasts = min((1:count) * per_chunk, total);
chunks = struct('count', count, 'sizes', max(0, lasts - firsts + 1), 'shape', [], 'firsts', firsts, 'lasts', lasts);
end

function chunks = points_chunks(name, polygon, points, per_chunk)
chunks = runs_of(size(points, 1), per_chunk);
chunks.chunk = @(i) struct('name', name, 'polygon', {polygon}, ...
                           'points', points(chunks.firsts(i):chunks.lasts(i), :));
end

% A grid by rows: each chunk the polygon, XS and its run of YS, no points.
function chunks = grid_chunks(name, polygon, xs, ys, per_chunk)
total = (isvector(ys) || isempty(ys)) * numel(ys);
chunks = runs_of(total, per_chunk);
chunks.shape = [total, numel(xs)];
chunks.chunk = @(i) struct('name', name, 'polygon', {polygon}, 'xs', xs, ...
                           'ys', ys(chunks.firsts(i):chunks.lasts(i)));
end

% Files of points: each chunk names a file and a run of its rows.
function chunks = file_chunks(name, polygon, files, per_chunk)
if ~iscellstr(files) || isempty(files)
  error('zon_split: the files of points must be a cell array of their names');
end
tiles = cell(1, numel(files));
firsts = cell(1, numel(files));
of_tile = cell(1, numel(files));
for t = 1:numel(files)
  file = zon_absolute(files{t});
  refuse_changeable(file, 'the file of points');
  tiles{t} = zon_tile_info(file);
  firsts{t} = 1:per_chunk:max(1, tiles{t}.rows);
  of_tile{t} = repmat(t, size(firsts{t}));
end
firsts = [firsts{:}];
of_tile = [of_tile{:}];
rows = cellfun(@(t) t.rows, tiles);
sizes = min(per_chunk, rows(of_tile) - firsts + 1);
chunks = struct('count', numel(firsts), 'sizes', sizes, 'shape', []);
chunks.chunk = @(i) tile_chunk(name, polygon, tiles{of_tile(i)}, firsts(i));
end

function chunk = tile_chunk(name, polygon, tile, first)
chunk = struct('name', name, 'polygon', {polygon}, 'tile_file', tile.file, 'tile_format', tile.format, ...
               'tile_rows', tile.rows, 'tile_offset', tile.offset, 'tile_stamp', tile.stamp, 'first', first);
end

% Runs of a polygon set's cells, in their linear order; the result's shape
% the cells' where the function's result takes it (rows by the rest).
function chunks = polygon_chunks(name, polygons, per_chunk, kind)
total = numel(polygons);
chunks = runs_of(total, per_chunk);
if strcmp(kind.join, 'cells') && total > 0
  chunks.shape = [size(polygons, 1), total / size(polygons, 1)];
end
chunks.chunk = @(i) struct('name', name, 'polygons', {polygons(chunks.firsts(i):chunks.lasts(i))});
end

% The folders of zon's own code, as this session finds them: these
% functions' (zon_chunk and its private folder) and the module NAME's.
% A job's tasks put these on their path and nothing else (zon_job.sh).
function folders = code_folders(name)
found = which(name);
if isempty(found)
  error('zon_split: %s is not on the path of this session', name);
end
folders = unique({fileparts(mfilename('fullpath')), fileparts(found)});
for k = 1:numel(folders)
  if any(folders{k} == char(10)) || any(folders{k} == char(13))
    error('zon_split: zon lies in a folder whose name holds a line break, which a job cannot name: %s', folders{k});
  end
end
end

% An error, where someone other than you or root could change PATH: the
% task would refuse the job (zon_job.sh), so the split does at once.
function refuse_changeable(path, what)
why = zon_changeable(path, what);
if ~isempty(why)
  error('zon_split: %s; a job must lie where no one but you can change it', why);
end
end

% FOLDER/zon_path.txt: the folders of CODE, a line each, whole or absent.
function write_path_file(folder, code)
problem = zon_save_text(fullfile(folder, 'zon_path.txt'), sprintf('%s\n', code{:}));
if ~isempty(problem)
  abandon(folder, 'zon_path.txt', problem);
end
end

% FOLDER made (MADE true), or taken where it holds no file of a job
% (literally named).
function made = take_folder(folder)
made = false;
if exist(folder, 'dir')
  found = zon_job_files(folder);
  if ~isempty(found)
    error('zon_split: %s already holds files of a job (%s); take a new folder', folder, ...
          strjoin(found(1:min(end, 3)), ', '));
  end
elseif ~mkdir(folder)
  error('zon_split: cannot make the folder %s', folder);
else
  made = true;
end
end

% Inputs of a class a job's file cannot hold (zon_data_write): the call
% itself says what is wrong with them, as its error, raised here; where
% the call takes them after all, zon_split refuses them.
function representable(name, inputs, form)
double_array = @(a) isa(a, 'double') && isreal(a) && ~issparse(a);
polygons = @(c) iscell(c) && all(cellfun('isclass', c(:), 'double')) && all(cellfun('isreal', c(:))) && ...
                ~any(cellfun('issparse', c(:)));
if strcmp(form, 'files')
  ok = double_array(inputs{1}) || polygons(inputs{1});
  inputs{2} = zeros(0, 2);
elseif strcmp(form, 'polygons')
  ok = polygons(inputs{1});
else
  ok = (double_array(inputs{1}) || polygons(inputs{1})) && all(cellfun(double_array, inputs(2:end)));
end
if ok
  return
end
try
  feval(name, inputs{:});
catch err
  error('zon_split: %s', err.message);
end
error('zon_split: the inputs of %s must be real double arrays (or cell arrays of them)', name);
end

% The grid's result file, sized for the whole grid (its bytes allocated
% where the filesystem can, so that a full disk shows here, not in the
% tasks), which each task writes its rows into; its identity (size and
% inode).
function stamp = make_grid_file(folder, shape, kind)
file = fullfile(folder, 'grid.bin');
bytes = prod(shape) * (1 + 7 * strcmp(kind.class, 'double'));
fid = fopen(file, 'w');
if fid < 0
  error('zon_split: cannot make %s', file);
end
fclose(fid);
problem = '';
if bytes > 0 && isunix()
  [status, text] = system(sprintf('fallocate -l %d -- %s 2>&1', bytes, zon_shell_quote(file)));
  if status ~= 0 && isempty(regexpi(text, 'not supported', 'once'))
    problem = strtrim(text);
  end
end
if isempty(problem) && bytes > 0
  fid = fopen(file, 'r+');  % where fallocate is not had: a sparse file of that size
  ok = fid >= 0 && fseek(fid, bytes - 1, 'bof') == 0 && fwrite(fid, 0, 'uint8') == 1;
  if fid >= 0
    ok = fclose(fid) == 0 && ok;
  end
  if ~ok
    problem = 'a write failed (is the disk full?)';
  end
end
stamp = zon_grid_identity(file);
if isempty(problem) && (isempty(stamp) || sscanf(stamp, '%f', 1) ~= bytes)
  problem = 'it is not of its size after it was made (is the disk full?)';
end
if ~isempty(problem)
  zon_remove(file);
  error('zon_split: cannot make %s of %d bytes: %s; nothing of the job is left there', file, bytes, problem);
end
end

% A file of the job, whole; where it cannot be, nothing of the job is left.
function write(folder, name, what, id, index, data)
problem = zon_data_write(fullfile(folder, name), what, id, index, data);
if ~isempty(problem)
  abandon(folder, name, problem);
end
end

% The job's files removed, as NAME could not be written, and why raised.
function abandon(folder, name, problem)
written = zon_job_files(folder);
for k = 1:numel(written)
  zon_remove(fullfile(folder, written{k}));
end
error('zon_split: cannot write %s in %s: %s; nothing of the job is left there', name, folder, problem);
end

%!test
%! ## A job's folder, or a file of points, that others could change is
%! ## refused, by name and why; a sticky folder (as /tmp) is not a reason.
%! base = tempname ();
%! mkdir (base);
%! unwind_protect
%!   open = fullfile (base, "open");
%!   mkdir (open);
%!   assert (system (sprintf ("chmod 0777 '%s'", open)), 0);  # not sticky
%!   fail ("zon_split (fullfile (open, 'job'), 'zonhit', [0 0; 1 0; 1 1], [0 0], 1)",
%!         "the job's folder .*/open/job lies in .*/open, which others can write \\(mode 0777\\) and which is not sticky");
%!   assert (! exist (fullfile (open, "job"), "dir"));  # the folder it made, removed
%!   fid = fopen (fullfile (open, "points.bin"), "w");
%!   fwrite (fid, [0.5 0.25], "double");
%!   fclose (fid);
%!   fail ("zon_split (fullfile (base, 'job'), 'zonhit', [0 0; 1 0; 1 1], {fullfile(open, 'points.bin')}, 1)",
%!         "the file of points .*points.bin lies in .*/open, which others can write");
%!   assert (system (sprintf ("chmod 1777 '%s'", open)), 0);  # sticky
%!   assert (zon_split (fullfile (open, "job"), "zonhit", [0 0; 1 0; 1 1], [0 0], 1), 1);
%!   mkdir (fullfile (base, "shared"));
%!   assert (system (sprintf ("chmod 0775 '%s'", fullfile (base, "shared"))), 0);  # the group may write
%!   fail ("zon_split (fullfile (base, 'shared'), 'zonhit', [0 0; 1 0; 1 1], [0 0], 1)",
%!         "the job's folder .*/shared is writable by others \\(mode 0775\\)");
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (base, "s");
%! end_unwind_protect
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
%!     assert (regexp (err.message, sprintf ("^zon_split: %s takes POLYGON, POINTS and ROWS(, or POLYGON, XS, YS and ROWS)?$", f{1})));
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
%! ## A folder that holds any file of a job is refused, job.zon or not.
%! folder = tempname ();
%! zon_split (folder, "zonsurf", {[0 0; 1 0; 1 1]}, 1);
%! zon_chunk (folder, 1);
%! for name = {"job.zon", "chunk_00001.zon", "result_00001.zon"}
%!   fail ("zon_split (folder, 'zonsurf', {[0 0; 2 0; 2 2]}, 1)", ["already holds files of a job .*" name{1}]);
%!   unlink (fullfile (folder, name{1}));
%! endfor
%! for name = {"tmp_x_result_00001.zon", "job.mat", "run_0a_00001.txt"}
%!   fclose (fopen (fullfile (folder, name{1}), "w"));
%!   fail ("zon_split (folder, 'zonsurf', {[0 0; 2 0; 2 2]}, 1)", "already holds files of a job");
%!   unlink (fullfile (folder, name{1}));
%! endfor
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## Names are taken literally: folders named m*, q?, [m]1 and -dash are
%! ## jobs of their own, whatever else the parent holds; the guard and the
%! ## cleanups look at no other folder.
%! parent = tempname ();
%! mkdir (parent);
%! here = pwd ();
%! unwind_protect
%!   cd (parent);
%!   square = [0 0; 1 0; 1 1; 0 1];
%!   zon_split ("m1", "zonhit", square, [0.5 0.5; 2 2], 1);
%!   fclose (fopen (fullfile ("m1", "error_00002.txt"), "w"));
%!   for name = {"m*", "q?", "[m]1", "-dash"}
%!     points = rand (5, 2) * 1.5;
%!     assert (zon_split (name{1}, "zonhit", square, points, 2), 3);
%!     for i = 1:3
%!       zon_chunk (name{1}, i);
%!     endfor
%!     assert (zon_join (name{1}), zonhit (square, points));
%!   endfor
%!   assert (exist (fullfile ("m1", "error_00002.txt"), "file") == 2);
%!   assert (numel (readdir ("m1")), 2 + 5);  # job.zon, zon_path.txt, 2 chunks, the error
%!   assert (! exist ("-dash/tmp_", "file"));
%! unwind_protect_cleanup
%!   cd (here);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (parent, "s");
%! end_unwind_protect
%!test
%! ## A grid job: chunks of rows, each with the outline and no points;
%! ## joined, zonmask's one call, bit for bit. NaN rows, rows outside the
%! ## outline, and no rows at all.
%! folder = tempname ();
%! m = 3000;
%! t = 2 * pi * (0:m-1)' / m;
%! outline = [0.5 + 0.4 * (1 + 0.2 * sin (9 * t)) .* cos(t), 0.5 + 0.4 * (1 + 0.2 * sin (9 * t)) .* sin(t)];
%! xs = linspace (-0.1, 1.1, 173);
%! ys = [linspace(1.1, -0.1, 120), NaN, 0.5];
%! assert (zon_split (folder, "zonmask", outline, xs, ys, 7), 18);
%! for i = 18:-1:1
%!   zon_chunk (folder, i);
%! endfor
%! ## A chunk holds the outline, the columns and its rows, no points.
%! assert (dir (fullfile (folder, "chunk_00001.zon")).bytes < 8 * (2 * m + 173 + 7) + 2000);
%! assert (zon_join (folder), zonmask (outline, xs, ys));
%! none = tempname ();
%! zon_split (none, "zonmask", outline, xs, [], 7);
%! zon_chunk (none, 1);
%! assert (zon_join (none), false (0, 173));
%! fail ("zon_split (tempname (), 'zonhit', outline, xs, ys, 7)", "zonhit takes POLYGON, POINTS and ROWS$");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%! rmdir (none, "s");
%!test
%! ## zonwhich's jobs: a map and points, a map's grid, and a file of points;
%! ## each joined as the one call gives it, and the grid to a file.
%! folder = tempname ();
%! rand ("state", 3);
%! square = [0 0; 1 0; 1 1; 0 1];
%! map = {square, square + 0.5, [], square * 0.25 + [0.1 0.6]};
%! q = rand (1000, 2) * 1.8 - 0.2;
%! assert (zon_split (fullfile (folder, "points"), "zonwhich", map, q, 300), 4);
%! xs = linspace (-0.2, 1.6, 61);
%! ys = linspace (1.6, -0.2, 50);
%! assert (zon_split (fullfile (folder, "grid"), "zonwhich", map, xs, ys, 16), 4);
%! raw = fullfile (folder, "points.bin");
%! fid = fopen (raw, "w");
%! fwrite (fid, q.', "double", 0, "ieee-le");
%! fclose (fid);
%! assert (zon_split (fullfile (folder, "file"), "zonwhich", map, {raw}, 400), 3);
%! for job = {"points", 4; "grid", 4; "file", 3}'
%!   for i = 1:job{2}
%!     zon_chunk (fullfile (folder, job{1}), i);
%!   endfor
%! endfor
%! assert (zon_join (fullfile (folder, "points")), zonwhich (map, q));
%! assert (zon_join (fullfile (folder, "file")), zonwhich (map, q));
%! assert (zon_join (fullfile (folder, "grid")), zonwhich (map, xs, ys));
%! out = fullfile (folder, "labels.bin");
%! assert (zon_join (fullfile (folder, "grid"), out), [50 61]);
%! fid = fopen (out);
%! assert (fread (fid, [61 Inf], "double")', zonwhich (map, xs, ys));
%! fclose (fid);
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%!test
%! ## Points in files, read where they lie: MAT v6, raw doubles, and a file
%! ## of no points; a chunk holds no points. A compressed MAT-file (v7) is
%! ## refused: it would have to be loaded.
%! folder = tempname ();
%! rand ("state", 7);
%! square = [0.2 0.2; 0.8 0.2; 0.8 0.8; 0.2 0.8];
%! names = {[tempname() ".mat"], [tempname() ".MAT"], tempname(), tempname()};
%! sets = {rand(2500, 2), rand(300, 2), rand(1001, 2), zeros(0, 2)};
%! points = sets{1};
%! save ("-v6", names{1}, "points");
%! points = sets{2};
%! save ("-v7", names{2}, "points");
%! fail ("zon_split (tempname (), 'zonhit', square, names(2), 10)", "is not a MAT-file zon reads in place: save its points with -v6");
%! save ("-v6", names{2}, "points");
%! for k = 3:4
%!   fid = fopen (names{k}, "w");
%!   fwrite (fid, sets{k}.', "double", 0, "ieee-le");
%!   fclose (fid);
%! endfor
%! n = zon_split (folder, "zonhit", square, names, 1000);
%! assert (n, 3 + 1 + 2 + 1);
%! assert (dir (fullfile (folder, "chunk_00002.zon")).bytes < 4000);
%! for i = 1:n
%!   zon_chunk (folder, i);
%! endfor
%! assert (zon_join (folder), zonhit (square, vertcat (sets{:})));
%! ## A file that changes after the split: its chunks are refused, whichever
%! ## of its rows changed, and no result is written for them.
%! other = tempname ();
%! zon_split (other, "zonhit", square, names([3 1]), 1000);
%! pause (0.05);
%! fid = fopen (names{3}, "r+");
%! fseek (fid, 16 * 1000, "bof");
%! fwrite (fid, [0.5 0.5], "double", 0, "ieee-le");
%! fclose (fid);
%! for i = 1:2
%!   fail ("zon_chunk (other, i)", [regexptranslate("escape", names{3}) " has changed since the job was split"]);
%! endfor
%! zon_chunk (other, 3);
%! assert (! exist (fullfile (other, "result_00001.zon"), "file"));
%! fail ("zon_join (other)", "chunk 2 failed: zon_chunk: .* has changed since the job was split");
%! fid = fopen (names{4}, "w");
%! fwrite (fid, 1:3, "uint8");
%! fclose (fid);
%! fail ("zon_split (tempname (), 'zonhit', square, names(4), 10)", "is 3 bytes, not a whole number of points");
%! nothing = 1;
%! save ("-v6", names{1}, "nothing");
%! fail ("zon_split (tempname (), 'zonhit', square, names(1), 10)", "holds no variable points");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
%! rmdir (other, "s");
%! cellfun (@unlink, names);
%!test
%! ## More chunks than the cluster's MaxArraySize lets an array have (a
%! ## stand-in scontrol says 5: task ids 1 to 4): one line an array, each
%! ## with its offset, and together they submit every chunk once.
%! bin = tempname ();
%! mkdir (bin);
%! fid = fopen (fullfile (bin, "scontrol"), "w");
%! fprintf (fid, "#!/bin/sh\necho 'MaxArraySize            = 5'\n");
%! fclose (fid);
%! system (["chmod 0755 " fullfile(bin, "scontrol")]);
%! old_path = getenv ("PATH");
%! setenv ("PATH", [bin ":" old_path]);
%! folder = tempname ();
%! unwind_protect
%!   printed = evalc ("zon_split (folder, 'zonturn', repmat ({[0 0; 1 0; 1 1]}, 1, 10), 1)");
%!   lines = regexp (printed, "sbatch --array=(\\S+) '[^']+' '[^']+'( \\d+|)", "tokens");
%!   assert (cellfun (@(t) t{1}, lines, "UniformOutput", false), {"1-4", "1-4", "1,2"});
%!   assert (cellfun (@(t) t{2}, lines, "UniformOutput", false), {"", " 4", " 8"});
%!   zon_chunk (folder, 1);
%!   try
%!     zon_join (folder);
%!   catch err
%!     assert (regexp (err.message, "again:\n  sbatch --array=2-4 \\S+ \\S+\n  sbatch --array=1-4 \\S+ \\S+ 4\n  sbatch --array=1,2 \\S+ \\S+ 8$"));
%!   end_try_catch
%! unwind_protect_cleanup
%!   setenv ("PATH", old_path);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (bin, "s");
%!   rmdir (folder, "s");
%! end_unwind_protect
