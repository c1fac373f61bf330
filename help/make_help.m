## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## make_help (SOURCE, OCTAVE_FILE, MATLAB_FILE): writes a function's two help
## files from its one help source (help/NAME.help):
##   OCTAVE_FILE  the Octave help: a Texinfo docstring, then the source's tests
##                and demos, then a test for every example that runs it and
##                compares what it prints with what the help shows;
##   MATLAB_FILE  the MATLAB help: "%" comments only, the H1 line first, the
##                same text as plain text, the same examples and outputs.
##
## The source: header lines "key: value" (usage, matlab-usage, summary,
## see-also), a line "---", the help body in Texinfo, a line "---tests", and
## the Octave test and demo blocks. In the body, lines between "@c if octave"
## (or "@c if matlab") and "@c end" belong to that host's help only. An
## @example whose line "@result{} ..." follows the code shows the code's
## output from there to the end of the example.
function make_help (source, octave_file, matlab_file)
  [~, name] = fileparts (source);
  text = strrep (fileread (source), "\r", "");
  parts = regexp (text, '^---(tests)?$', "split", "lineanchors");
  if (numel (parts) != 3)
    error ("make_help: %s: want a header, '---', a body, '---tests' and tests", source);
  endif
  head = header_fields (parts{1}, source);
  body = strsplit (regexprep (parts{2}, '^\n|\n$', ""), "\n", "CollapseDelimiters", false);
  tests = regexprep (parts{3}, '^\n', "");

  write_file (octave_file, octave_help (name, head, for_host (body, "octave"), tests));
  write_file (matlab_file, matlab_help (name, head, for_host (body, "matlab")));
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
      error ("make_help: %s: not a header line: %s", source, l);
    endif
    head.(strrep (kv{1}, "-", "_")) = kv{2};
  endfor
  for key = {"usage", "matlab_usage", "summary", "see_also"}
    if (! isfield (head, key{1}))
      error ("make_help: %s: no '%s' line", source, strrep (key{1}, "_", "-"));
    endif
  endfor
endfunction

## The body lines for one host: the other host's blocks and the markers go.
function out = for_host (lines, host)
  out = {};
  keep = true;
  for i = 1:numel (lines)
    l = lines{i};
    m = regexp (l, '^@c if (octave|matlab)\s*$', "tokens", "once");
    if (! isempty (m))
      keep = strcmp (m{1}, host);
    elseif (matches (l, '^@c end\s*$'))
      keep = true;
    elseif (keep)
      out{end+1} = l;
    endif
  endfor
endfunction

function write_file (file, lines)
  fid = fopen (file, "w");
  if (fid < 0)
    error ("make_help: cannot write %s", file);
  endif
  fprintf (fid, "%s\n", lines{:});
  fclose (fid);
endfunction

## The examples of a body: each one's code and the output it shows, in
## Texinfo (as written) and in plain text.
function ex = examples (lines)
  ex = struct ("code", {}, "output", {});
  i = 1;
  while (i <= numel (lines))
    if (matches (lines{i}, '^@example\s*$'))
      code = {};
      output = {};
      seen = false;
      for j = i+1:numel (lines)
        l = lines{j};
        if (matches (l, '^@end example'))
          break;
        elseif (matches (l, '^@(end )?group'))
          continue;
        endif
        r = regexp (l, '^@result\{\}\s?(.*)$', "tokens", "once");
        if (! isempty (r))
          seen = true;
          l = r{1};
        endif
        if (seen)
          output{end+1} = unescape (l);
        else
          code{end+1} = unescape (l);
        endif
      endfor
      if (seen)
        ex(end+1) = struct ("code", {code}, "output", {output});
      endif
      i = j;
    endif
    i++;
  endwhile
endfunction

function tf = matches (s, pattern)
  tf = ! isempty (regexp (s, pattern, "once"));
endfunction

function s = unescape (s)
  s = strrep (strrep (strrep (s, "@{", "{"), "@}", "}"), "@@", "@");
endfunction

function lines = octave_help (name, head, body, tests)
  lines = {"## -*- texinfo -*-", ["## @deftypefn {} " head.usage]};
  lines = [lines, cellfun(@(l) ["## " l], [{head.summary}, body], "UniformOutput", false)];
  lines = [lines, {"##", ["## @seealso{" head.see_also "}"], "## @end deftypefn", "", ...
                   "## Copyright (c) 2026 The zon developers", "## SPDX-License-Identifier: MIT", ...
                   ["## Generated from help/" name ".help by help/make_help.m: edit that file."], ""}];
  lines = regexprep (lines, '^## $', "##");
  lines{end+1} = regexprep (tests, '\n+$', "");
  ## Every example prints what its help says it prints (blank lines and
  ## trailing blanks aside).
  ex = examples (body);
  if (! isempty (ex))
    lines = [lines, {"", "%!function s = normalized (s)", ...
                     "%!  s = strtrim (regexprep (regexprep (s, '[ \\t]+\\n', \"\\n\"), '\\n\\n+', \"\\n\"));", ...
                     "%!endfunction"}];
  endif
  for e = ex
    code = strjoin (e.code, "\n");
    lines = [lines, {"", "%!test", ["%! printed = evalc (" quoted(code) ");"], ...
                     ["%! shown = " quoted(strjoin (e.output, "\n")) ";"], ...
                     "%! assert (normalized (printed), normalized (shown));"}];
  endfor
endfunction

## A double-quoted Octave string of s.
function q = quoted (s)
  q = ["\"" strrep(strrep (strrep (s, "\\", "\\\\"), "\"", "\\\""), "\n", "\\n") "\""];
endfunction

function lines = matlab_help (name, head, body)
  NAME = upper (name);
  lines = {sprintf("%% %s  %s", NAME, plain (head.summary)), ...
           ["%   " regexprep(head.matlab_usage, ['\<' name '\>'], NAME)]};
  indent = "";
  item_format = {};  # per open table: how its items are written
  in_example = false;
  item_first = false;
  for i = 1:numel (body)
    l = body{i};
    if (in_example)
      if (matches (l, '^@end example'))
        in_example = false;
      elseif (! matches (l, '^@(end )?group'))
        lines{end+1} = ["%     " indent unescape(regexprep(l, '^@result\{\}\s?', ""))];
      endif
      continue;
    endif
    if (matches (l, '^@example'))
      in_example = true;
    elseif (matches (l, '^@(table|itemize|enumerate)'))
      indent = [indent "  "];
      item_format{end+1} = regexprep (l, '^@\w+\s*', "");
    elseif (matches (l, '^@end (table|itemize|enumerate)'))
      indent = indent(1:end-2);
      item_format(end) = [];
    elseif (matches (l, '^@c\>|^@noindent|^@end |^@(sp|need)\>'))
      continue;
    elseif (matches (l, '^@item\s'))
      item = regexprep (l, '^@item\s+', "");
      if (strcmp (item_format{end}, "@var"))
        item = upper (item);
      endif
      lines{end+1} = ["%   " indent(1:end-2) plain(item)];
    elseif (matches (l, '^@item\s*$'))
      item_first = true;
    elseif (isempty (strtrim (l)))
      lines{end+1} = "%";
    elseif (item_first)
      lines{end+1} = ["%   " indent(1:end-2) "- " plain(l)];
      item_first = false;
    else
      lines{end+1} = ["%   " indent plain(l)];
    endif
  endfor
  lines = regexprep (lines, '\s+$', "");
  lines{end+1} = "%";
  lines{end+1} = ["%   See also " head.see_also "."];
  lines = [lines, {"", "%   Copyright (c) 2026 The zon developers", "%   SPDX-License-Identifier: MIT", ...
                   ["%   Generated from help/" name ".help by help/make_help.m: edit that file."]}];
endfunction

## A line of Texinfo as plain text.
function s = plain (s)
  s = strrep (strrep (strrep (s, "@@", "\x01"), "@{", "\x02"), "@}", "\x03");
  [names, rest] = regexp (s, '@var\{([^{}]*)\}', "tokens", "split");
  s = rest{1};
  for k = 1:numel (names)
    s = [s upper(names{k}{1}) rest{k+1}];
  endfor
  before = "";
  while (! strcmp (before, s))
    before = s;
    s = regexprep (s, '@(code|samp|emph|strong|qcode|file|math|command|env|option|w)\{([^{}]*)\}', "$2");
  endwhile
  s = regexprep (s, '@(dots|enddots)\{\}', "...");
  s = regexprep (s, '@result\{\}', "=>");
  s = regexprep (s, '@minus\{\}', "-");
  s = regexprep (s, '@geq\{\}', ">=");
  s = regexprep (s, '@leq\{\}', "<=");
  s = regexprep (s, '@(tie\{\}|:)', "");
  s = strrep (s, "@ ", " ");  # an explicit space, which Texinfo does not collapse
  s = strrep (strrep (strrep (s, "\x01", "@"), "\x02", "{"), "\x03", "}");
endfunction
