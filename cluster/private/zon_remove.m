function zon_remove(file)
%ZON_REMOVE  Remove the one file named FILE, its name taken literally.
%   Octave's and MATLAB's delete expand wildcards in a name (*, ?, [);
%   unlink does not. Raises no error where FILE is not there.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if exist('OCTAVE_VERSION', 'builtin')
  [~, ~] = unlink(file);
elseif exist(file, 'file') && ~java.io.File(file).delete()
  warning('zon:remove', 'cannot remove %s', file);
end
end
