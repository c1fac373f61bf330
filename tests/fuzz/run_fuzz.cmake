# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DFUZZER=<target> -DCORPUS=<working folder> -DSEEDS=<committed seeds>
#       -DARTIFACTS=<prefix> -P run_fuzz.cmake
# One bounded fuzzing run that starts from the committed seeds alone: the
# working corpus, where libFuzzer puts the inputs it finds, is made anew, so
# that no run feeds the next and a run can be repeated from the seeds and its
# -seed. A crashing input is kept under ARTIFACTS.
file(REMOVE_RECURSE "${CORPUS}")
get_filename_component(artifacts_dir "${ARTIFACTS}" DIRECTORY)
file(MAKE_DIRECTORY "${CORPUS}" "${artifacts_dir}")
execute_process(
  COMMAND "${FUZZER}" "${CORPUS}" "${SEEDS}" -max_total_time=20 -seed=1 -rss_limit_mb=2048
          -print_final_stats=1 "-artifact_prefix=${ARTIFACTS}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} ended with ${rc}")
endif()
