add_client_bench(chat_view_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChatViewBench.cpp LIBS framework_browser)
