## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function which_memory ()
  ## which_memory (): zonwhich's working memory is a block of points and its
  ## index of cells, never a copy of all the points or a full-size array per
  ## region: the process's peak resident memory during a call
  ## passes what it held before by at most its outputs (twice: Octave copies
  ## a module's result into one of its own) and 64 MB, for 4e6 scattered
  ## points and for a 6000-by-3000 label grid over 100 regions.
  rand ("seed", 9);
  t = 2*pi*(0:1999)'/2000;
  regions = cell (1, 100);
  for r = 1:100
    c = [mod(r - 1, 10) * 36 - 162, floor((r - 1) / 10) * 18 - 81];
    regions{r} = c + (0.5 + 0.05 * rand (2000, 1)) .* [36 * cos(t), 18 * sin(t)];
  endfor
  q = [rand(4e6, 1) * 360 - 180, rand(4e6, 1) * 180 - 90];
  xs = linspace (-180, 180, 6000);
  ys = linspace (90, -90, 3000);
  calls = {"points", @() zonwhich (regions, q), 8 * rows(q);
           "grid", @() zonwhich (regions, xs, ys), 8 * numel(xs) * numel(ys)};
  for c = 1:rows (calls)
    [what, call, output] = calls{c, :};
    call ();  # the module loaded, the host at its working size
    before = reset_peak_kb ();
    labels = call ();
    grown = peak_kb () - before;
    clear labels;
    bound = (2 * output) / 1024 + 64 * 1024;
    printf ("zonwhich on %s: peak resident memory grew %.1f MB, bound %.1f MB\n", what, grown / 1024, bound / 1024);
    if (grown > bound)
      error ("which_memory: the %s call's peak memory grew %.1f MB, past %.1f MB", what, grown / 1024, bound / 1024);
    endif
  endfor
endfunction

function kb = reset_peak_kb ()
  ## The peak set back to what is resident now (Linux: 5 to clear_refs).
  fid = fopen ("/proc/self/clear_refs", "w");
  if (fid < 0)
    error ("which_memory: cannot reset the peak resident memory");
  endif
  fprintf (fid, "5");
  fclose (fid);
  kb = peak_kb ();
endfunction

function kb = peak_kb ()
  status = fileread ("/proc/self/status");
  kb = str2double (regexp (status, 'VmHWM:\s*(\d+)', "tokens", "once"){1});
endfunction
