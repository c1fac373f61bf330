# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
#
# Planted code, for the tests of what a task runs (cluster.sh, job_script.sh);
# sourced, with bash:
#
#   plant_functions MARKS DIR...   a zon_chunk.m and a fullfile.m in each DIR,
#                                  each of which, if it ever runs, leaves
#                                  MARKS/RAN-<its name> and fails
plant_functions() {
  local marks=$1 where f
  shift
  for where in "$@"; do
    for f in zon_chunk fullfile; do
      printf 'function varargout = %s (varargin)\n  fclose (fopen ("%s/RAN-%s", "w"));\n  error ("planted %s ran");\nend\n' \
        "$f" "$marks" "$f" "$f" >"$where/$f.m"
    done
  done
}
