function package_check (tarball, prefix)
  ## package_check (TARBALL, PREFIX): installs the Octave package TARBALL into a
  ## throwaway package prefix, loads it, calls each function, checks its help
  ## and its demo, runs "pkg test zon", checks what the built modules export,
  ## and uninstalls it. Any failure raises an error.
  if (exist (prefix, "dir"))
    confirm_recursive_rmdir (false, "local");
    rmdir (prefix, "s");
  endif
  mkdir (prefix);
  pkg ("prefix", fullfile (prefix, "packages"), fullfile (prefix, "packages"));
  pkg ("local_list", fullfile (prefix, "octave_packages"));
  pkg ("install", tarball);
  pkg ("load", "zon");

  square = [0 0; 1 0; 1 1; 0 1];
  assert (zonsurf ({square, [0 0; 4 0; 0 3]}), [1 6]);
  assert (zonmid ({square}), [0.5 0.5]);
  assert (zonturn ({square, flipud(square)}), [true false]);
  assert (zonhit (square, [0.5 0.5; 2 2]), [true; false]);

  kernels = struct ("zonsurf", "polygon_area", "zonmid", "polygon_centroid",
                    "zonturn", "clock_wise", "zonhit", "in_polygon");
  for f = fieldnames (kernels)'
    name = f{1};
    if (! strcmp (which (name)(end-3:end), ".mex"))
      error ("package_check: %s is not the package's module: %s", name, which (name));
    endif
    text = help (name);
    for part = {["= " name " ("], "Errors", "Example", "See also"}
      if (isempty (strfind (text, part{1})))
        error ("package_check: help %s lacks \"%s\"", name, part{1});
      endif
    endfor
    evalc (sprintf ("demo ('%s')", name));  # a demo that fails raises here
    [~, exports] = system (sprintf ("nm -D --defined-only '%s' | awk '{print $NF}' | sort", which (name)));
    want = strjoin (sort ({"mexFunction", kernels.(name)}), "\n");
    if (! strcmp (strtrim (exports), want))
      error ("package_check: %s exports %s", name, strtrim (exports));
    endif
  endfor

  report = evalc ("pkg ('test', 'zon')");
  printf ("%s", report);
  passed = str2double (regexp (report, 'PASS\s+(\d+)', "tokens", "once"){1});
  failed = str2double (regexp (report, 'FAIL\s+(\d+)', "tokens", "once"){1});
  if (! (passed > 0 && failed == 0))
    error ("package_check: pkg test zon: %d passed, %d failed", passed, failed);
  endif
  pkg ("unload", "zon");
  pkg ("uninstall", "zon");
  printf ("package installed, loaded, helped, demonstrated and tested: %d tests passed\n", passed);
endfunction
