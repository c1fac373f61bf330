## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function python = python_with (statement)
  ## python_with (STATEMENT): the first of python3 on the path and Debian's
  ## /usr/bin/python3 that runs the Python STATEMENT (an import of what a
  ## benchmark compares with), or "" where neither does.
  python = "";
  for p = {"python3", "/usr/bin/python3"}
    if (system (sprintf ("%s -c '%s' 2>/dev/null", p{1}, statement)) == 0)
      python = p{1};
      return;
    endif
  endfor
endfunction
