# Every `#include "folder/..."` in src/<layer>/ names a layer that the layer
# may include (its own or one below it), and no include climbs out with "..".
#   cmake -DSOURCE_DIR=<src> -DMANIFEST=<layers.cmake> -P scan_includes.cmake

cmake_minimum_required(VERSION 3.25)
include(${MANIFEST})

set(faults "")
set(count 0)
foreach(layer IN LISTS LAYERS)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${layer}/*.h ${SOURCE_DIR}/src/${layer}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
      math(EXPR count "${count} + 1")
      if(name MATCHES "(^|/)\\.\\.(/|$)")
        list(APPEND faults "${file}: ${name} climbs out of the layer's folder")
      elseif(name MATCHES "^([^/]+)/" AND NOT CMAKE_MATCH_1 IN_LIST SEES_${layer})
        list(APPEND faults "${file}: ${name} is above the ${layer} layer, which may include ${SEES_${layer}}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "no include found under ${SOURCE_DIR}/src")
endif()
if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "includes that break the layering:\n  ${faults}")
endif()
message(STATUS "${count} includes in src/ each name the own layer or one below it")
