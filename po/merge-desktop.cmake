# Merges the translations of the catalogs into the desktop file and the metainfo (msgfmt's
# --desktop and --xml), and names the catalogs' domain in the metainfo, so that a software
# centre can tell how far each language is translated. Without msgfmt or languages the
# English files are used as they are.
#   cmake -DMSGFMT=... -DLANGUAGES=... -DPO_DIR=... -DDESKTOP_IN=... -DMETAINFO_IN=...
#         -DDESKTOP=... -DMETAINFO=... -DDOMAIN=... -P merge-desktop.cmake
get_filename_component(desktop_name ${DESKTOP_IN} NAME)
get_filename_component(metainfo_name ${METAINFO_IN} NAME)
get_filename_component(folder ${DESKTOP} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
if(MSGFMT AND LANGUAGES)
    execute_process(COMMAND ${MSGFMT} --desktop --template=${DESKTOP_IN}
                            -d ${PO_DIR} -o ${DESKTOP}.tmp
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "msgfmt could not translate ${desktop_name}")
    endif()
    execute_process(COMMAND ${MSGFMT} --xml --template=${METAINFO_IN}
                            -d ${PO_DIR} -o ${METAINFO}.tmp
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "msgfmt could not translate ${metainfo_name}")
    endif()
    file(READ ${METAINFO}.tmp meta)
    if(NOT meta MATCHES "<translation ")
        string(REPLACE "</component>"
            "  <translation type=\"gettext\">${DOMAIN}</translation>\n</component>" meta "${meta}")
    endif()
    file(WRITE ${METAINFO}.tmp "${meta}")
    file(RENAME ${DESKTOP}.tmp ${DESKTOP})
    file(RENAME ${METAINFO}.tmp ${METAINFO})
else()
    configure_file(${DESKTOP_IN} ${DESKTOP} COPYONLY)
    configure_file(${METAINFO_IN} ${METAINFO} COPYONLY)
endif()
