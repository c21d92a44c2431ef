add_client_bench(pack_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PackBench.cpp LIBS engine_pack)
