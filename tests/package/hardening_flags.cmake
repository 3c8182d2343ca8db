# Every compile of the programs' sources carries the hardening flags that
# Debian's dpkg-buildflags gives a hardened build (hardening=+all), and the
# stack-clash and control-flow protection that newer releases of it add; the
# linker flags it gives are the ones the programs are read for (RELRO and
# immediate binding). Fails when Debian's list grows past the build's.
#   cmake -DBUILDFLAGS=dpkg-buildflags -DCOMPILE_COMMANDS=<json> -DSOURCE_DIR=<src>
#         -DOPTIMISED=0|1 -P hardening_flags.cmake

cmake_minimum_required(VERSION 3.25)

function(debian_flags variable out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${BUILDFLAGS} --get ${variable}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out_var} ${flags} PARENT_SCOPE)
endfunction()

debian_flags(CPPFLAGS cppflags)
debian_flags(CXXFLAGS cxxflags)
debian_flags(LDFLAGS ldflags)

# Debugging, optimisation and path mapping are the build type's choice, not
# protections.
set(required -fstack-clash-protection -fcf-protection)
foreach(flag IN LISTS cppflags cxxflags)
  if(flag MATCHES "^-g|^-O|^-f(file|debug|macro)-prefix-map=")
    continue()
  endif()
  if(flag MATCHES "^-D_FORTIFY_SOURCE=" AND NOT OPTIMISED)
    continue()
  endif()
  list(APPEND required ${flag})
endforeach()
list(REMOVE_DUPLICATES required)

foreach(flag IN LISTS ldflags)
  if(NOT flag MATCHES "^-Wl,-z,(relro|now)$")
    message(FATAL_ERROR "dpkg-buildflags gives the linker flag ${flag}, which the build does not use "
                        "and tools/check-hardening does not read")
  endif()
endforeach()

file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(checked 0)
set(faults "")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  if(NOT file MATCHES "^${SOURCE_DIR}/src/")
    continue()
  endif()
  string(JSON command GET "${commands}" ${i} command)
  separate_arguments(arguments UNIX_COMMAND "${command}")
  foreach(flag IN LISTS required)
    if(NOT flag IN_LIST arguments)
      list(APPEND faults "${file} without ${flag}")
    endif()
  endforeach()
  math(EXPR checked "${checked} + 1")
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "${COMPILE_COMMANDS} holds no compile of ${SOURCE_DIR}/src")
endif()
if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "compiled without the hardening flags:\n  ${faults}")
endif()
list(JOIN required " " required)
message(STATUS "${checked} sources compiled with ${required}")
