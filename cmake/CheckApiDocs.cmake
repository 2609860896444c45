# Builds the API reference (cmake -DDOXYGEN=... -DDOXYFILE=... -DWARNINGS=... -P CheckApiDocs.cmake)
# and fails on any Doxygen warning, printing them: every public member of the installed headers
# keeps its reference comment.
get_filename_component(out ${WARNINGS} DIRECTORY)
file(MAKE_DIRECTORY ${out})
execute_process(COMMAND ${DOXYGEN} ${DOXYFILE} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Doxygen stopped (${status}):\n${errors}")
endif()
file(READ ${WARNINGS} warnings)
if(NOT warnings STREQUAL "")
  message(FATAL_ERROR "The API reference has Doxygen warnings (${WARNINGS}); write the missing comments:\n"
                      "${warnings}")
endif()
