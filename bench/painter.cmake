add_client_bench(painter_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PainterBench.cpp LIBS engine_gfx)
