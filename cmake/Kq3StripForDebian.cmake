# Run by CPack on the staged package before it packs it: the programs lose what Debian's own
# packages lose when dh_strip makes them, the compiler's .comment and .note sections among it.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
