# kv_batch_sources(<target> <root> <sources>...): the sources are compiled together,
# up to eight of one folder to a batch, through generated files in the build folder
# that include each source by its path below <root>, one of the target's include
# folders. The batch files name
# no absolute path, so a batch compiled in one checkout is a compiler-cache hit in any
# other (CMake's own unity files include every source by its absolute path). Sources
# that include the generated kv_test_paths.h (absolute folders) are batched apart, so
# they alone differ between checkouts.
function(kv_batch_sources target root)
  set(_plain "")
  set(_pathed "")
  foreach(_src ${ARGN})
    file(STRINGS ${_src} _hit REGEX "kv_test_paths\\.h" LIMIT_COUNT 1)
    if(_hit)
      list(APPEND _pathed ${_src})
    else()
      list(APPEND _plain ${_src})
    endif()
  endforeach()
  # A batch holds up to eight sources in path order. It starts afresh at a new folder
  # once it holds four, so that a source added to or taken from a folder changes the
  # batches of that folder and at most its small neighbours, while folders of one or
  # two sources do not each pay for a compile of the shared headers.
  set(_batch 0)
  foreach(_group _plain _pathed)
    list(SORT ${_group})
    set(_count 0)
    set(_text "")
    set(_dir "")
    foreach(_src ${${_group}} END)
      get_filename_component(_srcdir "${_src}" DIRECTORY)
      if(_count GREATER 0 AND (_src STREQUAL "END" OR _count EQUAL 8
          OR (_count GREATER_EQUAL 4 AND NOT _srcdir STREQUAL _dir)))
        set(_file ${CMAKE_BINARY_DIR}/kv_batches/${target}_${_batch}.cpp)
        file(CONFIGURE OUTPUT ${_file} CONTENT "${_text}")
        target_sources(${target} PRIVATE ${_file})
        math(EXPR _batch "${_batch} + 1")
        set(_count 0)
        set(_text "")
      endif()
      if(NOT _src STREQUAL "END")
        file(RELATIVE_PATH _rel ${root} ${_src})
        string(APPEND _text "#include \"${_rel}\"\n")
        math(EXPR _count "${_count} + 1")
        set(_dir "${_srcdir}")
      endif()
    endforeach()
  endforeach()
  set_source_files_properties(${ARGN} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# kv_library(<target> <folder> DEPS ...)
# A static library of every .cpp directly in <folder>. A folder with no sources yet
# becomes an INTERFACE library so that dependants link it unchanged later.
function(kv_library target folder)
  cmake_parse_arguments(KV "" "" "DEPS" ${ARGN})
  # The layer check (scripts/check_layers.py) reads which folder each library is and
  # which libraries it may use.
  file(APPEND ${CMAKE_BINARY_DIR}/kv_layers.txt "library ${target} ${folder} ${KV_DEPS}\n")
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB _hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(_srcs)
    add_library(${target} STATIC ${_srcs} ${_hdrs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${KV_DEPS})
    if(KV_DEVELOPER)
      target_compile_definitions(${target} PUBLIC KV_DEVELOPER=1)
    endif()
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    # Cold builds (CI): a library's sources compiled together in batches.
    if(KV_UNITY)
      kv_batch_sources(${target} ${CMAKE_SOURCE_DIR}/src ${_srcs})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${KV_DEPS})
  endif()
endfunction()

# kv_group(<target> <members>...): one interface library standing for a group of
# libraries, so that dependants name the group.
function(kv_group target)
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${ARGN})
  file(APPEND ${CMAKE_BINARY_DIR}/kv_layers.txt "group ${target} ${ARGN}\n")
endfunction()

# kv_test_suite(<name> [OWN_PCH] DEPS ...): one GoogleTest binary of every .cpp below
# tests/<name>/ (subfolders included), registered with CTest test by test. OWN_PCH: the
# suite's compile definitions differ from the others' (an extra Qt module), so it cannot
# share their precompiled header.
function(kv_test_suite name)
  cmake_parse_arguments(KV "OWN_PCH" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.h)
  add_executable(${name}_tests ${_srcs} ${_hdrs})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/${name})
  target_link_libraries(${name}_tests PRIVATE ${KV_DEPS} GTest::gtest GTest::gmock Qt6::Test)
  # A suite with a main.cpp of its own (among its sources already) keeps it.
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${name}/main.cpp)
  elseif(EXISTS ${CMAKE_SOURCE_DIR}/tests/common/test_main.cpp)
    target_sources(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/test_main.cpp)
  else()
    target_link_libraries(${name}_tests PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
  # Test sources are glue around the libraries: compiled without optimisation (the
  # libraries they test keep theirs), which nearly halves their compile time.
  target_compile_options(${name}_tests PRIVATE -O0)
  # Cold builds (CI): the headers every test source uses are parsed once, by the first
  # suite; the others reuse its precompiled header (a quarter of a gigabyte each).
  # The suite's sources are batched like the libraries' (most of a test source's compile
  # time is the program's headers it includes). The precompiled header is named by its
  # path below tests/, so that it too is the same in every checkout.
  if(KV_UNITY)
    kv_batch_sources(${name}_tests ${CMAKE_SOURCE_DIR}/tests ${_srcs})
    # A batch whose sources clash (each defines a helper of the same name for itself)
    # is compiled source by source instead: scripts/batch_compile.py.
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(_launcher ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/batch_compile.py
      ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CXX_COMPILER_LAUNCHER})
    set_target_properties(${name}_tests PROPERTIES CXX_COMPILER_LAUNCHER "${_launcher}")
    get_property(_owner GLOBAL PROPERTY KV_TEST_PCH_OWNER)
    if(KV_OWN_PCH OR NOT _owner)
      target_precompile_headers(${name}_tests PRIVATE <common/test_pch.h>)
      if(NOT KV_OWN_PCH)
        set_property(GLOBAL PROPERTY KV_TEST_PCH_OWNER ${name}_tests)
      endif()
    else()
      target_precompile_headers(${name}_tests REUSE_FROM ${_owner})
    endif()
  endif()
  # The source and build folders reach the tests through a generated header
  # (kv_test_paths.h), not the command line: see tests/common/kv_test_paths.h.in.
  configure_file(${CMAKE_SOURCE_DIR}/tests/common/kv_test_paths.h.in
    ${CMAKE_BINARY_DIR}/test_include/kv_test_paths.h @ONLY)
  target_include_directories(${name}_tests PRIVATE ${CMAKE_BINARY_DIR}/test_include)
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
