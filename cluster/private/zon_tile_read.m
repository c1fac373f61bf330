function points = zon_tile_read(tile, first, count, caller)
%ZON_TILE_READ  Rows FIRST to FIRST+COUNT-1 of a file of points, K-by-2.
%   TILE is what ZON_TILE_INFO gave at the split. The file must be as it
%   was then (its stamp), before the rows are read and after: a file that
%   changed raises CALLER's error, so that a chunk never mixes the points
%   of two versions of a file, nor answers for points that are not those
%   the job was split on. The rows alone are read, where they lie.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

check_stamp(tile, caller);
fid = fopen(tile.file, 'r', 'ieee-le');
if fid < 0
  error('%s: cannot read the points file %s', caller, tile.file);
end
if strcmp(tile.format, 'raw')  % x and y of a point side by side
  fseek(fid, tile.offset + 16 * (first - 1), 'bof');
  xy = fread(fid, 2 * count, 'double');
  points = [];
  if numel(xy) == 2 * count
    points = reshape(xy, 2, count)';
  end
else  % MAT: all x, then all y
  fseek(fid, tile.offset + 8 * (first - 1), 'bof');
  x = fread(fid, count, 'double');
  fseek(fid, tile.offset + 8 * (tile.rows + first - 1), 'bof');
  y = fread(fid, count, 'double');
  points = [];
  if numel(x) == count && numel(y) == count
    points = [x, y];
  end
end
fclose(fid);
if ~isequal(size(points), [count, 2])
  error('%s: %s holds fewer points than at the split: refused', caller, tile.file);
end
check_stamp(tile, caller);
end

function check_stamp(tile, caller)
now_stamp = zon_file_stamp(tile.file);
if ~strcmp(now_stamp, tile.stamp)
  error(['%s: %s has changed since the job was split (then: %s; now: %s): refused; ' ...
         'split the job again'], caller, tile.file, tile.stamp, now_stamp);
end
end
