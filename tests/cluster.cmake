# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# zon on a real Slurm cluster started by each test on this machine
# (cluster/cluster.sh): job arrays of the shipped job script, the joined
# results against one local call, and the faults: a node killed (with and
# without requeue), a node whose munge key differs, a chunk of bad input;
# and a hostile setting: a small MaxArraySize, code planted where tasks
# start, a join while tasks run.
# One cluster at a time (each takes up to 45 s here). They need root; run by
# another user they are skipped, saying why.
foreach(scenario IN ITEMS jobs node-requeue node-lost bad-key hostile bad-chunk)
  add_test(NAME cluster.${scenario}
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/cluster/cluster.sh" ${scenario} "${CMAKE_BINARY_DIR}" "${PROJECT_SOURCE_DIR}")
  set_tests_properties(cluster.${scenario} PROPERTIES
    RESOURCE_LOCK zon_cluster SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS cluster)
endforeach()

# A job folder on a small tmpfs that fills, during the split and during the
# results (in a mount namespace of its own; no cluster needed).
add_test(NAME cluster.full-disk
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/cluster/full_disk.sh" "${CMAKE_BINARY_DIR}" "${PROJECT_SOURCE_DIR}"
          "${CMAKE_BINARY_DIR}/full-disk")
set_tests_properties(cluster.full-disk PROPERTIES TIMEOUT 300 LABELS cluster)

# The job script runs zon alone, whatever the folders it meets hold (run as
# Slurm runs it, without a cluster).
add_test(NAME cluster.job-script
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/cluster/job_script.sh" "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/job-script")
set_tests_properties(cluster.job-script PROPERTIES TIMEOUT 300 LABELS cluster)
