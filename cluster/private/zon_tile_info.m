function tile = zon_tile_info(file)
%ZON_TILE_INFO  A file of points as the chunks of a job read it.
%   TILE = ZON_TILE_INFO(FILE) for a file that ZON_SPLIT takes in place of
%   points (help zon_split): FILE ending in .mat (any case) is a MAT-file
%   whose variable points is a real double K-by-2; any other is raw, K
%   points of two IEEE doubles each, little-endian, x then y, one point
%   after another. TILE has file (FILE), format ('mat' or 'raw'), rows (K),
%   offset (where the points' data starts in FILE, in bytes: every file is
%   read in place, a MAT-file only uncompressed, MAT v6) and stamp
%   (zon_file_stamp). Raises an error that names FILE where it is none of
%   those.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

stamp = zon_file_stamp(file);
words = strsplit(stamp, ' ');
if isempty(stamp) || exist(file, 'dir')
  error('zon_split: cannot read the points file %s', file);
end
bytes = str2double(words{1});
[~, ~, ext] = fileparts(file);
if strcmpi(ext, '.mat')
  format = 'mat';
  [rows, offset] = mat_points(file);
else
  format = 'raw';
  if mod(bytes, 16) ~= 0
    error('zon_split: %s is %d bytes, not a whole number of points (16 bytes each: x, y as doubles)', ...
          file, bytes);
  end
  rows = bytes / 16;
  offset = 0;
end
tile = struct('file', file, 'format', format, 'rows', rows, 'offset', offset, 'stamp', stamp);
end

% The rows of the variable points of a MAT-file, and where its data starts:
% it must lie uncompressed as K-by-2 doubles (MAT v6), read as data where
% it lies; a MAT-file is never loaded (a file that others can write could
% hold what loading it runs).
function [rows, offset] = mat_points(file)
vars = zon_mat_layout(file);
if isempty(vars)
  error(['zon_split: %s is not a MAT-file zon reads in place: save its points with -v6 (uncompressed), ' ...
         'or write them raw'], file);
end
k = find(strcmp({vars.name}, 'points'), 1);
if isempty(k)
  error('zon_split: %s holds no variable points', file);
end
v = vars(k);
if v.class ~= 6 || v.complex || numel(v.dims) ~= 2 || v.dims(2) ~= 2 || v.type ~= 9 || v.bytes ~= 16 * v.dims(1)
  error('zon_split: %s: its points are not a real double K-by-2 array, stored as doubles', file);
end
rows = v.dims(1);
offset = v.offset;
end
