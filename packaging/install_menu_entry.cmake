# Run at install time: writes one program's menu entry with the folders of the installation being made.
# Set before including:
#   entry_template  the entry with everything else filled in
#   entry_name      the entry's file name
#   applications    where menu entries go, bindir and datadir where the program and its picture are:
#                   each relative to the installation prefix or absolute
set(install_folders applications bindir datadir)
include("${CMAKE_CURRENT_LIST_DIR}/installation_folders.cmake")

set(entry "$ENV{DESTDIR}${waves_install_applications}/${entry_name}")
message(STATUS "Installing: ${entry}")
configure_file("${entry_template}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
