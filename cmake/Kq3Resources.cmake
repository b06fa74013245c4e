# kq3_add_resources(TARGET name MANIFEST file): compiles the binary files that a resource manifest
# names (bitmaps and WAVE sounds, see src/platform/res/resgen/manifest.h for its format) into a
# library that registers them with res:: when the program starts. Link `name` and the resources are
# there; nothing needs to call anything.
#
# The bytes are turned into C++ at build time, so only the real .bmp and .wav files are committed.
# The generator writes a dependency file, so editing the manifest or any file it names rebuilds
# the library.
include_guard(GLOBAL)

function(kq3_add_resources)
  cmake_parse_arguments(ARG "" "TARGET;MANIFEST" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_MANIFEST)
    message(FATAL_ERROR "kq3_add_resources needs TARGET and MANIFEST")
  endif()
  cmake_path(ABSOLUTE_PATH ARG_MANIFEST BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE manifest)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.cpp)

  add_custom_command(
    OUTPUT ${source}
    COMMAND kq3-resgen ${manifest} ${source} ${source}.d
    DEPENDS kq3-resgen ${manifest}
    DEPFILE ${source}.d
    COMMENT "Compiling the resources of ${ARG_TARGET}"
    VERBATIM)

  # The registration runs from a static object that nothing refers to, which the linker would
  # leave out of a static library; the whole archive is linked into every program that uses it.
  add_library(${ARG_TARGET}_archive STATIC ${source})
  target_link_libraries(${ARG_TARGET}_archive PUBLIC kq3_res PRIVATE kq3_warnings)
  add_library(${ARG_TARGET} INTERFACE)
  target_link_libraries(${ARG_TARGET} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_TARGET}_archive>" kq3_res)
endfunction()
