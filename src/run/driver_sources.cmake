target_sources(signfound_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/deck_driver.cpp)
