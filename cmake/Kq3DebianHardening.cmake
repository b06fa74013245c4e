# Debian's hardening flags, as dpkg-buildflags hands them to every package Debian builds (with
# hardening=+all: checked buffer functions, a stack protector, read-only relocations bound at
# start), for the optimised builds the package is made from. The optimisation and debugging
# levels stay the build type's, and file names stay whole: only the hardening is taken.
# Debug builds go without: the checked functions need the optimiser, and the sanitizers guard more.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  find_program(KQ3_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  function(kq3_debian_flags kind out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${KQ3_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  kq3_debian_flags(CPPFLAGS cppflags)
  kq3_debian_flags(CXXFLAGS cxxflags)
  kq3_debian_flags(CFLAGS cflags)
  kq3_debian_flags(LDFLAGS ldflags)
  add_compile_options(${cppflags} "$<$<COMPILE_LANGUAGE:CXX>:${cxxflags}>" "$<$<COMPILE_LANGUAGE:C>:${cflags}>")
  add_link_options(${ldflags})
endif()
