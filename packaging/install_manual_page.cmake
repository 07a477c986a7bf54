# Run at install time: writes one program's manual page, compressed as Debian keeps manual pages, with the
# folders of the installation being made. Set before including:
#   page_template  the page with everything else filled in
#   page_name      the page's file name, NAME.6
#   mandir         where manual pages go, datadir and docdir where the sample picture and the README are:
#                  each relative to the installation prefix or absolute
set(install_folders mandir datadir docdir)
include("${CMAKE_CURRENT_LIST_DIR}/installation_folders.cmake")

set(plain "$ENV{DESTDIR}${waves_install_mandir}/man6/${page_name}")
set(page "${plain}.gz")
message(STATUS "Installing: ${page}")
configure_file("${page_template}" "${plain}")
# -n leaves the name and time out of the header, so that the same page always compresses to the same bytes.
execute_process(COMMAND gzip -9 -n -c "${plain}" OUTPUT_FILE "${page}" RESULT_VARIABLE gzip_failed)
file(REMOVE "${plain}")
if(gzip_failed)
  message(FATAL_ERROR "gzip could not compress ${plain} into ${page}")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${page}")
