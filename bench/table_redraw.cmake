add_client_bench(table_redraw_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TableRedrawBench.cpp
  LIBS game platform_dataservice)
# The whole client runs in it, from the client's data folder.
set_target_properties(table_redraw_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CLIENT_DATA_DIR})
target_compile_definitions(table_redraw_bench PRIVATE
  TABLE_SERVER_PATH="$<TARGET_FILE:table-server>" CLIENT_PATH="$<TARGET_FILE:client>")
add_dependencies(table_redraw_bench client_data table-server)
