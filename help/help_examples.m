## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## EX = help_examples (LINES): the examples of a Texinfo help text (a cell
## array of its lines), in order: for each, its code and the output it shows
## (the lines from "@result{} ..." to the end of the example, empty where it
## shows none), as a reader sees them (@group lines dropped, @{ @} @@
## unescaped). The one reading of a help's examples: make_help.m turns them
## into tests, and the suite finds them in the MATLAB help.
function ex = help_examples (lines)
  ex = struct ("code", {}, "output", {});
  i = 1;
  while (i <= numel (lines))
    if (! isempty (regexp (lines{i}, '^@example\s*$', "once")))
      code = {};
      output = {};
      seen = false;
      for j = i+1:numel (lines)
        l = lines{j};
        if (! isempty (regexp (l, '^@end example', "once")))
          break;
        elseif (! isempty (regexp (l, '^@(end )?group', "once")))
          continue;
        endif
        r = regexp (l, '^@result\{\}\s?(.*)$', "tokens", "once");
        if (! isempty (r))
          seen = true;
          l = r{1};
        endif
        l = strrep (strrep (strrep (l, "@{", "{"), "@}", "}"), "@@", "@");
        if (seen)
          output{end+1} = l;
        else
          code{end+1} = l;
        endif
      endfor
      ex(end+1) = struct ("code", {code}, "output", {output});
      i = j;
    endif
    i++;
  endwhile
endfunction
