## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function exports_check (modules)
  ## exports_check (MODULES): fails unless each module file of the struct
  ## MODULES (function name -> file) exports exactly mexFunction, its kernel
  ## and what the Octave at hand puts into every MEX file besides mexFunction:
  ## the exports of a one-line module that mkoctfile links (from Octave 10 on,
  ## __octave_mex_soversion__, without which that Octave loads no MEX file).
  kernels = struct ("zonsurf", "polygon_area", "zonmid", "polygon_centroid",
                    "zonturn", "clock_wise", "zonhit", "in_polygon");
  dir = tempname ();
  mkdir (dir);
  unwind_protect
    fid = fopen (fullfile (dir, "probe.cc"), "w");
    fprintf (fid, "#include <mex.h>\nvoid mexFunction (int, mxArray**, int, const mxArray**) {}\n");
    fclose (fid);
    [status, out] = system (sprintf ("cd '%s' && mkoctfile --mex probe.cc 2>&1 && nm -D --defined-only probe.mex | awk '{print $NF}'", dir));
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
    [~, exports] = system (sprintf ("nm -D --defined-only '%s' | awk '{print $NF}' | sort", modules.(name)));
    want = strjoin (sort ([{"mexFunction", kernels.(name)}, required]), "\n");
    if (! strcmp (strtrim (exports), want))
      error ("exports_check: %s exports [%s], expected exactly [%s]", modules.(name),
             strjoin (strsplit (strtrim (exports), "\n"), " "), strrep (want, "\n", " "));
    endif
    printf ("%s exports exactly %s\n", name, strrep (want, "\n", ", "));
  endfor
endfunction
