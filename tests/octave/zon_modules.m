## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## KERNELS = zon_modules (): the modules of zon as modules.mk lists them, a
## struct of module name -> kernel name, in its order; the tests' one reading
## of that list.
function kernels = zon_modules ()
  text = fileread (fullfile (fileparts (mfilename ("fullpath")), "..", "..", "modules.mk"));
  kernels = struct ();
  names = strsplit (strtrim (regexp (text, '^MODULES := ([^\n]*)', "tokens", "once", "lineanchors"){1}));
  for n = names
    kernels.(n{1}) = regexp (text, ['^' n{1} '_KERNEL := (\w+)$'], "tokens", "once", "lineanchors"){1};
  endfor
endfunction
