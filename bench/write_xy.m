## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function write_xy (file, xy)
  ## write_xy (FILE, XY): XY's doubles to FILE, column by column (all x, then
  ## all y), as the Python side of a benchmark reads them.
  fid = fopen (file, "w");
  fwrite (fid, xy(:), "double");
  fclose (fid);
endfunction
