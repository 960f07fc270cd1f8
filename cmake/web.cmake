# The browser build: the same program compiled to WebAssembly by Debian's emscripten, with the
# page backend of the toolkit (src/toolkit/web) in place of Qt. Configured by scripts/web:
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

foreach(library IN ITEMS zlib qrencode)
    add_library(web_${library} STATIC IMPORTED)
endforeach()
set_target_properties(web_zlib PROPERTIES IMPORTED_LOCATION "${SORANIKA_WEB_DEPS}/lib/libz.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${SORANIKA_WEB_DEPS}/include")
set_target_properties(web_qrencode PROPERTIES IMPORTED_LOCATION "${SORANIKA_WEB_DEPS}/lib/libqrencode.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${SORANIKA_WEB_DEPS}/include")

foreach(module IN ITEMS binary text files)
    add_subdirectory(src/${module})
endforeach()

# Pictures: the decoders that have no Qt or desktop library in them, and the browser's own
# stand-ins for the rest; the metafile player draws on a canvas through the page script
# paint.js. Sounds go to the page's audio.
file(GLOB metafile_sources "${CMAKE_SOURCE_DIR}/src/media/emf*.cpp"
     "${CMAKE_SOURCE_DIR}/src/media/wmf*.cpp")
add_library(soranika_media STATIC src/media/picture.cpp src/media/jpeg.cpp src/media/dib.cpp
            src/media/dib_files.cpp src/media/web/bitmaps.cpp ${metafile_sources}
            src/media/paint.cpp src/media/symbol_font.cpp src/media/web/canvas_surface.cpp)
target_include_directories(soranika_media PUBLIC "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(soranika_media PUBLIC soranika_text PRIVATE soranika_binary web_jpeg web_uemf)
set(paint_script "${CMAKE_SOURCE_DIR}/src/media/web/paint.js")
target_link_options(soranika_media INTERFACE "--pre-js=${paint_script}")
add_library(soranika_sound STATIC src/media/sound_file.cpp src/media/web/sound.cpp)
target_include_directories(soranika_sound PUBLIC "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(soranika_sound PUBLIC soranika_text PRIVATE soranika_binary soranika_files)

foreach(module IN ITEMS help toolkit app questions run check setlink editor toolkit/web)
    add_subdirectory(src/${module})
endforeach()
set_property(TARGET soranika soranika_usb APPEND PROPERTY LINK_DEPENDS "${paint_script}")
