add_client_bench(bench_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/RulesBench.cpp LIBS rules)
