function names = zon_job_files(folder)
%ZON_JOB_FILES  The names of the files in FOLDER that a zon job writes.
%   job.zon, zon_path.txt (the folders of zon's code its tasks run),
%   chunk_*.zon, result_*.zon, error_*.txt, grid.bin, run_*
%   (a task's note that it started) and tmp_* (what a task that died while
%   writing left); and the .mat files of the jobs of earlier zons. FOLDER
%   is taken literally (zon_list).

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

names = zon_list(folder);
pattern = '^(job\.(zon|mat)|zon_path\.txt|(chunk|result)_\d+\.(zon|mat)|error_\d+\.txt|grid\.bin|run_.*|tmp_.*)$';
names = sort(names(~cellfun(@isempty, regexp(names, pattern, 'once'))));
end
