# The changelog is one that dpkg-parsechangelog reads, for the package
# signfound, and its newest entry is the project's version.
#   cmake -DPARSER=dpkg-parsechangelog -DCHANGELOG=<file> -DVERSION=<x.y.z> -P changelog_version.cmake

foreach(field Source Version Distribution Maintainer Date)
  execute_process(COMMAND ${PARSER} -l ${CHANGELOG} -S ${field}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR err OR value STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}: no ${field} that dpkg-parsechangelog accepts: ${err}")
  endif()
  set(changelog_${field} "${value}")
endforeach()
if(NOT changelog_Source STREQUAL "signfound")
  message(FATAL_ERROR "${CHANGELOG}: the newest entry is of '${changelog_Source}', not signfound")
endif()
if(NOT changelog_Version STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}: the newest entry is version ${changelog_Version}, the project "
                      "is ${VERSION}: add an entry for ${VERSION} or set the project's version")
endif()
message(STATUS "changelog: signfound ${changelog_Version}, as the project")
