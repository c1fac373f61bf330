function identity = zon_grid_identity(file)
%ZON_GRID_IDENTITY  Which file FILE is, whatever is written into it: its
%   size and inode, the first two words of its stamp (zon_file_stamp), as a
%   grid job records its grid.bin at the split and its tasks and join check
%   it. '' where FILE cannot be looked at.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

words = strsplit(zon_file_stamp(file), ' ');
identity = '';
if numel(words) >= 2
  identity = strjoin(words(1:2), ' ');
end
end
