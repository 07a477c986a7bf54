# Plays two scripts through one driver in a folder of pictures and checks that both run cleanly (status 0,
# nothing on standard error) and print the same dumps, which then hold every line of LINES, if given.
#
# Inputs: PICTURE_TOOL (writes the pictures into the folder it is given), DRIVER (executable), SCRIPT and
# SAME_AS (the two scripts), optional LINES (lines that must each appear, separated by commas), WORK (scratch folder).
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PICTURE_TOOL} ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write the pictures: ${status}")
endif()
foreach(which SCRIPT SAME_AS)
  execute_process(COMMAND ${DRIVER} ${${which}} WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out_${which}
                  ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 120)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${${which}}: exit status ${status}, standard error \"${err}\"")
  endif()
endforeach()
if(NOT out_SCRIPT STREQUAL out_SAME_AS)
  file(WRITE ${WORK}/script.out "${out_SCRIPT}")
  file(WRITE ${WORK}/same_as.out "${out_SAME_AS}")
  message(FATAL_ERROR "${SCRIPT} and ${SAME_AS} give different dumps; both are kept in ${WORK}")
endif()
if(DEFINED LINES)
  string(REPLACE "," ";" LINES "${LINES}")
  foreach(line IN LISTS LINES)
    string(FIND "${out_SCRIPT}" "\n${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${SCRIPT}: no output line \"${line}\"")
    endif()
  endforeach()
endif()
