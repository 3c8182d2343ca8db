# signfound_same_bits_tests(<web build> <native build>): the comparisons of
# same_bits.test.mjs as CTest tests, for the web build's suite and for the
# native suite when a web build is at hand.
function(signfound_same_bits_tests web native)
  set(parts
    "formats|the checker writes the same bytes in every format"
    "statuses|the checker ends each deck with the same status"
    "reports|the report has the same bytes"
    "tables|signfound-deck writes the same decks"
    "files|an output file is written alike")
  # The faults of the native suites met by both forms (same_bits_faults.test.mjs).
  set(fault_parts
    "fault_input|standard input from a file"
    "fault_output|a deck is never its own output"
    "fault_names|file names are bytes"
    "fault_pipes|named pipes"
    "fault_report|signfound-report refuses"
    "fault_signals|an ending signal"
    "fault_ignored|a signal the parent ignored")
  foreach(part IN LISTS parts fault_parts)
    string(REPLACE "|" ";" part "${part}")
    list(GET part 0 name)
    list(GET part 1 pattern)
    set(file same_bits.test.mjs)
    if(name MATCHES "^fault_")
      set(file same_bits_faults.test.mjs)
    endif()
    add_test(NAME web_same_bits_${name}
      COMMAND ${SIGNFOUND_NODE} --test --test-name-pattern=${pattern} ${PROJECT_SOURCE_DIR}/web/tests/${file})
    set_tests_properties(web_same_bits_${name} PROPERTIES
      ENVIRONMENT "SIGNFOUND_WEB_BUILD=${web};SIGNFOUND_NATIVE_BUILD=${native};SIGNFOUND_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      COST 1000 TIMEOUT 900)
  endforeach()
endfunction()
