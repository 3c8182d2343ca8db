signfound_benchmark(reading_bench ${CMAKE_CURRENT_LIST_DIR}/reading_bench.cpp)
