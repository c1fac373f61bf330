function head = zon_data_header(what, id, index, table)
%ZON_DATA_HEADER  The header of a job's file, after its 8 bytes 'zon data'.
%   HEAD = ZON_DATA_HEADER(WHAT, ID, INDEX, TABLE) is a column of doubles
%   (IEEE, little-endian, as the file holds them):
%     1               the form's version (1)
%     1               the header's doubles, this one to its checksum
%     1               WHAT: 1 job, 2 chunk, 3 result, 4 record
%     1 + numel(ID)   the job's id: its length, then its characters' codes
%     1               INDEX: the chunk's number (0 for the job)
%     1               the variables' count
%     TABLE           each variable in turn: its name (16 codes, blank
%                     padded), class (CODES below), number of dimensions,
%                     its sizes, the count of the values that follow in
%                     the file for it, and their checksum (zon_checksum)
%     1               the checksum of all the header's doubles before it
%   Then the variables' values, in the table's order: doubles (a char's
%   codes as doubles), or one byte each for a logical or uint8; a cell
%   array's as zon_data_write's cell_data lays them out. Nothing else:
%   a file is exactly as long as its header says.
%
%   CODES = ZON_DATA_HEADER() gives the codes: what (job, chunk, result,
%   record) and class (double, char, uint8, logical, cell).

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

codes = struct('version', 1, 'what', struct('job', 1, 'chunk', 2, 'result', 3, 'record', 4), ...
               'double', 1, 'char', 2, 'uint8', 3, 'logical', 4, 'cell', 5);
if nargin == 0
  head = codes;
  return
end
fixed = [codes.version; 0; codes.what.(what); numel(id); double(id(:)); index; 0];
head = [fixed; table; 0];
head(2) = numel(head);
head(numel(fixed)) = count_of(table);
head(end) = zon_checksum(head(1:end - 1));
end

% The variables in TABLE: each entry is 16 + 2 + its dimensions + 2 long.
function n = count_of(table)
n = 0;
at = 1;
while at <= numel(table)
  at = at + 16 + 2 + table(at + 17) + 2;
  n = n + 1;
end
end
