signfound_benchmark(design_bench ${CMAKE_CURRENT_LIST_DIR}/design_bench.cpp)
