## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function name = cpu_name ()
  ## cpu_name (): this machine's CPU as /proc/cpuinfo names it, with its
  ## family and model, and whether it has AVX-512: what every figure names.
  [~, model] = system ("sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1");
  [~, family] = system ("sed -n 's/^cpu family[^:]*: //p' /proc/cpuinfo | head -n 1");
  [~, number] = system ("sed -n 's/^model[^:a-z]*: //p' /proc/cpuinfo | head -n 1");
  [~, avx512] = system ("grep -c -m 1 avx512f /proc/cpuinfo");
  wide = {"no AVX-512", "AVX-512"}{1 + (str2double (avx512) > 0)};
  name = sprintf ("%s, family %s model %s, %s", strtrim (model), strtrim (family), strtrim (number), wide);
endfunction
