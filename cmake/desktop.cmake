# The desktop's files for the program, made in the build folder's desktop/ and docs/: the
# desktop entry and the AppStream metainfo (from resources/desktop, the untranslated
# originals), the metainfo's screenshots, and the manual page and the shells' completions,
# which the program writes from the tables that parse its command line.
set(PAVONIX_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
set(PAVONIX_DOCS_DIR ${CMAKE_BINARY_DIR}/docs)
file(MAKE_DIRECTORY ${PAVONIX_DESKTOP_DIR}/screenshots ${PAVONIX_DOCS_DIR})

configure_file(resources/desktop/pavonix.desktop.in
    ${PAVONIX_DESKTOP_DIR}/${PAVONIX_APP_ID}.desktop @ONLY)
configure_file(resources/desktop/pavonix.metainfo.xml.in
    ${PAVONIX_DESKTOP_DIR}/${PAVONIX_APP_ID}.metainfo.xml @ONLY)
# The files the install rules take. A step that makes other versions of them (the translations
# merged in) sets these to its own outputs and adds its target to pavonix_desktop_files.
set(PAVONIX_DESKTOP_FILE ${PAVONIX_DESKTOP_DIR}/${PAVONIX_APP_ID}.desktop)
set(PAVONIX_METAINFO_FILE ${PAVONIX_DESKTOP_DIR}/${PAVONIX_APP_ID}.metainfo.xml)

# The metainfo's screenshots, at three times the screen's size, taken by the headless program
# from a script (the tutorial and a game abandoned on the way, which its log tells).
set(PAVONIX_SCREENSHOTS title.png game.png high-scores.png)
list(TRANSFORM PAVONIX_SCREENSHOTS PREPEND ${PAVONIX_DESKTOP_DIR}/screenshots/
    OUTPUT_VARIABLE PAVONIX_SCREENSHOT_FILES)
set(shots_home ${PAVONIX_DESKTOP_DIR}/screenshots-home)
add_custom_command(
    OUTPUT ${PAVONIX_SCREENSHOT_FILES}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${shots_home}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:pavonix>
        "-DARGS=--headless;--scale=3;--home=${shots_home};--script=${CMAKE_SOURCE_DIR}/resources/desktop/screenshots.txt"
        -DENVIRONMENT=LC_ALL=C # English pictures, whichever language the build's locale is
        -DWORKING_DIRECTORY=${PAVONIX_DESKTOP_DIR}/screenshots
        -P ${CMAKE_SOURCE_DIR}/cmake/run_program.cmake
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${shots_home}
    DEPENDS pavonix ${CMAKE_SOURCE_DIR}/resources/desktop/screenshots.txt
        ${CMAKE_SOURCE_DIR}/cmake/run_program.cmake
    COMMENT "Taking the screenshots"
    VERBATIM)

# The manual page and the completions. The page names the installed data folder, which is
# known only when installing (cmake --install --prefix): it is written with a mark that the
# install puts the folder in place of (install.cmake). Its date is the release's, from NEWS.
set(PAVONIX_DATADIR_MARK "@PAVONIX_INSTALLED_DATADIR@")
set(PAVONIX_MAN_PAGE ${PAVONIX_DOCS_DIR}/pavonix.6.in)
set(PAVONIX_BASH_COMPLETION ${PAVONIX_DOCS_DIR}/pavonix.bash)
set(PAVONIX_ZSH_COMPLETION ${PAVONIX_DOCS_DIR}/_pavonix)
set(PAVONIX_FISH_COMPLETION ${PAVONIX_DOCS_DIR}/pavonix.fish)
foreach(pair man=${PAVONIX_MAN_PAGE} bash=${PAVONIX_BASH_COMPLETION}
        zsh=${PAVONIX_ZSH_COMPLETION} fish=${PAVONIX_FISH_COMPLETION})
    string(REGEX MATCH "^([a-z]+)=(.*)$" ok "${pair}")
    add_custom_command(
        OUTPUT ${CMAKE_MATCH_2}
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:pavonix>
            -DARGS=--generate=${CMAKE_MATCH_1} -DOUTPUT=${CMAKE_MATCH_2}
            "-DENVIRONMENT=SOURCE_DATE_EPOCH=${PAVONIX_NEWS_EPOCH};PAVONIX_SHARE_DIR=${PAVONIX_DATADIR_MARK}"
            -P ${CMAKE_SOURCE_DIR}/cmake/run_program.cmake
        DEPENDS pavonix ${CMAKE_SOURCE_DIR}/cmake/run_program.cmake
        COMMENT "Writing the ${CMAKE_MATCH_1} documents"
        VERBATIM)
endforeach()

add_custom_target(pavonix_desktop_files ALL DEPENDS ${PAVONIX_SCREENSHOT_FILES}
    ${PAVONIX_MAN_PAGE} ${PAVONIX_BASH_COMPLETION} ${PAVONIX_ZSH_COMPLETION}
    ${PAVONIX_FISH_COMPLETION})
