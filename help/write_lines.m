## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## write_lines (FILE, LINES): writes the cell array of character rows LINES to
## FILE, each ended by a newline; the help generators' one way to write.
function write_lines (file, lines)
  fid = fopen (file, "w");
  if (fid < 0)
    error ("cannot write %s", file);
  endif
  fprintf (fid, "%s\n", lines{:});
  fclose (fid);
endfunction
