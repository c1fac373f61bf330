## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## Many points on many cores: zonhit stays single-threaded, and Octave worker
## processes (parcellfun, from the octave-parallel package) each take a share
## of the points, for 1, 2, 4 and 8 workers as the machine has cores. Two ways
## to hand the shares over:
##   sent   the points go to the workers as cell arrays of chunks (parcellfun
##          copies every chunk through a pipe);
##   file   the points are in a binary file and each worker reads its own rows
##          (only the flags come back).
## Prints the speed-up over one plain call, and what the hand-over costs by
## itself (the same parcellfun with a function that only counts its rows).
## Runs for K = 2e7 and smaller K, to show where it stops paying.
if (isempty (pkg ("list", "parallel")))
  printf ("bench_parallel: skipped: the octave-parallel package is missing (apt-get install octave-parallel)\n");
  return;
endif
pkg load parallel

cores = nproc ();
workers = [1 2 4 8];
workers = workers(workers <= cores);
rand ("seed", 5);
file = [tempname() ".bin"];
cleanup = onCleanup (@() unlink (file));
printf ("zonhit over parcellfun workers, %d cores; times in ms, best of 3\n", cores);
printf ("  %5s %9s %7s %9s %9s %8s %9s %9s %8s %9s\n", "M", "K", "workers", "one call",
        "sent", "speed-up", "hand-over", "file", "speed-up", "hand-over");
for m = [100 1000]
  t = 2*pi*(0:m-1)'/m;
  r = 0.4 * (1 + 0.15*sin(5*t) + 0.05*cos(13*t));
  poly = [0.5 + r.*cos(t), 0.5 + r.*sin(t)];
  for k = [2e7 2e6 2e5]
    pts = rand (k, 2);
    fid = fopen (file, "w");
    fwrite (fid, pts, "double");
    fclose (fid);
    t_one = best_time (@() zonhit (poly, pts), 3);
    want = zonhit (poly, pts);
    for n = workers
      edges = round (linspace (0, k, n + 1));
      lo = num2cell (edges(1:end-1));
      hi = num2cell (edges(2:end));
      chunks = cellfun (@(a, b) pts(a+1:b, :), lo, hi, "UniformOutput", false);
      sent = @() vertcat (parcellfun (n, @(c) zonhit (poly, c), chunks, "UniformOutput", false,
                                      "VerboseLevel", 0){:});
      from_file = @() vertcat (parcellfun (n, @(a, b) zonhit (poly, read_rows (file, k, a, b)), lo, hi,
                                           "UniformOutput", false, "VerboseLevel", 0){:});
      if (! isequal (sent (), want) || ! isequal (from_file (), want))
        error ("bench_parallel: the workers' flags differ from one call's");
      endif
      t_sent = best_time (sent, 3);
      t_file = best_time (from_file, 3);
      hand_sent = best_time (@() parcellfun (n, @(c) rows (c), chunks, "VerboseLevel", 0), 3);
      hand_file = best_time (@() parcellfun (n, @(a, b) rows (read_rows (file, k, a, b)), lo, hi,
                                             "VerboseLevel", 0), 3);
      printf ("  %5d %9d %7d %9.1f %9.1f %7.2fx %9.1f %9.1f %7.2fx %9.1f\n", m, k, n, 1e3*t_one,
              1e3*t_sent, t_one / t_sent, 1e3*hand_sent, 1e3*t_file, t_one / t_file, 1e3*hand_file);
    endfor
  endfor
endfor
