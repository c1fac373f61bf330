function tile = zon_tile_info(file)
%ZON_TILE_INFO  A file of points as the chunks of a job read it.
%   TILE = ZON_TILE_INFO(FILE) for a file that ZON_SPLIT takes in place of
%   points (help zon_split): FILE ending in .mat (any case) is a MAT-file
%   whose variable points is a real double K-by-2; any other is raw, K
%   points of two IEEE doubles each, little-endian, x then y, one point
%   after another. TILE has file (FILE), format ('mat' or 'raw'), rows (K),
%   offset (where the points' data starts in FILE, in bytes, for a file read
%   in place: raw, or MAT v6, uncompressed; [] for one read whole: a
%   compressed MAT-file) and stamp (zon_file_stamp). Raises an error that
%   names FILE where it is none of those.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

stamp = zon_file_stamp(file);
listed = dir(file);
if isempty(stamp) || numel(listed) ~= 1 || listed.isdir
  error('zon_split: cannot read the points file %s', file);
end
[~, ~, ext] = fileparts(file);
if strcmpi(ext, '.mat')
  format = 'mat';
  [rows, offset] = mat_points(file);
else
  format = 'raw';
  if mod(listed.bytes, 16) ~= 0
    error('zon_split: %s is %d bytes, not a whole number of points (16 bytes each: x, y as doubles)', ...
          file, listed.bytes);
  end
  rows = listed.bytes / 16;
  offset = 0;
end
tile = struct('file', file, 'format', format, 'rows', rows, 'offset', offset, 'stamp', stamp);
end

% The rows of the variable points of a MAT-file, and where its data starts
% when it lies uncompressed as K-by-2 doubles (MAT v6): else offset is [].
function [rows, offset] = mat_points(file)
offset = [];
vars = zon_mat_layout(file);
if ~isempty(vars)
  k = find(strcmp({vars.name}, 'points'), 1);
  if ~isempty(k)
    v = vars(k);
    if v.class == 6 && ~v.complex && numel(v.dims) == 2 && v.dims(2) == 2 && v.type == 9 && ...
       v.bytes == 16 * v.dims(1)
      rows = v.dims(1);
      offset = v.offset;
      return
    end
  end
end
% Not in place: compressed (MAT v7), another byte order, or stored in
% another type. What the file says of points, without keeping it.
try
  held = whos('-file', file);
catch err
  error('zon_split: cannot read the points file %s: %s', file, err.message);
end
held = held(strcmp({held.name}, 'points'));
if isempty(held)
  error('zon_split: %s holds no variable points', file);
end
if ~strcmp(held.class, 'double') || held.complex || held.sparse || numel(held.size) ~= 2 || held.size(2) ~= 2
  error('zon_split: %s: its points are not a real double K-by-2 array', file);
end
rows = held.size(1);
end
