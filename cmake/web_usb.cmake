# Completes the page that opens from a plain folder (file://) in DIR: the page's files beside
# the program, and index.html without the manifest, which a folder cannot serve, and without the
# early fetches of the compressed files, which a folder does not have (the program and the demo
# folder are in its one script; index.html loads the page's scripts, page-scripts.js made by
# web_bundle.mjs, as they are).
# Run by the browser build: cmake -DDIR=... -DFILES=<page files> -P
foreach(file IN LISTS FILES)
    file(COPY "${file}" DESTINATION "${DIR}")
endforeach()
file(READ "${DIR}/index.html" html)
string(REGEX REPLACE "[^\n]*rel=\"manifest\"[^\n]*\n" "" html "${html}")
string(REGEX REPLACE "[^\n]*<script src=\"early[.]js\"></script>\n" "" html "${html}")
if(NOT html MATCHES "page-scripts\\.js")
    message(FATAL_ERROR "index.html does not load the page's scripts (page-scripts.js)")
endif()
file(WRITE "${DIR}/index.html" "${html}")
