# The browser build: the same program compiled to WebAssembly by Debian's emscripten, with the
# page backend of the toolkit (src/toolkit/web) in place of Qt, and the page's shell (src/app/web).
# Configured by scripts/web:
#   emcmake cmake -S . -B build-web -DSORANIKA_WEB_DEPS=<scripts/web-deps output>
set(SORANIKA_WEB_DEPS "${CMAKE_BINARY_DIR}/web-deps" CACHE PATH
    "libjpeg-turbo and libUEMF built for the browser by scripts/web-deps")

# Handlers throw toolkit::Error through the toolkit's dispatch: exceptions on everywhere.
add_compile_options(-fexceptions -Wall -Wextra)
add_link_options(-fexceptions)

add_library(web_jpeg STATIC IMPORTED)
set_target_properties(web_jpeg PROPERTIES IMPORTED_LOCATION "${SORANIKA_WEB_DEPS}/lib/libjpeg.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${SORANIKA_WEB_DEPS}/include")
add_library(web_uemf STATIC IMPORTED)
set_target_properties(web_uemf PROPERTIES IMPORTED_LOCATION "${SORANIKA_WEB_DEPS}/lib/libuemf.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${SORANIKA_WEB_DEPS}/include")

foreach(library IN ITEMS zlib qrencode png)
    add_library(web_${library} STATIC IMPORTED)
endforeach()
set_target_properties(web_zlib PROPERTIES IMPORTED_LOCATION "${SORANIKA_WEB_DEPS}/lib/libz.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${SORANIKA_WEB_DEPS}/include")
set_target_properties(web_png PROPERTIES IMPORTED_LOCATION "${SORANIKA_WEB_DEPS}/lib/libpng.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${SORANIKA_WEB_DEPS}/include"
                      INTERFACE_LINK_LIBRARIES web_zlib)
set_target_properties(web_qrencode PROPERTIES IMPORTED_LOCATION "${SORANIKA_WEB_DEPS}/lib/libqrencode.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${SORANIKA_WEB_DEPS}/include")

# The same folders as the desktop's; src/media builds its browser backends (media/web) in place of
# Qt's and SDL's.
foreach(module IN ITEMS binary text files media help toolkit toolkit/testing state questions run app
                        check setlink editor toolkit/web app/web)
    add_subdirectory(src/${module})
endforeach()

# The gesture runs replayed on the page (build-web/replay), for the browser tests.
option(SORANIKA_TESTS "Build the page's gesture replay for the browser tests" ON)
if(SORANIKA_TESTS)
    add_subdirectory(tests/app/web)
endif()
