function [same, other_sign] = same_bits(got, want)
%SAME_BITS  Compare two double arrays bit for bit.
%   [SAME, OTHER_SIGN] = SAME_BITS(GOT, WANT): SAME, one per element, is
%   true where GOT has exactly WANT's bits, or both are NaN: processors
%   differ in the sign of the NaN they make (x86-64 sets it, aarch64 does
%   not), as Octave's own 0/0 does. OTHER_SIGN counts the NaN pairs whose
%   signs differ. The project's one comparison of results: the tests use it,
%   and zon_selftest carries it. Plain code for Octave and MATLAB alike.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT
got = got(:);
want = want(:);
both_nan = isnan(got) & isnan(want);
bits_got = typecast(got, 'uint64');
bits_want = typecast(want, 'uint64');
same = (bits_got == bits_want) | both_nan;
other_sign = nnz(both_nan & (bitshift(bits_got, -63) ~= bitshift(bits_want, -63)));
end
