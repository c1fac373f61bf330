function reason = zon_result_check(kind, result, n)
%ZON_RESULT_CHECK  '' when RESULT is what KIND's function (zon_job_kind)
%   gives for a chunk of N items: its class and size; else what it is.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

switch kind.join
  case 'columns'
    ok = isequal(size(result), [1, n]);
    want = sprintf('1-by-%d', n);
  case 'cells'  % the chunk's cells' shape, a row or a column
    ok = numel(result) == n && ndims(result) == 2 && min(size(result)) <= 1;
    want = sprintf('vector of %d', n);
  otherwise
    ok = isequal(size(result), [n, kind.width]);
    want = sprintf('%d-by-%d', n, kind.width);
end
if ok && isa(result, kind.class)
  reason = '';
else
  reason = sprintf('a %s of %s, not the %s %s of the chunk', class(result), mat2str(size(result)), ...
                   want, kind.class);
end
end
