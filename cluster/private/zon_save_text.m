function problem = zon_save_text(file, text, unique_part)
%ZON_SAVE_TEXT  Write TEXT to FILE, whole or not at all.
%   Through a temporary beside it, read back, and a rename, as far as the
%   disk lets it: a file that cannot be written whole is not written at
%   all. Never raises an error: it is what a failing task leaves behind.
%   PROBLEM is '' where FILE was written whole, else why it was not.
%   UNIQUE_PART, where given, names the temporary (zon_temporary).

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

if nargin < 3
  unique_part = '';
end
temporary = zon_temporary(file, unique_part);
fid = fopen(temporary, 'w');
if fid < 0
  problem = 'cannot make its temporary';
  return
end
written = fwrite(fid, text, 'char');
ok = fclose(fid) == 0 && written == numel(text);
if ok
  fid = fopen(temporary, 'r');
  ok = fid >= 0 && isequal(fread(fid, Inf, 'char=>char')', text);
  if fid >= 0
    fclose(fid);
  end
end
problem = '';
if ~ok
  problem = 'not written whole';
end
problem = zon_place(temporary, file, problem);
end
