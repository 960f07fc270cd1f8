# Install rules and the Debian package: the program, its launcher, the desktop entry, the icons
# and the demo folder as shared data.
# The launcher finds the program and the demo folder beside itself, wherever the prefix is.
install(PROGRAMS "${CMAKE_SOURCE_DIR}/packaging/soranika-start" DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${CMAKE_SOURCE_DIR}/packaging/soranika.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
    install(FILES "${CMAKE_SOURCE_DIR}/assets/icons/hicolor/${size}x${size}/apps/soranika.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/demo/" DESTINATION ${CMAKE_INSTALL_DATADIR}/soranika/demo
        PATTERN "help" EXCLUDE)
# The class-page maker, and the browser page it copies when the browser build was made first
# (scripts/web --build); without it soranika-publish says where the page must come from.
install(PROGRAMS "${CMAKE_SOURCE_DIR}/scripts/publish" DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME soranika-publish)
set(SORANIKA_WEB_PAGE "${CMAKE_SOURCE_DIR}/build-web/page" CACHE PATH
    "the built browser page that soranika-publish copies into class pages")
install(DIRECTORY "${SORANIKA_WEB_PAGE}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/soranika/web OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME soranika)
set(CPACK_PACKAGE_VENDOR "The Soranika developers")
set(CPACK_PACKAGE_CONTACT "The Soranika developers <soranika@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill program for Japanese schoolchildren")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A child picks a question set and works through its questions one at a time:\n reveal the answer, or pick one of three choices and hear at once whether it\n was right. Pictures and text documents open in floating viewers; an optional\n countdown limits the seconds per question.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic fonts-ipafont-mincho
       fonts-liberation2 fonts-crosextra-carlito fonts-dejavu-core python3)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
