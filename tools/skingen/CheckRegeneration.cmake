# Redraws the skin into a scratch folder and fails unless every bitmap is
# byte-identical to the committed one, so the PNGs never drift from the
# generator. Run with -DGENERATOR=<tarnix_skingen> -DSKIN_DIR=<editor/skin> -DOUT=<folder>.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "tarnix_skingen failed: ${result}")
endif()

file(GLOB_RECURSE committed RELATIVE "${SKIN_DIR}" "${SKIN_DIR}/*.png")
file(GLOB_RECURSE drawn RELATIVE "${OUT}" "${OUT}/*.png")
list(SORT committed)
list(SORT drawn)
if(NOT committed STREQUAL drawn)
    message(FATAL_ERROR "the generator draws ${drawn}; editor/skin holds ${committed}")
endif()

foreach(png IN LISTS committed)
    file(SHA256 "${SKIN_DIR}/${png}" want)
    file(SHA256 "${OUT}/${png}" got)
    if(NOT want STREQUAL got)
        message(FATAL_ERROR "${png} differs from what the generator draws; run the tarnix_skin target")
    endif()
endforeach()
