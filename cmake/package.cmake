# `make deb` and `make dist`: the Debian package and the source tarball, by CPack. The version
# is the project's (CMakeLists.txt), the same one --version, the About box and the metainfo
# show.
set(CPACK_PACKAGE_NAME pavonix)
set(CPACK_PACKAGE_VENDOR "the Pavonix developers")
set(CPACK_PACKAGE_CONTACT "the Pavonix developers <bugs@pavonix.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: fill the gaps before the sweeping bar reaches them")
set(CPACK_PACKAGE_HOMEPAGE_URL https://pavonix.example/)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME pavonix-${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries by the names of Debian's packages (SDL from the version whose hints
# the window backend sets).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libgcc-s1, libstdc++6, libsdl2-2.0-0 (>= 2.0.22), libfreetype6, libpng16-16, zlib1g")
# The long description below the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A bar sweeps down a board of twelve by fourteen cells; move the pieces to fill
the blank areas before the bar reaches them. Ported faithfully from a pocket
handheld, with its music, sounds, high scores and tutorial.")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME pavonix-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/__pycache__/" "\\\\.pyc$")
include(CPack)
