#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# check_package_link.sh STAGE WORK
# The package's Makefile links with what the platform's linker takes, found
# by a probe, not by the platform's name. Under a stand-in compiler driver
# (CXX, which mkoctfile links with) that refuses GNU ld's --version-script and
# takes macOS's -exported_symbols_list (which it hands GNU ld as the version
# script it means), the Makefile takes the symbols-list form and the module
# still exports only mexFunction, its kernel and what this Octave puts into
# every MEX file; under one that refuses both, it takes neither, and hidden
# visibility alone keeps the same exports. With the real linker: the version
# script.
set -euo pipefail
stage=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf -- "$work"
mkdir -p -- "$work"
trap 'rm -rf -- "$work"' EXIT
real_cxx=$(mkoctfile -p CXX)
cat >"$work/macos-like" <<SH
#!/usr/bin/env bash
# Refuses --version-script; takes -exported_symbols_list FILE of _names.
args=()
for a in "\$@"; do
  case \$a in
    *--version-script*) echo "ld: unknown option: --version-script" >&2; exit 1 ;;
    -Wl,-exported_symbols_list,*)
      list=\${a#-Wl,-exported_symbols_list,}
      map=\$(mktemp)
      { echo "{ global:"; sed 's/^_\\(.*\\)\$/  \\1;/' "\$list"; echo "local: *; };"; } >"\$map"
      args+=("-Wl,--version-script=\$map") ;;
    *) args+=("\$a") ;;
  esac
done
exec $real_cxx "\${args[@]}"
SH
cat >"$work/neither" <<SH
#!/usr/bin/env bash
# Refuses both forms of an exports list.
for a in "\$@"; do
  case \$a in *--version-script*|*-exported_symbols_list*) echo "ld: unknown option" >&2; exit 1 ;; esac
done
exec $real_cxx "\$@"
SH
chmod 0755 "$work/macos-like" "$work/neither"
for driver in real macos-like neither; do
  rm -rf -- "$work/src"
  cp -r -- "$stage" "$work/src"
  cxx=$real_cxx
  [ "$driver" = real ] || cxx="$work/$driver"
  CXX=$cxx make -C "$work/src" -j"$(nproc)" zonhit.mex >"$work/$driver.log" 2>&1 || { cat "$work/$driver.log"; fail "$driver: the build failed"; }
  form=$(head -n 1 "$work/src/exports/link")
  case $driver in
    real) want=version-script ;;
    macos-like) want=symbols-list ;;
    neither) want=none ;;
  esac
  [ "$form" = "$want" ] || fail "$driver: the Makefile took '$form', not '$want'"
  exports=$(nm -D --defined-only "$work/src/zonhit.mex" | awk '{ print $NF }' | sort | tr '\n' ' ')
  allowed=$(printf '%s\n' mexFunction in_polygon $(tr -d ';' <"$work/src/exports/required") | sort | tr '\n' ' ')
  [ "$exports" = "$allowed" ] || fail "$driver ($form): zonhit.mex exports '$exports', not '$allowed'"
  echo "ok    $driver linker: the Makefile took '$form'; zonhit.mex exports $exports"
done
