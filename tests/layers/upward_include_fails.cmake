# Builds the layer probes of tests/layers/CMakeLists.txt: each layer's probe
# that includes a header of every layer it may include must build, and each
# probe that includes a header of a higher layer must fail with that header
# not found.
#   cmake -DBUILD_DIR=<build> -DCONFIG=<config> -DMANIFEST=<layers.cmake> -P upward_include_fails.cmake

cmake_minimum_required(VERSION 3.25)
include(${MANIFEST})

function(build_probe target out_status out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --config ${CONFIG} --target ${target}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_status} ${status} PARENT_SCOPE)
  set(${out_output} "${out}${err}" PARENT_SCOPE)
endfunction()

foreach(target IN LISTS CONTROLS)
  build_probe(${target} status output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${target}, which includes only what its layer may, does not build:\n${output}")
  endif()
endforeach()

set(faults "")
set(count 0)
foreach(entry IN LISTS FORBIDDEN)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 target)
  list(GET entry 1 header)
  build_probe(${target} status output)
  string(REPLACE "." "\\." header_pattern "${header}")
  # g++: "fatal error: deck/x.h: No such file or directory"; clang++: "fatal error: 'deck/x.h' file not found".
  if(status EQUAL 0)
    list(APPEND faults "${target} builds: its layer sees ${header}")
  elseif(NOT output MATCHES "${header_pattern}: No such file or directory|'${header_pattern}' file not found")
    list(APPEND faults "${target} fails, but not for want of ${header}:\n${output}")
  endif()
  math(EXPR count "${count} + 1")
endforeach()

if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "a layer sees a higher layer's header:\n  ${faults}")
endif()
list(LENGTH CONTROLS layers)
message(STATUS "${layers} layers build what they may include, and ${count} includes of a higher layer fail")
