add_client_bench(text_buffer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextBufferBench.cpp LIBS engine_gui)
