function stamp = zon_file_stamp(file)
%ZON_FILE_STAMP  What FILE is now: a text that any write to it changes.
%   Its size, inode, and times of last modification and of last status
%   change, to the nanosecond as the filesystem keeps them (GNU stat; the
%   status change time cannot be set back by a program, so a rewrite that
%   keeps the size and sets the modification time back still shows). The
%   same on every machine that shares the filesystem. '' where FILE cannot
%   be looked at. Without GNU stat (MATLAB on Windows): its size and
%   modification time as dir gives them.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

stamp = '';
if isunix()
  [status, text] = system(['stat -L -c ''%s %i %.9Y %.9Z'' -- ', zon_shell_quote(file), ' 2>/dev/null']);
  text = strtrim(text);
  if status == 0 && ~isempty(regexp(text, '^\d+ \d+ \d+\.\d{9} \d+\.\d{9}$', 'once'))
    stamp = text;
  end
  return
end
listed = dir(file);
if numel(listed) == 1 && ~listed.isdir
  stamp = sprintf('%d %.12g', listed.bytes, listed.datenum);
end
end
