function sum32 = zon_checksum(data)
%ZON_CHECKSUM  A checksum of DATA's bytes as fwrite writes them.
%   DATA is a double or a uint8 column. The sum of its bytes taken as
%   little-endian 32-bit words (the last padded with zeros), modulo 2^32,
%   as a double: exact on every host, in any order of summing (each block's
%   sum stays below 2^53), so a reader computes what the writer did.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if isa(data, 'uint8')
  data = [data(:); zeros(mod(-numel(data), 4), 1, 'uint8')];
end
sum32 = 0;
block = 2^20;  % doubles (2^21 words) or bytes a block
n = numel(data);
for first = 1:block:n
  words = typecast(data(first:min(n, first + block - 1)), 'uint32');
  sum32 = mod(sum32 + sum(words, 'double'), 2^32);
end
end
