function quoted = zon_shell_quote(text)
%ZON_SHELL_QUOTE  TEXT as one word of a POSIX shell, run as nothing else.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

quoted = ['''', strrep(text, '''', '''\'''''), ''''];
end
