#pragma once
// The started program: the program's state (state/program.hpp) with its six windows made in
// order, each control wired to its handler, and the creation handlers run. A test creates a
// fresh one on the headless driver; the real program creates one on Qt, the page on its own.
// Handlers are free functions of their subsystem that take the state.
#include "state/program.hpp"

namespace app {

class Program final : public state::Program {
public:
    // Runs the start-up sequence up to the event loop: title, help file, the windows in
    // order (the main window's creation handler runs while it is created).
    explicit Program(toolkit::Platform& platform);
};

// The main window's own handlers.
// Its creation: the start texts, the start folder, the hints.
void FormCreate(state::Program& p);
// 「おしまい」: closes the main window, which ends the program.
void Button3Click(state::Program& p);
// The help button: the help file's contents.
void BitBtn1Click(state::Program& p);

} // namespace app
