#pragma once
// Shared by the run's handler tests: a short script language for the child's gestures and
// readings of what the run shows.
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "media/picture.hpp"
#include "program_fixture.hpp"
#include "texts.hpp"

namespace soranika_test {

using state::RunPhase;

class RunTest : public ProgramTest {
protected:
    // Starts the program and loads the questions; the load itself must not fail.
    void start_with_set(const std::vector<Question>& questions) {
        start();
        load(write_set("set.txt", "れんしゅう", questions));
        ASSERT_TRUE(errors().empty()) << errors().front();
    }
    void start_with(const std::vector<std::string>& corrects) {
        start_with_set(numbered_questions(corrects));
    }

    // One character per gesture: R Button1, N Button5 (next), P Button2 (previous),
    // X the three-choice box, 1 2 3 the choice boxes Memo3, Memo4, Memo5.
    void play(const std::string& script) {
        for (char gesture : script) {
            switch (gesture) {
            case 'R':
                driver.click(f().Button1);
                break;
            case 'N':
                driver.click(f().Button5);
                break;
            case 'P':
                driver.click(f().Button2);
                break;
            case 'X':
                driver.click(f().CheckBox1);
                break;
            case '1':
                driver.click(f().Memo3);
                break;
            case '2':
                driver.click(f().Memo4);
                break;
            case '3':
                driver.click(f().Memo5);
                break;
            default:
                FAIL() << "no gesture '" << gesture << "'";
            }
        }
    }

    // The changes a gesture makes, in order.
    std::vector<std::string> traced(const std::function<void()>& gesture) {
        p().app.trace.clear();
        p().app.tracing = true;
        gesture();
        p().app.tracing = false;
        return p().app.trace;
    }

    // Whether the mascot's box holds the demo's picture of that name, decoded as the box does.
    bool shows(const std::string& bmp_name) {
        const auto& shown = f().Image1.picture();
        if (!shown) return false;
        const media::Picture expected = media::decode_picture(
            media::PictureFormat::Bmp, demo_file(bmp_name), f().Image1.bounds().width,
            f().Image1.bounds().height, media::MetafileText::Skip);
        return shown->width == expected.width && shown->height == expected.height &&
               shown->stored_width == expected.stored_width && shown->pixels == expected.pixels;
    }
    // Whether the last sound the program asked for is this one of the start folder.
    bool played(const std::string& wav_name) {
        return f().MediaPlayer1.file_name() == p().StartFolder + wav_name;
    }
    static std::string demo_file(const std::string& name) {
        std::ifstream in(std::string(SORANIKA_SOURCE_DIR) + "/demo/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::vector<std::string> memo2() { return lines(f().Memo2); }
    std::vector<std::string> choices() {
        return {U(f().Memo3.text()), U(f().Memo4.text()), U(f().Memo5.text())};
    }
    static std::vector<std::string> choices_of(int n) {
        const std::string s = std::to_string(n);
        return {"えらび" + s + "の1", "えらび" + s + "の2", "えらび" + s + "の3"};
    }
};

} // namespace soranika_test
