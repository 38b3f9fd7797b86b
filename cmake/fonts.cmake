# The faces the program draws its text with, found on this machine at configure time.
#
# The screens are drawn with a Tahoma-compatible face (Wine's, in Debian's fonts-wine,
# Fedora's wine-tahoma-fonts, Arch's wine), DejaVu Sans standing in when it is missing. The
# pictures the tests compare and the replays of tests/replay were made with it: without it the
# game still plays, but text is laid out in other widths.
#
# The build tree always holds copies, beside the program. Installed, PAVONIX_BUNDLE_FONTS
# copies them too (with their licences), for a tree that moves whole; OFF installs links to
# the system's files instead, as a distribution's package does, which then depends on the
# package of each font.
option(PAVONIX_BUNDLE_FONTS
    "Install copies of the fonts beside the program (OFF: links to the system's font files)" ON)

file(MAKE_DIRECTORY ${PAVONIX_SHARE_DIR}/fonts)
find_program(PAVONIX_FC_MATCH fc-match)
set(PAVONIX_FONTS "") # FILE=SYSTEM PATH for each font found

# Each font with its licence: Debian's place for it first, else whatever fontconfig finds by
# that file name, so that other distributions' packages of the same faces serve too.
function(pavonix_ship_font file family licence packages)
    set(found "")
    foreach(dir /usr/share/wine/fonts /usr/share/fonts/truetype/dejavu)
        if(EXISTS ${dir}/${file})
            set(found ${dir}/${file})
            break()
        endif()
    endforeach()
    if(NOT found AND PAVONIX_FC_MATCH)
        execute_process(COMMAND ${PAVONIX_FC_MATCH} -f "%{file}" "${family}"
            OUTPUT_VARIABLE match ERROR_QUIET)
        get_filename_component(name "${match}" NAME)
        string(TOLOWER "${name}" name)
        string(TOLOWER "${file}" wanted)
        if(name STREQUAL wanted)
            set(found ${match})
        endif()
    endif()
    if(found)
        configure_file(${found} ${PAVONIX_SHARE_DIR}/fonts/${file} COPYONLY)
        configure_file(${CMAKE_SOURCE_DIR}/resources/fonts/${licence}
            ${PAVONIX_SHARE_DIR}/fonts/${licence} COPYONLY)
        set(PAVONIX_FONTS ${PAVONIX_FONTS} "${file}=${found}" PARENT_SCOPE)
    else()
        message(WARNING "The font ${file} (${family}) is not installed: ${packages}")
    endif()
endfunction()

pavonix_ship_font(tahoma.ttf "Tahoma" tahoma.LICENSE
    "Debian: fonts-wine; Fedora: wine-tahoma-fonts; Arch: wine. Without it the text is drawn with DejaVu Sans, in other widths than the tests and replays expect")
pavonix_ship_font(DejaVuSans.ttf "DejaVu Sans:style=Book" DejaVu.LICENSE
    "Debian: fonts-dejavu-core; Fedora: dejavu-sans-fonts; Arch: ttf-dejavu")
pavonix_ship_font(DejaVuSans-Bold.ttf "DejaVu Sans:style=Bold" DejaVu.LICENSE
    "Debian: fonts-dejavu-core; Fedora: dejavu-sans-fonts; Arch: ttf-dejavu")
