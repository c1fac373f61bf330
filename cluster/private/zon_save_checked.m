function problem = zon_save_checked(file, data)
%ZON_SAVE_CHECKED  Save the struct DATA as FILE, whole or not at all.
%   PROBLEM = ZON_SAVE_CHECKED(FILE, DATA) saves DATA's fields under a
%   temporary name beside FILE, flushes it to disk where the system
%   can, reads it back and compares it with DATA, and only then renames it
%   to FILE: FILE is the old file or the new whole one, never part of it.
%   Neither Octave's nor MATLAB's save reports every write error (a full
%   disk), so what was read back decides. PROBLEM is '' on success, else
%   what went wrong; then FILE is as it was and the temporary is removed.
%   The file is MAT v6, uncompressed, which costs about what writing its
%   bytes costs, where DATA is under 2^31 bytes (the most MATLAB reads of a
%   v6 variable); larger, MAT v7 (compressed).

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

temporary = zon_temporary(file);
problem = '';
try
  held = whos('data');
  if held.bytes < zon_v6_bytes()
    save(temporary, '-struct', 'data', '-v6');
  else
    save(temporary, '-struct', 'data', '-v7');
  end
  problem = zon_flush(temporary);
  if isempty(problem)
    back = load(temporary);
    if ~isequal(back, data) && ~isequaln(back, data)  % isequaln only where NaN may differ: it costs
      problem = 'what was read back differs from what was written (is the disk full?)';
    end
  end
catch err
  problem = sprintf('%s (is the disk full?)', err.message);
end
if isempty(problem)
  [ok, message] = zon_move_into_place(temporary, file);
  if ~ok
    problem = sprintf('cannot rename it into place: %s', message);
  end
elseif exist(temporary, 'file')
  delete(temporary);
end
end
