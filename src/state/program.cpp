/*
 * Constructs and destroys the program object, and plays sounds through the main window's player.
 */
#include "state/program.hpp"

#include "state/main_window.hpp"
#include "state/settings_window.hpp"
#include "state/viewer_windows.hpp"

namespace state {

Program::Program(toolkit::Platform& platform) : app(platform) {}

Program::~Program() = default;

// Form1 must exist already. The file name is set before open, and open comes before play.
void PlaySound(Program& p, const char* file_name) {
    toolkit::MediaPlayer& player = p.Form1->MediaPlayer1;
    player.set_visible(false);
    player.set_file_name(p.media_path(file_name));
    player.open();
    player.play();
}

} // namespace state
