# Run at install time: the folders of the installation being made, known only then (a `cmake --install
# --prefix`, or the Debian package's /usr), as waves_install_NAME for each NAME in install_folders, whose
# value is relative to the installation prefix or absolute. A menu or a manual page names them for use from
# anywhere, so they are absolute even when the prefix was given relative to the folder the installation runs
# in (which is where a relative path starts here).
get_filename_component(install_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
foreach(folder ${install_folders})
  if(IS_ABSOLUTE "${${folder}}")
    set(waves_install_${folder} "${${folder}}")
  else()
    set(waves_install_${folder} "${install_prefix}/${${folder}}")
  endif()
endforeach()
