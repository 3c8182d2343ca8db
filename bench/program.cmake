# The floor program that the whole-program benchmark compares signfound with.
add_executable(floor_program ${CMAKE_CURRENT_LIST_DIR}/floor.cpp)
target_link_libraries(floor_program PRIVATE signfound_build_flags)
