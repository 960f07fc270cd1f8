# Writes the service worker of the served page in DIR from TEMPLATE: the list of every file of
# the page, and a version made from their contents, so that any change reaches installed copies.
# Run by the browser build after the page is complete:
#   cmake -DDIR=... -DTEMPLATE=... [-DLEAVE=<files the page does not use>] -P
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/*")
list(REMOVE_ITEM files sw.js ${LEAVE})
# A file kept compressed (NAME.gz) is kept only so; the plain one stays for browsers that
# cannot unpack it.
foreach(file IN LISTS files)
    if(file MATCHES "^(.*)\\.gz$")
        list(REMOVE_ITEM files "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(SORT files)
set(FILES "'./'")
set(hashes "")
foreach(file IN LISTS files)
    file(SHA256 "${DIR}/${file}" hash)
    string(APPEND hashes "${file}:${hash}\n")
    string(APPEND FILES ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 VERSION)
configure_file("${TEMPLATE}" "${DIR}/sw.js" @ONLY)
