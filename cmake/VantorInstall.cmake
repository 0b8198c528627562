# Installation and the Debian package: the program (and the registration tool, when it is built)
# in bin/, and under share/ the desktop file, the AppStream metainfo and the icon, all named by
# the one reverse-DNS id the window also carries (src/tools/DesktopIdentity.h).
include(GNUInstallDirs)

set(VANTOR_APP_ID io.github.vantor.Korale)
set(resource_dir ${PROJECT_SOURCE_DIR}/resources)

install(TARGETS korale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET regdrv)
  # Retrace mode looks for the tool beside the program.
  install(TARGETS regdrv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${resource_dir}/desktop/${VANTOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${resource_dir}/desktop/${VANTOR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${resource_dir}/icons/${VANTOR_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${resource_dir}/icons/${size}/${VANTOR_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package. The shared libraries the binaries link come from dpkg-shlibdeps; what is
# loaded at run time is named by hand: the Liberation fonts (the pictures' "Arial" and "Courier
# New"). Qt's xcb platform and GIF plugins ship in libqt6gui6, which the libraries already bring.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korale)
set(CPACK_PACKAGE_VENDOR "The Vantor developers")
set(CPACK_PACKAGE_CONTACT "The Vantor developers <vantor@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour-wheel projector simulator")
set(CPACK_PACKAGE_DESCRIPTION
  "Vantor shows, on an ordinary monitor, how a single-chip colour-wheel projector builds its picture plane by plane, and the colour fringes (the rainbow effect) that this causes.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY korale)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vantor.github.io/korale/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_STRIP_FILES ON)
include(CPack)
