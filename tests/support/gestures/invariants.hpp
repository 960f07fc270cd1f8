#pragma once
// What must hold after every gesture of a run, each rule with the place that promises it.
// Two more hold in the fuzz build without a check here: no crash, leak or undefined step
// (AddressSanitizer and UBSan, which end the run), and no question row read outside
// 1..QuestionCount (QuestionSet::field stops the run when built with SORANIKA_CHECKED_ROWS).
// Rules about the run's consistency are checked as "a gesture that ends without an error keeps
// them": a failing step leaves exactly the earlier steps done, so after an error box the state
// may be half-changed until a later gesture puts it right.
#include <functional>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "screen.hpp"

namespace gestures {

// What kind of gesture a frame is, for the rules that only some kinds must keep.
enum class Kind {
    Other,
    Tick,      // one tick of the main window's timer
    Quiet,     // touches no attachment: hide buttons, close boxes, Button6, Button7, settings
    HideViewer // the hide button or close box of the viewer `target`
};

class Checker {
public:
    using Fail = std::function<void(const std::string& rule, const std::string& detail)>;
    Checker(app::Program& program, Screen& screen, Fail fail);

    // Brackets one gesture; ticks inside a modal box are gestures of their own, nested.
    void begin(const std::string& name, Kind kind, const toolkit::Form* target = nullptr);
    void end();

    // The rules and their sources, for the report of a failure and for the reader.
    struct Rule {
        const char* name;
        const char* source;
    };
    static const std::vector<Rule>& rules();

private:
    struct Frame {
        std::string name;
        Kind kind;
        const toolkit::Form* target;
        std::size_t boxes_at_start;
        std::size_t nested_boxes = 0;
        decltype(app::Program::viewers) flags;
        std::vector<bool> held; // the consistency rules as they stood before the gesture
    };
    std::vector<bool> consistency() const;
    void check_boxes(const Frame& frame, std::size_t shown);
    void check_always(const Frame& frame);
    void check_viewers(const Frame& frame, bool failed);
    void fail(const char* rule, const std::string& detail) const;

    app::Program& m_p;
    Screen& m_screen;
    Fail m_fail;
    std::vector<Frame> m_frames;
    const toolkit::Form* m_hidden_owner = nullptr; // hidden behind a box while it was open
};

} // namespace gestures
