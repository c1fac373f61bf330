function why = zon_changeable(path, what)
%ZON_CHANGEABLE  Why someone other than you or root could change PATH.
%   WHY = ZON_CHANGEABLE(PATH, WHAT) is '' where no one but you or root can
%   change PATH: it is yours or root's and writable by no one else, and no
%   folder on its way is writable by others unless it is sticky (as /tmp).
%   Else WHY says which path and why, WHAT naming PATH, as zon_job.sh says
%   it for a task (ssh's StrictModes is the model). Where the host cannot
%   tell (MATLAB, which has no stat, and Windows), it is ''.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

why = '';
if ~exist('OCTAVE_VERSION', 'builtin') || ispc()
  return
end
[info, err] = stat(path);
if err ~= 0
  why = sprintf('%s %s cannot be looked at', what, path);
  return
end
me = getuid();
if info.uid ~= me && info.uid ~= 0
  why = sprintf('%s %s belongs to user %d, not to you or root', what, path, info.uid);
  return
end
if bitand(info.mode, 18) ~= 0  % group or others may write
  why = sprintf('%s %s is writable by others (mode %04o)', what, path, bitand(info.mode, 4095));
  return
end
p = canonicalize_file_name(path);
while ~isempty(p) && ~strcmp(p, '/')
  p = fileparts(p);
  if isempty(p)
    p = '/';
  end
  [info, err] = stat(p);
  if err == 0 && bitand(info.mode, 18) ~= 0 && bitand(info.mode, 512) == 0
    why = sprintf('%s %s lies in %s, which others can write (mode %04o) and which is not sticky', what, ...
                  path, p, bitand(info.mode, 4095));
    return
  end
end
end
