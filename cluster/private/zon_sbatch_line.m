function lines = zon_sbatch_line(chunks, folder)
%ZON_SBATCH_LINE  The commands that submit CHUNKS of the job in FOLDER.
%   A cell array of lines, each within the cluster's MaxArraySize
%   (zon_array_size): a job array's task ids are below it, so chunks past
%   it go in arrays of their own, whose task I runs chunk OFFSET + I
%   (zon_job.sh FOLDER OFFSET). Every path is quoted for a POSIX shell, so
%   that a line, pasted, runs sbatch and nothing else, whatever the
%   folder's name holds.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

here = fileparts(fileparts(mfilename('fullpath')));
script = zon_shell_quote(fullfile(here, 'zon_job.sh'));
span = zon_array_size() - 1;  % the task ids an array may have: 1 to span
windows = unique(floor((chunks(:)' - 1) / span));
lines = cell(1, numel(windows));
for k = 1:numel(windows)
  offset = windows(k) * span;
  ids = chunks(chunks > offset & chunks <= offset + span) - offset;
  lines{k} = sprintf('sbatch --array=%s %s %s', zon_ranges(sort(ids)), script, zon_shell_quote(folder));
  if offset > 0
    lines{k} = sprintf('%s %d', lines{k}, offset);
  end
end
end
