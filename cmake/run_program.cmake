# Runs a program for a step of the build, quietly: what it writes to its error output is shown
# only when it fails, so a build's log holds the build's own lines.
#
#   cmake -DPROGRAM=FILE "-DARGS=A;B" [-DOUTPUT=FILE] ["-DENVIRONMENT=NAME=VALUE;..."]
#         [-DWORKING_DIRECTORY=DIR] -P run_program.cmake
#
# With OUTPUT, what it writes to its standard output goes to that file (made anew).
foreach(assignment IN LISTS ENVIRONMENT)
    string(FIND "${assignment}" "=" eq)
    string(SUBSTRING "${assignment}" 0 ${eq} name)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${assignment}" ${from} -1 value)
    set(ENV{${name}} "${value}")
endforeach()
if(NOT WORKING_DIRECTORY)
    set(WORKING_DIRECTORY .)
endif()
if(OUTPUT)
    execute_process(COMMAND ${PROGRAM} ${ARGS} WORKING_DIRECTORY ${WORKING_DIRECTORY}
        RESULT_VARIABLE result OUTPUT_FILE ${OUTPUT}.part ERROR_VARIABLE errors)
else()
    execute_process(COMMAND ${PROGRAM} ${ARGS} WORKING_DIRECTORY ${WORKING_DIRECTORY}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
endif()
if(NOT result EQUAL 0)
    if(OUTPUT)
        file(REMOVE ${OUTPUT}.part)
    endif()
    message(FATAL_ERROR "${PROGRAM} ${ARGS} failed (${result}):\n${output}${errors}")
endif()
if(OUTPUT)
    file(RENAME ${OUTPUT}.part ${OUTPUT})
endif()
