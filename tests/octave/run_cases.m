## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function failed = run_cases (varargin)
  ## run_cases (FILE, ...): runs every behaviour case of the given case files
  ## against the modules on Octave's path, prints one line per failure and a
  ## closing "N passed, N failed" line, and returns the number of failures.
  passed = 0;
  failed = 0;
  for f = 1:numel (varargin)
    fid = fopen (varargin{f}, "r");
    if (fid < 0)
      error ("run_cases: cannot open %s", varargin{f});
    endif
    lineno = 0;
    while (true)
      line = fgetl (fid);
      if (! ischar (line))
        break;
      endif
      lineno++;
      if (isempty (strtrim (line)) || line(1) == "#")
        continue;
      endif
      where = sprintf ("%s:%d", varargin{f}, lineno);
      problem = run_one (line);
      if (isempty (problem))
        passed++;
      else
        failed++;
        printf ("FAIL %s: %s\n  %s\n", where, line(1:min (end, 120)), problem);
      endif
    endwhile
    fclose (fid);
  endfor
  printf ("%d passed, %d failed\n", passed, failed);
endfunction

function problem = run_one (line)
  fields = strsplit (line, " | ");
  if (numel (fields) < 3)
    problem = "malformed case: fewer than three fields";
    return;
  endif
  module = strtrim (fields{1});
  expect = fields{end};
  args = cellfun (@parse_field, fields(3:end-1), "UniformOutput", false);
  raised = "";
  got = [];
  try
    got = feval (module, args{:});
  catch err
    raised = err.message;
  end_try_catch
  problem = check (module, expect, raised, got);
endfunction

function problem = check (module, expect, raised, got)
  problem = "";
  if (expect(1) == "!")
    want = [module ": " expect(3:end)];
    if (isempty (raised))
      problem = sprintf ("expected error \"%s\", got a result", want);
    elseif (! strcmp (raised, want))
      problem = sprintf ("expected error \"%s\", got \"%s\"", want, raised);
    endif
    return;
  endif
  if (! isempty (raised))
    problem = sprintf ("unexpected error \"%s\"", raised);
    return;
  endif
  [mode, rest] = strtok (expect);
  ulps = 0;
  if (mode(1) == "~")
    ulps = str2double (mode(2:end));
  elseif (! strcmp (mode, "="))
    problem = sprintf ("malformed expectation \"%s\"", mode);
    return;
  endif
  want = parse_field (rest);
  problem = compare (want, got, ulps);
endfunction

function problem = compare (want, got, ulps)
  problem = "";
  if (! strcmp (class (want), class (got)))
    problem = sprintf ("class %s, expected %s", class (got), class (want));
  elseif (! isequal (size (want), size (got)))
    problem = sprintf ("size %s, expected %s", mat2str (size (got)), mat2str (size (want)));
  elseif (islogical (want))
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

function value = parse_field (text)
  tokens = strsplit (strtrim (text));
  [value, next] = parse_value (tokens, 1);
  if (next <= numel (tokens))
    error ("run_cases: %d tokens left over in \"%s\"", numel (tokens) - next + 1, text);
  endif
endfunction

function [value, k] = parse_value (tokens, k)
  kind = tokens{k};
  k++;
  switch (kind)
    case "_"
      value = [];
    case "s"
      value = struct ();
    case "S"
      value = repmat (struct (), parse_dims (tokens{k}));
      k++;
    case "fh"
      value = @sin;
    case "t"
      value = tokens{k};
      k++;
    case {"d", "l", "i8", "f", "ch", "sp", "z"}
      dims = parse_dims (tokens{k});
      count = prod (dims) * (1 + strcmp (kind, "z"));
      if (k + count > numel (tokens))
        error ("run_cases: %d numbers expected after %s %s", count, kind, tokens{k});
      endif
      words = tokens(k+1:k+count);
      values = str2double (words);
      if (any (isnan (values(:)) & ! strcmpi (words(:), "nan")))
        error ("run_cases: bad numbers after %s %s", kind, tokens{k});
      endif
      if (! strcmp (kind, "z"))
        values = reshape (values, dims);
      endif
      k += 1 + count;
      value = values;
      switch (kind)
        case "l"
          value = logical (value);
        case "i8"
          value = int8 (value);
        case "f"
          value = single (value);
        case "ch"
          value = char (value);
        case "sp"
          value = sparse (value);
        case "z"
          half = prod (dims);
          value = complex (reshape (values(1:half), dims), reshape (values(half+1:end), dims));
      endswitch
    case "c"
      dims = parse_dims (tokens{k});
      k++;
      value = cell (dims);
      for e = 1:prod (dims)
        [value{e}, k] = parse_value (tokens, k);
      endfor
    otherwise
      error ("run_cases: unknown value kind \"%s\"", kind);
  endswitch
endfunction

function dims = parse_dims (token)
  dims = str2double (strsplit (token, "x"));
  if (numel (dims) < 2 || any (isnan (dims)))
    error ("run_cases: bad dimensions \"%s\"", token);
  endif
endfunction
