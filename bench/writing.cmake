signfound_benchmark(writing_bench ${CMAKE_CURRENT_LIST_DIR}/writing_bench.cpp)
