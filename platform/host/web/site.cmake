# The browser edition's site, built in three steps:
#   1. the program linked without asyncify, with its function names (asyncify/unwound), from
#      which scripts/web-asyncify works out the functions that can be on the stack at a wait;
#   2. the program linked with only those instrumented (program/), checked for a function
#      left out;
#   3. scripts/web-site: the page, the help page, the icons, the manifest and the service
#      worker around the program, under names that carry their content's hash, each file with
#      its .gz and .br beside it.
set(PAVONIX_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the static site is written")
set(WEB_DIR ${CMAKE_SOURCE_DIR}/platform/host/web)
set(ASYNCIFY_DIR ${CMAKE_BINARY_DIR}/asyncify)
set(PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(PAVONIX_LLVM_NM NAMES llvm-nm-14 llvm-nm REQUIRED)

# The shipped files the program reads: the music and the help page. The fonts stay behind:
# the browser draws with the glyphs linked into the program.
set(WEB_SHARE_DIR ${CMAKE_BINARY_DIR}/web-share)
file(REMOVE_RECURSE ${WEB_SHARE_DIR})
file(MAKE_DIRECTORY ${WEB_SHARE_DIR} ${ASYNCIFY_DIR} ${PROGRAM_DIR})
file(GLOB WEB_SHARED_FILES ${CMAKE_SOURCE_DIR}/resources/*.htm ${CMAKE_SOURCE_DIR}/resources/music/*.s3m)
file(COPY ${WEB_SHARED_FILES} DESTINATION ${WEB_SHARE_DIR})
# The help page in each language of po/LINGUAS. The program looks in its files for the shown
# language's page and has the browser open the site's copy of it by name (process.cpp): its
# files hold an empty file of that name, the site the page (scripts/web-site), so the page is
# downloaded only when it is read.
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS linguas REGEX "^[^#]")
foreach(line ${linguas})
    string(REGEX MATCHALL "[A-Za-z_]+" codes "${line}")
    foreach(lang ${codes})
        file(WRITE ${WEB_SHARE_DIR}/pavonix.${lang}.htm "")
    endforeach()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/LINGUAS)
set(help_inputs ${CMAKE_SOURCE_DIR}/resources/pavonix.htm ${CMAKE_SOURCE_DIR}/tools/i18n/help.py
    ${CMAKE_SOURCE_DIR}/tools/i18n/po.py ${CMAKE_SOURCE_DIR}/po/LINGUAS)
file(GLOB catalogs ${CMAKE_SOURCE_DIR}/po/*.po)
list(APPEND help_inputs ${catalogs})

set(WEB_SCRIPTS ${WEB_DIR}/web_host.js ${WEB_DIR}/web_input.js ${WEB_DIR}/web_audio.js
    ${WEB_DIR}/web_library.js)
set(WEB_LINK_OPTIONS
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sMALLOC=emmalloc
    -sEXPORTED_FUNCTIONS=[_main,_WebProgramTakesTab,_WebAudioPull]
    -sEXPORTED_RUNTIME_METHODS=[FS]
    -lidbfs.js
    # The names stay for the checks below; the site's copy is without them.
    --profiling-funcs
    "SHELL:--js-library ${WEB_DIR}/web_library.js"
    "SHELL:--pre-js ${WEB_DIR}/web_host.js"
    "SHELL:--pre-js ${WEB_DIR}/web_input.js"
    "SHELL:--pre-js ${WEB_DIR}/web_audio.js")

# The program's own functions, as against the libraries'.
set(OWN_LIBRARIES pavonix_app pavonix_zel pavonix_platform pavonix_backend_web pavonix_resources)
set(OWN_FUNCTIONS ${ASYNCIFY_DIR}/own-functions.txt)
set(nm_commands "")
foreach(lib ${OWN_LIBRARIES})
    list(APPEND nm_commands COMMAND ${PAVONIX_LLVM_NM} -C --defined-only --format=just-symbols
        $<TARGET_FILE:${lib}> >> ${OWN_FUNCTIONS})
endforeach()
add_custom_command(OUTPUT ${OWN_FUNCTIONS}
    COMMAND ${CMAKE_COMMAND} -E echo main > ${OWN_FUNCTIONS}
    ${nm_commands}
    DEPENDS ${OWN_LIBRARIES}
    VERBATIM)

# 1. Without asyncify.
add_executable(pavonix_unwound app/main.cpp)
target_link_libraries(pavonix_unwound PRIVATE pavonix_app pavonix_resources pavonix_backend_web)
target_include_directories(pavonix_unwound BEFORE PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(pavonix_unwound PRIVATE PAVONIX_VERSION="${PROJECT_VERSION}" PAVONIX_WEB=1)
set_target_properties(pavonix_unwound PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ASYNCIFY_DIR}
    SUFFIX ".js" LINK_DEPENDS "${WEB_SCRIPTS}")
target_link_options(pavonix_unwound PRIVATE ${WEB_LINK_OPTIONS})

set(ASYNCIFY_CALLS ${WEB_DIR}/asyncify-calls.txt)
set(ASYNCIFY_LIST ${ASYNCIFY_DIR}/only.json)
add_custom_command(OUTPUT ${ASYNCIFY_LIST}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/web-asyncify list
            $<TARGET_FILE_DIR:pavonix_unwound>/pavonix_unwound.wasm ${ASYNCIFY_CALLS}
            ${OWN_FUNCTIONS} > ${ASYNCIFY_LIST}
    DEPENDS pavonix_unwound ${ASYNCIFY_CALLS} ${OWN_FUNCTIONS} ${CMAKE_SOURCE_DIR}/scripts/web-asyncify
    COMMENT "Finding the functions that can wait"
    VERBATIM)
add_custom_target(pavonix_asyncify_list DEPENDS ${ASYNCIFY_LIST})

# 2. The program: the framework's loops (the main one, and those of dialogs, message boxes
# and menus) wait for input in place; asyncify lets those waits give the page back to the
# browser. Only the page's wait unwinds.
set(ASYNCIFY_OPTIONS -sASYNCIFY=1 -sASYNCIFY_IMPORTS=[PlatWebWait] -sASYNCIFY_STACK_SIZE=65536)
set_target_properties(pavonix PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROGRAM_DIR}
    SUFFIX ".js"
    LINK_DEPENDS "${WEB_SCRIPTS};${ASYNCIFY_LIST};${WEB_SHARED_FILES}")
add_dependencies(pavonix pavonix_asyncify_list)
target_link_options(pavonix PRIVATE ${WEB_LINK_OPTIONS} ${ASYNCIFY_OPTIONS}
    -sASYNCIFY_ONLY=@${ASYNCIFY_LIST}
    "SHELL:--preload-file ${WEB_SHARE_DIR}@/share")

# A program with one modal loop left out of the list, for the browser test to see the check
# fail (make web-test builds it).
set(ASYNCIFY_MISSED ${ASYNCIFY_DIR}/missed.json)
add_custom_command(OUTPUT ${ASYNCIFY_MISSED}
    COMMAND ${Python3_EXECUTABLE} -c
            "import json,sys; l=json.load(open(sys.argv[1])); json.dump([n for n in l if not n.startswith('PlatMessageBox(')], open(sys.argv[2],'w'))"
            ${ASYNCIFY_LIST} ${ASYNCIFY_MISSED}
    DEPENDS ${ASYNCIFY_LIST}
    VERBATIM)
add_custom_target(pavonix_asyncify_missed_list DEPENDS ${ASYNCIFY_MISSED})
add_executable(pavonix_missed EXCLUDE_FROM_ALL app/main.cpp)
target_link_libraries(pavonix_missed PRIVATE pavonix_app pavonix_resources pavonix_backend_web)
target_include_directories(pavonix_missed BEFORE PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(pavonix_missed PRIVATE PAVONIX_VERSION="${PROJECT_VERSION}" PAVONIX_WEB=1)
set_target_properties(pavonix_missed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ASYNCIFY_DIR}
    SUFFIX ".js" LINK_DEPENDS "${WEB_SCRIPTS};${ASYNCIFY_MISSED}")
add_dependencies(pavonix_missed pavonix_asyncify_missed_list)
target_link_options(pavonix_missed PRIVATE ${WEB_LINK_OPTIONS} ${ASYNCIFY_OPTIONS}
    -sASYNCIFY_ONLY=@${ASYNCIFY_MISSED})

# 3. The check, then the site.
add_custom_command(TARGET pavonix POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/web-asyncify check
            ${PROGRAM_DIR}/pavonix.wasm ${ASYNCIFY_CALLS} ${OWN_FUNCTIONS}
    VERBATIM)
# The help page's pictures are the program's own screens, shot by the native build.
file(GLOB WEB_SITE_INPUTS CONFIGURE_DEPENDS ${PAVONIX_GENERATED_DIR}/help/*.png
    ${CMAKE_SOURCE_DIR}/resources/art/web/* ${CMAKE_SOURCE_DIR}/resources/art/icons/*)
set(SITE_STAMP ${CMAKE_BINARY_DIR}/site.stamp)
add_custom_command(OUTPUT ${SITE_STAMP}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/web-site ${PROGRAM_DIR}
            ${CMAKE_SOURCE_DIR} ${PAVONIX_GENERATED_DIR}/help ${PAVONIX_SITE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${SITE_STAMP}
    DEPENDS pavonix ${WEB_SITE_INPUTS} ${CMAKE_SOURCE_DIR}/resources/pavonix.htm
            ${WEB_DIR}/index.html ${WEB_DIR}/sw.js ${CMAKE_SOURCE_DIR}/scripts/web-site
            ${help_inputs} ${CMAKE_SOURCE_DIR}/tools/i18n/page_words.py
    COMMENT "Putting the site together"
    VERBATIM)
add_custom_target(pavonix_site ALL DEPENDS ${SITE_STAMP})
