add_client_bench(window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowFrameLoopBench.cpp LIBS engine_gui platform_link)
