## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function [same, other_sign] = same_bits (got, want)
  ## [SAME, OTHER_SIGN] = same_bits (GOT, WANT): for two double arrays, SAME
  ## (one per element) is true where GOT has exactly WANT's bits, or both are
  ## NaN: processors differ in the sign of the NaN they make (x86-64 sets it,
  ## aarch64 does not), as Octave's own 0/0 does. OTHER_SIGN counts the NaN
  ## pairs whose signs differ. The tests' one comparison of results.
  got = got(:);
  want = want(:);
  both_nan = isnan (got) & isnan (want);
  same = (typecast (got, "uint64") == typecast (want, "uint64")) | both_nan;
  other_sign = nnz (both_nan & (signbit (got) != signbit (want)));
endfunction
