# Deck and console records, fixed fields, the number grammar, card layouts.
target_sources(signfound_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/deck_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fixed_field_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/card_reads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_calls.cpp
)
