# Shared settings for the project's own targets. Third-party headers are
# included as SYSTEM so that only our code is held to -Werror.

set(CLIENT_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)

# Every string literal of the program is GBK text, as the data files are.
function(client_target_options target)
  target_compile_options(${target} PRIVATE ${CLIENT_WARNINGS} -fexec-charset=GBK)
endfunction()

# add_client_library(<name> <sources>...): one library per folder; the folder's
# parent directory is the include root, so headers are included as
# "rules/CardRules.h", "engine/core/Log.h" and so on.
function(add_client_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  client_target_options(${name})
endfunction()

# add_client_test(<name> SOURCES <files>... LIBS <targets>...): one GoogleTest
# program, registered with CTest as one test.
function(add_client_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  client_target_options(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# add_client_bench(<name> SOURCES <files>... LIBS <targets>...): a Google
# Benchmark program; built by default, run by hand.
function(add_client_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  client_target_options(${name})
endfunction()
