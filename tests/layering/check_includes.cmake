# Fails when a source file includes a header of a layer above its own. Each folder lists the project folders
# whose headers it may include; the toolkit's and OpenGL's headers are named where they are allowed.
#   cmake -DROOT=<source tree> -P check_includes.cmake

set(allowed_sim "sim")
set(allowed_render "sim|render")
set(allowed_app "sim|render|app")
set(allowed_tools "sim|render|app|tools")
# Tests take their shared code from tests/support, never from the benchmarks; benchmarks may use it too.
set(allowed_tests "sim|render|app|tools|tests")
set(allowed_bench "sim|render|app|tools|tests|bench")

# Files of render/ that may use the toolkit: the picture loader and the OpenGL code.
set(toolkit_files "render/picture_loader.cpp|render/gl_[a-z_]+\\.(h|cpp)")
# Files of app/ that are free of the toolkit: the window's model.
set(standard_files "app/form1_model\\.(h|cpp)")

set(faults "")
foreach(layer sim render app tools tests bench)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include")
    set(standard_only FALSE)
    if(layer STREQUAL "sim" OR (layer STREQUAL "render" AND NOT source MATCHES "^(${toolkit_files})$")
       OR source MATCHES "^(${standard_files})$")
      set(standard_only TRUE)
    endif()
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(header ${CMAKE_MATCH_1})
        # A Qt Test program includes moc's output for itself, FILE.moc, from the build tree.
        if(NOT header MATCHES "^(${allowed_${layer}})/" AND NOT header MATCHES "^[a-z0-9_]+\\.moc$")
          list(APPEND faults "${source}: includes \"${header}\", outside ${allowed_${layer}}")
        endif()
      elseif(standard_only AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z_]*|GL/[^>]*|X11/[^>]*)>")
        list(APPEND faults "${source}: includes <${CMAKE_MATCH_1}>, but this file is the standard library only")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
message(STATUS "includes follow the layers")
