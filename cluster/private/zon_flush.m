function problem = zon_flush(file)
%ZON_FLUSH  FILE's data on disk before it is renamed into place.
%   '' on success, else why not. fdatasync through coreutils' sync where
%   the system has it (Unix); elsewhere nothing is done, and '' returned.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

problem = '';
if isunix()
  [status, text] = system(['sync --data -- ', zon_shell_quote(file)]);
  if status ~= 0
    problem = sprintf('cannot flush it to disk: %s', strtrim(text));
  end
end
end
