## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## help_example_check (NAME, ...): runs the example in the help of each
## plain m-file function NAME (the indented lines after "Example:"), and
## requires every line it prints to be what the comment on the line that
## printed it says, blanks aside. The example's folder (its variable folder)
## is removed afterwards.
function help_example_check (varargin)
  for f = varargin
    name = f{1};
    text = get_help_text (name);
    lines = strsplit (text, "\n");
    first = find (strcmp (strtrim (lines), "Example:"), 1);
    if (isempty (first))
      error ("help_example_check: %s's help has no example", name);
    endif
    code = {};
    shown = {};
    for l = lines(first+1:end)
      if (isempty (regexp (l{1}, '^ {5,}\S', "once")))
        break;
      endif
      code{end+1} = strtrim (l{1});
      said = regexp (l{1}, '%\s*(.*)$', "tokens", "once");
      if (! isempty (said))
        shown{end+1} = said{1};
      endif
    endfor
    printed = run_example (strjoin (code, "\n"));
    got = strsplit (strtrim (printed), "\n");
    normal = @(s) regexprep (strtrim (s), '\s+', " ");
    if (numel (got) != numel (shown) || ! all (strcmp (cellfun (normal, got, "UniformOutput", false),
                                                     cellfun (normal, shown, "UniformOutput", false))))
      error ("help_example_check: %s's example printed\n%s\nwhere its help shows\n%s", name, printed,
             strjoin (shown, "\n"));
    endif
    printf ("%s: its example prints what its help shows\n", name);
  endfor
endfunction

function printed = run_example (code)
  folder = "";
  printed = evalc (code);
  if (! isempty (folder) && exist (folder, "dir"))
    confirm_recursive_rmdir (false, "local");
    rmdir (folder, "s");
  endif
endfunction
