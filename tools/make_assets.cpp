// soranika-make-assets <folder>: draws and synthesises the program's own pictures and sounds
// into <folder>/assets and <folder>/demo, the same bytes on every run. It does not install
// them anywhere; tools/make-assets.sh runs it on the source tree.
#include "asset_files.hpp"
#include "asset_pictures.hpp"
#include "asset_sounds.hpp"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: soranika-make-assets <output-folder>\n";
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/";
    try {
        using namespace assets;
        write_ico16(root + "assets/soranika.ico", bird_icon16(), icon_palette());
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const std::string n = std::to_string(size);
            write_png(root + "assets/icons/hicolor/" + n + "x" + n + "/apps/soranika.png",
                      bird(size));
        }
        write_bmp24(root + "assets/help_button.bmp", help_button());
        write_bmp24(root + "demo/mascot.bmp", mascot());
        write_bmp24(root + "demo/maru1.bmp", maru());
        write_bmp24(root + "demo/batu1.bmp", batsu());
        write_wav(root + "demo/maru1.wav", kSoundRate, maru_sound());
        write_wav(root + "demo/batu1.wav", kSoundRate, batsu_sound());
        write_wav(root + "demo/chime.wav", kSoundRate, chime_sound());
    } catch (const std::exception& e) {
        std::cerr << "soranika-make-assets: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
