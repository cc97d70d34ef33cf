# Helpers shared by every folder.

set(VELLARA_WARNINGS -Wall -Wextra)
# GCC 12 reports -Wrestrict on std::string copies and assignments once they are inlined at -O2
# (a known false positive of that release); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VELLARA_WARNINGS -Wno-restrict)
endif()

# Precompiled headers: with clang, which takes most of a file's time in parsing the headers
# every file includes again, each kind of target shares one precompiled header of the standard
# and toolkit headers that its files use most (vellara_share_precompiled). Only standard, Qt and GoogleTest
# headers go in: they have include guards and no effect on the program's own headers, so a
# file compiles the same with or without them, and the toolkit stays out of the libraries
# above the platform layer. GCC's precompiled headers gain little and take hundreds of
# megabytes each, so they stay off there.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(vellara_pch_default ON)
else()
  set(vellara_pch_default OFF)
endif()
option(VELLARA_PCH "Precompile the common standard and toolkit headers of each target" ${vellara_pch_default})
set(VELLARA_PCH_STD <algorithm> <cmath> <cstdint> <cstdlib> <cstring> <functional> <map>
                    <memory> <set> <string> <utility> <vector>)
set(VELLARA_PCH_QT <QFont> <QFontMetrics> <QImage> <QPainter> <QPainterPath> <QRegion>
                   <QString> <QTransform>)
set(VELLARA_PCH_TEST <gtest/gtest.h> <fstream> <sstream> <QImage> <QString>)

# vellara_precompile(<target> <header>...)
function(vellara_precompile target)
  if(VELLARA_PCH)
    list(TRANSFORM ARGN REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>" OUTPUT_VARIABLE headers)
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

# vellara_share_precompiled(<target> <kind>)
# Targets of one kind take one precompiled header, made once by vellara_pch_<kind>: the
# libraries with the standard headers (lib), the platform parts drawing with Qt (qt), the
# tests (test) and the fuzz programs (fuzz). A precompiled header is only valid where it was
# made with the same language options, so each kind's maker is compiled as its users are
# (position-independent code for the shared libraries, the same toolkit modules).
function(vellara_share_precompiled target kind)
  if(NOT VELLARA_PCH)
    return()
  endif()
  # libFuzzer's instrumentation differs per target, and static libraries are compiled as
  # position-dependent code unless they link Qt: such builds keep a header per target.
  if(VELLARA_FUZZ_LIBFUZZER OR (kind MATCHES "^(lib|qt)$" AND NOT VELLARA_SHARED_LIBS))
    if(kind STREQUAL "lib")
      vellara_precompile(${target} ${VELLARA_PCH_STD})
    elseif(kind STREQUAL "qt")
      vellara_precompile(${target} ${VELLARA_PCH_STD} ${VELLARA_PCH_QT})
    elseif(kind STREQUAL "test")
      vellara_precompile(${target} ${VELLARA_PCH_STD} ${VELLARA_PCH_TEST})
    else()
      vellara_precompile(${target} ${VELLARA_PCH_STD})
    endif()
    return()
  endif()
  set(maker vellara_pch_${kind})
  if(NOT TARGET ${maker})
    set(source ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Compiles the shared precompiled header of its kind.\n")
    endif()
    add_library(${maker} OBJECT ${source})
    target_compile_options(${maker} PRIVATE ${VELLARA_WARNINGS})
    if(kind STREQUAL "lib")
      set_target_properties(${maker} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      vellara_precompile(${maker} ${VELLARA_PCH_STD})
    elseif(kind STREQUAL "qt")
      set_target_properties(${maker} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_link_libraries(${maker} PRIVATE Qt6::Gui)
      target_compile_definitions(${maker} PRIVATE QT_NO_KEYWORDS)  # as the platform's users see Qt
      vellara_precompile(${maker} ${VELLARA_PCH_STD} ${VELLARA_PCH_QT})
    elseif(kind STREQUAL "test")
      target_link_libraries(${maker} PRIVATE GTest::gtest Qt6::Gui)
      target_compile_definitions(${maker} PRIVATE QT_NO_KEYWORDS)
      vellara_precompile(${maker} ${VELLARA_PCH_STD} ${VELLARA_PCH_TEST})
    else()
      target_compile_options(${maker} PRIVATE -fPIC)
      vellara_precompile(${maker} ${VELLARA_PCH_STD})
    endif()
  endif()
  if(kind STREQUAL "fuzz")
    # Qt compiles what links it with -fPIC; the fuzz programs that don't are compiled the same,
    # so that one header serves them all.
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${maker})
endfunction()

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
    set_property(GLOBAL APPEND PROPERTY VELLARA_LIBRARY_TARGETS ${target})
    # Everything a library calls must be in what it names below itself: a call up the layers
    # fails its link here. GCC leaves the sanitizer runtimes to the program; name them here.
    set_property(TARGET ${target} PROPERTY LINK_OPTIONS -Wl,--no-undefined)
    if(VELLARA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_link_libraries(${target} PRIVATE asan ubsan)
    elseif(VELLARA_SANITIZE)
      # clang: the shared runtime (see the top-level list)
      set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS
                   -fsanitize=address,undefined,float-cast-overflow -shared-libsan)
    endif()
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${VELLARA_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(name MATCHES "^platform_(gdi|gdiplus|print|win|afx|ole)$")  # the platform parts drawing with Qt
    vellara_share_precompiled(${target} qt)
  else()
    vellara_share_precompiled(${target} lib)
  endif()
  if(whole)
    add_library(vellara_${name} INTERFACE)
    if(VELLARA_SHARED_LIBS)
      target_link_libraries(vellara_${name} INTERFACE ${target})
    else()
      target_link_libraries(vellara_${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    endif()
    set_target_properties(vellara_${name} PROPERTIES VELLARA_ARCHIVE ${target})
    set_property(GLOBAL APPEND PROPERTY VELLARA_WHOLE_INTERFACES vellara_${name})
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

# vellara_static_program(<program>)
# With VELLARA_SHARED_LIBS: the program once more as the release links it, <program>_static,
# from the same objects put into static archives (thin ones, so no object is stored twice)
# with whole archives where the release has them. A shared object is loaded whole, so only a
# static link shows a class record that the archives would drop. Call it once every library
# and the program are defined.
function(vellara_static_program program)
  get_property(libraries GLOBAL PROPERTY VELLARA_LIBRARY_TARGETS)
  get_property(interfaces GLOBAL PROPERTY VELLARA_WHOLE_INTERFACES)
  set(ours ${libraries} ${interfaces})
  foreach(library IN LISTS libraries)
    add_library(${library}_static STATIC $<TARGET_OBJECTS:${library}>)
    set_target_properties(${library}_static PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/static)
  endforeach()
  foreach(target IN LISTS libraries program)
    get_target_property(deps ${target} LINK_LIBRARIES)
    if(NOT deps)
      set(deps)
    endif()
    set(static_deps)
    foreach(dep IN LISTS deps)
      if(dep IN_LIST ours)
        list(APPEND static_deps ${dep}_static)
      elseif(NOT dep MATCHES "^(asan|ubsan|::@.*)$")  # ::@ marks the directory of a call
        list(APPEND static_deps ${dep})
      endif()
    endforeach()
    if(target STREQUAL program)
      add_executable(${program}_static $<TARGET_OBJECTS:${program}>)
      set_target_properties(${program}_static PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/static)
      target_link_libraries(${program}_static PRIVATE ${static_deps})
    else()
      target_link_libraries(${target}_static PUBLIC ${static_deps})
    endif()
  endforeach()
  foreach(interface IN LISTS interfaces)
    add_library(${interface}_static INTERFACE)
    get_target_property(archives ${interface} INTERFACE_LINK_LIBRARIES)
    list(FILTER archives EXCLUDE REGEX "^::@")
    foreach(archive IN LISTS archives)
      target_link_libraries(${interface}_static INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}_static>")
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
  vellara_share_precompiled(test_${name} test)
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
