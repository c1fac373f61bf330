## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## [HEAD, BODY, TESTS] = help_source (SOURCE, CASE_FILES): a function's help
## source (NAME/NAME.help) as the generators read it: HEAD its header fields
## (usage, matlab_usage, summary, see_also), BODY the lines of its body in
## Texinfo, TESTS the text of its test and demo blocks.
##
## In the body, a line "@caseexample MODULE | WHAT | ..." is the worked
## example the case rows of MODULE that show WHAT (in CASE_FILES, exact
## cases: "=") make, so that the help shows what the tables hold, never a
## copy of it: for zonhit one row, the call on its polygon and points; for a
## polygon-set function one row per polygon (each a set of one), the call on
## the set of them all, whose result is the rows' results side by side (one
## value each) or one under the other (one row each). The code names the
## inputs and the result as the usage line does, and prints the result with
## disp (mat2str (...)).
function [head, body, tests] = help_source (source, case_files)
  text = strrep (fileread (source), "\r", "");
  parts = regexp (text, '^---(tests)?$', "split", "lineanchors");
  if (numel (parts) != 3)
    error ("help_source: %s: want a header, '---', a body, '---tests' and tests", source);
  endif
  head = header_fields (parts{1}, source);
  lines = strsplit (regexprep (parts{2}, '^\n|\n$', ""), "\n", "CollapseDelimiters", false);
  tests = regexprep (parts{3}, '^\n', "");
  rows = [];
  body = {};
  for l = lines
    m = regexp (l{1}, '^@caseexample\s+(.*)$', "tokens", "once");
    if (isempty (m))
      body{end+1} = l{1};
      continue;
    endif
    if (isempty (rows))
      addpath (fullfile (fileparts (mfilename ("fullpath")), "..", "tests", "cases"));
      rows = case_rows (case_files{:});
    endif
    body = [body, case_example(strtrim (strsplit (m{1}, "|")), rows, head, source)];
  endfor
endfunction

function head = header_fields (text, source)
  head = struct ();
  for line = strsplit (strtrim (text), "\n")
    l = line{1};
    if (isempty (strtrim (l)) || l(1) == "#")
      continue;
    endif
    kv = regexp (l, '^([a-z-]+):\s*(.*)$', "tokens", "once");
    if (isempty (kv))
      error ("help_source: %s: not a header line: %s", source, l);
    endif
    head.(strrep (kv{1}, "-", "_")) = kv{2};
  endfor
  for key = {"usage", "matlab_usage", "summary", "see_also"}
    if (! isfield (head, key{1}))
      error ("help_source: %s: no '%s' line", source, strrep (key{1}, "_", "-"));
    endif
  endfor
endfunction

function lines = case_example (words, rows, head, source)
  module = words{1};
  picked = [];
  for what = words(2:end)
    k = find (strcmp ({rows.module}, module) & strcmp ({rows.what}, what{1}));
    if (numel (k) != 1 || rows(k).mode != "=")
      error ("help_source: %s: no one exact case of %s that shows \"%s\"", source, module, what{1});
    endif
    picked(end+1) = k;
  endfor
  chosen = rows(picked);
  if (numel (chosen(1).inputs) >= 2)  # a polygon and points (or a grid's xs and ys)
    if (numel (chosen) != 1)
      error ("help_source: %s: an example of %s is one case", source, module);
    endif
    args = cellfun (@case_code, chosen.inputs, "UniformOutput", false);
    want = case_value (chosen.want);
  else  # a polygon set: each row's one polygon, in a set of them all
    args = {};
    wants = {};
    for r = chosen
      set = r.inputs{1};
      if (numel (r.inputs) != 1 || ! strcmp (set.kind, "c") || numel (set.elements) != 1)
        error ("help_source: %s: the case \"%s\" is not a set of one polygon", source, r.what);
      endif
      args{end+1} = case_code (set.elements{1});
      wants{end+1} = case_value (r.want);
    endfor
    args = {["{" strjoin(args, ", ") "}"]};
    if (all (cellfun (@numel, wants) == 1))
      want = horzcat (wants{:});
    else
      want = vertcat (wants{:});
    endif
  endif
  ## The result and the inputs as the usage form of as many inputs names them.
  inputs = {};
  for form = strsplit (head.usage, " | ")
    names = regexp (form{1}, '@var\{(\w+)\}', "tokens");
    names = cellfun (@(t) t{1}, names, "UniformOutput", false);
    if (numel (names) - 1 == numel (args))
      [result, inputs] = deal (names{1}, names(2:end));
    endif
  endfor
  if (numel (args) != numel (inputs))
    error ("help_source: %s: no usage of %s names %d inputs, as its cases give", source, module, numel (args));
  endif
  texinfo = @(s) strrep (strrep (strrep (s, "@", "@@"), "{", "@{"), "}", "@}");
  code = cellfun (@(n, a) texinfo (sprintf ("%s = %s;", n, a)), inputs, args, "UniformOutput", false);
  code{end+1} = sprintf ("%s = %s (%s);", result, module, strjoin (inputs, ", "));
  code{end+1} = sprintf ("disp (mat2str (%s))", result);
  lines = [{"@example", "@group"}, code, {["@result{} " texinfo(mat2str (want))], "", "@end group", "@end example"}];
endfunction
