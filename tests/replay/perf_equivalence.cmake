# Plays every equivalence script through its driver and compares the SHA-256 of standard output and standard
# error, and the exit status, with the recorded ones. Run with -DUPDATE=ON to print a fresh table instead.
#
# Inputs: PICTURE_TOOL, LAGOON, SHALLOWS (executables), SCRIPTS (folder), HASHES (table), WORK (scratch folder),
# optional PICTURE_ARGUMENT (what PICTURE_TOOL is given: by default ${WORK}/perf_picture.bmp, the file it writes).
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${WORK})
if(NOT DEFINED PICTURE_ARGUMENT)
  set(PICTURE_ARGUMENT ${WORK}/perf_picture.bmp)
endif()
execute_process(COMMAND ${PICTURE_TOOL} ${PICTURE_ARGUMENT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write the picture: ${status}")
endif()

file(GLOB scripts RELATIVE ${SCRIPTS} ${SCRIPTS}/*.replay)
list(SORT scripts)
file(STRINGS ${HASHES} recorded)

set(table "")
set(failures 0)
foreach(script IN LISTS scripts)
  if(script MATCHES "^lagoon_")
    set(driver ${LAGOON})
  elseif(script MATCHES "^shallows_")
    set(driver ${SHALLOWS})
  else()
    message(FATAL_ERROR "${script}: the name must start with lagoon_ or shallows_")
  endif()
  execute_process(COMMAND ${driver} ${SCRIPTS}/${script}
                  WORKING_DIRECTORY ${WORK}
                  OUTPUT_FILE ${WORK}/${script}.out
                  ERROR_FILE ${WORK}/${script}.err
                  RESULT_VARIABLE status)
  file(SHA256 ${WORK}/${script}.out out_hash)
  file(SHA256 ${WORK}/${script}.err err_hash)
  set(actual "${script} ${out_hash} ${status} ${err_hash}")
  string(APPEND table "${actual}\n")
  set(expected "")
  foreach(line IN LISTS recorded)
    if(line MATCHES "^${script} ")
      set(expected "${line}")
    endif()
  endforeach()
  if(NOT actual STREQUAL expected)
    math(EXPR failures "${failures} + 1")
    message(STATUS "differs: ${script}\n  expected: ${expected}\n  actual:   ${actual}")
  else()
    file(REMOVE ${WORK}/${script}.out ${WORK}/${script}.err)
  endif()
endforeach()

list(LENGTH scripts played)
if(UPDATE)
  message(STATUS "table of ${played} scripts:\n${table}")
elseif(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${played} scripts give other results; their output is kept in ${WORK}")
else()
  message(STATUS "all ${played} scripts give the recorded results")
endif()
