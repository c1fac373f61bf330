function zon_build()
%ZON_BUILD  Build zon's modules from source for this MATLAB or Octave.
%   ZON_BUILD compiles every module of zon from the sources in the folder
%   src beside this file, with this host's own mex command and its
%   default compiler (clang on macOS, MinGW-w64 or the system compiler
%   elsewhere), and places each module beside its help file, in this
%   folder. The flags are those the arithmetic needs: no contraction of a
%   product and a sum into one operation, no fast-math, visibility hidden
%   but for what a module exports. On a processor that is not x86-64
%   (Apple silicon, aarch64) only the portable paths are built: zonhit
%   then tests points one by one, with the same answers. It prints what it
%   built, then runs zon_selftest.
%
%   Use it where no binary of zon ships for your platform (see
%   INSTALL.txt): macOS, or another processor. Run it once, after adding
%   this folder to the path:
%
%     zon_build
%
%   See also zon_selftest.

%   Copyright (c) 2026 The zon developers
%   SPDX-License-Identifier: MIT

here = fileparts(mfilename('fullpath'));
src = fullfile(here, 'src');
on_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
[modules, common_sources, level_sources] = zon_build_table();
x86 = is_x86();
standard = ['-std=c', repmat('+', 1, 2), '17'];  % the 2017 standard
flags = ['-O2 ', standard, ' -ffp-contract=off -fno-fast-math -fvisibility=hidden -fvisibility-inlines-hidden'];
includes = {['-I', fullfile(src, 'common')], ['-I', fullfile(src, 'zonhit')]};
if on_octave
  defines = {'-DZON_FUSED_PRODUCTS=1'};
  host_sources = {};
  suffix = 'mex';
else
  defines = {'-DZON_HOST_MATLAB', '-DZON_FUSED_PRODUCTS=0'};
  host_sources = {'common/release_stamp.cc'};
  suffix = mexext();
end
fprintf('zon_build: %s, %s, the sources in %s\n', host_name(on_octave), processor(x86), src);
for k = 1:size(modules, 1)
  name = modules{k, 1};
  sources = [modules{k, 2}, common_sources, host_sources];
  if x86 && modules{k, 3}
    sources = [sources, level_sources];
  end
  paths = cellfun(@(f) fullfile(src, f), sources, 'UniformOutput', false);
  target = fullfile(here, [name, '.', suffix]);
  if on_octave
    compile_octave(target, flags, [defines, includes], paths);
  else
    mex('-silent', '-output', name, '-outdir', here, ['CXXFLAGS=$CXXFLAGS ', flags], defines{:}, ...
        includes{:}, paths{:});
  end
  fprintf('zon_build: built %s from %d sources\n', target, numel(paths));
end
% The host found the help files alone before: it looks again, and forgets
% what it had found.
rehash();
clear(modules{:, 1});
zon_selftest();
end

% Octave's mex (mkoctfile --mex): the flags after mkoctfile's own, so that
% where they meet, ours win.
function compile_octave(target, flags, options, paths)
[status, dist] = system('mkoctfile -p CXXFLAGS');
if status ~= 0
  dist = '';
end
old = getenv('CXXFLAGS');
setenv('CXXFLAGS', [strtrim(dist), ' ', flags]);
try
  mex('-o', target, options{:}, paths{:});
catch err
  setenv('CXXFLAGS', old);
  rethrow(err);
end
setenv('CXXFLAGS', old);
end

function yes = is_x86()
if exist('OCTAVE_VERSION', 'builtin') ~= 0
  yes = ~isempty(strfind(feval('__octave_config_info__', 'canonical_host_type'), 'x86_64'));
else
  yes = any(strcmp(computer('arch'), {'win64', 'glnxa64', 'maci64'}));
end
end

function text = host_name(on_octave)
if on_octave
  text = ['Octave ', version()];
else
  text = ['MATLAB ', version()];
end
end

function text = processor(x86)
if x86
  text = 'x86-64 (every vector path)';
else
  text = 'not x86-64 (the portable paths)';
end
end
