# Compiles, as a source file in a target's folder with the target's include path would be compiled, first an include
# of one of the target's own headers, which must compile, then an include of a header the target must not reach,
# which must fail for want of the header.
#   cmake -DCOMPILER=<c++> -DFLAGS=flag|... -DINCLUDES=dir|... -DFOLDER=<the target's source folder>
#         -DOWN=<header> -DFOREIGN=<header> -P check_include_refused.cmake
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" includes "${INCLUDES}")
list(TRANSFORM includes PREPEND -I)

# -include reads HEADER as an #include "HEADER" on the first line of a source file in the working folder would.
#   compile(HEADER RESULT_VAR ERROR_VAR)
function(compile header result_var error_var)
  execute_process(COMMAND ${COMPILER} ${flags} -fsyntax-only ${includes} -x c++ -include ${header} /dev/null
                  WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE result ERROR_VARIABLE error)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${error_var} "${error}" PARENT_SCOPE)
endfunction()

compile(${OWN} result error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OWN}, a header of the target's own, does not compile on its include path:\n${error}")
endif()

compile(${FOREIGN} result error)
string(REGEX REPLACE "([.+])" "\\\\\\1" foreign_pattern "${FOREIGN}")
if(result EQUAL 0)
  message(FATAL_ERROR "${FOREIGN} compiles in ${FOLDER}: the target reaches a header of a library it does not link")
elseif(NOT error MATCHES "${foreign_pattern}'?:? (No such file or directory|file not found)")
  message(FATAL_ERROR "${FOREIGN} failed to compile, but not for want of the header:\n${error}")
endif()
message(STATUS "${FOREIGN} is out of reach: ${error}")
