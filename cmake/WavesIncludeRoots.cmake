# Include roots: each target sees the headers of its own sources and of the libraries it links, and no others, so an
# include across the layers is a compile error. A target's root, build/include/TARGET, holds one small header for
# each header listed among the target's sources, at the path its includes spell from the repository root
# ("sim/water_model.h"), that includes the real one. A new header needs nothing but its line in the target's
# source list.

# Gives target its include root: public for a library, so that whatever links it sees its headers; private for a
# program. The headers are gathered at the end of the folder's CMakeLists.txt, after every target_sources().
#   waves_include_root(TARGET)
function(waves_include_root target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL waves_write_include_root [[${target}]] [[${root}]])")
endfunction()

# Writes the forwarding headers of target's listed headers into root and removes those of headers no longer listed.
# A header is rewritten only when its text changes, so a new configuration rebuilds nothing.
function(waves_write_include_root target root)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(wanted "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(h|inl)$")
      continue()
    endif()
    get_filename_component(header ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH spelling ${PROJECT_SOURCE_DIR} ${header})
    if(spelling MATCHES "^\\.\\./")
      message(FATAL_ERROR "${target} lists ${header}, outside the source tree: its include root holds only the "
                          "project's own headers")
    endif()
    list(APPEND wanted ${root}/${spelling})
    file(GENERATE OUTPUT ${root}/${spelling}
         CONTENT "// ${target}'s view of ${spelling}: made by the build (cmake/WavesIncludeRoots.cmake).\n#include \"${header}\"\n")
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  foreach(file IN LISTS present)
    if(NOT file IN_LIST wanted)
      file(REMOVE ${file})
    endif()
  endforeach()
endfunction()
