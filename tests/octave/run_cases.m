## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function failed = run_cases (varargin)
  ## run_cases (FILE, ...): runs every behaviour case of the given case files
  ## (read by case_rows, in tests/cases/) against the modules on Octave's
  ## path, prints one line per failure and a closing "N passed, N failed"
  ## line, and returns the number of failures.
  addpath (fullfile (fileparts (mfilename ("fullpath")), "..", "cases"));
  passed = 0;
  failed = 0;
  for row = case_rows (varargin{:})
    problem = run_one (row);
    if (isempty (problem))
      passed++;
    else
      failed++;
      printf ("FAIL %s:%d: %s | %s\n  %s\n", row.file, row.line, row.module, row.what, problem);
    endif
  endfor
  printf ("%d passed, %d failed\n", passed, failed);
endfunction

function problem = run_one (row)
  args = cellfun (@case_value, row.inputs, "UniformOutput", false);
  raised = "";
  got = [];
  try
    got = feval (row.module, args{:});
  catch err
    raised = err.message;
  end_try_catch
  problem = "";
  if (row.mode == "!")
    ## Octave shows a module's error after the function's name.
    want = [row.module ": " row.want];
    if (isempty (raised))
      problem = sprintf ("expected error \"%s\", got a result", want);
    elseif (! strcmp (raised, want))
      problem = sprintf ("expected error \"%s\", got \"%s\"", want, raised);
    endif
  elseif (! isempty (raised))
    problem = sprintf ("unexpected error \"%s\"", raised);
  else
    problem = compare (case_value (row.want), got, row.ulps);
  endif
endfunction

function problem = compare (want, got, ulps)
  problem = "";
  if (! strcmp (class (want), class (got)))
    problem = sprintf ("class %s, expected %s", class (got), class (want));
  elseif (! isequal (size (want), size (got)))
    problem = sprintf ("size %s, expected %s", mat2str (size (got)), mat2str (size (want)));
  elseif (! isa (want, "double"))
    if (! isequal (want, got))
      problem = sprintf ("got %s, expected %s", mat2str (got), mat2str (want));
    endif
  else
    w = want(:);
    g = got(:);
    near = false (size (w));
    if (ulps > 0)
      near = isfinite (w) & abs (g - w) <= ulps * eps (w);
    endif
    if (! all (same_bits (g, w) | near))
      problem = sprintf ("got %s, expected %s", num2str (got(:)', 17), num2str (want(:)', 17));
    endif
  endif
endfunction
