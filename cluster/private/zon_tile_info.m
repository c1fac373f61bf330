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
% Version 5 MAT-files: a 128-byte header, then one element a variable, each
% a tag (type, bytes) and its data, padded to 8 bytes.
function [rows, offset] = mat_points(file)
offset = [];
fid = fopen(file, 'r', 'ieee-le');
if fid < 0
  error('zon_split: cannot read the points file %s', file);
end
try
  header = fread(fid, 128, 'uint8=>char')';
  if numel(header) == 128 && strcmp(header(127:128), 'IM')
    while true
      at = ftell(fid);
      tag = fread(fid, 2, 'uint32');
      if numel(tag) < 2
        break
      end
      if tag(1) == 14  % miMATRIX
        dims = points_dims(fid);
      else
        dims = [];
      end
      if ~isempty(dims)  % the variable points
        [rows, offset] = double_data(fid, dims);
        if ~isempty(offset)
          fclose(fid);
          return
        end
        break
      end
      fseek(fid, at + 8 + tag(2) + mod(-tag(2), 8), 'bof');
    end
  end
  fclose(fid);
catch err
  fclose(fid);
  rethrow(err);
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

% At an miMATRIX element's data: its dimensions if it is a real double 2-D
% variable of 2 columns named points (the file then at its real part's
% tag), else [].
function dims = points_dims(fid)
flags = fread(fid, 4, 'uint32');  % tag (miUINT32, 8 bytes), flags, reserved
dims_tag = fread(fid, 2, 'uint32');
dims = [];
if numel(flags) < 4 || flags(1) ~= 6 || bitand(flags(3), 255) ~= 6 || bitand(flags(3), 2048) ~= 0 || ...
   numel(dims_tag) < 2 || dims_tag(1) ~= 5 || dims_tag(2) ~= 8
  return
end
found = fread(fid, 2, 'int32');
name_tag = fread(fid, 1, 'uint32');
if isempty(name_tag) || numel(found) < 2 || found(2) ~= 2
  return
end
if name_tag >= 65536  % small element: its bytes in the upper half, data in the next 4
  name = fread(fid, 4, 'uint8=>char')';
  name = name(1:min(end, floor(name_tag / 65536)));
else
  bytes = fread(fid, 1, 'uint32');
  name = fread(fid, bytes + mod(-bytes, 8), 'uint8=>char')';
  name = name(1:min(end, bytes));
end
if strcmp(name, 'points')
  dims = found;
end
end

% At the real part's tag: the rows, and where the doubles start, if they
% are stored as doubles (MATLAB stores whole numbers in smaller types).
function [rows, offset] = double_data(fid, dims)
rows = [];
offset = [];
tag = fread(fid, 2, 'uint32');
if numel(tag) == 2 && tag(1) == 9 && tag(2) == 8 * dims(1) * 2
  rows = dims(1);
  offset = ftell(fid);
end
end
