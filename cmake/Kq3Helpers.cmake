# Small helpers shared by every folder's CMakeLists.txt.

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, so that a new
# module only needs its own file.
function(kq3_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# kq3_add_library(NAME SOURCES ... [LIBS ...]): a static library of the project with its warnings.
function(kq3_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${KQ3_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE kq3_warnings)
endfunction()

# Labels of the tests that run the program's threads together; scripts/test runs them again under
# the thread sanitizer (its `ctest -L` names the same labels).
set(KQ3_THREADED_TEST_LABELS e2e irlink companion radio soak)
list(JOIN KQ3_THREADED_TEST_LABELS "|" KQ3_THREADED_TEST_LABELS_REGEX)

# kq3_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [THREADED]): a GoogleTest program registered
# with CTest. A program with one of KQ3_THREADED_TEST_LABELS, or marked THREADED (threads tested
# inside one program), is also built by the target kq3_threaded_tests, so the thread-sanitizer
# build needs to build nothing else.
function(kq3_add_test name)
  cmake_parse_arguments(ARG "THREADED" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${KQ3_SOURCE_ROOT} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main kq3_warnings)
  target_compile_definitions(${name} PRIVATE
    KQ3_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    KQ3_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
  set(threaded_labels ${ARG_LABELS})
  list(FILTER threaded_labels INCLUDE REGEX "^(${KQ3_THREADED_TEST_LABELS_REGEX})$")
  if(ARG_THREADED OR threaded_labels)
    set_property(GLOBAL APPEND PROPERTY KQ3_THREADED_TEST_TARGETS ${name})
  endif()
endfunction()

# The corpus replay program every fuzz target links outside the fuzz build.
set(KQ3_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/../tests/support/fuzz_replay_main.cpp)

# kq3_add_fuzz_target(NAME SOURCES ... LIBS ... [CORPUS folder] [LABEL label]): a reader of outside
# input, fuzzed. Under the fuzz preset NAME_fuzz is a libFuzzer program; in every other build the
# test NAME_fuzz_replay runs the corpus (default: the folder's corpus/) through the same target.
function(kq3_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS;LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS corpus)
  endif()
  cmake_path(ABSOLUTE_PATH ARG_CORPUS BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE corpus)
  if(KQ3_FUZZ)
    add_executable(${name}_fuzz ${ARG_SOURCES})
    target_include_directories(${name}_fuzz PRIVATE ${KQ3_SOURCE_ROOT})
    target_link_libraries(${name}_fuzz PRIVATE ${ARG_LIBS})
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    return()
  endif()
  add_executable(${name}_fuzz_replay ${ARG_SOURCES} ${KQ3_FUZZ_REPLAY_MAIN})
  target_include_directories(${name}_fuzz_replay PRIVATE ${KQ3_SOURCE_ROOT})
  target_link_libraries(${name}_fuzz_replay PRIVATE ${ARG_LIBS} kq3_warnings)
  add_test(NAME ${name}_fuzz_replay COMMAND ${name}_fuzz_replay ${corpus})
  if(ARG_LABEL)
    set_tests_properties(${name}_fuzz_replay PROPERTIES LABELS ${ARG_LABEL})
    if(ARG_LABEL MATCHES "^(${KQ3_THREADED_TEST_LABELS_REGEX})$")
      set_property(GLOBAL APPEND PROPERTY KQ3_THREADED_TEST_TARGETS ${name}_fuzz_replay)
    endif()
  endif()
endfunction()

# After every test was added: kq3_threaded_tests builds the threaded tests and every program a
# user gets, which those tests start.
function(kq3_add_threaded_tests_target)
  get_property(tests GLOBAL PROPERTY KQ3_THREADED_TEST_TARGETS)
  add_custom_target(kq3_threaded_tests)
  add_dependencies(kq3_threaded_tests ${tests} ${KQ3_PROGRAMS})
endfunction()

# kq3_add_benchmark(NAME SOURCES ... [LIBS ...]): a Google Benchmark program (not run by CTest).
function(kq3_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${KQ3_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main kq3_warnings)
endfunction()
