# Installing the terminal as a Debian desktop program, and the .deb built
# from these install rules by CPack (scripts/package.sh).
#
# Layout under the prefix /usr:
#   lib/zem-terminal/zem-terminal   the program, in a folder of its own
#   lib/zem-terminal/ZEMparam.txt   link to /var/lib/zem-terminal/ZEMparam.txt,
#                                   the list every operator shares (made by
#                                   the postinst, kept on removal)
#   bin/zem-terminal                link to ../lib/zem-terminal/zem-terminal
#   bin/zem-board-sim               the simulated board
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1,
#   share/doc/zem-terminal
#
# The program looks for ZEMparam.txt in the folder of its executable, which
# Qt finds through /proc/self/exe, so the link in bin leads it to
# lib/zem-terminal. The folder is /usr/lib/zem-terminal rather than
# /opt/zem-terminal because a Debian package may not ship files in /opt.

set(ZEM_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(ZEM_PACKAGING_BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(ZEM_PROGRAM_DIR lib/zem-terminal)
set(ZEM_SHARED_LIST /var/lib/zem-terminal/ZEMparam.txt)
set(ZEM_DOC_DIR share/doc/zem-terminal)

# The icon files are the one source of the program's icon: the desktop gets
# them from share/icons, the window from a Qt resource built from the same
# files, compiled into the library that holds appIcon() (src/ui/appicon.cpp).
set(ZEM_ICON_LIBRARY zem_ui)
file(GLOB ZEM_ICON_FILES CONFIGURE_DEPENDS
  ${ZEM_PACKAGING_DIR}/icons/hicolor/*/apps/zem-terminal.png)
qt_add_resources(${ZEM_ICON_LIBRARY} zem_icons
  PREFIX /icons
  BASE ${ZEM_PACKAGING_DIR}/icons/hicolor
  FILES ${ZEM_ICON_FILES})

# Links and compressed files are made once at configure time in the build
# tree and installed from there. gzip -n keeps the archives free of names
# and times, so that the package is the same from build to build.
file(MAKE_DIRECTORY ${ZEM_PACKAGING_BINARY_DIR}/bin ${ZEM_PACKAGING_BINARY_DIR}/program)
file(CREATE_LINK ../${ZEM_PROGRAM_DIR}/zem-terminal
  ${ZEM_PACKAGING_BINARY_DIR}/bin/zem-terminal SYMBOLIC)
file(CREATE_LINK ${ZEM_SHARED_LIST}
  ${ZEM_PACKAGING_BINARY_DIR}/program/ZEMparam.txt SYMBOLIC)

function(zem_gzip source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND gzip -9 -n -c ${source}
    OUTPUT_FILE ${output}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${source}: ${result}")
  endif()
endfunction()
zem_gzip(${ZEM_PACKAGING_DIR}/zem-terminal.1 ${ZEM_PACKAGING_BINARY_DIR}/zem-terminal.1.gz)
zem_gzip(${ZEM_PACKAGING_DIR}/zem-board-sim.1 ${ZEM_PACKAGING_BINARY_DIR}/zem-board-sim.1.gz)
zem_gzip(${ZEM_PACKAGING_DIR}/changelog.Debian ${ZEM_PACKAGING_BINARY_DIR}/changelog.Debian.gz)

install(TARGETS zem-terminal RUNTIME DESTINATION ${ZEM_PROGRAM_DIR})
install(FILES ${ZEM_PACKAGING_BINARY_DIR}/program/ZEMparam.txt DESTINATION ${ZEM_PROGRAM_DIR})
install(FILES ${ZEM_PACKAGING_BINARY_DIR}/bin/zem-terminal DESTINATION bin)
if(TARGET zem-board-sim)
  install(TARGETS zem-board-sim RUNTIME DESTINATION bin)
  install(FILES ${ZEM_PACKAGING_BINARY_DIR}/zem-board-sim.1.gz DESTINATION share/man/man1)
endif()
install(FILES ${ZEM_PACKAGING_BINARY_DIR}/zem-terminal.1.gz DESTINATION share/man/man1)
install(FILES ${ZEM_PACKAGING_DIR}/zem-terminal.desktop DESTINATION share/applications)
install(FILES ${ZEM_PACKAGING_DIR}/hu.zem.terminal.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${ZEM_PACKAGING_DIR}/icons/hicolor DESTINATION share/icons
  FILES_MATCHING PATTERN zem-terminal.png)
install(FILES
  ${ZEM_PACKAGING_DIR}/copyright
  ${ZEM_PACKAGING_BINARY_DIR}/changelog.Debian.gz
  ${ZEM_PACKAGING_DIR}/99-zem-com1.rules.example
  DESTINATION ${ZEM_DOC_DIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zem-terminal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZEM terminal developers")
set(CPACK_PACKAGE_CONTACT "ZEM terminal developers <zem-terminal@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal for tuning a ZEM servo motor controller board")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_NAME zem-terminal)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A desktop program that talks to a ZEM servo motor controller board over a
serial line (COM1: /dev/COM1 or /dev/ttyS0, 38400 baud, 8N1). It reads the
board's eight tuning parameters, tries new values or stores them on the
board, keeps whole parameter sets with a comment in a list shared by every
operator of the machine (members of the group dialout), and runs, steps and
stops the motor.
.
The package also holds zem-board-sim, a simulated board on a
pseudo-terminal, for trying the terminal without hardware.")
# Shared libraries from dpkg-shlibdeps; besides them the Arial-compatible
# fonts the window asks for, Qt's Hungarian translation of its standard
# buttons, and Qt's platform plugins, without which the window cannot open
# (libqt6gui6 only recommends them).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${ZEM_PACKAGING_DIR}/postinst
  ${ZEM_PACKAGING_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
