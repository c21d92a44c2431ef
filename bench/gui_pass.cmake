add_client_bench(gui_pass_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/GuiPassBench.cpp LIBS engine_gui)
