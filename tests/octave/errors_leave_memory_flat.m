## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function errors_leave_memory_flat (calls, bound_mb)
  ## errors_leave_memory_flat (CALLS, BOUND_MB): makes CALLS calls that end in an
  ## error, each after its module has made its output (the error comes at a later
  ## polygon) or before, and fails when the process's resident memory grew by
  ## more than BOUND_MB. The host frees what a failed call leaves; the modules
  ## allocate nothing else. Prints the growth it measured.
  square = [0 0; 1 0; 1 1; 0 1];
  bad_set = {square, square, [0 0; 1 1]};
  bad_class = {square, int8(square)};
  ## Every module of zon (zon_modules), by its kind: a polygon set fails at its
  ## third polygon or its second; a point test on its points' class or count;
  ## a map at a bad polygon, its points or its grid's ys.
  failing = {};
  modules = zon_modules ();
  for f = fieldnames (modules)'
    call = @(varargin) feval (f{1}, varargin{:});
    if (strcmp (modules.(f{1}).kind, "points"))
      failing = [failing, {@() call(square, single([0 0])), @() call(square)}];
    elseif (strcmp (modules.(f{1}).kind, "regions"))
      failing = [failing, {@() call(bad_class, [0 0]), @() call({square}, single([0 0])), ...
                           @() call({square}, 1, int8(1)), @() call(bad_set, 0, 0)}];
    else
      failing = [failing, {@() call(bad_set), @() call(bad_class)}];
    endif
  endfor
  run = @(n) run_failing (failing, n);
  run (1000);                      # let the host reach its working size
  before = resident_kb ();
  run (calls);
  after = resident_kb ();
  growth_mb = (after - before) / 1024;
  printf ("%d failing calls: resident memory %+.2f MB (%.0f kB to %.0f kB), bound %g MB\n",
          calls, growth_mb, before, after, bound_mb);
  if (growth_mb > bound_mb)
    error ("errors_leave_memory_flat: memory grew by %.2f MB", growth_mb);
  endif
endfunction

function run_failing (failing, n)
  for i = 1:n
    f = failing{mod (i, numel (failing)) + 1};
    try
      f ();
      error ("errors_leave_memory_flat: a call that must fail returned");
    catch err
      if (strfind (err.message, "errors_leave_memory_flat"))
        rethrow (err);
      endif
    end_try_catch
  endfor
endfunction

function kb = resident_kb ()
  status = fileread ("/proc/self/status");
  kb = str2double (regexp (status, 'VmRSS:\s*(\d+)', "tokens", "once"){1});
endfunction
