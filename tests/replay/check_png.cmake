# Plays a script that dumps the view as PNG files through a driver, in a fresh folder holding the halves picture,
# and checks every PNG against the frames dumped before it and against the pixels worked out by hand.
#
# Inputs: TOOL (view_png_check), DRIVER (executable), SCRIPT (file), PIXELS (file), WORK (scratch folder).
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOOL} picture ${WORK}/halves.bmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write the picture: ${status}")
endif()
execute_process(COMMAND ${DRIVER} ${SCRIPT} WORKING_DIRECTORY ${WORK} OUTPUT_FILE ${WORK}/output.txt
                ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "${SCRIPT}: exit status ${status}, standard error \"${err}\"")
endif()
execute_process(COMMAND ${TOOL} check ${WORK}/output.txt ${PIXELS} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT}: the PNG dumps are wrong:\n${report}")
endif()
