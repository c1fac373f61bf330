function s = zon_ranges(numbers)
%ZON_RANGES  1,3,5-9: sorted NUMBERS as a text, runs of three or more as
%   ranges, as sbatch --array takes them and zon_join names chunks.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

items = {};
k = 1;
while k <= numel(numbers)
  last = k;
  while last < numel(numbers) && numbers(last + 1) == numbers(last) + 1
    last = last + 1;
  end
  if last - k >= 2
    items{end + 1} = sprintf('%d-%d', numbers(k), numbers(last));
  else
    items = [items, arrayfun(@(x) sprintf('%d', x), numbers(k:last), 'UniformOutput', false)];
  end
  k = last + 1;
end
s = strjoin(items, ',');
end
