## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## MODULES = zon_modules (): the modules of zon as modules.mk lists them, a
## struct of module name -> a struct of its kernel, kind and form (modules.mk
## says what they mean), in its order; the tests' one reading of that list.
## [MODULES, SETS] = zon_modules (): SETS, the names of those that take a
## polygon set (the kinds cells, rows and row).
function [modules, sets] = zon_modules ()
  text = fileread (fullfile (fileparts (mfilename ("fullpath")), "..", "..", "modules.mk"));
  modules = struct ();
  sets = {};
  names = strsplit (strtrim (regexp (text, '^MODULES := ([^\n]*)', "tokens", "once", "lineanchors"){1}));
  for n = names
    field = @(key) regexp (text, ['^' n{1} '_' key ' := (\w+)$'], "tokens", "once", "lineanchors"){1};
    modules.(n{1}) = struct ("kernel", field ("KERNEL"), "kind", field ("KIND"), "form", field ("FORM"));
    if (any (strcmp (modules.(n{1}).kind, {"cells", "rows", "row"})))
      sets{end+1} = n{1};
    endif
  endfor
endfunction
