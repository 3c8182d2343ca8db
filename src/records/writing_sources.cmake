target_sources(signfound_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fixed_field_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_layouts.cpp
)
