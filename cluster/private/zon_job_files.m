function names = zon_job_files(folder)
%ZON_JOB_FILES  The names of the files in FOLDER that a zon job writes.
%   job.mat, chunk_*.mat, result_*.mat, error_*.txt, and tmp_* (what a
%   task that died while writing left).

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

listed = dir(folder);
names = {listed(~[listed.isdir]).name};
pattern = '^(job\.mat|chunk_\d+\.mat|result_\d+\.mat|error_\d+\.txt|tmp_.*)$';
names = names(~cellfun(@isempty, regexp(names, pattern, 'once')));
end
