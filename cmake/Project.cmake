# Shared settings for the project's own targets. Third-party headers are
# included as SYSTEM so that only our code is held to -Werror.

set(CLIENT_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter -Wformat-security)

# GCC 12 at -O3 reports copies that overlap or run out of bounds inside the
# standard library's own inlined code (std::string, std::copy) on paths no
# caller can reach. They stay visible as warnings there, but do not stop the
# build; every other warning, and these at any other level, remain errors.
set(CLIENT_O3_FALSE_WARNINGS restrict array-bounds stringop-overflow stringop-overread)
string(TOUPPER "${CMAKE_BUILD_TYPE}" client_build_type)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${client_build_type}} " MATCHES " -O3 ")
  foreach(warning IN LISTS CLIENT_O3_FALSE_WARNINGS)
    list(APPEND CLIENT_WARNINGS -Wno-error=${warning})
  endforeach()
endif()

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
  # Message boxes and windows must never wait for a user under ctest.
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT CLIENT_WINDOW_BACKEND=headless)
endfunction()

# add_client_bench(<name> SOURCES <files>... LIBS <targets>...): a Google
# Benchmark program; built by default, run by hand.
function(add_client_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  client_target_options(${name})
endfunction()

# add_client_folder(<name>): the library of the current folder, from every .cpp
# directly in it (backend sub-folders are added by the folder's own list).
# Several engineers add files to one folder, so sources are not listed by hand.
function(add_client_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_client_library(${name} ${sources})
endfunction()

# add_client_tests(LIBS <targets>...): one test program per .cpp in the current
# folder, named <folder target>_<file stem>, e.g. engine_core_LogTest.
function(add_client_tests)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(test IN LISTS tests)
    get_filename_component(stem ${test} NAME_WE)
    add_client_test(${prefix}_${stem} SOURCES ${test} LIBS ${T_LIBS})
  endforeach()
endfunction()
