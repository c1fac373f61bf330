## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## make_help (SOURCE, OCTAVE_FILE, MATLAB_FILE, CASE_FILE, ...): writes a
## function's two help files from its one help source (NAME/NAME.help, read
## by help_source, which makes its worked examples from the case files):
##   OCTAVE_FILE  the Octave help: a Texinfo docstring, then the source's tests
##                and demos, then a test for every example that runs it and
##                compares what it prints with what the help shows;
##   MATLAB_FILE  the MATLAB help: "%" comments only, the H1 line first, the
##                same text as plain text, the same examples and outputs.
##
## The source: header lines "key: value" (usage and matlab-usage, each one
## or more forms of the call apart by " | ", summary,
## see-also), a line "---", the help body in Texinfo, a line "---tests", and
## the Octave test and demo blocks. In the body, lines between "@c if octave"
## (or "@c if matlab") and "@c end" belong to that host's help only. An
## @example whose line "@result{} ..." follows the code shows the code's
## output from there to the end of the example.
##
## Format of the examples' output: one text true in both hosts. Octave and
## MATLAB display a bare result differently (Octave "ans = 0", MATLAB "ans =",
## a blank line, "  logical", a blank line, "   0"), so an example prints
## its result itself, with disp (mat2str (...)), fprintf or num2str, whose
## text is the same in both (mat2str writes logicals as true and false, and
## doubles with up to 15 significant digits, in both). An example that shows
## a bare display ("ans =" or "name =") stops the build. The Octave help's
## tests check every example's output; MATLAB then prints the same.
function make_help (source, octave_file, matlab_file, varargin)
  [~, name] = fileparts (source);
  [head, body, tests] = help_source (source, varargin);
  write_lines (octave_file, octave_help (name, head, for_host (body, "octave"), tests));
  write_lines (matlab_file, matlab_help (name, head, for_host (body, "matlab")));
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

function tf = matches (s, pattern)
  tf = ! isempty (regexp (s, pattern, "once"));
endfunction

function lines = octave_help (name, head, body, tests)
  ## One usage line a form of the call ("usage:" forms apart by " | ").
  forms = strsplit (head.usage, " | ");
  more = cellfun (@(f) ["## @deftypefnx {} " f], forms(2:end), "UniformOutput", false);
  lines = [{"## -*- texinfo -*-", ["## @deftypefn {} " forms{1}]}, more];
  lines = [lines, cellfun(@(l) ["## " l], [{head.summary}, body], "UniformOutput", false)];
  lines = [lines, {"##", ["## @seealso{" head.see_also "}"], "## @end deftypefn", "", ...
                   "## Copyright (c) 2026 The zon developers", "## SPDX-License-Identifier: MIT", ...
                   ["## Made from " name "/" name ".help by help/make_help.m: edit that file."], ""}];
  lines = regexprep (lines, '^## $', "##");
  lines{end+1} = regexprep (tests, '\n+$', "");
  ## Every example prints what its help says it prints (blank lines and
  ## trailing blanks aside).
  ex = help_examples (body);
  ex = ex(! cellfun (@isempty, {ex.output}));  # those that show what they print
  for e = ex
    if (any (! cellfun (@isempty, regexp (e.output, '^\s*\w+ =', "once"))))
      error ("make_help: an example of %s shows a display that differs between hosts:\n%s\nprint it with disp (mat2str (...)) instead",
             name, strjoin (e.output, "\n"));
    endif
  endfor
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

## The MATLAB help: the H1 line, the usage, and the body rendered as plain
## text by Octave's own Texinfo (makeinfo, filling lines to 72 columns, so
## that with the comment's "%   " no line of prose passes 76), ASCII only.
## Examples show their output as it is printed, without a "=>" before it.
function lines = matlab_help (name, head, body)
  NAME = upper (name);
  text = strjoin (body, "\n");
  text = regexprep (text, '@result\{\}\s?', "");
  text = strrep (strrep (strrep (text, "@geq{}", ">="), "@leq{}", "<="), "@minus{}", "-");
  text = regexprep (text, '@strong\{([^{}]*)\}', "$1");  # a paragraph's lead-in, plain
  plain_text = makeinfo_plain (text, name);
  ## Newer makeinfo writes typographic quotes and signs; MATLAB's help keeps
  ## to ASCII.
  typographic = {[226 128 152], "'"; [226 128 153], "'"; [226 128 156], '"'; [226 128 157], '"';
                 [226 137 165], ">="; [226 137 164], "<="; [226 128 166], "..."; [226 128 148], "--";
                 [226 128 147], "-"; [226 136 146], "-"; [226 128 162], "*"};
  for k = 1:rows (typographic)
    plain_text = strrep (plain_text, char (typographic{k, 1}), typographic{k, 2});
  endfor
  if (any (double (plain_text) > 127))
    error ("make_help: the MATLAB help of %s is not ASCII: %s", name,
           strtrim (plain_text(find (double (plain_text) > 127, 1) + (-30:0))));
  endif
  body_lines = strsplit (regexprep (plain_text, '^\n+|\n+$', ""), "\n", "CollapseDelimiters", false);
  usages = regexprep (strsplit (head.matlab_usage, " | "), ['\<' name '\>'], NAME);
  usages = cellfun (@(u) ["%   " u], usages, "UniformOutput", false);
  lines = [{sprintf("%% %s  %s", NAME, plain (head.summary))}, usages, {"%"}];
  lines = [lines, cellfun(@(l) ["%   " l], body_lines, "UniformOutput", false)];
  lines = regexprep (lines, '\s+$', "");
  lines(find (strcmp (lines(1:end-1), "%") & strcmp (lines(2:end), "%")) + 1) = [];  # one blank line at a time
  lines{end+1} = "%";
  lines{end+1} = ["%   See also " head.see_also "."];
  lines = [lines, {"", "%   Copyright (c) 2026 The zon developers", "%   SPDX-License-Identifier: MIT", ...
                   ["%   Made from " name "/" name ".help by help/make_help.m: edit that file."]}];
endfunction

## A body of Texinfo as plain text, by the makeinfo that Octave's own help
## uses (makeinfo_program), with the options fixed here rather than by the
## Octave at hand (whose __makeinfo__ fills to 72 or to 80 columns): filled
## to 72 columns, no paragraph indentation, examples indented by 4.
function plain_text = makeinfo_plain (text, name)
  file = [tempname() ".texi"];
  fid = fopen (file, "w");
  fprintf (fid, "\\input texinfo\n@paragraphindent 0\n@firstparagraphindent none\n@exampleindent 4\n\n%s\n\n@bye\n", text);
  fclose (fid);
  [status, plain_text] = system (sprintf ("%s --no-headers --no-warn --no-validate --plaintext --fill-column=72 --output=- '%s'",
                                          makeinfo_program (), file));
  delete (file);
  if (status != 0)
    error ("make_help: makeinfo cannot render the help of %s:\n%s", name, plain_text);
  endif
endfunction

## A line of Texinfo as plain text (the H1 line).
function s = plain (s)
  s = regexprep (s, '@(code|var|emph|strong)\{([^{}]*)\}', "$2");
  s = strrep (strrep (strrep (s, "@{", "{"), "@}", "}"), "@@", "@");
endfunction
