# What `cmake --install` puts where: the program, its shared files, and the desktop's
# entries for it (desktop file, metainfo, icons, manual page, documents).
#
# The installed program finds its shared files from its own place, so the relative path from
# the program's folder to the data folder is compiled in (PAVONIX_SHARE_FROM_BIN); nothing of
# the build tree is.
include(GNUInstallDirs)
set(PAVONIX_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where the program goes, under the prefix (Debian's package: games)")
set(PAVONIX_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/pavonix CACHE STRING
    "Where the program's shared files go, under the prefix (Debian's package: share/games/pavonix)")
file(RELATIVE_PATH PAVONIX_SHARE_FROM_BIN /${PAVONIX_INSTALL_BINDIR} /${PAVONIX_INSTALL_DATADIR})

# The name the desktop knows the program by: the window's class and Wayland app id, the
# desktop file's and the metainfo's name.
set(PAVONIX_APP_ID example.pavonix.Pavonix)

set(PAVONIX_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${PAVONIX_DESKTOP_DIR}/screenshots)
if(IS_ABSOLUTE ${PAVONIX_INSTALL_DATADIR})
    set(PAVONIX_MAN_DATADIR ${PAVONIX_INSTALL_DATADIR})
else()
    set(PAVONIX_MAN_DATADIR ${CMAKE_INSTALL_PREFIX}/${PAVONIX_INSTALL_DATADIR})
endif()
configure_file(resources/desktop/pavonix.desktop.in ${PAVONIX_DESKTOP_DIR}/${PAVONIX_APP_ID}.desktop @ONLY)
configure_file(resources/desktop/pavonix.metainfo.xml.in
    ${PAVONIX_DESKTOP_DIR}/${PAVONIX_APP_ID}.metainfo.xml @ONLY)
configure_file(resources/desktop/pavonix.6.in ${PAVONIX_DESKTOP_DIR}/pavonix.6 @ONLY)

# The metainfo's screenshots, taken by the headless program from a script at build time.
set(PAVONIX_SCREENSHOTS title.png game.png high-scores.png)
list(TRANSFORM PAVONIX_SCREENSHOTS PREPEND ${PAVONIX_DESKTOP_DIR}/screenshots/ OUTPUT_VARIABLE shots)
add_custom_command(
    OUTPUT ${shots}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PAVONIX_DESKTOP_DIR}/screenshots-home
    COMMAND $<TARGET_FILE:pavonix> --headless --home ${PAVONIX_DESKTOP_DIR}/screenshots-home
        --script ${CMAKE_SOURCE_DIR}/resources/desktop/screenshots.txt
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PAVONIX_DESKTOP_DIR}/screenshots-home
    WORKING_DIRECTORY ${PAVONIX_DESKTOP_DIR}/screenshots
    DEPENDS pavonix ${CMAKE_SOURCE_DIR}/resources/desktop/screenshots.txt
    COMMENT "Taking the screenshots"
    VERBATIM)
add_custom_target(screenshots ALL DEPENDS ${shots})

install(TARGETS pavonix RUNTIME DESTINATION ${PAVONIX_INSTALL_BINDIR})
install(DIRECTORY ${PAVONIX_SHARE_DIR}/ DESTINATION ${PAVONIX_INSTALL_DATADIR})
install(FILES ${PAVONIX_DESKTOP_DIR}/${PAVONIX_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PAVONIX_DESKTOP_DIR}/${PAVONIX_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
# The replay files' type, which the desktop file says the program opens.
install(FILES resources/desktop/pavonix-replay.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages
    RENAME ${PAVONIX_APP_ID}.xml)
foreach(n 16 24 32 48 64 128 256 512)
    install(FILES resources/art/icons/${n}x${n}.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${n}x${n}/apps RENAME pavonix.png)
endforeach()
install(FILES ${PAVONIX_DESKTOP_DIR}/pavonix.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${shots} DESTINATION ${CMAKE_INSTALL_DOCDIR}/screenshots)
target_compile_definitions(pavonix_platform PRIVATE PAVONIX_SHARE_FROM_BIN="${PAVONIX_SHARE_FROM_BIN}")
target_compile_definitions(pavonix PRIVATE PAVONIX_APP_ID="${PAVONIX_APP_ID}")
# The desktop backend's module, which the program loads from its own place.
set(PAVONIX_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/pavonix)
file(RELATIVE_PATH PAVONIX_MODULE_FROM_BIN /${PAVONIX_INSTALL_BINDIR} /${PAVONIX_INSTALL_MODULEDIR})
if(TARGET pavonix_sdl)
    install(TARGETS pavonix_sdl LIBRARY DESTINATION ${PAVONIX_INSTALL_MODULEDIR})
    target_compile_definitions(pavonix_backend_module PRIVATE
        PAVONIX_MODULE_FROM_BIN="${PAVONIX_MODULE_FROM_BIN}")
endif()
