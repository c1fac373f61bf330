function vars = zon_mat_layout(file)
%ZON_MAT_LAYOUT  Where the variables of an uncompressed MAT-file lie.
%   VARS = ZON_MAT_LAYOUT(FILE) for a MAT-file in the version 5 format
%   with no compressed element (as MAT v6 saves, little-endian): a struct
%   array, one element a variable, with name, class (the array's class
%   code: 4 char, 6 double, 9 uint8, ...), complex (true or false), dims,
%   type (its real part's data type code: 2 uint8, 9 double, ...), offset
%   (where that data starts in FILE, in bytes), bytes (its length),
%   precision (what fread reads that type as: 'uint8', 'double', ...; ''
%   for a type of no numbers, or bytes not a whole number of them) and
%   count (the values there, bytes over the size of one). []
%   where FILE is not such a file, or is shorter than its elements say: a
%   compressed (MAT v7) or big-endian file is read with load instead.
%
%   Version 5 MAT-files: a 128-byte header, then one element a variable,
%   each a tag (type, bytes) and its data, padded to 8 bytes; a variable
%   (miMATRIX) holds its flags, its dimensions, its name and its real
%   part, each a tag and data. A small element keeps its bytes in the
%   tag's upper half and its data in the tag's second word.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

vars = [];
fid = fopen(file, 'r', 'ieee-le');
if fid < 0
  return
end
try
  fseek(fid, 0, 'eof');
  size_of = ftell(fid);
  fseek(fid, 0, 'bof');
  header = fread(fid, 128, 'uint8=>char')';
  found = struct('name', {}, 'class', {}, 'complex', {}, 'dims', {}, 'type', {}, 'offset', {}, 'bytes', {}, ...
                 'precision', {}, 'count', {});
  whole = numel(header) == 128 && strcmp(header(127:128), 'IM');
  at = 128;
  while whole && at < size_of
    [type, ~, data_at, last] = element_tag(fid, at);
    if type ~= 14 || last > size_of  % a compressed element, another kind, or cut short
      whole = false;
      break
    end
    [var, ok] = matrix(fid, data_at);
    if ~ok || var.offset + var.bytes > last
      whole = false;
      break
    end
    found(end + 1) = var;
    at = last;
  end
  fclose(fid);
catch
  fclose(fid);
  whole = false;
end
if whole
  vars = found;
end
end

% The tag at AT: its type, its data's bytes, where they start, and where
% the next element starts.
function [type, bytes, data_at, next] = element_tag(fid, at)
fseek(fid, at, 'bof');
tag = fread(fid, 2, 'uint32');
if numel(tag) < 2
  error('zon:mat', 'cut short');
end
if tag(1) >= 65536  % small element
  type = mod(tag(1), 65536);
  bytes = floor(tag(1) / 65536);
  data_at = at + 4;
  next = at + 8;
else
  type = tag(1);
  bytes = tag(2);
  data_at = at + 8;
  next = data_at + bytes + mod(-bytes, 8);
end
end

% A variable at AT (its miMATRIX data): flags, dimensions, name, real part.
function [var, ok] = matrix(fid, at)
var = struct('name', '', 'class', 0, 'complex', false, 'dims', [], 'type', 0, 'offset', 0, 'bytes', 0, ...
             'precision', '', 'count', 0);
[type, bytes, ~, at] = element_tag(fid, at);
flags = fread(fid, 2, 'uint32');
ok = type == 6 && bytes == 8 && numel(flags) == 2;
if ~ok
  return
end
var.class = mod(flags(1), 256);
var.complex = bitand(flags(1), 2048) ~= 0;
[type, bytes, data_at, at] = element_tag(fid, at);
fseek(fid, data_at, 'bof');
var.dims = fread(fid, bytes / 4, 'int32')';
ok = type == 5 && numel(var.dims) == bytes / 4 && numel(var.dims) >= 2;
if ~ok
  return
end
[type, bytes, data_at, at] = element_tag(fid, at);
fseek(fid, data_at, 'bof');
var.name = fread(fid, bytes, 'uint8=>char')';
ok = type == 1 && numel(var.name) == bytes;
if ~ok
  return
end
[var.type, var.bytes, var.offset] = element_tag(fid, at);
% Data types: code, fread's precision, bytes of a value (text as UTF-8,
% UTF-16 or UTF-32 code units).
types = {1, 'int8', 1; 2, 'uint8', 1; 3, 'int16', 2; 4, 'uint16', 2; 5, 'int32', 4; 6, 'uint32', 4; ...
         7, 'single', 4; 9, 'double', 8; 12, 'int64', 8; 13, 'uint64', 8; 16, 'uint8', 1; ...
         17, 'uint16', 2; 18, 'uint32', 4};
k = find([types{:, 1}] == var.type, 1);
if ~isempty(k) && mod(var.bytes, types{k, 3}) == 0
  var.precision = types{k, 2};
  var.count = var.bytes / types{k, 3};
end
end

%!test
%! ## The layout matches what load reads, for what zon saves (MAT v6);
%! ## compressed, cut short or not a MAT-file: [].
%! file = [tempname() ".mat"];
%! s = struct ("id", "0123abcd", "index", 7, "result", uint8 ([1 0 1; 0 1 1]), "n", "");
%! save ("-v6", file, "-struct", "s");
%! vars = zon_mat_layout (file);
%! [names, order] = sort ({vars.name});
%! vars = vars(order);
%! assert (names, {"id", "index", "n", "result"});
%! assert ([vars.class], [4 6 4 9]);
%! assert (vars(4).dims, [2 3]);
%! assert ([vars([2 4]).type], [9 2]);
%! assert ({vars([2 4]).precision}, {"double", "uint8"});
%! assert ([vars([2 4]).count], [1 6]);
%! fid = fopen (file, "r", "ieee-le");
%! fseek (fid, vars(4).offset, "bof");
%! assert (fread (fid, [2 3], "uint8=>uint8"), s.result);
%! fseek (fid, vars(2).offset, "bof");
%! assert (fread (fid, 1, "double"), 7);
%! fclose (fid);
%! bytes = fileread (file);
%! fid = fopen (file, "w");
%! fwrite (fid, bytes(1:end - 9));
%! fclose (fid);
%! assert (isempty (zon_mat_layout (file)));
%! save ("-v7", file, "-struct", "s");
%! assert (isempty (zon_mat_layout (file)));
%! fid = fopen (file, "w");
%! fwrite (fid, "not a MAT-file");
%! fclose (fid);
%! assert (isempty (zon_mat_layout (file)));
%! delete (file);
