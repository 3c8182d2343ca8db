signfound_test_suite(driver_tests ${CMAKE_CURRENT_LIST_DIR}/deck_driver_test.cpp)
