function [ok, message] = zon_move_into_place(temporary, file)
%ZON_MOVE_INTO_PLACE  Rename TEMPORARY (zon_temporary) to FILE, one step.
%   FILE is then the old file or the new one, never part of either. Where
%   the rename fails, OK is false, MESSAGE says why and TEMPORARY is gone.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if exist('OCTAVE_VERSION', 'builtin')
  [status, message] = rename(temporary, file);
  ok = status == 0;
else
  [ok, message] = movefile(temporary, file, 'f');
end
if ~ok && exist(temporary, 'file')
  zon_remove(temporary);
end
end
