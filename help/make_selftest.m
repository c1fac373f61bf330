## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## make_selftest (OUT, HELP_SOURCES, CASE_FILES): writes zon_selftest.m, the
## check users run once after installing, in plain MATLAB and Octave language
## (both hosts run it as it is; no Octave-only syntax): the frame
## help/selftest_frame.m, with its checks and the list of functions filled in,
## and the tests' own bit comparison (tests/octave/same_bits.m) at its end. It
## runs every example of the help sources (NAME/NAME.help, read by
## help_source), whose printed output is the same in both hosts, and a few
## cases per function from the case tables that every host's runner reads
## (CASE_FILES: the ones that hold for both arithmetic rules, read by
## case_rows): per function, its own table first, then the others, the first
## CASES_PER_KIND that check a value and as many that check an error text,
## each text once, among those whose values plain code can make (case_code).
function make_selftest (out, help_sources, case_files)
  CASES_PER_KIND = 4;
  here = fileparts (mfilename ("fullpath"));
  addpath (fullfile (here, "..", "tests", "cases"));
  functions = {};
  checks = {};
  for i = 1:numel (help_sources)
    [~, name] = fileparts (help_sources{i});
    functions{end+1} = name;
    [~, body] = help_source (help_sources{i}, case_files);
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

  rows = case_rows (case_files{:});
  [~, tables] = cellfun (@fileparts, {rows.file}, "UniformOutput", false);
  for f = functions
    module = f{1};
    taken = [0 0];  # value cases, error cases
    texts = {};
    own = strcmp (tables, module);
    for r = rows([find(own), find(! own)])
      kind = 1 + (r.mode == "!");
      if (! strcmp (r.module, module) || r.mode == "~" || taken(kind) >= CASES_PER_KIND
          || (kind == 2 && any (strcmp (texts, r.want))))
        continue;
      endif
      [args, plain] = cellfun (@case_code, r.inputs, "UniformOutput", false);
      if (kind == 1)
        [want, want_plain] = case_code (r.want);
        plain{end+1} = want_plain;
      endif
      if (! all ([plain{:}]))
        continue;
      endif
      call = sprintf ("@() %s(%s)", module, strjoin (args, ", "));
      name = quoted (sprintf ("%s: %s", module, r.what));
      if (kind == 1)
        checks{end+1} = sprintf ("[passed, failed] = tally(passed, failed, %s, check_value(%s, %s));",
                                 name, call, want);
      else
        checks{end+1} = sprintf ("[passed, failed] = tally(passed, failed, %s, check_error(%s, %s));",
                                 name, call, quoted (r.want));
        texts{end+1} = r.want;
      endif
      taken(kind)++;
    endfor
    if (any (taken == 0))
      error ("make_selftest: no value case or no error case of %s among the case files", module);
    endif
  endfor

  frame = file_lines (fullfile (here, "selftest_frame.m"));
  at = find (strcmp (strtrim (frame), "% @CHECKS@"));
  if (numel (at) != 1)
    error ("make_selftest: selftest_frame.m has no one line '%% @CHECKS@'");
  endif
  frame = strrep (frame, "@FUNCTIONS@", strjoin (functions, ", "));
  lines = [frame(1:at-1), checks, frame(at+1:end), {""}, ...
           file_lines(fullfile (here, "..", "tests", "octave", "same_bits.m"))];
  for i = 1:numel (lines)
    if (any (lines{i} == "!") || any (lines{i} == "#") || any (lines{i} == "\""))
      error ("make_selftest: a line would not be plain MATLAB: %s", lines{i});
    endif
  endfor
  write_lines (out, lines);
endfunction

function lines = file_lines (file)
  lines = strsplit (regexprep (strrep (fileread (file), "\r", ""), '\n+$', ""), "\n", "CollapseDelimiters", false);
endfunction

## A MATLAB character row of s (quotes doubled).
function q = quoted (s)
  q = ["'" strrep(s, "'", "''") "'"];
endfunction

## A MATLAB cell row of character rows.
function c = cell_code (lines)
  c = ["{" strjoin(cellfun (@quoted, lines, "UniformOutput", false), ", ") "}"];
endfunction
