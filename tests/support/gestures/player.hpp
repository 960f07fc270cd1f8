#pragma once
// Plays a run's bytes as gestures on a program: one byte picks a gesture from one table, the
// next bytes its details. Every gesture is bracketed by the checker.
#include <functional>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "invariants.hpp"
#include "screen.hpp"
#include "world.hpp"

namespace gestures {

class Player {
public:
    Player(app::Program& program, Screen& screen, const World& world, Checker& checker)
        : m_p(program), m_screen(screen), m_world(world), m_checker(checker) {}

    // Plays until the bytes run out, the program ends or `limit` gestures were played.
    void play(Bytes& bytes, int limit);
    // Runs after every gesture, for checks that only a backend can make.
    std::function<void()> after_each;
    // Whether the gestures that end the program are played; a replay that must get far leaves
    // them out.
    bool may_end = true;
    // The gestures played so far, for a failure's report.
    const std::vector<std::string>& log() const { return m_log; }

    // One row of the gesture table.
    struct Gesture {
        const char* name;
        Kind kind;
        void (*play)(Player& player, Bytes& bytes);
        int viewer = -1;   // the viewer a HideViewer gesture hides
        bool ends = false; // it ends the program
    };
    static const std::vector<Gesture>& table();

    app::Program& p() { return m_p; }
    Screen& screen() { return m_screen; }
    const World& world() const { return m_world; }
    // One tick of the main window's timer as a gesture of its own (also inside a modal box).
    void tick();
    // Ticks `count` times while the next error box is open.
    void tick_behind_next_box(int count);

private:
    app::Program& m_p;
    Screen& m_screen;
    const World& m_world;
    Checker& m_checker;
    std::vector<std::string> m_log;
};

} // namespace gestures
