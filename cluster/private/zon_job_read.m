function [job, kind] = zon_job_read(folder, caller)
%ZON_JOB_READ  The job in FOLDER (job.mat), checked, and its function.
%   Raises CALLER's error when job.mat is missing, unreadable, names a
%   function that is not zon's, or is not of the form ZON_SPLIT writes.
%   For a grid job (form 'grid', and a function that takes a grid), KIND's
%   input is 'grid' and its width the grid's columns: an item is a row.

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
if isfield(job, 'form') && ~isequal(job.form, kind.input)
  shape = job.shape;
  if ~isequal(job.form, 'grid') || ~kind.grid || ~isnumeric(shape) || numel(shape) ~= 2 || ...
     any(shape(:) < 0 | shape(:) ~= round(shape(:))) || shape(1) ~= sum(job.sizes(:))
    error('%s: %s is not a zon job: its form or shape is not one of %s''s', caller, file, job.name);
  end
  kind.input = 'grid';
  kind.width = shape(2);
end
end
