## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function xy = read_rows (file, k, a, b)
  ## read_rows (FILE, K, A, B): rows a+1 .. b of the K-by-2 array of doubles stored column by
  ## column in FILE. For the workers of bench_parallel, which cannot see
  ## functions defined in a script.
  fid = fopen (file, "r");
  fseek (fid, 8 * a, SEEK_SET);
  x = fread (fid, b - a, "double");
  fseek (fid, 8 * (k + a), SEEK_SET);
  y = fread (fid, b - a, "double");
  fclose (fid);
  xy = [x y];
endfunction
