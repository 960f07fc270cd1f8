#pragma once
// Help macros as hotspots, buttons and topics carry them: "JI(`file.hlp>win', `ctx'):Back()".
// It splits a macro string into calls and names the navigation macros the viewer runs; it
// runs nothing itself.
#include <string>
#include <string_view>
#include <vector>

namespace help {

struct MacroCall {
    // What the viewer does with a call. Everything else is not run.
    enum class Action {
        NotRun,
        JumpId,       // JumpId / JI (file, context)
        PopupId,      // PopupId / PI (file, context)
        JumpContents, // JumpContents / JC (file), Contents
        Back,
        Search,
        History,
        CloseWindow, // CloseWindow / CW (window)
        Next,
        Prev,
    };
    Action action = Action::NotRun;
    std::string name; // as written
    std::vector<std::string> arguments;
};

// Throws nothing: a macro that cannot be parsed comes back as one call that is not run, named
// by its text.
std::vector<MacroCall> parse_macros(std::string_view text);

// "file.hlp>window" split into its file and window; either may be empty.
struct MacroTarget {
    std::string file;
    std::string window;
};
MacroTarget split_target(std::string_view file_and_window);

} // namespace help
