signfound_test_suite(driver_tests ${CMAKE_CURRENT_LIST_DIR}/deck_driver_test.cpp)

# Whole runs of the program over decks, through the shared program runner.
signfound_test_suite(deck_program_tests ${CMAKE_CURRENT_LIST_DIR}/deck_program_test.cpp NEEDS faketime time)
target_link_libraries(deck_program_tests PRIVATE program_runner)
target_compile_definitions(deck_program_tests PRIVATE SIGNFOUND_GNU_TIME="${SIGNFOUND_TOOL_time}")
