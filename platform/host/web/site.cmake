# The browser edition's site: the program as pavonix.js + pavonix.wasm, the shipped files
# packed into pavonix.data, the page, and the help page with its pictures beside it.
set(PAVONIX_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the static site is written")
set(WEB_DIR ${CMAKE_SOURCE_DIR}/platform/host/web)

# The shipped files the program reads, without the fallback fonts when the Tahoma-compatible
# face is there (the program never opens them then, and they would triple the download).
set(WEB_SHARE_DIR ${CMAKE_BINARY_DIR}/web-share)
file(REMOVE_RECURSE ${WEB_SHARE_DIR})
file(MAKE_DIRECTORY ${WEB_SHARE_DIR}/fonts)
# Each face goes with its licence.
if(EXISTS ${PAVONIX_SHARE_DIR}/fonts/tahoma.ttf)
    set(WEB_FONTS ${PAVONIX_SHARE_DIR}/fonts/tahoma.ttf ${PAVONIX_SHARE_DIR}/fonts/tahoma.LICENSE)
else()
    file(GLOB WEB_FONTS ${PAVONIX_SHARE_DIR}/fonts/DejaVu*)
endif()
file(COPY ${WEB_FONTS} DESTINATION ${WEB_SHARE_DIR}/fonts)
file(GLOB WEB_SHARED_FILES ${CMAKE_SOURCE_DIR}/resources/*.htm ${CMAKE_SOURCE_DIR}/resources/music/*.s3m)
file(COPY ${WEB_SHARED_FILES} DESTINATION ${WEB_SHARE_DIR})

set_target_properties(pavonix PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PAVONIX_SITE_DIR}
    SUFFIX ".js"
    LINK_DEPENDS "${WEB_DIR}/web_host.js;${WEB_DIR}/web_library.js;${WEB_DIR}/asyncify-remove.json")
target_link_options(pavonix PRIVATE
    # The framework's loops (the main one, and those of dialogs and message boxes) wait for
    # input in place; asyncify lets those waits give the page back to the browser.
    # Only the page's wait and SDL's sleep unwind; every function that can reach them is
    # instrumented, calls through pointers included (window and dialog procedures), except
    # FreeType's, which never waits.
    -sASYNCIFY=1
    -sASYNCIFY_IMPORTS=[PlatWebWait,emscripten_sleep]
    -sASYNCIFY_REMOVE=@${WEB_DIR}/asyncify-remove.json
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=[_main,_SdlWebPageHidden]
    -sEXPORTED_RUNTIME_METHODS=[FS]
    -lidbfs.js
    --js-library ${WEB_DIR}/web_library.js
    --pre-js ${WEB_DIR}/web_host.js
    --preload-file ${WEB_SHARE_DIR}@/share)

add_custom_command(TARGET pavonix POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_DIR}/index.html ${PAVONIX_SITE_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/pavonix.htm ${PAVONIX_SITE_DIR}/
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PAVONIX_GENERATED_DIR}/help ${PAVONIX_SITE_DIR}
    VERBATIM)
