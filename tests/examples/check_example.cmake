# Runs signfound-check on one example deck from the examples folder and checks
# that it prints EXPECTED byte for byte and ends with STATUS.
#
#   cmake -DPROGRAM=... -DDECK=... -DEXPECTED=... -DSTATUS=... -DWORK_DIR=...
#         -P check_example.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND ${PROGRAM} ${DECK}
  WORKING_DIRECTORY ${WORK_DIR}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "${DECK}: exit status ${status}, expected ${STATUS}\n${errors}")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "${DECK}: unexpected output on standard error:\n${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "${DECK}: the diagnostics differ from ${EXPECTED}:\n${output}")
endif()
