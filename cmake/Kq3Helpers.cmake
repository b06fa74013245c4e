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

# kq3_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...]): a GoogleTest program registered with CTest.
function(kq3_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${KQ3_SOURCE_ROOT} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main kq3_warnings)
  target_compile_definitions(${name} PRIVATE
    KQ3_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    KQ3_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# kq3_add_benchmark(NAME SOURCES ... [LIBS ...]): a Google Benchmark program (not run by CTest).
function(kq3_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${KQ3_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main kq3_warnings)
endfunction()
