# Completes the page that opens from a plain folder (file://) in DIR: the page's files beside
# the program, and index.html without the manifest, which a folder cannot serve, without the
# early fetches of the program and the demo folder, which are in its one script, and with the
# page's scripts as one classic script (page-scripts.js, made by web_bundle.mjs), since browsers
# load no modules from a folder.
# Run by the browser build: cmake -DDIR=... -DFILES=<page files> -P
foreach(file IN LISTS FILES)
    file(COPY "${file}" DESTINATION "${DIR}")
endforeach()
file(READ "${DIR}/index.html" html)
string(REGEX REPLACE "[^\n]*rel=\"manifest\"[^\n]*\n" "" html "${html}")
string(REGEX REPLACE "[^\n]*rel=\"preload\"[^\n]*\n" "" html "${html}")
string(REPLACE "<script type=\"module\" src=\"shell.js\"></script>" "<script src=\"page-scripts.js\"></script>"
       html "${html}")
if(NOT html MATCHES "page-scripts\\.js")
    message(FATAL_ERROR "index.html loads no shell.js module to replace with the bundled scripts")
endif()
file(WRITE "${DIR}/index.html" "${html}")
