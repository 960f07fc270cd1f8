#pragma once
// The presentation tests' fixture: a program with pictures beside its sets, and the whole state a
// presentation writes as text, so that states compare at once and differences read plainly.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "program_fixture.hpp"
#include "texts.hpp"

namespace soranika_test {

using State = std::map<std::string, std::string>;

class PresentationTest : public ProgramTest {
protected:
    // Numbered question i with the given attachments and field 6.
    static Question numbered(int i, const std::string& question_attachment = "",
                             const std::string& answer_attachment = "",
                             const std::string& correct = "1") {
        Question q = numbered_question(i, correct);
        q.question_attachment = question_attachment;
        q.answer_attachment = answer_attachment;
        return q;
    }
    // Pictures beside the sets; "gone.bmp" is never written.
    void write_pictures() {
        for (const char* name : {"q1.bmp", "a1.bmp", "q2.bmp", "a2.bmp", "q3.bmp"})
            std::filesystem::copy_file(start_dir() / "mascot.bmp", sets_dir() / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void load_questions(const std::vector<Question>& questions) {
        write_pictures();
        load(write_set("run.txt", "ためし", questions));
    }

    // Everything a presentation writes, as text, so that a whole state compares at once and a
    // difference reads plainly. The two prompts read as <think first> and <click a choice>.
    State state() {
        auto text = [](const std::vector<std::string>& lines) {
            std::string all;
            for (const auto& line : lines) all += (all.empty() ? "" : " / ") + line;
            if (all == kThink) return std::string("<think first>");
            if (all == kClickChoice) return std::string("<click a choice>");
            return all;
        };
        auto words = [](std::initializer_list<std::pair<bool, const char*>> parts) {
            std::string all;
            for (const auto& [on, word] : parts)
                if (on) all += (all.empty() ? "" : " ") + std::string(word);
            return all;
        };
        const auto& v = p().viewers;
        const auto color = f().Memo2.font().color;
        const auto phase = p().run.Phase;
        return {
            {"Edit3", U(f().Edit3.text())},
            {"Memo1", text(lines(f().Memo1))},
            {"Memo2", text(lines(f().Memo2))},
            {"Memo2 colour", color == toolkit::colors::blue   ? "blue"
                             : color == toolkit::colors::navy ? "navy"
                                                              : "other"},
            {"Memo3", U(f().Memo3.text())},
            {"Memo4", U(f().Memo4.text())},
            {"Memo5", U(f().Memo5.text())},
            {"Button1", U(f().Button1.caption())},
            {"Button6", U(f().Button6.caption()) + (f().Button6.show_hint() ? " +hint" : "")},
            {"Button7", U(f().Button7.caption())},
            {"CheckBox1", f().CheckBox1.checked() ? "checked" : "clear"},
            {"Image1", f().Image1.picture() == m_maru ? "maru" : "mascot"},
            {"Phase", phase == state::RunPhase::Asking     ? "Asking"
                      : phase == state::RunPhase::Answered ? "Answered"
                                                           : "Finished"},
            {"CurrentNo", std::to_string(p().run.CurrentNo)},
            {"CorrectChoice", std::to_string(p().run.CorrectChoice)},
            {"ThreeChoiceMode", p().run.ThreeChoiceMode ? "on" : "off"},
            {"CountdownHeld", p().countdown.CountdownHeld ? "held" : "free"},
            {"SecondsLeft", std::to_string(p().countdown.SecondsLeft)},
            {"Timer1", f().Timer1.enabled() ? "on" : "off"},
            {"visible", words({{p().soranika2->visible(), "soranika2"},
                               {p().Form2->visible(), "Form2"},
                               {p().Form3->visible(), "Form3"},
                               {p().Form4->visible(), "Form4"}})},
            {"flags", words({{v.QuestionImageOpen, "QI"},
                             {v.QuestionTextOpen, "QT"},
                             {v.AnswerImageOpen, "AI"},
                             {v.AnswerTextOpen, "AT"}})},
        };
    }

    // The state now, with the right-answer picture in Image1 (as a judged choice leaves it),
    // so that a presentation that loads the mascot shows in later states.
    State snapshot() {
        f().Image1.load_from_file(p().media_path("maru1.bmp"));
        m_maru = f().Image1.picture();
        return state();
    }
    // A state with some entries changed: "key=value; key=value".
    static State with(State s, const std::string& changes) {
        std::size_t at = 0;
        while (at < changes.size()) {
            const std::size_t end = std::min(changes.find("; ", at), changes.size());
            const std::string change = changes.substr(at, end - at);
            const std::size_t equals = change.find('=');
            s.at(change.substr(0, equals)) = change.substr(equals + 1);
            at = end + 2;
        }
        return s;
    }
    void set_field(int row, int field, const char* value) {
        p().quiz.QuestionTable.row(row)[std::size_t(field - 1)] = S(value);
    }

    void expect_no_errors() { ASSERT_THAT(errors(), ::testing::IsEmpty()) << errors().front(); }

private:
    std::shared_ptr<const media::Picture> m_maru;
};

} // namespace soranika_test
