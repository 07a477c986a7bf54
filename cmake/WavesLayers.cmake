# The water model and the pixel logic are the standard library only. Their libraries must not reach a toolkit
# or OpenGL, directly or through anything they link: checked here when the build is configured, and again by
# linking every object of them into a program that links nothing else.

# Appends to out_var every library that target links, followed through the libraries it reaches.
function(waves_collect_links target out_var)
  set(seen ${${out_var}})
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links interface)
    if(NOT link OR link MATCHES "-NOTFOUND$")
      continue()
    endif()
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${link})
    if(TARGET ${link})
      waves_collect_links(${link} seen)
    endif()
  endforeach()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# Stops the configuration when one of the targets links Qt, OpenGL or X11.
function(waves_require_standard_library_only)
  foreach(target IN LISTS ARGN)
    set(reached "")
    waves_collect_links(${target} reached)
    foreach(link IN LISTS reached)
      if(link MATCHES "^(Qt[0-9]*::|OpenGL::|X11::)" OR link MATCHES "(^|/)lib(Qt|GL|X11)")
        message(FATAL_ERROR "${target} links ${link}: the water model and the pixel logic must build and link "
                            "with the standard library alone. Move the code that needs ${link} into a library "
                            "of its own.")
      endif()
    endforeach()
  endforeach()
endfunction()
