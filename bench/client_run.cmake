add_client_bench(client_run_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientRunBench.cpp
  LIBS platform_dataservice platform_files platform_window)
# It runs from the client's data folder, where the client finds its data.
set_target_properties(client_run_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CLIENT_DATA_DIR})
target_compile_definitions(client_run_bench PRIVATE
  TABLE_SERVER_PATH="$<TARGET_FILE:table-server>" CLIENT_PATH="$<TARGET_FILE:client>")
add_dependencies(client_run_bench client_data table-server client)
