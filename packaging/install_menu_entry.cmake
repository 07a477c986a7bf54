# Run at install time: writes one program's menu entry with the folders of the installation being made,
# known only then (a `cmake --install --prefix`, or the Debian package's /usr). Set before including:
#   entry_template  the entry with everything else filled in
#   entry_name      the entry's file name
#   applications    where menu entries go, bindir and datadir where the program and its picture are:
#                   each relative to the installation prefix or absolute
# A menu starts the entry from anywhere, so its folders are absolute even when the prefix was given
# relative to the folder the installation runs in (which is where a relative path starts here).
get_filename_component(install_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
foreach(folder applications bindir datadir)
  if(IS_ABSOLUTE "${${folder}}")
    set(waves_install_${folder} "${${folder}}")
  else()
    set(waves_install_${folder} "${install_prefix}/${${folder}}")
  endif()
endforeach()

set(entry "$ENV{DESTDIR}${waves_install_applications}/${entry_name}")
message(STATUS "Installing: ${entry}")
configure_file("${entry_template}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
