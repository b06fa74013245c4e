# What `cmake --install` puts under the prefix and what CPack packs into the .deb: the programs,
# each with its manual page and bash completion, the scenarios, the desktop entry with its icon,
# the licences with their machine-readable copyright file, and the changelog.

include(GNUInstallDirs)

# The programs a user gets. Each must be a target by now; its manual page is made by help2man from
# the program's own --help and --version, with the prose of docs/man/PROGRAM.h2m, so the page cannot
# drift from the program (tests/packaging checks that it has not).
set(KQ3_PROGRAMS
  kq3
  kq3-boardsim
  kq3-companion
  kq3-radio
  kq3log
  kq3snap)

find_program(KQ3_HELP2MAN help2man REQUIRED)
set(KQ3_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(pages)
foreach(program IN LISTS KQ3_PROGRAMS)
  set(include ${CMAKE_SOURCE_DIR}/docs/man/${program}.h2m)
  set(page ${KQ3_MAN_DIR}/${program}.1)
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KQ3_MAN_DIR}
    COMMAND ${KQ3_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
            --include=${include} --output=${page} $<TARGET_FILE:${program}>
    COMMAND gzip -9nkf ${page}
    DEPENDS ${program} ${include}
    COMMENT "Manual page ${program}(1)"
    VERBATIM)
  list(APPEND pages ${page})
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # bash-completion loads a program's completion by the program's name when it is first completed.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/completion/${program}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()
add_custom_target(kq3_man_pages ALL DEPENDS ${pages})

# The icon is the main menu's spectrum picture, centred in the 128-pixel square of the icon theme.
set(KQ3_ICON ${CMAKE_BINARY_DIR}/icons/kq3.png)
add_custom_command(
  OUTPUT ${KQ3_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND kq3-icon ${CMAKE_SOURCE_DIR}/src/res/art/menu_spectrum.bmp ${KQ3_ICON} 128
  DEPENDS kq3-icon ${CMAKE_SOURCE_DIR}/src/res/art/menu_spectrum.bmp
  COMMENT "Desktop icon kq3.png"
  VERBATIM)
add_custom_target(kq3_icon ALL DEPENDS ${KQ3_ICON})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/tools/boardsim/scenarios/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kq3/scenarios
        FILES_MATCHING PATTERN "*.json" PATTERN "*.lst")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kq3.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KQ3_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE.fonts ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A native package's changelog, compressed as Debian keeps it (no name or time stamp in the gzip
# header, so the package is the same from build to build).
set(KQ3_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${KQ3_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${KQ3_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "changelog.gz")
add_custom_target(kq3_changelog ALL DEPENDS ${KQ3_CHANGELOG})
install(FILES ${KQ3_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kq3)

# The Debian package. Its Depends are what dpkg-shlibdeps finds the programs linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kq3)
set(CPACK_PACKAGE_VENDOR "the kq3 developers")
# The project's address, as in the changelog and the copyright file.
set(CPACK_PACKAGE_CONTACT "kq3 maintainers <maintainers@users.noreply.c-seed-b9fd1bdb.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "handheld 802.11b wireless-LAN analyzer, with a virtual receiver board")
# No line longer than 80 columns, as Debian's package lists show them.
set(CPACK_PACKAGE_DESCRIPTION "Access point and station list, band and channel spectra, utilization,
usage, rogue alarm, multipath, geiger clicks, capture log, snapshots and GPS,
from a 2.4 GHz receiver board on a serial line, from a Wi-Fi radio through
kq3-radio, or from the virtual board kq3-boardsim. kq3log exports the capture
log to pcap, WiGLE, KML and CSV and keeps a survey database; kq3snap plots
spectrum snapshots.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips, of the compiler's notes too (cmake/Kq3StripForDebian.cmake).
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/Kq3StripForDebian.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# kq3-radio takes its fixes from gpsd, and its band sweeps from a HackRF's or an RTL-SDR's sweep
# program; kq3log's pcap exports are read with tshark.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gpsd")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hackrf, rtl-sdr, tshark")
include(CPack)
