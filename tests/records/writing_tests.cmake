signfound_test_suite(writing_tests
  ${CMAKE_CURRENT_LIST_DIR}/fixed_field_writer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_layout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_writer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_layouts_test.cpp
)
