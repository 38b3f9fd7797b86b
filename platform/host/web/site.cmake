# The browser edition's site: the program as pavonix.js + pavonix.wasm, the shipped files
# packed into pavonix.data, the page, and the help page with its pictures beside it.
set(PAVONIX_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the static site is written")
set(WEB_DIR ${CMAKE_SOURCE_DIR}/platform/host/web)

# The shipped files the program reads: the music and the help page. The fonts stay behind:
# the browser draws with the glyphs linked into the program.
set(WEB_SHARE_DIR ${CMAKE_BINARY_DIR}/web-share)
file(REMOVE_RECURSE ${WEB_SHARE_DIR})
file(MAKE_DIRECTORY ${WEB_SHARE_DIR})
file(GLOB WEB_SHARED_FILES ${CMAKE_SOURCE_DIR}/resources/*.htm ${CMAKE_SOURCE_DIR}/resources/music/*.s3m)
file(COPY ${WEB_SHARED_FILES} DESTINATION ${WEB_SHARE_DIR})

set_target_properties(pavonix PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PAVONIX_SITE_DIR}
    SUFFIX ".js"
    LINK_DEPENDS "${WEB_DIR}/web_host.js;${WEB_DIR}/web_audio.js;${WEB_DIR}/web_library.js")
target_link_options(pavonix PRIVATE
    # The framework's loops (the main one, and those of dialogs and message boxes) wait for
    # input in place; asyncify lets those waits give the page back to the browser.
    # Only the page's wait and SDL's sleep unwind; every function that can reach them is
    # instrumented, calls through pointers included (window and dialog procedures).
    -sASYNCIFY=1
    -sASYNCIFY_IMPORTS=[PlatWebWait,emscripten_sleep]
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=[_main,_SdlWebPageHidden,_SdlWebPageShown,_SdlWebProgramTakesTab,_SdlWebAudioPull]
    -sEXPORTED_RUNTIME_METHODS=[FS]
    -lidbfs.js
    "SHELL:--js-library ${WEB_DIR}/web_library.js"
    "SHELL:--pre-js ${WEB_DIR}/web_host.js"
    "SHELL:--pre-js ${WEB_DIR}/web_audio.js"
    "SHELL:--preload-file ${WEB_SHARE_DIR}@/share")

add_custom_command(TARGET pavonix POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_DIR}/index.html ${PAVONIX_SITE_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/pavonix.htm ${PAVONIX_SITE_DIR}/
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources/help ${PAVONIX_SITE_DIR}
    VERBATIM)
