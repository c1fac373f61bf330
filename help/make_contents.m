## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## make_contents (OUT, VERSION, DATE, INDEX, DESCRIPTION, SOURCE, ...): writes
## the MATLAB folder help Contents.m (what "help zon" shows): the title from
## the package's DESCRIPTION, the version line, and the functions grouped as
## the package's INDEX groups them, each with the first sentence of its help
## source (NAME/NAME.help, or the H1 line of a function file NAME.m), as
## MATLAB's lookfor shows its H1 line. Where OUT is named zon.m, the same
## help as the Octave package's function zon, which prints it.
function make_contents (out, version, date, index, description, varargin)
  summaries = struct ();
  for i = 1:numel (varargin)
    [~, name, ext] = fileparts (varargin{i});
    if (strcmp (ext, ".m"))  # a function file: its H1 line
      s = regexp (fileread (varargin{i}), '^%\s*\S+\s+(.*?)\s*$', "tokens", "once", "lineanchors");
    else
      s = regexp (fileread (varargin{i}), '^summary:\s*(.*?)\s*$', "tokens", "once", "lineanchors");
    endif
    summaries.(name) = s{1};
  endfor
  title = regexp (fileread (description), '^Title:\s*(.*?)\s*$', "tokens", "once", "lineanchors"){1};
  [~, out_name] = fileparts (out);
  octave = strcmp (out_name, "zon");
  released = datestr (datenum (date, "yyyy-mm-dd"), "dd-mmm-yyyy");
  if (octave)
    lines = {sprintf("%% zon  %s", title), sprintf("%% Version %s %s", version, released)};
  else
    lines = {sprintf("%% zon  %s", title), sprintf("%% Version %s (R2017a) %s", version, released)};
  endif
  width = max (cellfun (@numel, fieldnames (summaries)));
  listed = {};
  for line = strsplit (fileread (index), "\n")
    l = regexprep (line{1}, '\s+$', "");
    if (isempty (l) || ! isempty (strfind (l, ">>")))
      continue;
    elseif (l(1) != " ")
      lines(end+1:end+2) = {"%", ["% " l]};
    else
      for name = strsplit (strtrim (l))
        lines{end+1} = sprintf ("%%   %-*s - %s", width, name{1}, summaries.(name{1}));
        listed{end+1} = name{1};
      endfor
    endif
  endfor
  missing = setdiff (fieldnames (summaries), listed);
  if (! isempty (missing))
    error ("make_contents: %s not in %s", strjoin (missing, ", "), index);
  endif
  if (octave)
    lines(end+1:end+3) = {"%", "% help NAME for each function, with its examples; run zon_selftest once", ...
                          "% after installing."};
  else
    lines(end+1:end+3) = {"%", "% See INSTALL.txt beside this file for installing, and help NAME for", ...
                          "% each function; run zon_selftest once after installing."};
  endif
  lines(end+1:end+4) = {"", "%   Copyright (c) 2026 The zon developers", "%   SPDX-License-Identifier: MIT", ...
                        "%   Generated from */*.help and package/INDEX by help/make_contents.m."};
  if (octave)
    lines(end+1:end+4) = {"", "function zon ()", "  help zon", "end"};
  endif
  write_lines (out, lines);
endfunction
