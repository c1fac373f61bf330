function names = zon_list(folder)
%ZON_LIST  The names in FOLDER, its name taken literally (no wildcards).
%   A cell row of the names of its entries but . and .., in no set order;
%   {} where FOLDER cannot be read. dir expands wildcards in a name (a
%   folder called m* lists every m...); readdir (Octave) and Java's list
%   (MATLAB) do not.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if exist('OCTAVE_VERSION', 'builtin')
  [names, err] = readdir(folder);
  if err ~= 0
    names = {};
  end
  names = names(:)';
else
  listed = java.io.File(folder).list();
  names = cell(1, numel(listed));
  for k = 1:numel(listed)
    names{k} = char(listed(k));
  end
end
names = names(~strcmp(names, '.') & ~strcmp(names, '..'));
end
