# Plays one script through a driver and checks the exit status, standard output and standard error.
#
# Inputs: DRIVER (executable), SCRIPT (file), STATUS (expected exit status), optional EXPECTED (file whose
# content standard output must equal), LINES (file of lines that must each appear in standard output),
# LINE_COUNT (number of output lines), ERROR_REGEX (standard error must match), STDIN (ON: the script
# goes to standard input instead of the command line), WORK (scratch folder).
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${WORK})
if(STDIN)
  execute_process(COMMAND ${DRIVER} INPUT_FILE ${SCRIPT} WORKING_DIRECTORY ${WORK}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 60)
else()
  execute_process(COMMAND ${DRIVER} ${SCRIPT} WORKING_DIRECTORY ${WORK}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 60)
endif()

set(problems "")
if(NOT status STREQUAL STATUS)
  string(APPEND problems "exit status ${status}, expected ${STATUS}\n")
endif()
if(DEFINED ERROR_REGEX)
  if(NOT err MATCHES "${ERROR_REGEX}")
    string(APPEND problems "standard error \"${err}\" does not match \"${ERROR_REGEX}\"\n")
  endif()
elseif(NOT err STREQUAL "")
  string(APPEND problems "unexpected standard error \"${err}\"\n")
endif()
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT out STREQUAL expected)
    file(WRITE ${WORK}/actual.out "${out}")
    string(APPEND problems "standard output differs from ${EXPECTED}; it is kept in ${WORK}/actual.out\n")
  endif()
endif()
if(DEFINED LINES)
  file(STRINGS ${LINES} wanted)
  foreach(line IN LISTS wanted)
    string(FIND "${out}" "\n${line}\n" at)
    if(at EQUAL -1)
      string(FIND "${out}" "${line}\n" first)
      if(NOT first EQUAL 0)
        string(APPEND problems "missing output line \"${line}\"\n")
      endif()
    endif()
  endforeach()
endif()
if(DEFINED LINE_COUNT)
  string(REGEX MATCHALL "\n" newlines "${out}")
  list(LENGTH newlines count)
  if(NOT count EQUAL LINE_COUNT)
    string(APPEND problems "${count} output lines, expected ${LINE_COUNT}\n")
  endif()
endif()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${SCRIPT}:\n${problems}")
endif()
