# Run at install time: writes a manual page, compressed as Debian keeps manual pages, with the folders of the
# installation being made, and the links to it under its other names. Set before including:
#   page_template  the page with everything else filled in
#   page_name      the page's file name, NAME.SECTION
#   page_links     its other names, NAME.SECTION each in the same section, made links to it; may be empty
#   mandir         where manual pages go; datadir, docdir and moviedir where the sample picture, the README and
#                  the movie encoder are: each relative to the installation prefix or absolute
set(install_folders mandir datadir docdir moviedir)
include("${CMAKE_CURRENT_LIST_DIR}/installation_folders.cmake")

string(REGEX REPLACE "^.*\\." "" section "${page_name}")
set(folder "$ENV{DESTDIR}${waves_install_mandir}/man${section}")
set(plain "${folder}/${page_name}")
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
foreach(link IN LISTS page_links)
  message(STATUS "Installing: ${folder}/${link}.gz -> ${page_name}.gz")
  file(REMOVE "${folder}/${link}.gz")
  file(CREATE_LINK "${page_name}.gz" "${folder}/${link}.gz" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${folder}/${link}.gz")
endforeach()
