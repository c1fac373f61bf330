## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function t = best_time (f, reps)
  ## best_time (F, REPS): the shortest of REPS wall-clock timings of F (), in
  ## seconds. The shortest is the run least disturbed by the rest of the machine.
  t = Inf;
  for r = 1:reps
    t0 = tic ();
    f ();
    t = min (t, toc (t0));
  endfor
endfunction
