#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# readme_check.sh SOURCE BUILD
# The README's two commands are what the project runs: its test command is
# the one .ci/run runs, its "Try it" command installs the Octave-only set and
# builds the Octave-only preset, and that command's Octave part, run on
# BUILD's modules, prints the areas the README shows after it. (The roots'
# cmake_check.sh builds that preset from a clone on other Octaves.) And the
# texts a person reads that list the functions by hand name every module of
# modules.mk: the README's tables of functions and of calls, its table of
# errors (the frame's own texts, for every module that takes a polygon set;
# those of the set alone where its elements' texts are numbered),
# and the package's DESCRIPTION (made from the list and the helps' summaries).
set -euo pipefail
source=$1 build=$2
readme="$source/README.md"
reference="$source/doc/reference.md"  # the tables of calls and of errors
fail() { echo "FAIL: $*" >&2; exit 1; }

try=$(grep -m 1 '^    bash scripts/install-deps.sh --octave-only ' "$readme" | sed 's/^    //') ||
  fail "the README has no Try it command on the Octave-only path"
full=$(grep -m 1 '^    bash scripts/install-deps.sh && ' "$readme" | sed 's/^    //') ||
  fail "the README has no test command"
ci=$(grep -m 1 '^cmake --preset full' "$source/.ci/run")
[ "$full" = "bash scripts/install-deps.sh && $ci" ] ||
  fail "the README's test command is not .ci/run's:\n  $full\n  bash scripts/install-deps.sh && $ci"
case "$try" in
  'bash scripts/install-deps.sh --octave-only && cmake --preset octave && cmake --build --preset octave -j"$(nproc)" && octave-cli '*) ;;
  *) fail "the Try it command does not build the Octave-only preset: $try" ;;
esac

# Its Octave part, on this build's modules, from a folder where
# addpath('build') finds them.
octave_part=${try#*&& octave-cli }
here=$(mktemp -d)
trap 'rm -rf -- "$here"' EXIT
ln -s "$build" "$here/build"
printed=$(cd "$here" && eval "octave-cli $octave_part" 2>/dev/null)
shown=$(awk '/^    areas =$/ { on = 1 } on && /^$/ && seen { exit } on { print; if ($0 ~ /[0-9]/) seen = 1 }' "$readme")
[ -n "$shown" ] || fail "the README shows no areas after its Try it command"
normal() { sed 's/^ *//; s/ *$//' | grep -v '^$'; }
[ "$(normal <<<"$printed" | grep -A 100 '^areas =$')" = "$(normal <<<"$shown")" ] ||
  fail "the Try it command printed\n$printed\nwhere the README shows\n$shown"
echo "the README's commands: the test command is .ci/run's; Try it prints the areas it shows"

modules=$(sed -n 's/^MODULES := //p' "$source/modules.mk")
frame_texts=("argument must be a cell array." "no input polygons pa." "polygons must be real double matrices."
  "polygons must have at least 2 columns." "polygons must have fewer than 2^30 vertices."
  "polygon sets must have fewer than 2^31 polygons.")
for m in $modules; do
  grep -q "^| \`$m(" "$readme" || fail "the README's table of functions lacks $m"
  grep -q "^| \`[a-z]* = $m(" "$reference" || fail "doc/reference.md's table of calls lacks $m"
  grep -q "^ $m: " "$build/package/DESCRIPTION" || fail "the package's DESCRIPTION does not name $m"
  kind=$(sed -n "s/^${m}_KIND := //p" "$source/modules.mk")
  texts=("${frame_texts[@]}")
  case $kind in
    points) continue ;;
    regions) texts=("${frame_texts[0]}" "${frame_texts[1]}" "${frame_texts[5]}") ;;  # its elements' are numbered
  esac
  for text in "${texts[@]}"; do
    row=$(grep -F "| \`$text\` |" "$reference") || fail "doc/reference.md's table of errors lacks \"$text\""
    [[ $row == *"$m"* ]] || fail "doc/reference.md's table of errors does not name $m for \"$text\""
  done
done
echo "the README's tables and the package's DESCRIPTION name every module: $modules"

# Every row of the README's table of errors names the modules that raise
# its texts: at least every module whose case tables expect one of them (a
# "polygon sets" row stands for each module of a polygon-set kind), and no
# name that is not a module. Numbered texts ("polygon 3 ...") match any
# number.
set_kinds=" cells rows row "
set_modules=""
for m in $modules; do
  kind=$(sed -n "s/^${m}_KIND := //p" "$source/modules.mk")
  [[ $set_kinds == *" $kind "* ]] && set_modules="$set_modules $m"
done
# Each expected error of the case tables as "MODULE<TAB>TEXT", the text
# without its module's name, numbers as N.
raised=$(cat "$source"/tests/cases/*.cases $(for m in $modules; do echo "$source/$m/"*.cases; done) |
  awk -F' [|] ' -v sets="$set_modules" '!/^#/ && NF > 2 && $NF ~ /^! / {
      text = substr($NF, 3); sub(/^[a-z]+ :  /, "", text); gsub(/[0-9]+/, "N", text)
      if ($1 == "polygon sets") { n = split(sets, s, " "); for (i = 1; i <= n; i++) print s[i] "\t" text }
      else print $1 "\t" text }' | sort -u)
rows=0
while IFS= read -r row; do
  texts=$(sed -n 's/^| \(`[^|]*`\) | .*/\1/p' <<<"$row" | grep -o '`[^`]*`' | tr -d '`' | sed 's/[0-9][0-9]*/N/g')
  named=" $(awk -F' [|] ' '{ print $2 }' <<<"$row" | tr -d ',') "
  for name in $named; do
    [[ " $modules " == *" $name "* ]] || fail "the README's table of errors names '$name', which is no module: $row"
  done
  while IFS= read -r text; do
    [ -n "$text" ] || continue
    for m in $(awk -F'\t' -v t="$text" '$2 == t { print $1 }' <<<"$raised"); do
      [[ $named == *" $m "* ]] || fail "the README's table of errors does not name $m, whose cases raise \"$text\": $row"
    done
  done <<<"$texts"
  rows=$((rows + 1))
done < <(grep -E '^\| `[^`]+`.* \| (zon[a-z]+)(, zon[a-z]+)* \| ' "$reference")
[ "$rows" -ge 20 ] || fail "found only $rows rows of doc/reference.md's table of errors"
echo "every one of the $rows rows of doc/reference.md's table of errors names the modules whose cases raise its texts"

# The rule of polygons of several rings is told once, in the same words, in
# the README, doc/reference.md and the help of every module.
rule_of() {  # the paragraph that starts with the rule, as one line
  awk 'on && (/^ *$/ || /^- /) { exit }
       /Polygons of several rings/ { on = 1; sub(/^.*Polygons of several rings/, "Polygons of several rings") }
       on { sub(/^ */, ""); printf "%s ", $0 }' "$1" | sed 's/ *$//'
}
rule=$(rule_of "$readme")
[ -n "$rule" ] || fail "the README does not state the rule of polygons of several rings"
for file in "$reference" $(for m in $modules; do echo "$source/$m/$m.help"; done); do
  [ "$(rule_of "$file")" = "$rule" ] || fail "${file#"$source"/} does not state the README's rule of several rings:\n  $(rule_of "$file")\n  $rule"
done
echo "the rule of several rings reads the same in the README, doc/reference.md and every module's help"
