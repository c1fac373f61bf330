## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function matlab_check (zip, unpacked, folder, build, version, objdump)
  ## matlab_check (ZIP, UNPACKED, FOLDER, BUILD, VERSION, OBJDUMP): what MATLAB
  ## users get. The zip holds exactly the deliverables under zon/, and so does
  ## FOLDER (build/matlab): the modules for Windows (.mexw64) and for Linux
  ## (.mexa64) side by side; every Windows module in the unpacked zip
  ## (UNPACKED) carries the project's VERSION in its version resource, with
  ## product, description and copyright, and no debug sections (the Linux
  ## modules' ELF is check_elf.cmake's); every help file is MATLAB's kind
  ## (only % comments, the H1 line first) and shows the same examples, with
  ## the same outputs, as the Octave help in BUILD; Contents.m lists every one;
  ## every .m file has help of at most 76 columns and no Octave-only syntax.
  addpath (fullfile (fileparts (mfilename ("fullpath")), "..", "..", "help"));  # help_examples
  functions = fieldnames (zon_modules ())';
  many_machines = {"zon_split.m", "zon_chunk.m", "zon_join.m", "zon_job.sh"};
  maps = {"zonset.m"};
  ## What only those call, in private/ (as the build makes it, in BUILD/cluster).
  privates = dir (fullfile (build, "cluster", "private", "*.m"));
  privates = sort (strcat ("private/", {privates.name}));
  top = sort ([strcat(functions, ".mexw64"), strcat(functions, ".mexa64"), strcat(functions, ".m"), many_machines, maps, ...
               {"Contents.m", "zon_selftest.m", "zon_build.m", "INSTALL.txt", "LICENSE"}]);
  privates = sort ([privates, {"private/zon_build_table.m"}]);
  want = [top, privates];
  ## zon_build's sources (src/): common/ and each module's folder, their
  ## .cc and .h files and nothing of the tests.

  [status, listing] = system (sprintf ("cmake -E tar tf '%s'", zip));
  entries = strsplit (strtrim (listing), "\n");
  entries = regexprep (entries(! cellfun (@isempty, entries)), '/$', "");
  in_src = strncmp (entries, "zon/src", 7);
  sources = entries(in_src);
  entries = entries(! in_src);
  folders = strcat ("zon/src/", [{"common"}, functions]);
  files = sources(! ismember (sources, [{"zon/src"}, folders]));
  if (isempty (files) || ! all (cellfun (@(f) any (strncmp (f, strcat (folders, "/"), cellfun (@numel, folders) + 1)), files))
      || any (cellfun (@isempty, regexp (files, '[.](cc|h)$', "once")))
      || any (! cellfun (@isempty, regexp (files, '(_test[.]cc|/agreement[.]h)$', "once"))))
    error ("matlab_check: %s's src/ holds [%s]", zip, strjoin (sources, ", "));
  endif
  if (status != 0 || ! isequal (sort (entries), sort ([{"zon", "zon/private"}, strcat("zon/", want)])))
    error ("matlab_check: %s holds [%s]", zip, strjoin (entries, ", "));
  endif
  for place = {folder, unpacked}
    listed = dir (place{1});
    inside = dir (fullfile (place{1}, "private"));
    got = sort ({listed(! [listed.isdir]).name});
    got_private = sort (strcat ("private/", {inside(! [inside.isdir]).name}));
    if (! isequal (got, top) || ! isequal (got_private, privates)
        || ! isequal (sort ({listed([listed.isdir]).name}), {".", "..", "private", "src"}))
      error ("matlab_check: %s holds [%s] and private/ [%s]", place{1}, strjoin ({listed.name}, ", "),
             strjoin ({inside.name}, ", "));
    endif
  endfor

  [major, minor, patch] = deal (num2cell (sscanf (version, "%d.%d.%d")){:});
  for f = functions
    name = f{1};
    module = fullfile (unpacked, [name ".mexw64"]);
    bytes = fileread (module);
    ## VS_FIXEDFILEINFO: signature, structure version, then the file version.
    at = strfind (bytes, char ([0xBD 0x04 0xEF 0xFE]));
    if (numel (at) != 1)
      error ("matlab_check: %s has no version resource", module);
    endif
    words = typecast (uint8 (bytes(at + 8:at + 23)), "uint32");
    if (! isequal (double (words), [major*65536 + minor, patch*65536, major*65536 + minor, patch*65536]))
      error ("matlab_check: %s has file/product version words %s, want %s", module, mat2str (words), version);
    endif
    for s = {"FileVersion", version, "ProductVersion", "ProductName", "zon", [name ": "], ...
             "Copyright (c) 2026 The zon developers"}
      if (isempty (strfind (bytes, utf16 (s{1}))))
        error ("matlab_check: %s's version resource lacks \"%s\"", module, s{1});
      endif
    endfor
    [~, sections] = system (sprintf ("'%s' -h '%s'", objdump, module));
    if (! isempty (strfind (sections, ".debug_")))
      error ("matlab_check: %s carries debug sections", module);
    endif

    help = strsplit (fileread (fullfile (unpacked, [name ".m"])), "\n");
    help = regexprep (help, '\r$', "");
    if (isempty (regexp (help{1}, ['^% ' upper(name) '  \S'], "once")))
      error ("matlab_check: %s.m does not start with its H1 line: %s", name, help{1});
    endif
    blank = find (cellfun (@isempty, help), 1);
    code = find (! cellfun (@isempty, help) & ! strncmp (help, "%", 1), 1);
    if (! isempty (code) || isempty (blank) || any (! strncmp (help(1:blank-1), "%", 1)))
      error ("matlab_check: %s.m holds a line that is not a %% comment", name);
    endif
    matlab_lines = strtrim (regexprep (help(1:blank-1), '^%', ""));
    octave_help = regexprep (strsplit (fileread (fullfile (build, [name ".m"])), "\n"), '^## ?', "");
    for ex = help_examples (octave_help)
      run = strtrim ([ex.code, ex.output]);
      if (! contains_run (matlab_lines, run))
        error ("matlab_check: %s.m lacks the example of its Octave help:\n%s", name, strjoin (run, "\n"));
      endif
    endfor
  endfor

  ## Every .m file: help of at most 76 columns, its H1 line and the lines of
  ## Contents.m included (but for the %! lines of Octave's tests, which no
  ## help shows), and no Octave-only syntax in its code.
  for f = want(! cellfun (@isempty, regexp (want, '[.]m$')))
    file = fullfile (unpacked, f{1});
    lines = regexprep (strsplit (fileread (file), "\n"), '\r$', "");
    comment = ! cellfun (@isempty, regexp (lines, '^\s*%', "once"));
    tests = strncmp (lines, "%!", 2);
    wide = find (comment & cellfun (@numel, lines) > 76 & ! tests);
    if (! isempty (wide))
      error ("matlab_check: %s has help lines wider than 76 columns:\n%s", f{1}, strjoin (lines(wide), "\n"));
    endif
    code = lines(! comment & ! cellfun (@isempty, strtrim (lines)));
    octave_only = regexp (code, ['[!#"]|\+\+|[-+*/]=|(?<![fs])printf\s*\(|' ...
                                 '\<(endfunction|endif|endfor|endwhile|endswitch|end_try_catch|unwind_protect)\>'], "match", "once");
    bad = find (! cellfun (@isempty, octave_only));
    if (! isempty (bad))
      error ("matlab_check: %s holds Octave-only syntax (%s):\n%s", f{1}, octave_only{bad(1)}, code{bad(1)});
    endif
  endfor

  contents = fileread (fullfile (unpacked, "Contents.m"));
  for f = [functions, regexprep([many_machines(1:3), maps], '[.]m$', "")]
    if (isempty (regexp (contents, ['^%\s+' f{1} '\s+- \S'], "once", "lineanchors")))
      error ("matlab_check: Contents.m does not list %s", f{1});
    endif
  endfor
  printf ("MATLAB deliverables: %d files in the zip and the folder; modules versioned %s; help checked\n",
          numel (want), version);
endfunction

function u = utf16 (s)
  u = reshape ([double(s); zeros(1, numel (s))], 1, []);
  u = char (u);
endfunction

## Whether the lines hold run as consecutive lines.
function found = contains_run (lines, run)
  found = false;
  for i = 1:numel (lines) - numel (run) + 1
    if (isequal (lines(i:i+numel (run)-1), run))
      found = true;
      return;
    endif
  endfor
endfunction
