function [job, kind] = zon_job_read(folder, caller)
%ZON_JOB_READ  The job in FOLDER (job.mat), checked, and its function.
%   Raises CALLER's error when job.mat is missing, unreadable, names a
%   function that is not zon's, or is not of the form ZON_SPLIT writes.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

file = fullfile(folder, 'job.mat');
if ~exist(file, 'file')
  error('%s: %s holds no job (no job.mat)', caller, folder);
end
try
  job = load(file);
catch err
  error('%s: cannot read %s: %s', caller, file, err.message);
end
fields = {'id', 'name', 'count', 'sizes', 'shape'};
if ~all(isfield(job, fields))
  error('%s: %s is not a zon job: it lacks %s', caller, file, strjoin(fields(~isfield(job, fields)), ', '));
end
kind = zon_job_kind(job.name);
if isempty(kind)
  error('%s: %s names a function that is not one of %s: refused', caller, file, strjoin(zon_job_kind(), ', '));
end
count = job.count;
if ~ischar(job.id) || isempty(job.id) || ~isnumeric(count) || ~isscalar(count) || ~(count >= 1) || ...
   count ~= round(count) || ~isnumeric(job.sizes) || numel(job.sizes) ~= count || ...
   any(job.sizes(:) < 0 | job.sizes(:) ~= round(job.sizes(:)))
  error('%s: %s is not a zon job: its id, count or sizes are not of their form', caller, file);
end
end
