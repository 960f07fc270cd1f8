// Prints the link the desktop's 「リンクをつくる」 makes of a set on disk (the set and the
// attachments its questions name), for the browser tests that open it in the page.
//   setlink_make_link ADDRESS SET_PATH
#include <cstdio>

#include "setlink/link.hpp"
#include "setlink/set_files.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: setlink_make_link ADDRESS SET_PATH\n");
        return 2;
    }
    const setlink::Gathered gathered = setlink::gather_set(argv[2]);
    if (!gathered.read) {
        std::fprintf(stderr, "setlink_make_link: %s could not be read\n", argv[2]);
        return 1;
    }
    const setlink::MadeLink made = setlink::make_link(argv[1], gathered.entries);
    if (!made.fits) {
        std::fprintf(stderr, "setlink_make_link: too large for a link\n");
        return 1;
    }
    std::printf("%s\n", made.link.c_str());
    return 0;
}
