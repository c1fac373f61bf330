function id = zon_job_id()
%ZON_JOB_ID  A job's identity: 128 random bits as hex, never a clock.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

fid = fopen('/dev/urandom', 'r');
if fid >= 0
  bytes = fread(fid, 16, 'uint8');
  fclose(fid);
  if numel(bytes) == 16
    id = lower(reshape(dec2hex(bytes, 2)', 1, []));
    return
  end
end
% No /dev/urandom (MATLAB on Windows): tempname's name is a random UUID.
[~, name] = fileparts(tempname());
id = lower(regexprep(name, '[^0-9A-Za-z]', ''));
end
