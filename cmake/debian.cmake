# Debian's package (make deb): the build configured with PAVONIX_DEBIAN_PACKAGE installs into a
# staging tree, and the target `deb` makes the package of it with Debian's own tools
# (cmake/debian/make-deb): objects stripped as dh_strip does, Depends computed by
# dpkg-shlibdeps and by the font packages the font links point into, the control file written
# by dpkg-gencontrol, every time stamp the release's, so two builds give the same bytes.
set(PAVONIX_DEB_REVISION 1 CACHE STRING "The Debian revision of the package's version")
set(PAVONIX_DEB_DIR ${CMAKE_BINARY_DIR}/debian)

if(PAVONIX_DEBIAN_PACKAGE)
    # The package's paths as lintian names them: without the leading slash.
    set(dir ${PAVONIX_INSTALL_DATADIR})
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE)
    string(REGEX REPLACE "^/" "" PAVONIX_INSTALL_DATADIR_IN_PACKAGE "${dir}")
    set(dir ${PAVONIX_INSTALL_BINDIR})
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE)
    string(REGEX REPLACE "^/" "" PAVONIX_INSTALL_BINDIR_IN_PACKAGE "${dir}")
    configure_file(cmake/debian/control.in ${PAVONIX_DEB_DIR}/control @ONLY)
    configure_file(cmake/debian/copyright.in ${PAVONIX_DEB_DIR}/copyright @ONLY)
    configure_file(cmake/debian/lintian-overrides.in ${PAVONIX_DEB_DIR}/lintian-overrides @ONLY)
    pavonix_write_debian_changelog(${PAVONIX_DEB_DIR}/changelog ${CMAKE_SOURCE_DIR}/NEWS pavonix
        ${PAVONIX_DEB_REVISION} "${PAVONIX_MAINTAINER}")

    # The changelog and NEWS as Debian has them: compressed without a name or a time in them.
    set(gz_files "")
    foreach(pair changelog=changelog.Debian NEWS=NEWS)
        string(REGEX MATCH "^([^=]+)=(.*)$" ok "${pair}")
        if(CMAKE_MATCH_1 STREQUAL "NEWS")
            set(source ${CMAKE_SOURCE_DIR}/NEWS)
        else()
            set(source ${PAVONIX_DEB_DIR}/${CMAKE_MATCH_1})
        endif()
        set(gz ${PAVONIX_DEB_DIR}/${CMAKE_MATCH_2}.gz)
        add_custom_command(OUTPUT ${gz}
            COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${gz}
            DEPENDS ${source}
            VERBATIM)
        list(APPEND gz_files ${gz})
    endforeach()
    add_custom_target(pavonix_debian_docs ALL DEPENDS ${gz_files})
    install(FILES ${PAVONIX_DEB_DIR}/copyright ${gz_files} DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${PAVONIX_DEB_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME pavonix)

    add_custom_target(deb
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${PAVONIX_NEWS_EPOCH}
            bash ${CMAKE_SOURCE_DIR}/cmake/debian/make-deb ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/packages
        COMMENT "Making the Debian package"
        VERBATIM)
endif()
