# NEWS, read once at configure time: the metainfo's release notes and the Debian package's
# changelog are both made from it, so the two never tell different stories.
#
# The file's form: any lines of introduction, then for each release, the newest first, a
# heading "VERSION (YYYY-MM-DD)" and its items, each "  * text" with its following lines
# indented by four spaces (the layout of a Debian changelog entry, which the items keep).
#
# pavonix_read_news(FILE) sets, in the caller's scope:
#   PAVONIX_NEWS_VERSION, PAVONIX_NEWS_DATE   the newest release and its date
#   PAVONIX_NEWS_EPOCH                        that date's midnight (UTC) in seconds since 1970
#   PAVONIX_NEWS_RELEASES_XML                 the metainfo's <release> elements
# pavonix_write_debian_changelog(FILE PACKAGE REVISION MAINTAINER) writes the changelog.

# Days since 1970-01-01 of a date of the Gregorian calendar.
function(pavonix_days_from_civil out year month day)
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR shifted "${month} + 9")
    else()
        math(EXPR shifted "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR yoe "${year} - ${era} * 400")
    math(EXPR doy "(153 * ${shifted} + 2) / 5 + ${day} - 1")
    math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
    math(EXPR days "${era} * 146097 + ${doe} - 719468")
    set(${out} ${days} PARENT_SCOPE)
endfunction()

# "Fri, 18 Dec 2026 00:00:00 +0000" for a date written YYYY-MM-DD.
function(pavonix_rfc2822_date out date)
    string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" ok "${date}")
    set(year ${CMAKE_MATCH_1})
    math(EXPR month "${CMAKE_MATCH_2}") # no leading zero
    math(EXPR day "${CMAKE_MATCH_3}")
    pavonix_days_from_civil(days ${year} ${month} ${day})
    math(EXPR weekday "(${days} + 4) % 7") # 1970-01-01 was a Thursday
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)
    set(${out} "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

function(pavonix_xml_escape out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines of a file as a list whose items may hold any character: a semicolon and the square
# brackets, which mean something to CMake's lists, are held as control characters until
# pavonix_news_restore gives them back.
macro(pavonix_news_lines out file)
    file(READ ${file} _text)
    string(ASCII 1 _semicolon)
    string(ASCII 2 _open)
    string(ASCII 3 _close)
    string(REPLACE ";" "${_semicolon}" _text "${_text}")
    string(REPLACE "[" "${_open}" _text "${_text}")
    string(REPLACE "]" "${_close}" _text "${_text}")
    string(REPLACE "\n" ";" ${out} "${_text}")
endmacro()
macro(pavonix_news_restore var)
    string(REPLACE "${_semicolon}" ";" ${var} "${${var}}")
    string(REPLACE "${_open}" "[" ${var} "${${var}}")
    string(REPLACE "${_close}" "]" ${var} "${${var}}")
endmacro()

set(PAVONIX_NEWS_HEADING "^([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")

function(pavonix_read_news file)
    pavonix_news_lines(lines ${file})
    set(xml "")
    set(version "")
    set(first_version "")
    set(item "")
    set(items "")
    # Each release's items are gathered, then written out when the next heading or the end
    # of the file comes.
    macro(finish_item)
        if(NOT item STREQUAL "")
            pavonix_xml_escape(escaped "${item}")
            string(APPEND items "          <li>${escaped}</li>\n")
            set(item "")
        endif()
    endmacro()
    macro(finish_release)
        finish_item()
        if(version)
            if(items STREQUAL "")
                message(FATAL_ERROR "NEWS: the release ${version} has no items")
            endif()
            string(APPEND xml "    <release version=\"${version}\" date=\"${date}\">\n"
                "      <description>\n        <ul>\n${items}        </ul>\n"
                "      </description>\n    </release>\n")
            set(items "")
        endif()
    endmacro()
    foreach(line IN LISTS lines)
        if(line MATCHES "${PAVONIX_NEWS_HEADING}")
            finish_release()
            set(version ${CMAKE_MATCH_1})
            set(date ${CMAKE_MATCH_3})
            if(NOT first_version)
                set(first_version ${version})
                set(first_date ${date})
            endif()
        elseif(NOT version)
            # the introduction
        elseif(line MATCHES "^  \\* (.*)$")
            finish_item()
            set(item "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^    +([^ ].*)$" AND NOT item STREQUAL "")
            string(APPEND item " ${CMAKE_MATCH_1}")
        elseif(line MATCHES "^ *$")
            finish_item()
        else()
            message(FATAL_ERROR "NEWS: a line that is neither a heading \"VERSION (YYYY-MM-DD)\" "
                "nor an item \"  * text\" nor its continuation: ${line}")
        endif()
    endforeach()
    finish_release()
    if(NOT first_version)
        message(FATAL_ERROR "NEWS names no release (a heading \"VERSION (YYYY-MM-DD)\")")
    endif()
    pavonix_news_restore(xml)
    string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" ok "${first_date}")
    math(EXPR month "${CMAKE_MATCH_2}")
    math(EXPR day "${CMAKE_MATCH_3}")
    pavonix_days_from_civil(days ${CMAKE_MATCH_1} ${month} ${day})
    math(EXPR epoch "${days} * 86400")
    set(PAVONIX_NEWS_VERSION ${first_version} PARENT_SCOPE)
    set(PAVONIX_NEWS_DATE ${first_date} PARENT_SCOPE)
    set(PAVONIX_NEWS_EPOCH ${epoch} PARENT_SCOPE)
    set(PAVONIX_NEWS_RELEASES_XML "${xml}" PARENT_SCOPE)
endfunction()

# The Debian changelog: one entry for each release of NEWS, its items as NEWS words them.
function(pavonix_write_debian_changelog out file package revision maintainer)
    pavonix_news_lines(lines ${file})
    set(text "")
    set(entry "")
    set(version "")
    macro(finish_entry)
        if(version)
            string(STRIP "${entry}" entry)
            pavonix_rfc2822_date(stamp ${date})
            string(APPEND text "${package} (${version}-${revision}) unstable; urgency=medium\n\n"
                "  ${entry}\n\n -- ${maintainer}  ${stamp}\n\n")
            set(entry "")
        endif()
    endmacro()
    foreach(line IN LISTS lines)
        if(line MATCHES "${PAVONIX_NEWS_HEADING}")
            finish_entry()
            set(version ${CMAKE_MATCH_1})
            set(date ${CMAKE_MATCH_3})
        elseif(version AND NOT line MATCHES "^ *$")
            string(APPEND entry "${line}\n")
        endif()
    endforeach()
    finish_entry()
    string(STRIP "${text}" text)
    pavonix_news_restore(text)
    pavonix_write_if_changed(${out} "${text}\n")
endfunction()

# Writes a file only when its content changes, so that what depends on it is not made again.
function(pavonix_write_if_changed path content)
    if(EXISTS ${path})
        file(READ ${path} old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${path} "${content}")
endfunction()
