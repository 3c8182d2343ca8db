# Configures, builds and installs signfound as the README's "Installing" does,
# on a machine without the test tools: GoogleTest and Google Benchmark are
# hidden from find_package, and every step runs with a PATH that holds every
# program of this one but faketime. Then checks that
#   - configuring succeeds and says in one line which tests are left out;
#   - the same configure step with SIGNFOUND_REQUIRE_TEST_TOOLS (the test
#     presets) fails and names the missing tools;
#   - the install goes without the offline page while no web build has made
#     it, and puts the web build's page beside the guide once it has;
#   - the installed program tells its version and writes the report of the
#     installed example deck: byte for byte with the clock fixed when this
#     machine has faketime, otherwise with the date and time masked.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX_COMPILER=... -DVERSION=...
#         [-DFAKETIME=...] -P install_without_test_tools.cmake
#
# WORK_DIR is removed when every check passes and kept otherwise.

cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR WORK_DIR CXX_COMPILER VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_without_test_tools.cmake: ${var} is not set")
  endif()
endforeach()

set(path ${WORK_DIR}/path)
set(build ${WORK_DIR}/build)
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${path} ${WORK_DIR}/run)

# The folder of links that stands for PATH: the first program of each name, as
# the shell would find it, except faketime.
execute_process(
  COMMAND sh -c [=[
    farm=$1
    IFS=:
    for dir in $PATH; do
      [ -d "$dir" ] || continue
      for entry in "$dir"/*; do
        name=${entry##*/}
        [ "$name" = faketime ] && continue
        [ -e "$farm/$name" ] || [ -L "$farm/$name" ] || ln -s "$entry" "$farm/$name" || exit 1
      done
    done]=] sh ${path}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR EXISTS ${path}/faketime OR NOT EXISTS ${path}/sh)
  message(FATAL_ERROR "could not lay out a PATH without faketime in ${path}")
endif()
set(without_tools ${CMAKE_COMMAND} -E env PATH=${path})
# Google Benchmark is looked for only by the opt-in benchmarks; it is hidden all
# the same, so the warning that nothing asked for it is off.
set(hidden_packages --no-warn-unused-cli -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

# Runs one step of the installation; stops the test when it fails.
function(step name)
  execute_process(COMMAND ${without_tools} ${ARGN}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} failed without the test tools (${status}):\n${out}\n${err}")
  endif()
  set(step_output "${out}${err}" PARENT_SCOPE)
endfunction()

# The web build that would make the page is a folder of this test's own, so
# that a page made in the checkout's build/web does not reach this install.
step(configure ${CMAKE_COMMAND} --preset release -B ${build} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} ${hidden_packages}
     -DSIGNFOUND_PAGE_BUILD=${WORK_DIR}/web)
string(REGEX MATCHALL "Tests left out" said "${step_output}")
string(REGEX MATCH "[^\n]*Tests left out[^\n]*" left_out "${step_output}")
list(LENGTH said lines)
if(NOT lines EQUAL 1 OR NOT left_out MATCHES "GoogleTest" OR NOT left_out MATCHES "faketime")
  message(FATAL_ERROR "configuring should say in one line that the GoogleTest suites and the "
                      "faketime tests are left out; it said:\n${step_output}")
endif()
if(step_output MATCHES "CMake (Warning|Error)")
  message(FATAL_ERROR "configuring without the test tools warned:\n${step_output}")
endif()
message(STATUS "configure: ${left_out}")

# The test presets' setting turns the same absence into a failure.
execute_process(
  COMMAND ${without_tools} ${CMAKE_COMMAND} --preset release -B ${WORK_DIR}/required
          -DCMAKE_CXX_COMPILER=${CXX_COMPILER} ${hidden_packages} -DSIGNFOUND_REQUIRE_TEST_TOOLS=ON
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err MATCHES "GoogleTest" OR NOT err MATCHES "faketime")
  message(FATAL_ERROR "with SIGNFOUND_REQUIRE_TEST_TOOLS=ON configuring must fail and name "
                      "GoogleTest and faketime (status ${status}):\n${out}\n${err}")
endif()

step(build ${CMAKE_COMMAND} --build ${build} -j2)
step(install ${CMAKE_COMMAND} --install ${build} --prefix ${prefix})

set(examples ${prefix}/share/doc/signfound/examples)
foreach(file bin/signfound bin/signfound-check bin/signfound-deck share/man/man1/signfound.1.gz
             share/man/man1/signfound-check.1.gz share/man/man1/signfound-deck.1.gz share/doc/signfound/examples/route-9.csv
             share/doc/signfound/user-guide.md share/doc/signfound/sign-foundation.svg
             share/doc/signfound/examples/highway-signs.dat share/doc/signfound/examples/mistakes.check)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${prefix}/${file}")
  endif()
endforeach()

# Without a web build the install goes without the page; once the web build
# has made it, an install puts it beside the guide as it is.
set(page ${prefix}/share/doc/signfound/signfound.html)
if(EXISTS ${page})
  message(FATAL_ERROR "installed a page that no web build made: ${page}")
endif()
file(WRITE ${WORK_DIR}/web/signfound.html "<!DOCTYPE html>\n<title>the web build's page</title>\n")
step(install ${CMAKE_COMMAND} --install ${build} --prefix ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/web/signfound.html ${page} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "the install did not put the web build's page at ${page}")
endif()

execute_process(COMMAND ${prefix}/bin/signfound --version
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "signfound ${VERSION}\n")
  message(FATAL_ERROR "the installed signfound --version gave status ${status}:\n${out}${err}")
endif()

# The installed program on the installed example deck, answered as a script
# answers it (the Y is read only when the report exists).
file(WRITE ${WORK_DIR}/run/answers "${examples}/highway-signs.dat\nhighway-signs.rpt\nY\n")
set(run_program ${prefix}/bin/signfound)
if(FAKETIME)
  set(run_program ${CMAKE_COMMAND} -E env TZ=UTC ${FAKETIME} -f "2008-03-14 09:41:27" ${run_program})
endif()
execute_process(COMMAND ${run_program}
  WORKING_DIRECTORY ${WORK_DIR}/run
  INPUT_FILE ${WORK_DIR}/run/answers
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the installed signfound ended with status ${status}:\n${out}\n${err}")
endif()
file(READ ${WORK_DIR}/run/highway-signs.rpt written)
file(READ ${examples}/highway-signs.rpt expected)
if(NOT FAKETIME)
  # The run's own date and time stand where the committed stamp stands.
  foreach(text written expected)
    string(REGEX REPLACE "\n[0-9][0-9]-[A-Z][A-Z][A-Z]-[0-9][0-9] " "\n<date> " ${text} "${${text}}")
    string(REGEX REPLACE "\n[0-9][0-9]:[0-9][0-9]:[0-9][0-9] " "\n<time> " ${text} "${${text}}")
  endforeach()
endif()
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "the installed signfound's report differs from the installed highway-signs.rpt; "
                      "it is kept in ${WORK_DIR}/run/highway-signs.rpt")
endif()

# The installed checker says of the installed mistakes deck what is shipped
# beside it.
execute_process(COMMAND ${prefix}/bin/signfound-check mistakes.dat
  WORKING_DIRECTORY ${examples}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
file(READ ${examples}/mistakes.check expected)
if(NOT status EQUAL 2 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "the installed signfound-check gave status ${status}:\n${out}${err}")
endif()

# The installed deck writer makes of the installed table the installed deck.
execute_process(COMMAND ${prefix}/bin/signfound-deck route-9.csv
  WORKING_DIRECTORY ${examples}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
file(READ ${examples}/route-9-table.dat expected)
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "the installed signfound-deck gave status ${status}:\n${out}${err}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
