function problem = zon_place(temporary, file, problem)
%ZON_PLACE  A written TEMPORARY (zon_temporary) renamed to FILE, or gone.
%   Where PROBLEM is '' (the temporary is whole: written, flushed and
%   checked), it is renamed to FILE in one step, and PROBLEM says why where
%   that fails; otherwise it is removed and PROBLEM kept. Either way FILE
%   is the old file or the new whole one, and the temporary is gone.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if isempty(problem)
  [ok, message] = zon_move_into_place(temporary, file);
  if ~ok
    problem = sprintf('cannot rename it into place: %s', message);
  end
elseif exist(temporary, 'file')
  zon_remove(temporary);
end
end
