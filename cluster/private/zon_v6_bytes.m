function b = zon_v6_bytes()
%ZON_V6_BYTES  The most bytes a job's file holds in MAT v6.
%   Below 2^31 bytes, the most MATLAB reads of a v6 variable, less room for
%   the rest of the file. Files of more are saved as MAT v7, and ZON_SPLIT
%   keeps chunks of points and grid rows within it.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

b = 2^31 - 2^20;
end
