# The Debian package, waves_VERSION_ARCH.deb, of everything installed, into /usr. Its dependencies are the
# run-time packages holding the libraries the programs link to, found by dpkg-shlibdeps, and those holding the
# Qt plugins that no link shows: the SVG icon engine, the WebP and TIFF readers. It recommends Qt's Wayland
# platform, which a Wayland session without X11 needs and an X11 session does not (CONTRIBUTING.md says why
# it is not a dependency). Every file in it carries the release date of the version, so that two packagings
# of one build give the same bytes.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME waves)
set(CPACK_PACKAGE_VENDOR "the waves authors")
set(CPACK_PACKAGE_CONTACT "${WAVES_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WAVES_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive water surface over a still picture")
# The long description, below the summary; cpack indents it and marks the empty line between its paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two programs show a still picture through moving water. Press and drag over
it to push the water down and watch the rings spread; let rain fall, place
walls that the waves bounce off, set how fast the waves calm down, and flatten
everything again.

Lagoon bends the picture by refraction, as light through a water surface;
Shallows shifts each point of the picture by the slope of the water. Both
start from the menu beside a sample picture of their own, and draw with
OpenGL, in software where there is no graphics card.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps comes with dpkg-dev, which build-essential brings.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)

# Plugins that no link shows, each with the Debian package that holds it: Qt's SVG icon engine, which draws the
# SVG icons of the desktop's icon theme (the picture dialog's among them; the window icon is compiled in as
# bitmaps), and Qt's readers of WebP and TIFF pictures, which the programs open.
set(plugins "iconengines/libqsvgicon.so|the icon theme's SVG icons are not shown"
            "imageformats/libqwebp.so|WebP pictures cannot be opened"
            "imageformats/libqtiff.so|TIFF pictures cannot be opened")
set(WAVES_PLUGIN_PACKAGES "")
foreach(entry IN LISTS plugins)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 plugin)
  list(GET fields 1 without)
  set(plugin_file ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${plugin})
  execute_process(COMMAND dpkg-query --search ${plugin_file}
                  OUTPUT_VARIABLE plugin_owner RESULT_VARIABLE plugin_missing ERROR_QUIET)
  if(plugin_missing)
    message(WARNING "Qt's plugin ${plugin_file} is not installed by a Debian package: ${without}, and the Debian "
                    "package cannot depend on it. Run scripts/install-deps.sh build.")
  else()
    # "libqt6svg6:amd64: /usr/lib/...": the package name, without its architecture.
    string(REGEX REPLACE "[:,].*" "" plugin_owner "${plugin_owner}")
    list(APPEND WAVES_PLUGIN_PACKAGES ${plugin_owner})
  endif()
endforeach()
list(REMOVE_DUPLICATES WAVES_PLUGIN_PACKAGES)
# A Debian field: the names separated by commas.
list(JOIN WAVES_PLUGIN_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

# Read by cpack when it packages: the time stamp of every file, unless the packager set one.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/package_time.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${WAVES_RELEASE_EPOCH})
endif()
")

include(CPack)
