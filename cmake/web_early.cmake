# Writes the served page's first script (SCRIPT, early.js) into DIR/index.html in place of the
# element that names it, so that its fetches start as the head is read, without a request of
# their own. Run by the browser build: cmake -DDIR=... -DSCRIPT=... -P
file(READ "${DIR}/index.html" html)
file(READ "${SCRIPT}" script)
get_filename_component(name "${SCRIPT}" NAME)
set(element "<script src=\"${name}\"></script>")
string(FIND "${html}" "${element}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "index.html has no ${element} to write the script into")
endif()
string(REPLACE "${element}" "<script>\n${script}</script>" html "${html}")
file(WRITE "${DIR}/index.html" "${html}")
