# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The same bits on every x86-64 CPU: every module's output on a generated set
# of polygons and points is written on this CPU (the reference, which the
# package and the Debian roots compare with too) and computed again on
# emulated older CPUs (qemu-user), where the modules' own dispatch chooses the
# baseline paths (Westmere: no AVX, no FMA) or the AVX2 and FMA paths
# (Haswell: no AVX-512), and must have the same bits; the Octave cases and the
# kernel tests run there too. An instruction the CPU lacks would end the run.
zon_octave_test(cpu.native.reference EVAL "cpu_outputs('write', '${ZON_CPU_REFERENCE}')"
  FIXTURES_SETUP cpu_reference)

find_program(ZON_QEMU qemu-x86_64)
if(NOT ZON_QEMU)
  message(WARNING "The modules are not tested on older CPUs: qemu-user is missing. "
                  "Install it with: apt-get install qemu-user")
  return()
endif()
foreach(model Westmere Haswell)
  set(on_model ${ZON_QEMU} -cpu ${model})
  zon_octave_test(cpu.${model}.same_bits PREFIX ${on_model} EVAL "cpu_outputs('compare', '${ZON_CPU_REFERENCE}')"
    FIXTURES_REQUIRED cpu_reference)
  zon_octave_test(cpu.${model}.octave.cases PREFIX ${on_model} EVAL "${ZON_ALL_OCTAVE_CASES_CALL}")
  add_test(NAME cpu.${model}.kernels COMMAND ${on_model} $<TARGET_FILE:kernel_tests>)
  set_tests_properties(cpu.${model}.kernels PROPERTIES ENVIRONMENT "${ZON_OCTAVE_LIBRARY_ENV}")
  # The stand-ins are compared with real instructions only: for two NaN
  # operands, qemu's SSE arithmetic returns another NaN than the CPUs do.
  add_test(NAME cpu.${model}.points
    COMMAND ${on_model} $<TARGET_FILE:points_tests> --gtest_filter=-EmulatedIntrinsics.*)
  set_tests_properties(cpu.${model}.points PROPERTIES TIMEOUT 400)  # 1 to 1.5 minutes under qemu
endforeach()
