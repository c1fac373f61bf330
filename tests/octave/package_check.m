## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function package_check (tarball, prefix, reference)
  ## package_check (TARBALL, PREFIX, REFERENCE): checks that the package's
  ## Makefile compiles with mkoctfile's own flags first and the project's after
  ## them; installs the Octave package TARBALL into a throwaway package prefix,
  ## loads it, checks that its modules give the same bits as the CMake build's
  ## on the generated set saved in REFERENCE (cpu_outputs), calls each
  ## function, checks its help
  ## (and that lookfor finds each function by what it does) and its demo, runs
  ## "pkg test zon", checks what the built modules export, and uninstalls it.
  ## Any failure raises an error. Whoever runs it, root included, it touches
  ## nothing outside PREFIX: the install is local, and both package lists are
  ## files in PREFIX; the system's package list is checked to be unchanged.
  compile_flags_check (tarball, prefix);
  system_list = pkg ("global_list");
  system_before = list_contents (system_list);
  fresh_dir (prefix);
  pkg ("prefix", fullfile (prefix, "packages"), fullfile (prefix, "packages"));
  pkg ("local_list", fullfile (prefix, "octave_packages"));
  pkg ("global_list", fullfile (prefix, "global_packages"));
  pkg ("install", "-local", tarball);
  pkg ("load", "zon");
  cpu_outputs ("compare", reference);  # the package's modules, the CMake build's bits

  kind_check ();  # each function gives what its kind says

  for f = fieldnames (zon_modules ())'
    name = f{1};
    if (! strcmp (which (name)(end-3:end), ".mex"))
      error ("package_check: %s is not the package's module: %s", name, which (name));
    endif
    [text, format] = get_help_text (name);
    if (! strcmp (format, "texinfo"))
      error ("package_check: help %s is %s, not Texinfo", name, format);
    endif
    text = help (name);
    for part = {["= " name " ("], "Errors", "Example", "See also"}
      if (isempty (strfind (text, part{1})))
        error ("package_check: help %s lacks \"%s\"", name, part{1});
      endif
    endfor
    evalc (sprintf ("demo ('%s')", name));  # a demo that fails raises here
  endfor
  exports_check (fileparts (which ("zonhit")));

  ## lookfor finds each function by the words users search for: those its
  ## help source names on its "lookfor:" line, separated by commas.
  for f = fieldnames (zon_modules ())'
    source = fullfile (fileparts (mfilename ("fullpath")), "..", "..", f{1}, [f{1} ".help"]);
    words = regexp (fileread (source), '^lookfor:\s*(.*?)\s*$', "tokens", "once", "lineanchors");
    if (isempty (words))
      error ("package_check: %s has no lookfor: line", source);
    endif
    for w = strtrim (strsplit (words{1}, ","))
      [names, ~] = lookfor (w{1});
      if (! any (strcmp (names, f{1})))
        error ("package_check: lookfor %s does not find %s", w{1}, f{1});
      endif
    endfor
  endfor

  ## help zon lists every function of the package; lookfor finds zonset by
  ## the words of a map's file.
  listing = help ("zon");
  for f = [fieldnames(zon_modules ())', {"zonset", "zon_split", "zon_chunk", "zon_join", "zon_selftest"}]
    if (isempty (regexp (listing, ['^\s+' f{1} '\s+- \S'], "once", "lineanchors")))
      error ("package_check: help zon does not list %s:\n%s", f{1}, listing);
    endif
  endfor
  for w = {"shapefile", "shaperead"}
    if (! any (strcmp (lookfor (w{1}), "zonset")))
      error ("package_check: lookfor %s does not find zonset", w{1});
    endif
  endfor

  ## The self-test the package ships, as a user runs it after installing.
  installed = fullfile (prefix, "packages");
  if (! strncmp (which ("zon_selftest"), installed, numel (installed)))
    error ("package_check: zon_selftest is not the package's: %s", which ("zon_selftest"));
  endif
  [passed, failed] = zon_selftest ();
  if (! (passed > 0 && failed == 0))
    error ("package_check: zon_selftest: %d passed, %d failed", passed, failed);
  endif

  report = evalc ("pkg ('test', 'zon')");
  printf ("%s", report);
  passed = str2double (regexp (report, 'PASS\s+(\d+)', "tokens", "once"){1});
  failed = str2double (regexp (report, 'FAIL\s+(\d+)', "tokens", "once"){1});
  if (! (passed > 0 && failed == 0))
    error ("package_check: pkg test zon: %d passed, %d failed", passed, failed);
  endif
  pkg ("unload", "zon");
  pkg ("uninstall", "-local", "zon");
  if (! isequal (list_contents (system_list), system_before))
    error ("package_check: the system's package list %s changed", system_list);
  endif
  printf ("package installed, loaded, helped, demonstrated and tested: %d tests passed\n", passed);
endfunction

function fresh_dir (dir)
  ## An empty folder DIR, whatever was there before.
  if (exist (dir, "dir"))
    confirm_recursive_rmdir (false, "local");
    rmdir (dir, "s");
  endif
  mkdir (dir);
endfunction

function bytes = list_contents (file)
  ## The bytes of a package list file, or [] where there is none.
  bytes = [];
  fid = fopen (file, "r");
  if (fid >= 0)
    bytes = fread (fid, Inf, "uint8=>uint8");
    fclose (fid);
  endif
endfunction

function compile_flags_check (tarball, prefix)
  ## What the package's Makefile would run (make -n): every compile puts
  ## mkoctfile's own CXXFLAGS first, then the project's code generation and
  ## arithmetic flags, the same for every file (a vector level opens its own
  ## target region); and it compiles the levels zonhit/levels.h lists for this
  ## processor.
  dir = [prefix "-unpacked"];
  fresh_dir (dir);
  untar (tarball, dir);
  src = glob (fullfile (dir, "*", "src")){1};
  [status, plan] = system (sprintf ("make -n -C '%s' OCTAVE=false 2>&1", src));
  if (status != 0)
    error ("package_check: make -n failed:\n%s", plan);
  endif
  [~, dist] = system ("mkoctfile -p CXXFLAGS");
  dist = strtrim (dist);
  ours = "-O2 -fPIC -Wall -Wextra -Wconversion -ffp-contract=off -fno-fast-math";
  levels = listed_levels (src);
  compiles = regexp (plan, 'CXXFLAGS="([^"]*)"\s+\S*mkoctfile -c (\S+)', "tokens");
  if (numel (compiles) < 10)
    error ("package_check: make -n shows %d compiles:\n%s", numel (compiles), plan);
  endif
  compiled_levels = {};
  all_flags = {};
  for c = compiles
    [flags, file] = deal (c{1}{:});
    [~, base] = fileparts (file);
    if (strncmp (base, "points_", 7))
      compiled_levels{end+1} = base(8:end);
    endif
    all_flags{end+1} = flags;
    after = strtrim (flags(numel (dist) + 1:end));
    if (! strncmp (flags, dist, numel (dist)) || ! strncmp (after, ours, numel (ours))
        || ! isempty (regexp (after(numel (ours) + 1:end), '-ffast-math|-Ofast|-ffp-contract=(?!off)|\s-m', "once")))
      error ("package_check: %s is compiled with\n  %s\nwant mkoctfile's '%s', then '%s ...', and no -m option",
             file, flags, dist, ours);
    endif
  endfor
  if (numel (unique (all_flags)) != 1)
    error ("package_check: the files are not all compiled with the same flags:\n%s", strjoin (unique (all_flags), "\n"));
  endif
  if (! isempty (setxor (compiled_levels, levels)))
    error ("package_check: make compiles the levels {%s}, zonhit/levels.h lists {%s}",
           strjoin (compiled_levels, ", "), strjoin (levels, ", "));
  endif
  confirm_recursive_rmdir (false, "local");
  rmdir (dir, "s");
endfunction

function levels = listed_levels (src)
  ## The vector levels zonhit/levels.h lists for the processor mkoctfile's
  ## compiler builds for (preprocessed, it is the list of their names).
  cxx = strtrim (nthargout (2, @system, "mkoctfile -p CXX"));
  [status, names] = system (sprintf ("%s -E -P -w -DZONHIT_LIST_LEVELS -x c++ '%s'", cxx,
                                     fullfile (src, "zonhit", "levels.h")));
  if (status != 0)
    error ("package_check: %s cannot read zonhit/levels.h", cxx);
  endif
  levels = strsplit (strtrim (names));
  levels = levels(! cellfun (@isempty, levels));
  if (isempty (levels))
    printf ("no vector level for this processor; zonhit tests point by point\n");
  else
    printf ("zonhit's levels %s\n", strjoin (levels, ", "));
  endif
endfunction
