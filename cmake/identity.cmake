# Who the program is, set once: every name and address the desktop file, the metainfo, the
# Debian package, --help, the manual page and the About box show comes from here.
#
# The defaults below are PLACEHOLDERS under example.org, a domain reserved for examples: the
# project has no site of its own yet. A build that is shipped sets the real values, e.g.
#
#   cmake -DPAVONIX_APP_ID=net.example.pavonix -DPAVONIX_HOMEPAGE=https://pavonix.example.net/ ...
#
# A placeholder address never reaches the player's screen: --help, --version and the About
# box leave out every address still under example.org. The metadata files keep them, as
# their formats require an address there.

# The name the desktop knows the program by (reverse domain name, lower case): the window's
# class and Wayland app id, and the name of the desktop file, the metainfo and the icons.
set(PAVONIX_APP_ID "org.example.pavonix" CACHE STRING
    "The desktop's name for the program (PLACEHOLDER by default)")
set(PAVONIX_HOMEPAGE "https://pavonix.example.org/" CACHE STRING
    "The project's web site (PLACEHOLDER by default)")
set(PAVONIX_BUGTRACKER "https://pavonix.example.org/issues" CACHE STRING
    "Where bugs are reported (PLACEHOLDER by default)")
set(PAVONIX_REPOSITORY "https://pavonix.example.org/source" CACHE STRING
    "Where the source code can be browsed (PLACEHOLDER by default)")
set(PAVONIX_SCREENSHOT_URL "" CACHE STRING
    "The folder the metainfo's screenshots are published in (default: screenshots/VERSION/ of the homepage)")
if(NOT PAVONIX_SCREENSHOT_URL)
    string(REGEX REPLACE "/$" "" PAVONIX_SCREENSHOT_URL "${PAVONIX_HOMEPAGE}")
    string(APPEND PAVONIX_SCREENSHOT_URL "/screenshots/${PROJECT_VERSION}/")
endif()
set(PAVONIX_DEVELOPER "The Pavonix developers" CACHE STRING "Who makes the program")
# The metainfo's developer id: the reverse domain name of the developer's site.
set(PAVONIX_DEVELOPER_ID "org.example.pavonix" CACHE STRING
    "The developer's reverse domain name (PLACEHOLDER by default)")
set(PAVONIX_MAINTAINER "The Pavonix developers <pavonix@example.org>" CACHE STRING
    "The Debian package's maintainer, name <e-mail> (PLACEHOLDER by default)")

# The placeholder domain, and the part of each address the player may be shown: empty while
# the address is still a placeholder.
set(PAVONIX_PLACEHOLDER_DOMAIN "example.org")
function(pavonix_shown_address out value)
    string(REGEX MATCH "^([a-z]+://)?([^/@]*@)?([^/:]+)" authority "${value}")
    set(host "${CMAKE_MATCH_3}")
    string(TOLOWER "${host}" host)
    if(host STREQUAL PAVONIX_PLACEHOLDER_DOMAIN OR host MATCHES "\\.${PAVONIX_PLACEHOLDER_DOMAIN}$")
        set(${out} "" PARENT_SCOPE)
    else()
        set(${out} "${value}" PARENT_SCOPE)
    endif()
endfunction()

pavonix_shown_address(PAVONIX_SHOWN_HOMEPAGE "${PAVONIX_HOMEPAGE}")
pavonix_shown_address(PAVONIX_SHOWN_BUGTRACKER "${PAVONIX_BUGTRACKER}")
string(REGEX MATCH "<([^>]+)>" maintainer_mail "${PAVONIX_MAINTAINER}")
pavonix_shown_address(PAVONIX_SHOWN_MAIL "${CMAKE_MATCH_1}")
if(NOT PAVONIX_SHOWN_HOMEPAGE OR NOT PAVONIX_SHOWN_BUGTRACKER)
    message(STATUS "Pavonix: the web addresses are placeholders under ${PAVONIX_PLACEHOLDER_DOMAIN} "
        "(cmake/identity.cmake); the program shows none of them")
endif()

# The About box's addresses are written without the scheme: "www.example.com/support".
string(REGEX REPLACE "^[a-z]+://" "" PAVONIX_ABOUT_SITE "${PAVONIX_SHOWN_HOMEPAGE}")
string(REGEX REPLACE "/$" "" PAVONIX_ABOUT_SITE "${PAVONIX_ABOUT_SITE}")
string(REGEX REPLACE "^[a-z]+://" "" PAVONIX_ABOUT_SUPPORT "${PAVONIX_SHOWN_BUGTRACKER}")
string(REGEX REPLACE "/$" "" PAVONIX_ABOUT_SUPPORT "${PAVONIX_ABOUT_SUPPORT}")

# The program's copy of the identity, a header in the generated folder.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
set(PAVONIX_IDENTITY_HEADER ${CMAKE_BINARY_DIR}/generated/pavonix_identity.h)
configure_file(${CMAKE_SOURCE_DIR}/cmake/identity.h.in ${PAVONIX_IDENTITY_HEADER} @ONLY)
