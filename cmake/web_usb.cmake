# Completes the page that opens from a plain folder (file://) in DIR: the page's files beside
# the program, and index.html without the manifest, which a folder cannot serve,
# and without the early fetches of the program and the demo folder, which are in its one script.
# Run by the browser build: cmake -DDIR=... -DFILES=<page files> -P
foreach(file IN LISTS FILES)
    file(COPY "${file}" DESTINATION "${DIR}")
endforeach()
file(READ "${DIR}/index.html" html)
string(REGEX REPLACE "[^\n]*rel=\"manifest\"[^\n]*\n" "" html "${html}")
string(REGEX REPLACE "[^\n]*rel=\"preload\"[^\n]*\n" "" html "${html}")
file(WRITE "${DIR}/index.html" "${html}")
