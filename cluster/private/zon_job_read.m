function [job, kind] = zon_job_read(folder, caller)
%ZON_JOB_READ  The job in FOLDER (job.zon), read as data and checked.
%   Raises CALLER's error when job.zon is missing, is not of zon's form
%   (zon_data_read), names a function that is not zon's, or is not of the
%   form ZON_SPLIT writes. JOB has id, name, count, sizes (1-by-count),
%   shape and form ('points', 'files', 'polygons' or 'grid'); a grid job
%   also grid (the identity of FOLDER/grid.bin, its size and inode, as
%   zon_split made it). For a grid job KIND's input is 'grid' and its
%   width the grid's columns: an item is a row.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

file = fullfile(folder, 'job.zon');
if ~exist(file, 'file')
  error('%s: %s holds no job (no job.zon)', caller, folder);
end
fields = {'name', 'char'; 'count', 'double'; 'sizes', 'double'; 'shape', 'double'; 'form', 'char'; ...
          'grid', 'char'};
[job, reason] = zon_data_read(file, 'job', '', 0, fields);
if ~isempty(reason)
  error('%s: %s %s', caller, file, reason);
end
kind = zon_job_kind(job.name);
if isempty(kind)
  error('%s: %s names a function that is not one of %s: refused', caller, file, strjoin(zon_job_kind(), ', '));
end
count = job.count;
whole = @(x) all(x(:) >= 0 & x(:) == round(x(:)));
if ~isscalar(count) || ~(count >= 1) || ~whole(count) || numel(job.sizes) ~= count || ~whole(job.sizes) || ...
   ~whole(job.shape) || ~any(strcmp(job.form, {'points', 'files', 'polygons', 'grid'}))
  error('%s: %s is not a zon job: its count, sizes, shape or form are not of their form', caller, file);
end
job.sizes = job.sizes(:)';
if strcmp(job.form, 'grid')
  shape = job.shape;
  if ~kind.grid || numel(shape) ~= 2 || shape(1) ~= sum(job.sizes)
    error('%s: %s is not a zon job: its form or shape is not one of %s''s', caller, file, job.name);
  end
  kind.input = 'grid';
  kind.width = shape(2);
elseif ~strcmp(job.form, kind.input) && ~(strcmp(job.form, 'files') && strcmp(kind.input, 'points'))
  error('%s: %s is not a zon job: its form is not one of %s''s', caller, file, job.name);
end
end
