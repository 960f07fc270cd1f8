// The browser program's entry: the page backend and the program object, started in the page's
// start folder (the bundled demo folder, or a folder the visitor chose and the page copied in).
#include <emscripten.h>
#include <memory>
#include <unistd.h>

#include "app/program.hpp"
#include "toolkit/web/platform.hpp"

namespace {

toolkit::web::WebPlatform& platform() {
    static toolkit::web::WebPlatform instance;
    return instance;
}

std::unique_ptr<app::Program> g_program;

void start_in(const char* folder) {
    // The old program's windows go first: its peers let go of the model before it is freed.
    platform().detach_all();
    g_program.reset();
    (void)::chdir(folder);
    g_program = std::make_unique<app::Program>(platform());
    g_program->app.start();
}

} // namespace

extern "C" {

// Starts the program afresh in another folder of the page's file system. Refused (0) while a
// box is open, since the program's stack is waiting for it.
EMSCRIPTEN_KEEPALIVE int soranika_start(const char* folder) {
    if (platform().waiting()) return 0;
    start_in(folder);
    return 1;
}

} // extern "C"

int main() {
    start_in("/demo");
    return 0; // the page's events drive the program from now on
}
