function line = zon_sbatch_line(tasks, folder)
%ZON_SBATCH_LINE  The command that submits TASKS of the job in FOLDER.
%   Every path quoted for a POSIX shell, so that the line, pasted, runs
%   sbatch and nothing else, whatever the folder's name holds.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

here = fileparts(fileparts(mfilename('fullpath')));
line = sprintf('sbatch --array=%s %s %s', tasks, zon_shell_quote(fullfile(here, 'zon_job.sh')), ...
               zon_shell_quote(folder));
end
