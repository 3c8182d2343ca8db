# Deck and console records, fixed fields, the number grammar, card reads.
signfound_test_suite(reading_tests
  ${CMAKE_CURRENT_LIST_DIR}/deck_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_conversion_reference_test.cpp
)
