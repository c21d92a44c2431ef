add_client_bench(bench_wire SOURCES ${CMAKE_CURRENT_LIST_DIR}/WireBench.cpp LIBS framework_net)
