function name = zon_absolute(name)
%ZON_ABSOLUTE  A job's folder or file by a name that means it anywhere.
%   NAME = ZON_ABSOLUTE(NAME): a relative name is taken from the working
%   folder, never searched for on the load path; a leading ~, alone or
%   before a slash, is the home folder (HOME, or USERPROFILE on Windows),
%   as Octave's fopen takes it; no other character is special. ZON_SPLIT,
%   ZON_CHUNK and ZON_JOIN make every name absolute so, once, and use it
%   as such. What is not a character row is given back as it is.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if ~ischar(name) || size(name, 1) ~= 1
  return  % the caller's checks name it
end
if strcmp(name, '~') || strncmp(name, '~/', 2) || strncmp(name, ['~' filesep], 2)
  home = getenv('HOME');
  if isempty(home)
    home = getenv('USERPROFILE');
  end
  if isempty(home)
    error('zon: %s names the home folder, and neither HOME nor USERPROFILE is set', name);
  end
  name = [home name(2:end)];
end
if isempty(regexp(name, '^([/\\]|[A-Za-z]:)', 'once'))
  name = fullfile(pwd(), name);
end
end
