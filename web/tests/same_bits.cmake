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
  foreach(part IN LISTS parts)
    string(REPLACE "|" ";" part "${part}")
    list(GET part 0 name)
    list(GET part 1 pattern)
    add_test(NAME web_same_bits_${name}
      COMMAND ${SIGNFOUND_NODE} --test --test-name-pattern=${pattern} ${PROJECT_SOURCE_DIR}/web/tests/same_bits.test.mjs)
    set_tests_properties(web_same_bits_${name} PROPERTIES
      ENVIRONMENT "SIGNFOUND_WEB_BUILD=${web};SIGNFOUND_NATIVE_BUILD=${native};SIGNFOUND_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      COST 1000 TIMEOUT 900)
  endforeach()
endfunction()
