function temporary = zon_temporary(file, unique_part)
%ZON_TEMPORARY  A temporary name for FILE's new contents, beside it.
%   In FILE's own folder, so that renaming it to FILE is one step, and
%   under a name no other writer takes (UNIQUE_PART, a task's own, or
%   tempname's random part where it is not given or empty): tmp_*, which a
%   job's readers never take for a chunk or a result.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

[folder, base, ext] = fileparts(file);
if nargin < 2 || isempty(unique_part)
  [~, unique_part] = fileparts(tempname());
end
temporary = fullfile(folder, sprintf('tmp_%s_%s%s', unique_part, base, ext));
end
