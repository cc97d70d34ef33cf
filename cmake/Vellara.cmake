# Helpers shared by every folder.

set(VELLARA_WARNINGS -Wall -Wextra)
# GCC 12 reports -Wrestrict on std::string copies and assignments once they are inlined at -O2
# (a known false positive of that release); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VELLARA_WARNINGS -Wno-restrict)
endif()

# vellara_library(<name> SOURCES ... [DEPS ...] [WHOLE])
# Defines the library target vellara_<name>; include paths are relative to src/.
#
# WHOLE: the library holds classes created by name (IMPLEMENT_SERIAL, IMPLEMENT_DYNCREATE).
# Nothing references such a class directly, so a plain static link would drop its class record
# and a stored object of it would no longer load. vellara_<name> is then an interface that links
# the archive vellara_<name>_archive whole into every program, test and benchmark using it;
# folder-level target_compile_definitions and the like name the archive.
#
# GROUPED: made and linked like WHOLE, for a library of a link group (vellara_link_group) that
# holds no class created by name itself.
#
# With VELLARA_SHARED_LIBS every library is a shared object instead (the test configuration):
# the code of the libraries is then on disk once instead of once in every test, fuzz target and
# program. A shared object is loaded whole, so WHOLE and GROUPED libraries simply link it; the
# libraries of a link group leave each other's symbols to the program that loads them all.
function(vellara_library name)
  cmake_parse_arguments(ARG "WHOLE;GROUPED" "" "SOURCES;DEPS" ${ARGN})
  set(target vellara_${name})
  set(whole OFF)
  if(ARG_WHOLE OR ARG_GROUPED)
    set(whole ON)
    set(target vellara_${name}_archive)
  endif()
  if(VELLARA_SHARED_LIBS)
    add_library(${target} SHARED ${ARG_SOURCES})
    # Everything a library calls must be in what it names below itself: a call up the layers
    # fails its link here. GCC leaves the sanitizer runtimes to the program; name them here.
    set_property(TARGET ${target} PROPERTY LINK_OPTIONS -Wl,--no-undefined)
    if(VELLARA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_link_libraries(${target} PRIVATE asan ubsan)
    endif()
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${VELLARA_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(whole)
    add_library(vellara_${name} INTERFACE)
    if(VELLARA_SHARED_LIBS)
      target_link_libraries(vellara_${name} INTERFACE ${target})
    else()
      target_link_libraries(vellara_${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    endif()
    set_target_properties(vellara_${name} PROPERTIES VELLARA_ARCHIVE ${target})
  endif()
  if(ARG_WHOLE)
    set_property(GLOBAL APPEND PROPERTY VELLARA_WHOLE_LIBRARIES vellara_${name})
  endif()
endfunction()

# vellara_link_group(<name> ...)
# WHOLE (or GROUPED) libraries that call each other both ways: each archive names only the libraries below
# the group, and each library's interface links every archive of the group, so that a target
# naming any one of them gets them all. Whole archives need no link order among themselves.
function(vellara_link_group)
  foreach(name IN LISTS ARGN)
    set_property(TARGET vellara_${name}_archive PROPERTY LINK_OPTIONS "")
    foreach(other IN LISTS ARGN)
      if(NOT other STREQUAL name)
        if(VELLARA_SHARED_LIBS)
          target_link_libraries(vellara_${name} INTERFACE vellara_${other}_archive)
        else()
          target_link_libraries(vellara_${name} INTERFACE
            "$<LINK_LIBRARY:WHOLE_ARCHIVE,vellara_${other}_archive>")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# The static archive behind a library target: itself, or vellara_<name>_archive for WHOLE.
function(vellara_archive_of library out)
  get_target_property(archive ${library} VELLARA_ARCHIVE)
  if(NOT archive)
    set(archive ${library})
  endif()
  set(${out} ${archive} PARENT_SCOPE)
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
