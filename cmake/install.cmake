# What `cmake --install` puts where: the program and its window module, its shared files, and
# the desktop's entries for it (desktop file, metainfo, icons, manual page, completions,
# documents).
#
# The installed program finds its shared files and its module from its own place: the path
# from the program's folder to each is compiled in, relative while both are relative to the
# prefix (so an installed tree can be moved whole), absolute when either was given absolute.
# Nothing of the build tree is compiled in.
include(GNUInstallDirs)
set(PAVONIX_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where the program goes, under the prefix (Debian's package: games)")
set(PAVONIX_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/pavonix CACHE STRING
    "Where the program's shared files go, under the prefix (Debian's package: share/games/pavonix)")
set(PAVONIX_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/pavonix) # the window module
set(PAVONIX_BASH_COMPLETIONDIR ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions CACHE STRING
    "Where bash's completion for the program goes")
set(PAVONIX_ZSH_COMPLETIONDIR ${CMAKE_INSTALL_DATAROOTDIR}/zsh/site-functions CACHE STRING
    "Where zsh's completion goes (Debian's package: share/zsh/vendor-completions)")
set(PAVONIX_FISH_COMPLETIONDIR ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d CACHE STRING
    "Where fish's completion goes")

# The way from the program's folder to dir: "../share/pavonix", or dir itself made absolute.
function(pavonix_path_from_bin out dir)
    if(IS_ABSOLUTE "${PAVONIX_INSTALL_BINDIR}" OR IS_ABSOLUTE "${dir}")
        cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE)
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        file(RELATIVE_PATH path /${PAVONIX_INSTALL_BINDIR} /${dir})
        set(${out} "${path}" PARENT_SCOPE)
    endif()
endfunction()
pavonix_path_from_bin(PAVONIX_SHARE_FROM_BIN ${PAVONIX_INSTALL_DATADIR})
pavonix_path_from_bin(PAVONIX_MODULE_FROM_BIN ${PAVONIX_INSTALL_MODULEDIR})
target_compile_definitions(pavonix_platform PRIVATE PAVONIX_SHARE_FROM_BIN="${PAVONIX_SHARE_FROM_BIN}")

# --- the program and its files ---------------------------------------------------------------
install(TARGETS pavonix RUNTIME DESTINATION ${PAVONIX_INSTALL_BINDIR})
if(TARGET pavonix_sdl)
    install(TARGETS pavonix_sdl LIBRARY DESTINATION ${PAVONIX_INSTALL_MODULEDIR})
    target_compile_definitions(pavonix_backend_module PRIVATE
        PAVONIX_MODULE_FROM_BIN="${PAVONIX_MODULE_FROM_BIN}")
endif()
install(DIRECTORY ${PAVONIX_SHARE_DIR}/ DESTINATION ${PAVONIX_INSTALL_DATADIR}
    PATTERN fonts EXCLUDE)
if(PAVONIX_BUNDLE_FONTS)
    install(DIRECTORY ${PAVONIX_SHARE_DIR}/fonts DESTINATION ${PAVONIX_INSTALL_DATADIR})
else()
    # A link to each system font, relative as a package's links within /usr are.
    foreach(font IN LISTS PAVONIX_FONTS)
        string(REGEX MATCH "^([^=]+)=(.*)$" ok "${font}")
        install(CODE "
            set(dir \"${PAVONIX_INSTALL_DATADIR}/fonts\")
            cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
            file(RELATIVE_PATH target \"\${dir}\" \"${CMAKE_MATCH_2}\")
            file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${dir}\")
            message(STATUS \"Installing: \$ENV{DESTDIR}\${dir}/${CMAKE_MATCH_1} -> \${target}\")
            file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${dir}/${CMAKE_MATCH_1}\" SYMBOLIC)
            list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${dir}/${CMAKE_MATCH_1}\")")
    endforeach()
endif()

# --- the desktop's entries -------------------------------------------------------------------
install(FILES ${PAVONIX_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
    RENAME ${PAVONIX_APP_ID}.desktop)
install(FILES ${PAVONIX_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
    RENAME ${PAVONIX_APP_ID}.metainfo.xml)
# The replay files' type, which the desktop file says the program opens.
install(FILES resources/desktop/pavonix-replay.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages
    RENAME ${PAVONIX_APP_ID}.xml)
# The icons drawn at each size, the scalable one and the one-colour symbolic one (tools/artgen),
# each named by the app id.
foreach(n 16 24 32 48 64 128 256 512)
    install(FILES resources/art/icons/${n}x${n}.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${n}x${n}/apps
        RENAME ${PAVONIX_APP_ID}.png)
endforeach()
install(FILES resources/art/icons/scalable.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps RENAME ${PAVONIX_APP_ID}.svg)
install(FILES resources/art/icons/symbolic.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/symbolic/apps
    RENAME ${PAVONIX_APP_ID}-symbolic.svg)

# The manual page, with the data folder of this install (the prefix may be given only now);
# Debian's package has it compressed. Each install writes its own page under a name of its own
# and installs that, so installs from one build running side by side (the install tests do)
# never copy another's page.
set(man_name pavonix.6)
if(PAVONIX_DEBIAN_PACKAGE)
    set(man_name pavonix.6.gz)
endif()
install(CODE "
    set(dir \"${PAVONIX_INSTALL_DATADIR}\")
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
    set(mandir \"${CMAKE_INSTALL_MANDIR}/man6\")
    cmake_path(ABSOLUTE_PATH mandir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
    file(READ \"${PAVONIX_MAN_PAGE}\" page)
    string(REPLACE \"${PAVONIX_DATADIR_MARK}\" \"\${dir}\" page \"\${page}\")
    string(RANDOM LENGTH 12 aside)
    set(aside \"${PAVONIX_DOCS_DIR}/installed/pavonix.6.\${aside}\")
    file(WRITE \"\${aside}\" \"\${page}\")
    if(\"${man_name}\" MATCHES \"[.]gz$\")
        execute_process(COMMAND gzip -9nf \"\${aside}\" COMMAND_ERROR_IS_FATAL ANY)
        set(aside \"\${aside}.gz\")
    endif()
    file(INSTALL DESTINATION \"\${mandir}\" TYPE FILE RENAME ${man_name} FILES \"\${aside}\")
    file(REMOVE \"\${aside}\")")
install(FILES ${PAVONIX_BASH_COMPLETION} DESTINATION ${PAVONIX_BASH_COMPLETIONDIR}
    RENAME pavonix)
install(FILES ${PAVONIX_ZSH_COMPLETION} DESTINATION ${PAVONIX_ZSH_COMPLETIONDIR})
install(FILES ${PAVONIX_FISH_COMPLETION} DESTINATION ${PAVONIX_FISH_COMPLETIONDIR})

# --- documents -------------------------------------------------------------------------------
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PAVONIX_SCREENSHOT_FILES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/screenshots)
if(NOT PAVONIX_DEBIAN_PACKAGE)
    # Debian's package has these as its copyright file and its changelog (debian.cmake).
    install(FILES LICENSE NEWS DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
