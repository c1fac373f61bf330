function out = zon_join(folder)
%ZON_JOIN  Join a zon job's results into the one call's result.
%   OUT = ZON_JOIN(FOLDER) reads the results that ZON_CHUNK wrote for the
%   job ZON_SPLIT wrote to FOLDER and joins them, in order, into exactly
%   what the one call gives: the same class, size and bits.
%
%   The result files are the truth: a chunk has run when its result file
%   is there, whatever the cluster's accounting says (a task lost with its
%   machine may show exit code 0). When some chunks have no result,
%   ZON_JOIN returns nothing and raises an error that lists them: the
%   chunks that failed with the function's own error text (bad input),
%   and those that left no result (not run yet, still running, or lost),
%   with the command that submits those chunks alone again.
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

job = load(fullfile(folder, 'job.mat'));
parts = cell(1, job.count);
failed = {};
lost = [];
for i = 1:job.count
  result_file = fullfile(folder, sprintf('result_%05d.mat', i));
  error_file = fullfile(folder, sprintf('error_%05d.txt', i));
  if exist(result_file, 'file')
    r = load(result_file);
    parts{i} = r.result;
  elseif exist(error_file, 'file')
    failed(end + 1, :) = {i, strtrim(fileread(error_file))};
  else
    lost(end + 1) = i;
  end
end

if ~isempty(failed) || ~isempty(lost)
  text = sprintf('zon_join: %d of the %d chunks in %s have no result:', ...
                 size(failed, 1) + numel(lost), job.count, folder);
  for k = 1:size(failed, 1)
    text = sprintf('%s\n  chunk %d failed: %s', text, failed{k, 1}, failed{k, 2});
  end
  if ~isempty(lost)
    text = sprintf('%s\n  chunk%s %s: no result (not run yet, still running, or lost with its machine)', ...
                   text, plural(numel(lost)), list_of(lost));
  end
  if isempty(failed)
    missing = lost;
  else
    missing = sort([failed{:, 1}, lost]);
  end
  text = sprintf('%s\nOnce their input is right, submit those chunks alone again:\n  sbatch --array=%s %s %s', ...
                 text, list_of(missing), fullfile(fileparts(mfilename('fullpath')), 'zon_job.sh'), folder);
  error('zon_join:incomplete', '%s', text);
end

switch job.name
  case 'zonmid'
    out = vertcat(parts{:});
  case 'zonturn'
    out = horzcat(parts{:});
  case 'zonhit'
    out = vertcat(parts{:});
  case 'zonsurf'
    values = cellfun(@(p) p(:), parts, 'UniformOutput', false);
    out = reshape(vertcat(values{:}), job.shape);
end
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
%!     "  sbatch --array=1,3,7 %s %s"], folder,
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
