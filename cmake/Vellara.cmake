# Helpers shared by every folder.

set(VELLARA_WARNINGS -Wall -Wextra)
# GCC 12 reports -Wrestrict on std::string copies and assignments once they are inlined at -O2
# (a known false positive of that release); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VELLARA_WARNINGS -Wno-restrict)
endif()

# vellara_library(<name> SOURCES ... [DEPS ...])
# Defines the library target vellara_<name>; include paths are relative to src/.
function(vellara_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(vellara_${name} STATIC ${ARG_SOURCES})
  target_include_directories(vellara_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(vellara_${name} PRIVATE ${VELLARA_WARNINGS})
  target_link_libraries(vellara_${name} PUBLIC ${ARG_DEPS})
endfunction()

# vellara_test(<name> SOURCES ... [DEPS ...])
# One GoogleTest executable test_<name>, registered with CTest, using the shared test main.
function(vellara_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_compile_options(test_${name} PRIVATE ${VELLARA_WARNINGS})
  target_link_libraries(test_${name} PRIVATE vellara_test_support ${ARG_DEPS} GTest::gtest)
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()

# vellara_bench(<name> SOURCES ... [DEPS ...])
function(vellara_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_compile_options(bench_${name} PRIVATE ${VELLARA_WARNINGS})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
