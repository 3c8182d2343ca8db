# Run by CPack on the staged package tree before it is packed: moves the debug
# data of each program into usr/lib/debug/.build-id/NN/REST.debug and strips
# the program, as Debian packages do, and adds the package's lintian
# overrides. libbacktrace, and so the error report's
# stack trace, and gdb find the file there by the program's build ID.

set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${stage}/bin")
  message(FATAL_ERROR "split_debug: no bin folder in the staged tree ${stage}")
endif()

# Runs a tool and stops packing when it fails.
function(split_debug_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "split_debug: `${ARGN}` failed (${status}): ${out}${err}")
  endif()
endfunction()

foreach(name IN LISTS CPACK_SIGNFOUND_PROGRAMS)
  set(program "${stage}/bin/${name}")
  execute_process(COMMAND "${CPACK_SIGNFOUND_READELF}" -n "${program}"
                  OUTPUT_VARIABLE notes RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "split_debug: ${program} has no build ID to name its debug file by")
  endif()
  set(debug_dir "${stage}/lib/debug/.build-id/${CMAKE_MATCH_1}")
  set(debug_file "${debug_dir}/${CMAKE_MATCH_2}.debug")
  file(MAKE_DIRECTORY "${debug_dir}")
  split_debug_run("${CPACK_SIGNFOUND_OBJCOPY}" --only-keep-debug --compress-debug-sections "${program}" "${debug_file}")
  file(CHMOD "${debug_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  split_debug_run("${CPACK_SIGNFOUND_STRIP}" --remove-section=.comment --remove-section=.note "${program}")
  # gdb also looks for the file by this link when it has no build ID to go by.
  split_debug_run("${CPACK_SIGNFOUND_OBJCOPY}" "--add-gnu-debuglink=${debug_file}" "${program}")
endforeach()

# Debian keeps debug files in packages of their own; the overrides say why
# these stay with the programs.
file(MAKE_DIRECTORY "${stage}/share/lintian/overrides")
file(COPY_FILE "${CPACK_SIGNFOUND_LINTIAN_OVERRIDES}" "${stage}/share/lintian/overrides/signfound" ONLY_IF_DIFFERENT)
