## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## make_selftest (OUT, HELP_SOURCES, CASE_FILES): writes zon_selftest.m, the
## check users run once after installing, in plain MATLAB and Octave language
## (both hosts run it as it is; no Octave-only syntax). It runs every example
## of the help sources (help/NAME.help), whose printed output is the same in
## both hosts, and a few cases per function from the case tables that every
## host's runner reads (CASE_FILES: the ones that hold for both arithmetic
## rules): per function, the first CASES_PER_KIND that check a value and as
## many that check an error text, each text once, among those whose values
## plain code can make.
function make_selftest (out, help_sources, case_files)
  CASES_PER_KIND = 4;
  functions = {};
  checks = {};
  for i = 1:numel (help_sources)
    [~, name] = fileparts (help_sources{i});
    functions{end+1} = name;
    text = strrep (fileread (help_sources{i}), "\r", "");
    parts = regexp (text, '^---(tests)?$', "split", "lineanchors");
    body = strsplit (parts{2}, "\n", "CollapseDelimiters", false);
    n = 0;
    for e = help_examples (body)
      if (isempty (e.output))
        continue;
      endif
      n++;
      checks{end+1} = sprintf ("[passed, failed] = tally(passed, failed, %s, check_example(%s, %s));",
                               quoted (sprintf ("%s: example %d", name, n)), cell_code (e.code),
                               cell_code (e.output));
    endfor
  endfor

  ## Per function: its own table first (zonsurf.cases for zonsurf), then the
  ## others in name order; value cases as they come, error cases one per text.
  taken = struct ();
  for f = functions
    module = f{1};
    taken.(module) = [0 0];  # value cases, error cases
    texts = {};
    [~, names] = cellfun (@fileparts, case_files, "UniformOutput", false);
    [~, order] = sort (! strcmp (names, module));
    for i = order(:)'
      lines = strsplit (strrep (fileread (case_files{i}), "\r", ""), "\n");
      for l = lines
        line = l{1};
        if (isempty (strtrim (line)) || line(1) == "#")
          continue;
        endif
        fields = strsplit (line, " | ");
        expectation = fields{end};
        kind = 1 + (expectation(1) == "!");
        if (! strcmp (fields{1}, module) || ! any (expectation(1) == "=!")
            || taken.(module)(kind) >= CASES_PER_KIND)
          continue;
        endif
        text = strtrim (expectation(2:end));
        if (kind == 2 && any (strcmp (texts, text)))
          continue;
        endif
        args = {};
        plain = true;
        for k = 3:numel (fields) - 1
          [code, ok] = value_code (strsplit (strtrim (fields{k})));
          plain = plain && ok;
          args{end+1} = code;
        endfor
        if (kind == 1)
          [want, ok] = value_code (strsplit (text));
          plain = plain && ok;
        endif
        if (! plain)
          continue;
        endif
        call = sprintf ("@() %s(%s)", module, strjoin (args, ", "));
        name = quoted (sprintf ("%s: %s", module, fields{2}));
        if (kind == 1)
          checks{end+1} = sprintf ("[passed, failed] = tally(passed, failed, %s, check_value(%s, %s));",
                                   name, call, want);
        else
          checks{end+1} = sprintf ("[passed, failed] = tally(passed, failed, %s, check_error(%s, %s));",
                                   name, call, quoted (text));
          texts{end+1} = text;
        endif
        taken.(module)(kind)++;
      endfor
    endfor
  endfor
  for f = functions
    if (any (taken.(f{1}) == 0))
      error ("make_selftest: no value case or no error case of %s among the case files", f{1});
    endif
  endfor

  helper_lines = strsplit (helpers (), "\n");
  lines = [{"function [passed, failed] = zon_selftest", ...
            "%ZON_SELFTEST  Check this installation of zon.", ...
            "%   [PASSED, FAILED] = ZON_SELFTEST runs every example of the help of", ...
            ["%   " strjoin(functions, ", ") " and a few cases per function"], ...
            "%   from the project's test tables (results, and error texts by how", ...
            "%   they end, since Octave puts the function's name in front), prints", ...
            "%   one line per check and a last line 'N passed, N failed', and", ...
            "%   returns the two counts. Run it once after installing; if a check", ...
            "%   fails, send the whole output with the output of ver.", ...
            "%", ...
            "%   See also zonsurf, zonmid, zonturn, zonhit.", ...
            "", ...
            "%   Copyright (c) 2026 The zon developers", ...
            "%   SPDX-License-Identifier: MIT", ...
            "%   Generated from help/*.help and tests/cases/*.cases", ...
            "%   by help/make_selftest.m.", ...
            "passed = 0;", "failed = 0;"}, ...
           checks, ...
           {"fprintf('%d passed, %d failed\\n', passed, failed);", "end", ""}, ...
           helper_lines];
  for i = 1:numel (lines)
    if (any (lines{i} == "!") || any (lines{i} == "#") || any (lines{i} == "\""))
      error ("make_selftest: a line would not be plain MATLAB: %s", lines{i});
    endif
  endfor
  write_lines (out, lines);
endfunction

## Code that makes a case table's value (tests/cases/README.md), and whether
## plain code can make it (not: cells without an array, structures, complex,
## sparse, function handles, arrays no test can allocate).
function [code, ok] = value_code (tokens)
  [code, rest, ok] = value_from (tokens);
  ok = ok && isempty (rest);
endfunction

function [code, rest, ok] = value_from (tokens)
  code = "";
  ok = true;
  kind = tokens{1};
  if (strcmp (kind, "t"))
    code = quoted (tokens{2});
    rest = tokens(3:end);
    return;
  endif
  makers = struct ("d", "%s", "l", "logical(%s)", "i8", "int8(%s)", "f", "single(%s)", "ch", "char(%s)");
  if (! (isfield (makers, kind) || strcmp (kind, "c")) || numel (tokens) < 2)
    ok = false;
    rest = {};
    return;
  endif
  dims = str2double (strsplit (tokens{2}, "x"));
  n = prod (dims);
  shape = ["[" strjoin(arrayfun (@num2str, dims, "UniformOutput", false), " ") "]"];
  rest = tokens(3:end);
  if (strcmp (kind, "c"))
    elements = {};
    for k = 1:n
      [elements{k}, rest, element_ok] = value_from (rest);
      ok = ok && element_ok;
      if (! ok)
        return;
      endif
    endfor
    if (n == 0)
      code = sprintf ("cell(%s)", shape);
    else
      code = sprintf ("reshape({%s}, %s)", strjoin (elements, ", "), shape);
    endif
    return;
  endif
  values = rest(1:n);
  rest = rest(n+1:end);
  if (n == 0)
    array = sprintf ("zeros(%s)", shape);
  elseif (n == 1)
    array = ["[" values{1} "]"];
  else
    array = sprintf ("reshape([%s], %s)", strjoin (values, " "), shape);
  endif
  code = sprintf (makers.(kind), array);
endfunction

## A MATLAB character row of s (quotes doubled).
function q = quoted (s)
  q = ["'" strrep(s, "'", "''") "'"];
endfunction

## A MATLAB cell row of character rows.
function c = cell_code (lines)
  c = ["{" strjoin(cellfun (@quoted, lines, "UniformOutput", false), ", ") "}"];
endfunction

## The self-test's own functions, in plain MATLAB.
function text = helpers ()
  text = strjoin ({
    "function [passed, failed] = tally(passed, failed, name, problem)"
    "if isempty(problem)"
    "  passed = passed + 1;"
    "  fprintf('ok    %s\\n', name);"
    "else"
    "  failed = failed + 1;"
    "  fprintf('FAIL  %s: %s\\n', name, problem);"
    "end"
    "end"
    ""
    "function problem = check_value(call, want)"
    "% Same class, size and bits (a NaN matches any NaN)."
    "problem = '';"
    "try"
    "  got = call();"
    "catch err"
    "  problem = ['error: ' err.message];"
    "  return;"
    "end"
    "if ~strcmp(class(got), class(want)) || ~isequal(size(got), size(want))"
    "  problem = sprintf('got a %s of size %s, expected a %s of size %s', class(got), ..."
    "                    mat2str(size(got)), class(want), mat2str(size(want)));"
    "elseif isa(want, 'double')"
    "  g = got(:);"
    "  w = want(:);"
    "  if ~all(typecast(g, 'uint64') == typecast(w, 'uint64') | (isnan(g) & isnan(w)))"
    "    problem = sprintf('got %s, expected %s', mat2str(g.', 17), mat2str(w.', 17));"
    "  end"
    "elseif ~isequal(got, want)"
    "  problem = sprintf('got %s, expected %s', mat2str(got(:).'), mat2str(want(:).'));"
    "end"
    "end"
    ""
    "function problem = check_error(call, text)"
    "% An error whose message ends with the module's text."
    "problem = '';"
    "try"
    "  call();"
    "  problem = 'no error';"
    "catch err"
    "  m = err.message;"
    "  if numel(m) < numel(text) || ~strcmp(m(end-numel(text)+1:end), text)"
    "    problem = ['error: ' m '; expected one ending: ' text];"
    "  end"
    "end"
    "end"
    ""
    "function problem = check_example(code, shown)"
    "% Prints what its help shows (blank lines and trailing blanks aside)."
    "problem = '';"
    "try"
    "  printed = run_example(sprintf('%s\\n', code{:}));"
    "catch err"
    "  problem = ['error: ' err.message];"
    "  return;"
    "end"
    "want = normalized(sprintf('%s\\n', shown{:}));"
    "if ~strcmp(normalized(printed), want)"
    "  problem = ['printed ' normalized(printed) '; expected ' want];"
    "end"
    "end"
    ""
    "function printed = run_example(example_code)"
    "% In a workspace of its own."
    "printed = evalc(example_code);"
    "end"
    ""
    "function s = normalized(s)"
    "s = regexprep(s, '[ \\t]+(\\n|$)', '$1');"
    "s = regexprep(s, '\\n\\n+', char(10));"
    "s = strtrim(s);"
    "end"}, "\n");
endfunction
