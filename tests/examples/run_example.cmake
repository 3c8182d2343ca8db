# Runs signfound on one example deck, answering the dialogue from a file,
# with the clock fixed at 14 March 2008, 09:41:27 UTC, and checks the run:
# the report equals EXPECTED byte for byte, the exit status is STATUS, and
# standard error is empty (MESSAGE empty) or begins with the line MESSAGE,
# in which <deck> stands for the deck's absolute path.
#
#   cmake -DPROGRAM=... -DFAKETIME=... -DDECK=... -DEXPECTED=... -DSTATUS=...
#         -DMESSAGE=... -DWORK_DIR=... [-DUPDATE=ON] -P run_example.cmake
#
# With UPDATE=ON the report is copied to EXPECTED instead of compared.

cmake_minimum_required(VERSION 3.25)

foreach(var PROGRAM FAKETIME DECK EXPECTED WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_example.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED STATUS)
  set(STATUS 0)
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/answers "${DECK}\nreport.rpt\n")

# libfaketime is preloaded; a sanitizer runtime must then not insist on
# coming first in the link order.
set(asan_options "verify_asan_link_order=0")
if(DEFINED ENV{ASAN_OPTIONS} AND NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
  set(asan_options "$ENV{ASAN_OPTIONS}:${asan_options}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ASAN_OPTIONS=${asan_options}
          ${FAKETIME} -f "2008-03-14 09:41:27" ${PROGRAM}
  WORKING_DIRECTORY ${WORK_DIR}
  INPUT_FILE ${WORK_DIR}/answers
  OUTPUT_FILE ${WORK_DIR}/console.txt
  ERROR_FILE ${WORK_DIR}/errors.txt
  RESULT_VARIABLE status
  TIMEOUT 100)

file(READ ${WORK_DIR}/errors.txt errors)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "${DECK}: exit status ${status}, expected ${STATUS}\nstandard error:\n${errors}")
endif()

if(MESSAGE STREQUAL "")
  if(NOT errors STREQUAL "")
    message(FATAL_ERROR "${DECK}: unexpected output on standard error:\n${errors}")
  endif()
else()
  string(REPLACE "<deck>" "${DECK}" expected_line "${MESSAGE}")
  string(FIND "${errors}" "\n" end)
  if(end LESS 0)
    set(first_line "${errors}")
  else()
    string(SUBSTRING "${errors}" 0 ${end} first_line)
  endif()
  if(NOT first_line STREQUAL expected_line)
    message(FATAL_ERROR "${DECK}: standard error begins\n  ${first_line}\nexpected\n  ${expected_line}")
  endif()
endif()

if(NOT EXISTS ${WORK_DIR}/report.rpt)
  message(FATAL_ERROR "${DECK}: no report was written")
endif()

if(UPDATE)
  file(COPY_FILE ${WORK_DIR}/report.rpt ${EXPECTED})
  message(STATUS "wrote ${EXPECTED}")
  return()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/report.rpt ${EXPECTED}
                RESULT_VARIABLE differs)
if(differs)
  file(READ ${WORK_DIR}/report.rpt written)
  string(REPLACE "\r" "" written "${written}")
  message(FATAL_ERROR "${DECK}: the report differs from ${EXPECTED}; "
                      "it is kept in ${WORK_DIR}/report.rpt:\n${written}")
endif()
