/*
 * Judges a quiz program around each simulated gesture and reports broken rules by name through a
 * callback. begin() pushes a frame with the state before the gesture; end() compares that frame
 * with the present state and pops it, so the two must be called in pairs. Gestures can nest,
 * because timer ticks may run while a modal box is open. Error boxes are judged for each frame,
 * the windows and the run's state only when the outermost frame ends.
 */
#include "invariants.hpp"

#include <regex>

#include "state/main_window.hpp"
#include "state/viewer_windows.hpp"
#include "text/sjis.hpp"

namespace gestures {

namespace {

using state::RunPhase;

// Consistency rules, in the order consistency() evaluates them.
enum Consistency {
    // These values index the vector from consistency() and also the start of the list in rules(),
    // where end() finds the name to report. A new rule needs the same place in both, before
    // kCount.
    Edit3Number,
    Button1Caption,
    ModeAndBox,
    CurrentInRange,
    TimerOnlyWhenAsked,
    kCount
};

// The messages an error box may show, each as the step that raises it words it (its
// variable parts matched by anything).
const std::vector<std::regex>& known_messages() {
    // Compiled once, at the first call, because building regexes is slow. [\s\S]* stands where a
    // variable part may hold a line break, which '.' would not match. Matching goes byte by byte
    // over UTF-8, so an optional word needs a group, as in (拡張)?; a bare ? would make only its
    // last byte optional.
    static const std::vector<std::regex> patterns = [] {
        std::vector<std::regex> out;
        for (const char* p :
             {"ﾌｧｲﾙ [\\s\\S]* は開けません",                    // toolkit: file open
              "拡張子 \\.[\\s\\S]* の画像形式は処理できません", // toolkit: picture extension
              "'[\\s\\S]*' は整数ではありません",               // toolkit: conversion
              "ﾌｧｲﾙが見つかりません", "不正なﾌｧｲﾙ名です",       // load: system error codes
              "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます", "ﾌｧｲﾙへのｱｸｾｽが拒否されました", "I/O ｴﾗｰ \\([0-9]+\\)",
              "[\\s\\S]* には もんだいが ありません(。ぎょうの おわりが LF だけの ファイルです。"
              "CR LF（Windows の かたち）で ほぞんしなおしてください)?", // load: no questions
              "(ビットマップ|アイコン) イメージが(有効ではありません|大きすぎます)", // pictures
              "JPEG イメージ[\\s\\S]*", "(拡張)?メタファイルが有効ではありません",
              "画像形式が不明です",
              "サウンド ファイル [\\s\\S]* (を開けません|は再生できません)", // sounds
              "サウンド ライブラリ SDL2 が見つからないので [\\s\\S]*"})
            out.emplace_back(p);
        return out;
    }();
    return patterns;
}

bool known_message(const std::string& utf8) {
    // regex_match must cover the whole text: "I/O ｴﾗｰ (5)" is known, the same with a word after it
    // is not.
    for (const auto& pattern : known_messages())
        if (std::regex_match(utf8, pattern)) return true;
    return false;
}

std::string phase_name(RunPhase phase) {
    switch (phase) {
    case RunPhase::Asking:
        return "Asking";
    case RunPhase::Answered:
        return "Answered";
    case RunPhase::Finished:
        return "Finished";
    }
    // Reached only by a value outside the cases above. Without a default label the compiler can
    // warn when a phase is added but not named here.
    return "?";
}

// Compared flag by flag, so a flag added to viewers needs its own term here, or flags-stay would
// not notice it changing.
bool same(const decltype(app::Program::viewers)& a, const decltype(app::Program::viewers)& b) {
    return a.QuestionImageOpen == b.QuestionImageOpen && a.QuestionTextOpen == b.QuestionTextOpen &&
           a.AnswerImageOpen == b.AnswerImageOpen && a.AnswerTextOpen == b.AnswerTextOpen;
}

} // namespace

const std::vector<Checker::Rule>& Checker::rules() {
    // Only the entries before one-box are reached by index; the later ones are named by string
    // literals in the check functions, so a renamed rule must be changed there too.
    static const std::vector<Rule> list = {
        {"edit3-number",
         "Edit3 shows the question on screen: S1 of every presentation; the reveal "
         "and a right choice move CurrentNo on without S1; FinishQuiz sets it back"},
        {"button1-caption",
         "Button1 reads せいかいを見る while Asking, つぎをやる while Answered, "
         "はじめからやる when Finished, or せいかいを見る once CheckBox1 has shown "
         "the last question's choices after the end (S9, AwaitNextQuestion, "
         "FinishQuiz, PresentForCheckBox1)"},
        {"mode-and-box", "with a set loaded, three-choice mode is on exactly while CheckBox1 is "
                         "checked (CheckBox1Click)"},
        {"current-in-range", "with a set loaded, CurrentNo names one of its questions"},
        {"timer-only-when-asked",
         "Timer1 runs only while CountdownHeld is false, so never before the first load nor "
         "after a reveal, a right choice or the end of a run until a step starts a new count: "
         "the load, the presentations and CheckBox1Click clear it before they enable the timer, "
         "Button7Click and FormActivate enable it only while it is false, and RevealAnswer, "
         "FinishQuiz, a right choice and the run-out stop the timer as they set it"},
        {"one-box", "one failure gives one error box; a failed run-out is reported once"},
        {"box-text", "an error box has the program's title as caption and shows one of the "
                     "program's messages (known_messages), with a '.' added unless it ends "
                     "in one of the characters up to '.' (Application::show_error)"},
        {"button6-look", "Button6 has no caption and its hint off, or えをだす with its hint on"},
        {"flags-stay", "hiding, closing and showing viewers never changes a viewer flag"},
        {"hidden-viewer", "a viewer's hide button and close box hide it"},
        {"button6-shows",
         "Button6 shows every flagged viewer, the last one shown in front and active"},
        {"active-visible", "the active window is one on screen, unless it was hidden behind an "
                           "error box or the file dialog: it keeps the focus until the child "
                           "clicks another window, and no activation handler runs"},
    };
    return list;
}

// The program and the screen are held by reference and must outlive the checker.
Checker::Checker(app::Program& program, Screen& screen, Fail fail)
    : m_p(program), m_screen(screen), m_fail(std::move(fail)) {}

// Names the open gestures from the outermost inwards, such as "load > tick". The failing frame
// must still be on the stack for this, which is why end() pops it only after its checks.
void Checker::fail(const char* rule, const std::string& detail) const {
    std::string trail;
    for (const Frame& frame : m_frames) trail += (trail.empty() ? "" : " > ") + frame.name;
    m_fail(rule, detail + " [after " + trail + "]");
}

// Returns verdicts instead of failing, so that begin() and end() can compare them. Without a
// loaded set the number, mode and range rules stay true, while the caption and timer rules are
// tested all the same.
std::vector<bool> Checker::consistency() const {
    const state::TForm1& f = *m_p.Form1;
    const auto& run = m_p.run;
    const bool loaded = m_p.quiz.usable();
    std::vector<bool> holds(kCount, true);
    if (loaded) {
        // In the Answered phase CurrentNo has already moved on while the old question is still on
        // screen: with question 3 answered, CurrentNo is 4 and Edit3 must read 3.
        const int shown = run.Phase == RunPhase::Answered ? run.CurrentNo - 1 : run.CurrentNo;
        holds[Edit3Number] = f.Edit3.text() == std::to_string(shown);
        holds[ModeAndBox] = run.ThreeChoiceMode == f.CheckBox1.checked();
        holds[CurrentInRange] = run.CurrentNo >= 1 && run.CurrentNo <= m_p.quiz.QuestionCount;
    }
    const text::Sjis& caption = f.Button1.caption();
    const auto& t = m_p.texts;
    // Checking the box after the run's end shows the last question's choices under せいかいを見る
    // while the run stays finished, so that Button1 still starts again from question 1.
    holds[Button1Caption] = run.Phase == RunPhase::Asking ? caption == t.see_answer
                            : run.Phase == RunPhase::Answered
                                ? caption == t.next
                                : caption == t.start_again || caption == t.see_answer;
    // A stopped timer satisfies the rule whatever CountdownHeld says; only a running one needs it
    // to be false.
    holds[TimerOnlyWhenAsked] = !f.Timer1.enabled() || !m_p.countdown.CountdownHeld;
    return holds;
}

void Checker::begin(const std::string& name, Kind kind, const toolkit::Form* target) {
    // The box count is a starting mark for end() to subtract, and the 0 is nested_boxes, which
    // grows as inner gestures end.
    m_frames.push_back({name, kind, target, m_screen.error_boxes(), 0, m_p.viewers, consistency()});
}

void Checker::end() {
    const Frame frame = m_frames.back();
    // Includes the boxes of nested gestures. If a tick opens a box and a tick inside it opens
    // another, the outer count is 2, and check_boxes() takes off the nested 1.
    const std::size_t shown = m_screen.error_boxes() - frame.boxes_at_start;
    check_boxes(frame, shown);
    const bool failed = shown > 0;
    // A gesture inside a box that hid the box's owner: the owner keeps the focus when the box
    // closes, hidden, until the child clicks another window.
    const toolkit::Form* owner = m_p.app.modal_owner();
    // Has to be noted in inner frames, while the box is still open: when the outermost frame ends
    // the box may be gone, and check_always() would see only a hidden active window.
    if (m_p.app.modal() && owner != nullptr && !owner->visible()) m_hidden_owner = owner;
    // An inner gesture ends while the outer one is still half done, so the state is not judged
    // then, nor once the program has terminated.
    if (m_frames.size() == 1 && !m_p.app.terminated()) {
        check_always(frame);
        check_viewers(frame, failed);
        if (!failed) {
            // Only a rule that held at begin() and is broken now counts, so a state left
            // half-changed by an earlier failure is not charged to this gesture.
            const std::vector<bool> now = consistency();
            for (int rule = 0; rule < kCount; ++rule)
                if (frame.held[rule] && !now[rule])
                    fail(rules()[rule].name,
                         "CurrentNo " + std::to_string(m_p.run.CurrentNo) + " of " +
                             std::to_string(m_p.quiz.QuestionCount) + ", " +
                             phase_name(m_p.run.Phase) + ", Edit3 '" +
                             text::to_utf8(m_p.Form1->Edit3.text()) + "', Button1 '" +
                             text::to_utf8(m_p.Form1->Button1.caption()) + "', held " +
                             std::to_string(m_p.countdown.CountdownHeld) + ", timer " +
                             std::to_string(m_p.Form1->Timer1.enabled()));
        }
    }
    // Popped first, so that back() below is the enclosing frame. It receives the full count,
    // deeper boxes included, and so has one number to subtract.
    m_frames.pop_back();
    if (!m_frames.empty()) m_frames.back().nested_boxes += shown;
}

void Checker::check_boxes(const Frame& frame, std::size_t shown) {
    const std::size_t own = shown - frame.nested_boxes;
    if (own > 1) fail("one-box", std::to_string(own) + " error boxes");
    // A tick inside the box of a failed run-out must not fail the same way again.
    const bool inside_run_out =
        m_frames.size() >= 2 && m_frames[m_frames.size() - 2].kind == Kind::Tick;
    // This frame is still on the stack, so its parent is at size - 2. A tick inside a load has the
    // load there and may open one box of its own.
    if (frame.kind == Kind::Tick && inside_run_out && own > 0)
        fail("one-box", "a tick behind a run-out's error box opened another");
    // Nested boxes are covered too, so a wrongly worded one from an inner tick is reported again
    // for the outer frame.
    for (std::size_t i = frame.boxes_at_start; i < m_screen.error_boxes(); ++i) {
        if (m_screen.error_box_caption(i) != m_p.app.title()) fail("box-text", "caption");
        const text::Sjis shown_text = m_screen.error_box_text(i);
        // No Shift_JIS trail byte is 0x2E, so a last byte of '.' is a real full stop, not half a
        // character.
        const bool dotted = !shown_text.empty() && shown_text.back() == '.';
        const text::Sjis message =
            dotted ? shown_text.substr(0, shown_text.size() - 1) : shown_text;
        // "I/O ｴﾗｰ (5)" ends in 0x29 and may go without a dot; a message ending in です ends in 0xB7
        // and may not. Without the cast, a signed char would make 0xB7 negative and let it pass.
        const bool rule_kept =
            dotted || message.empty() || static_cast<unsigned char>(message.back()) <= 0x2E;
        // Both forms are tried because a final '.' may belong to the message itself.
        if (!rule_kept ||
            (!known_message(text::to_utf8(message)) && !known_message(text::to_utf8(shown_text))))
            fail("box-text", "'" + text::to_utf8(shown_text) + "'");
    }
}

void Checker::check_always(const Frame&) {
    const toolkit::Button& b6 = m_p.Form1->Button6;
    // Caption and hint must agree: an empty caption with the hint on fails, and so does えをだす with
    // the hint off.
    const bool bare = b6.caption().empty() && !b6.show_hint();
    const bool shows_again = b6.caption() == m_p.texts.show_again && b6.show_hint();
    if (!bare && !shows_again) fail("button6-look", "'" + text::to_utf8(b6.caption()) + "'");
    const toolkit::Form* active = m_p.app.active_form();
    if (active != nullptr && !active->visible() && active != m_hidden_owner)
        fail("active-visible", active->name());
}

void Checker::check_viewers(const Frame& frame, bool failed) {
    // Gestures of the other kinds may open or close attachments, so their flags are not compared.
    if ((frame.kind == Kind::Quiet || frame.kind == Kind::HideViewer) &&
        !same(frame.flags, m_p.viewers))
        fail("flags-stay", frame.name);
    if (frame.kind == Kind::HideViewer && frame.target->visible())
        fail("hidden-viewer", frame.name);
    // Matches the name of a row in the gesture table of player.cpp; renaming that row would
    // silently switch off the checks below.
    if (frame.name != "Button6" || failed) return;
    // The order of the pairs is the expected order of showing. With QuestionImageOpen and
    // AnswerTextOpen set, soranika2 and Form4 must be visible and Form4 active; with no flag set
    // nothing is required.
    const std::pair<bool, const toolkit::Form*> viewers[] = {
        {m_p.viewers.QuestionImageOpen, m_p.soranika2.get()},
        {m_p.viewers.QuestionTextOpen, m_p.Form2.get()},
        {m_p.viewers.AnswerImageOpen, m_p.Form3.get()},
        {m_p.viewers.AnswerTextOpen, m_p.Form4.get()}};
    const toolkit::Form* last = nullptr;
    for (const auto& [flag, form] : viewers) {
        if (!flag) continue;
        if (!form->visible()) fail("button6-shows", form->name() + " stays hidden");
        last = form;
    }
    if (last != nullptr && m_p.app.active_form() != last)
        fail("button6-shows", "not active: " + last->name());
}

} // namespace gestures
