# The Debian package, waves_VERSION_ARCH.deb, of everything installed, into /usr. Its dependencies are the
# run-time packages holding the libraries the programs link to, found by dpkg-shlibdeps, and the one holding
# Qt's SVG icon engine, a plugin that no link shows, which draws the window icon.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME waves)
set(CPACK_PACKAGE_VENDOR "the waves authors")
set(CPACK_PACKAGE_CONTACT "the waves authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${PROJECT_DESCRIPTION}
 Two programs show a still picture through moving water: press and drag over it to push the
 water down, let rain fall, place walls, and flatten everything again. Lagoon bends the picture
 by refraction; Shallows shifts each pixel by half the local height difference. Both start from
 the menu beside a sample picture of their own.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps comes with dpkg-dev, which build-essential brings.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(svg_icon_engine ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/iconengines/libqsvgicon.so)
execute_process(COMMAND dpkg-query --search ${svg_icon_engine}
                OUTPUT_VARIABLE svg_icon_engine_owner RESULT_VARIABLE svg_icon_engine_missing ERROR_QUIET)
if(svg_icon_engine_missing)
  message(WARNING "Qt's SVG icon engine ${svg_icon_engine} is not installed by a Debian package: the windows "
                  "show no icon and the Debian package cannot depend on it. Run scripts/install-deps.sh build.")
else()
  # "libqt6svg6:amd64: /usr/lib/...": the package name, without its architecture.
  string(REGEX REPLACE "[:,].*" "" svg_icon_engine_owner "${svg_icon_engine_owner}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${svg_icon_engine_owner})
endif()

include(CPack)
