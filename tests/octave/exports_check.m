## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function exports_check (folder)
  ## exports_check (FOLDER): fails unless each module of zon (zon_modules),
  ## FOLDER/NAME.mex, exports exactly mexFunction, its kernel and what the
  ## Octave at hand puts into every MEX file besides mexFunction: the exports
  ## of a module of one empty mexFunction that mkoctfile links
  ## (common/mex_probe.cc; from Octave 10 on, __octave_mex_soversion__, without
  ## which that Octave loads no MEX file).
  top = fullfile (fileparts (mfilename ("fullpath")), "..", "..");
  modules = zon_modules ();
  dir = tempname ();
  mkdir (dir);
  unwind_protect
    [status, out] = system (sprintf ("cd '%s' && mkoctfile --mex -o probe.mex '%s' 2>&1 && nm -D --defined-only probe.mex | awk '{print $NF}'",
                                     dir, fullfile (top, "common", "mex_probe.cc")));
  unwind_protect_cleanup
    confirm_recursive_rmdir (false, "local");
    rmdir (dir, "s");
  end_unwind_protect
  if (status != 0)
    error ("exports_check: mkoctfile cannot link a one-line module:\n%s", out);
  endif
  required = setdiff (strsplit (strtrim (out), "\n"), {"mexFunction", ""});
  if (compare_versions (OCTAVE_VERSION, "10", ">=") && ! any (strcmp (required, "__octave_mex_soversion__")))
    error ("exports_check: Octave %s loads no MEX file without __octave_mex_soversion__", OCTAVE_VERSION);
  endif
  printf ("Octave %s: every MEX file exports %s\n", OCTAVE_VERSION, strjoin ([{"mexFunction"}, required], ", "));
  for f = fieldnames (modules)'
    name = f{1};
    module = fullfile (folder, [name ".mex"]);
    [~, exports] = system (sprintf ("nm -D --defined-only '%s' | awk '{print $NF}' | sort", module));
    want = strjoin (sort ([{"mexFunction", modules.(name).kernel}, required]), "\n");
    if (! strcmp (strtrim (exports), want))
      error ("exports_check: %s exports [%s], expected exactly [%s]", module,
             strjoin (strsplit (strtrim (exports), "\n"), " "), strrep (want, "\n", " "));
    endif
    printf ("%s exports exactly %s\n", name, strrep (want, "\n", ", "));
  endfor
endfunction
