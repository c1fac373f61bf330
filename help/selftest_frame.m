function [passed, failed] = zon_selftest
%ZON_SELFTEST  Check this installation of zon.
%   [PASSED, FAILED] = ZON_SELFTEST runs every example of the help of zon's
%   functions and a few cases per function from the project's test tables
%   (results, and error texts by how they end, since Octave puts the
%   function's name in front), prints one line per check and a last line
%   'N passed, N failed', and returns the two counts. Run it once after
%   installing; if a check fails, send the whole output with the output of
%   ver.
%
%   See also @FUNCTIONS@.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT
%   Generated from */*.help and the case tables by
%   help/make_selftest.m, in the frame of help/selftest_frame.m.
passed = 0;
failed = 0;
% @CHECKS@
fprintf('%d passed, %d failed\n', passed, failed);
end

function [passed, failed] = tally(passed, failed, name, problem)
if isempty(problem)
  passed = passed + 1;
  fprintf('ok    %s\n', name);
else
  failed = failed + 1;
  fprintf('FAIL  %s: %s\n', name, problem);
end
end

function problem = check_value(call, want)
% Same class, size and bits (a NaN matches any NaN).
problem = '';
try
  got = call();
catch err
  problem = ['error: ' err.message];
  return;
end
if ~strcmp(class(got), class(want)) || ~isequal(size(got), size(want))
  problem = sprintf('got a %s of size %s, expected a %s of size %s', class(got), ...
                    mat2str(size(got)), class(want), mat2str(size(want)));
elseif isa(want, 'double')
  if ~all(same_bits(got, want))
    problem = sprintf('got %s, expected %s', mat2str(got(:).', 17), mat2str(want(:).', 17));
  end
elseif ~isequal(got, want)
  problem = sprintf('got %s, expected %s', mat2str(got(:).'), mat2str(want(:).'));
end
end

function problem = check_error(call, text)
% An error whose message ends with the module's text.
problem = '';
try
  call();
  problem = 'no error';
catch err
  m = err.message;
  if numel(m) < numel(text) || ~strcmp(m(end-numel(text)+1:end), text)
    problem = ['error: ' m '; expected one ending: ' text];
  end
end
end

function problem = check_example(code, shown)
% Prints what its help shows (blank lines and trailing blanks aside).
problem = '';
try
  printed = run_example(sprintf('%s\n', code{:}));
catch err
  problem = ['error: ' err.message];
  return;
end
want = normalized(sprintf('%s\n', shown{:}));
if ~strcmp(normalized(printed), want)
  problem = ['printed ' normalized(printed) '; expected ' want];
end
end

function printed = run_example(example_code)
% In a workspace of its own.
printed = evalc(example_code);
end

function s = normalized(s)
s = regexprep(s, '[ \t]+(\n|$)', '$1');
s = regexprep(s, '\n\n+', char(10));
s = strtrim(s);
end
