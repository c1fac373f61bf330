function limit = zon_array_size()
%ZON_ARRAY_SIZE  The cluster's MaxArraySize: a job array's task ids are
%   below it. What scontrol show config says where scontrol answers, else
%   Slurm's default, 1001.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

limit = 1001;
if isunix()
  [status, text] = system('scontrol show config 2>/dev/null');
  found = regexp(text, 'MaxArraySize\s*[=]\s*(\d+)', 'tokens', 'once');
  if status == 0 && ~isempty(found) && str2double(found{1}) >= 2
    limit = str2double(found{1});
  end
end
end
