// The page backend without a browser: the peers, forms and platform built natively against a
// fake page that records every call into it. A change of the model must become the right page
// call for the element it belongs to, and what the page sends back through the exports must
// reach the model's entry points, as the page's own listeners send it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fake_page.hpp"
#include "media/picture.hpp"
#include "toolkit/application.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/error.hpp"
#include "toolkit/form.hpp"
#include "toolkit/web/exports.hpp"
#include "toolkit/web/platform.hpp"

namespace toolkit_web_test {
namespace {

using text::sjis;
using toolkit::Form;

// Owns a whole model of two forms, one control of many kinds and a running timer, joined to the
// real web platform. Tests change the model or call the exports, then read the lines the fake page
// recorded. Elements are found through those lines, so ids must be looked up before a test clears
// them.
class PageBackend : public ::testing::Test {
protected:
    // Error boxes carry this title as their caption.
    void SetUp() override { app.set_title(sjis("ソラニカ")); }
    // The peers let go of the model before it goes, as the page's start does.
    void TearDown() override { platform.detach_all(); }

    // The id the page's element of a control (or form, or timer) was made with.
    int id_of(const std::string& name) const {
        // Searches the recorded creation lines, so it finds an element only after it was made on
        // the page and before the calls are cleared. Form2, for example, has no id until it is
        // first shown.
        for (const auto& call : fake_page().calls) {
            const bool control = call.starts_with("create_control ");
            const bool form = call.starts_with("create_form ");
            if (!control && !form) continue;
            // The id is the word between the first two spaces: "create_control 3 form=1 ..." gives
            // "3".
            const auto first = call.find(' ') + 1;
            const std::string id = call.substr(first, call.find(' ', first) - first);
            // The spaces around the name make it match as a whole word; without them "Edit1" would
            // also be found in "SpinEdit1".
            if (call.find(" " + name + " ") != std::string::npos) return std::stoi(id);
        }
        // Reports the failure and goes on with 0, the number the page calls use for "no parent".
        ADD_FAILURE() << "no element made for " << name;
        return 0;
    }
    // The id of the page's clock for the form's n-th timer: timers are counted with the forms'
    // and controls' ids, so it is the id a start_timer call names.
    int timer_id() const {
        // A start_timer line carries no name, so the first one is taken; the fixture has a single
        // timer.
        const auto calls = fake_page().starting("start_timer ");
        if (calls.empty()) {
            ADD_FAILURE() << "no timer started";
            return 0;
        }
        // Skips the 12 characters of "start_timer "; the conversion then stops at the space before
        // the interval, so "start_timer 5 1000" gives 5.
        return std::stoi(calls.front().substr(12));
    }
    // `lines` with every "#" replaced by the id.
    static std::vector<std::string> with_id(int id, std::vector<std::string> lines) {
        // Only the first "#" of a line is replaced. That keeps colours intact: with id 5,
        // "set_text # color #000000" becomes "set_text 5 color #000000".
        for (auto& line : lines)
            if (const auto at = line.find('#'); at != std::string::npos)
                line.replace(at, 1, std::to_string(id));
        return lines;
    }

    // An empty page before the first element is made (a timer's clock starts as it is made).
    struct EmptyPage {
        // Assigning a fresh page also resets the answer, the chosen file and the callback left by
        // the test before, not just the calls.
        EmptyPage() { fake_page() = {}; }
    } empty_page;
    // The order of these members matters: the application refers to the platform, the forms to the
    // application and the controls to their form. They are built from top to bottom and destroyed
    // in reverse, so each outlives what refers to it.
    toolkit::web::WebPlatform platform;
    toolkit::Application app{platform};
    Form main{app, {.name = "Form1", .caption = "ソラニカ", .bounds = {10, 20, 300, 200}}};
    Form second{app, {.name = "Form2", .caption = "もんだい", .bounds = {30, 40, 200, 150}}};
    // The label sits inside this panel while the button sits directly on the form, which gives the
    // tests both cases of a parent.
    toolkit::Panel panel{main, nullptr, {.name = "Panel1", .bounds = {0, 0, 280, 100}}};
    toolkit::Label label{
        main, &panel, {.name = "Label1", .bounds = {4, 4, 80, 16}, .text = "なまえ"}};
    toolkit::Button button{
        main, nullptr, {.name = "Button1", .bounds = {8, 110, 75, 25}, .tab = 0}};
    toolkit::CheckBox check{main, nullptr, {.name = "CheckBox1", .bounds = {90, 110, 90, 20}}};
    toolkit::Edit edit{main, nullptr, {.name = "Edit1", .bounds = {8, 140, 120, 20}}};
    toolkit::Memo memo{main, nullptr, {.name = "Memo1", .bounds = {8, 140, 120, 40}}};
    toolkit::ListBox list{main, nullptr, {.name = "ListBox1", .bounds = {190, 110, 90, 60}}};
    toolkit::RadioGroup radios{main,
                               nullptr,
                               {.name = "RadioGroup1", .bounds = {130, 140, 100, 50}},
                               {"あ", "い", "う"},
                               0};
    // The range 1 to 9 makes the result of the first step up 2.
    toolkit::SpinEdit spin{
        main, nullptr, {.name = "SpinEdit1", .bounds = {240, 140, 40, 20}}, 1, 9};
    toolkit::PictureBox picture{main, nullptr, {.name = "Image1", .bounds = {0, 0, 2, 1}}};
    toolkit::BitButton glyph_button{main, nullptr, {.name = "BitBtn1", .bounds = {0, 0, 30, 30}}};
    toolkit::Timer timer{main, "Timer1", 1000, true};
    // The only control of the second form.
    toolkit::Button other{second, nullptr, {.name = "Button2", .bounds = {8, 8, 75, 25}}};
};

// --- The model on the page --------------------------------------------------------------------

TEST_F(PageBackend, StartingMakesTheMainWindowWithEveryElementInsideItsParent) {
    app.start();
    const auto forms = fake_page().starting("create_form ");
    ASSERT_EQ(forms.size(), 1u) << "a window other than the main one is made when first shown";
    EXPECT_EQ(forms[0], "create_form " + std::to_string(id_of("Form1")) +
                            " Form1 ソラニカ 10,20,300x200 #f0f0f0 12px 'MS PGothic', "
                            "'ＭＳ Ｐゴシック', SoranikaPGothic, sans-serif")
        << "a form's colour and font come from its layout";
    const int form = id_of("Form1"), panel_id = id_of("Panel1");
    // The label's parent is the panel's id, while form= still names the window both belong to.
    EXPECT_EQ(fake_page().starting("create_control " + std::to_string(id_of("Label1"))),
              std::vector<std::string>{"create_control " + std::to_string(id_of("Label1")) +
                                       " form=" + std::to_string(form) + " parent=" +
                                       std::to_string(panel_id) + " label Label1 4,4,80x16"});
    // A control placed directly on its form has parent=0 rather than the form's id.
    EXPECT_EQ(fake_page().starting("create_control " + std::to_string(id_of("Button1"))),
              std::vector<std::string>{"create_control " + std::to_string(id_of("Button1")) +
                                       " form=" + std::to_string(form) +
                                       " parent=0 button Button1 8,110,75x25"});
    // Each kind is made as the page's element of that kind.
    for (const auto& [name, kind] :
         std::vector<std::pair<std::string, std::string>>{{"CheckBox1", "checkbox"},
                                                          {"Edit1", "edit"},
                                                          {"Memo1", "memo"},
                                                          {"ListBox1", "listbox"},
                                                          {"RadioGroup1", "radiogroup"},
                                                          {"SpinEdit1", "spinedit"},
                                                          {"Image1", "picture"},
                                                          {"Panel1", "panel"}}) {
        // Checks that one element was made for the name and that the word before the name is its
        // kind, so an edit made as a memo would fail.
        const auto made = fake_page().starting("create_control " + std::to_string(id_of(name)));
        ASSERT_EQ(made.size(), 1u) << name;
        EXPECT_NE(made[0].find(" " + kind + " " + name + " "), std::string::npos) << made[0];
    }
    EXPECT_EQ(fake_page().starting("show_form "),
              std::vector<std::string>{"show_form " + std::to_string(form) + " shown"});
    EXPECT_EQ(fake_page().starting("start_timer "),
              std::vector<std::string>{"start_timer " + std::to_string(timer_id()) + " 1000"});
    // The stacking may be sent more than once during the start; the last line is the one that
    // holds.
    EXPECT_EQ(fake_page().starting("stack_forms ").back(),
              "stack_forms " + std::to_string(form) + " active=" + std::to_string(form));
}

TEST_F(PageBackend, AControlsFirstValuesReachThePageBeforeItChanges) {
    app.start();
    const int id = id_of("Button1");
    // Picks the lines that carry the button's id as a whole word. The creation line has a test of
    // its own, and stacking lines concern windows.
    const auto mine = [&](const std::string& call) {
        return call.find(" " + std::to_string(id) + " ") != std::string::npos &&
               !call.starts_with("stack_forms") && !call.starts_with("create_control");
    };
    std::vector<std::string> calls;
    std::copy_if(fake_page().calls.begin(), fake_page().calls.end(), std::back_inserter(calls),
                 mine);
    // The list fixes the order as well as the values. The button has no text, so its caption line
    // ends in a space with nothing after it.
    EXPECT_EQ(calls, with_id(id, {"set_flag # hand false", "set_flag # readOnly false",
                                  "set_flag # verticalScroll false", "set_number # tab 0",
                                  "set_flag # visible true", "set_flag # enabled true",
                                  "set_text # font 12px 'MS PGothic', 'ＭＳ Ｐゴシック', "
                                  "SoranikaPGothic, sans-serif",
                                  "set_text # color #000000", "set_text # caption "}));
}

// One row of the table below: an action on the model and the exact lines it must cause. The action
// takes the base fixture because PageCalls, which is itself parameterised by this type, is
// declared only afterwards; the rows cast back to it.
struct Change {
    const char* what;
    const char* element; // whose id stands for "#"
    std::function<void(PageBackend&)> change;
    std::vector<std::string> calls;
};

// The controls are protected members of the fixture, out of reach for the lambdas in the table, so
// these public accessors hand them out.
class PageCalls : public PageBackend, public ::testing::WithParamInterface<Change> {
public:
    // The fixture's controls, for the table below.
    toolkit::Label& the_label() { return label; }
    toolkit::Button& the_button() { return button; }
    toolkit::CheckBox& the_check() { return check; }
    toolkit::Edit& the_edit() { return edit; }
    toolkit::Memo& the_memo() { return memo; }
    toolkit::ListBox& the_list() { return list; }
    toolkit::RadioGroup& the_radios() { return radios; }
    toolkit::PictureBox& the_picture() { return picture; }
    toolkit::BitButton& the_glyph_button() { return glyph_button; }
    toolkit::Timer& the_timer() { return timer; }
};

// Each change of the model is one page call, or the few that the element needs, and no other.
TEST_P(PageCalls, AChangeOfTheModelBecomesItsPageCall) {
    app.start();
    const Change& c = GetParam();
    // Looked up before the calls are cleared, since both lookups read the lines recorded at the
    // start.
    const int id = std::string(c.element) == "Timer1" ? timer_id() : id_of(c.element);
    fake_page().calls.clear();
    c.change(*this);
    // The whole list is compared, so an additional call fails the test just as a missing one does.
    EXPECT_EQ(fake_page().calls, with_id(id, c.calls));
}

using P = PageBackend;
using C = PageCalls;
// Some rows fix less obvious rules: setting an unchanged caption is still sent, a new font colour
// sends the font along with the colour, and a hint sends nothing. Line ends "\r\n" reach the page
// as "\n".
INSTANTIATE_TEST_SUITE_P(
    Model, PageCalls,
    ::testing::Values(
        Change{"caption",
               "Label1",
               [](P& t) { static_cast<C&>(t).the_label().set_caption(sjis("つぎ")); },
               {"set_text # caption つぎ"}},
        Change{"the same caption again",
               "Label1",
               [](P& t) {
                   auto& label = static_cast<C&>(t).the_label();
                   label.set_caption(label.caption());
               },
               {"set_text # caption なまえ"}},
        Change{"hidden",
               "Button1",
               [](P& t) { static_cast<C&>(t).the_button().set_visible(false); },
               {"set_flag # visible false"}},
        Change{"disabled",
               "Button1",
               [](P& t) { static_cast<C&>(t).the_button().set_enabled(false); },
               {"set_flag # enabled false"}},
        Change{"font colour",
               "Button1",
               [](P& t) {
                   // The colour is sent as hex digits, so {255, 0, 0} becomes "#ff0000".
                   static_cast<C&>(t).the_button().set_font_color({255, 0, 0});
               },
               {"set_text # font 12px 'MS PGothic', 'ＭＳ Ｐゴシック', SoranikaPGothic, "
                "sans-serif",
                "set_text # color #ff0000"}},
        Change{"hint",
               "Button1",
               [](P& t) { static_cast<C&>(t).the_button().set_hint(sjis("ヒント")); },
               {}}, // the page asks for the hint when the pointer comes
        Change{"tick",
               "CheckBox1",
               [](P& t) { static_cast<C&>(t).the_check().set_checked_running_click(true); },
               {"set_flag # checked true"}},
        Change{"text that code page 932 lacks",
               "Edit1",
               [](P& t) { static_cast<C&>(t).the_edit().set_text(sjis("?"), "♥"); },
               {"set_text # text ♥"}},
        Change{"lines",
               "Memo1",
               [](P& t) { static_cast<C&>(t).the_memo().set_text(sjis("いち\r\nに")); },
               {"set_text # text いち\nに"}},
        Change{"rows",
               "ListBox1",
               [](P& t) {
                   // The rows travel as one text joined by line breaks, and the selection is sent
                   // after them as -1, no row.
                   static_cast<C&>(t).the_list().set_items({sjis("a"), sjis("b")});
               },
               {"set_text # items a\nb", "set_number # itemIndex -1"}},
        Change{"radio chosen by program",
               "RadioGroup1",
               [](P& t) { static_cast<C&>(t).the_radios().set_item_index(2); },
               {"set_number # itemIndex 2"}},
        Change{"picture",
               "Image1",
               [](P& t) {
                   // A 2 x 1 BMP of 24 bits, its row padded to four bytes: blue-green-red.
                   std::string bmp = "BM";
                   // Appends a number with its lowest byte first, as BMP fields are stored:
                   // word(62, 4) adds 3E 00 00 00.
                   const auto word = [&](std::uint32_t v, int bytes) {
                       for (int i = 0; i < bytes; ++i) bmp += char((v >> (8 * i)) & 0xFF);
                   };
                   // The file is 62 bytes long: 54 of headers and 8 of pixels. The pixels
                   // therefore start at 54; 40 is the size of the second header, followed by the
                   // width 2 and height 1.
                   word(62, 4), word(0, 4), word(54, 4), word(40, 4), word(2, 4), word(1, 4);
                   // One plane, 24 bits per pixel, no compression and 8 bytes of pixel data; the
                   // remaining header fields are zero.
                   word(1, 2), word(24, 2), word(0, 4), word(8, 4), word(0, 16);
                   // Two pixels take six bytes, padded to eight. The first is 30 20 10 in the
                   // file, so it arrives as ff102030 with full alpha in front. The length is given
                   // because the zero bytes would otherwise end the string early.
                   bmp += std::string("\x30\x20\x10\x60\x50\x40\0\0", 8);
                   // The process id keeps test processes running side by side from using the same
                   // file.
                   const auto path =
                       std::filesystem::temp_directory_path() /
                       ("soranika-page-backend-" + std::to_string(::getpid()) + ".bmp");
                   // The temporary stream is closed at the end of this statement, so the file is
                   // complete before it is loaded.
                   std::ofstream(path, std::ios::binary) << bmp;
                   static_cast<C&>(t).the_picture().load_from_file(path.string());
                   std::filesystem::remove(path);
               },
               {"set_picture # 2x1 ff102030"}},
        Change{"glyph",
               "BitBtn1",
               [](P& t) {
                   // A single half-transparent white pixel: its alpha of 80 must reach the page
                   // unchanged.
                   auto glyph = std::make_shared<media::Picture>();
                   glyph->stored_width = 1;
                   glyph->stored_height = 1;
                   glyph->pixels = {0x80FFFFFFu};
                   static_cast<C&>(t).the_glyph_button().set_glyph(glyph);
               },
               {"set_picture # 1x1 80ffffff"}},
        Change{"timer stopped",
               "Timer1",
               [](P& t) { static_cast<C&>(t).the_timer().set_enabled(false); },
               {"stop_timer #"}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "font colour" becomes
        // "font_colour". The descriptions must stay different from each other after this
        // replacement.
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

TEST_F(PageBackend, AWindowShownLaterIsMadeThenShownInFrontAndActive) {
    app.start();
    // The main window's id has to be read before the clearing, while the second window's exists
    // only after show().
    const int first = id_of("Form1");
    fake_page().calls.clear();
    second.show();
    const int form = id_of("Form2");
    EXPECT_EQ(fake_page().starting("create_form ").size(), 1u);
    EXPECT_EQ(fake_page().starting("show_form "),
              std::vector<std::string>{"show_form " + std::to_string(form) + " shown"});
    // The ids run from back to front, so the window just shown comes last and is also the active
    // one.
    EXPECT_EQ(fake_page().starting("stack_forms ").back(), "stack_forms " + std::to_string(first) +
                                                               "," + std::to_string(form) +
                                                               " active=" + std::to_string(form));
    fake_page().calls.clear();
    second.hide();
    EXPECT_EQ(fake_page().starting("show_form "),
              std::vector<std::string>{"show_form " + std::to_string(form) + " hidden"});
    // Once hidden, the window leaves the stack altogether and the main form is active again.
    EXPECT_EQ(fake_page().starting("stack_forms ").back(),
              "stack_forms " + std::to_string(first) + " active=" + std::to_string(first));
}

// --- The page's events in the model -----------------------------------------------------------

TEST_F(PageBackend, ClicksTicksAndTypingReachTheModel) {
    // The handlers write down the model's state as they run, so the log also proves that the model
    // has changed before its handler is called: the check box is already ticked and the radio
    // group already at 2.
    std::vector<std::string> log;
    button.on_click = [&] { log.push_back("click"); };
    check.on_click = [&] { log.push_back(check.checked() ? "ticked" : "unticked"); };
    memo.on_click = [&] { log.push_back("memo"); };
    radios.on_click = [&] { log.push_back("radio " + std::to_string(radios.item_index())); };
    list.on_click = [&] { log.push_back("row " + std::to_string(list.item_index())); };
    edit.on_change = [&] { log.push_back("typed " + text::to_utf8(edit.text())); };
    spin.on_change = [&] { log.push_back("spin " + text::to_utf8(spin.text())); };
    timer.on_timer = [&] { log.push_back("tick"); };
    list.set_items({sjis("a"), sjis("b"), sjis("c")});
    app.start();
    // The expected log has one entry for each export called below, in the same order.
    const int timer_id_ = timer_id();
    soranika_click(id_of("Button1"));
    soranika_click(id_of("CheckBox1"));
    soranika_click(id_of("Memo1"));
    soranika_select(id_of("RadioGroup1"), 2);
    soranika_select(id_of("ListBox1"), 1);
    soranika_type(id_of("Edit1"), "りんご");
    soranika_spin_step(id_of("SpinEdit1"), 1);
    soranika_tick(timer_id_);
    EXPECT_EQ(log, (std::vector<std::string>{"click", "ticked", "memo", "radio 2", "row 1",
                                             "typed りんご", "spin 2", "tick"}));
    // The page's choice is put back as the model has it.
    EXPECT_EQ(fake_page()
                  .starting("set_number " + std::to_string(id_of("RadioGroup1")) + " itemIndex")
                  .back(),
              "set_number " + std::to_string(id_of("RadioGroup1")) + " itemIndex 2");
}

TEST_F(PageBackend, EventsForElementsTheModelDoesNotKnowAreIgnored) {
    int clicks = 0;
    button.on_click = [&] { ++clicks; };
    app.start();
    // Far above the ids that the fixture's few elements are given.
    const int unknown = 10000;
    soranika_click(unknown);
    soranika_select(unknown, 0);
    soranika_type(unknown, "x");
    soranika_spin_step(unknown, 1);
    soranika_spin_leave(unknown);
    soranika_tick(unknown);
    soranika_pressed(unknown);
    soranika_close(unknown);
    // Exports with a result answer an unknown id with a neutral value: 0 for a key not taken and
    // an empty string for no hint.
    EXPECT_EQ(soranika_spin_key(unknown, '1', 0), 0);
    EXPECT_STREQ(soranika_hint(unknown), "");
    // A button's id names no form, and a form's no control.
    soranika_close(id_of("Button1"));
    soranika_click(id_of("Form1"));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(app.terminated());
}

TEST_F(PageBackend, KeysIntoASpinBoxAreTakenAsWindowsHandsThemToTheBox) {
    app.start();
    // Fetched once before the loop, because the loop clears the creation lines that the lookup
    // needs.
    const int id = id_of("SpinEdit1");
    struct Key {
        int key;
        int ctrl;
        int taken;
        bool beeps;
    };
    // In these cases a refused key is the one that beeps, and a taken key is silent. Ctrl changes
    // the outcome for the same letter: 'a' alone is refused with a beep, while Ctrl+A is taken.
    for (const Key k : {Key{'5', 0, 1, false}, Key{'-', 0, 1, false}, Key{'a', 0, 0, true},
                        Key{'a', 1, 1, false},    // Ctrl+A: an editing key
                        Key{'V', 1, 1, false},    // Ctrl+V as its control character
                        Key{'1', 1, 1, false},    // a shortcut that types nothing
                        Key{'\r', 0, 0, true}}) { // Enter is no editing key of the box
        // Cleared for each key so that a beep is counted only for the key that caused it.
        fake_page().calls.clear();
        EXPECT_EQ(soranika_spin_key(id, k.key, k.ctrl), k.taken) << k.key << " ctrl " << k.ctrl;
        EXPECT_EQ(fake_page().starting("beep").size(), k.beeps ? 1u : 0u) << k.key;
    }
}

TEST_F(PageBackend, APressActivatesAWindowAndItsCloseBoxAsksFirst) {
    app.start();
    // Showing the second window makes it the active one, so the press on Form1 has something to
    // change.
    second.show();
    soranika_pressed(id_of("Form1"));
    EXPECT_EQ(app.active_form(), &main);
    bool allowed = false;
    std::vector<std::string> asked;
    // Captures the flag by reference, so the second close is answered differently by the same
    // handler. The recorded names show that it was asked once for each close.
    second.on_close_query = [&] {
        asked.push_back(second.name());
        return allowed;
    };
    soranika_close(id_of("Form2"));
    EXPECT_TRUE(second.visible()) << "refused by the close query";
    allowed = true;
    soranika_close(id_of("Form2"));
    EXPECT_FALSE(second.visible());
    EXPECT_EQ(asked, (std::vector<std::string>{"Form2", "Form2"}));
}

// The page hands every key chord to its active window: the modifiers come as bits (1 Ctrl,
// 2 Shift, 4 Alt), and only a chord of the form's own shortcuts is taken.
TEST_F(PageBackend, AKeyChordReachesTheShortcutsOfTheWindowItCameTo) {
    int saves = 0;
    button.on_click = [&] { ++saves; };
    main.add_shortcut(toolkit::keys::ctrl('S'), button);
    app.start();
    const int form = id_of("Form1");
    // The button is pressed only by this call; the five that follow return 0, and the count of 1
    // at the end confirms that they ran nothing.
    EXPECT_EQ(soranika_key(form, 'S', 1), 1);
    EXPECT_EQ(soranika_key(form, 'S', 1 | 2), 0) << "Ctrl+Shift+S is another chord";
    EXPECT_EQ(soranika_key(form, 'S', 1 | 4), 0) << "Ctrl+Alt+S is another chord";
    EXPECT_EQ(soranika_key(form, 'S', 0), 0);
    // The chord refused next is the same one that was taken before; only the active window has
    // changed.
    second.show();
    EXPECT_EQ(soranika_key(form, 'S', 1), 0) << "the window is no longer the active one";
    EXPECT_EQ(soranika_key(id_of("Form2"), 'S', 1), 0) << "not a shortcut of this window";
    EXPECT_EQ(saves, 1);
}

TEST_F(PageBackend, TheHintComesWithTheApplicationsColourAndPause) {
    button.set_hint(sjis("おしてね"));
    // The application's switch alone is not enough: the control has to show its hint as well,
    // which is why the first request returns an empty string.
    app.set_hints({.enabled = true, .color = {255, 255, 225}, .pause_ms = 700});
    app.start();
    EXPECT_STREQ(soranika_hint(id_of("Button1")), "") << "the hint is not switched on";
    button.set_show_hint(true);
    // One string holds colour, pause in milliseconds and text, separated by spaces. The colour
    // {255, 255, 225} becomes "#ffffe1", as 225 is e1 in hex.
    EXPECT_STREQ(soranika_hint(id_of("Button1")), "#ffffe1 700 おしてね");
}

TEST_F(PageBackend, AfterDetachingNoEventReachesTheModelAndThePageIsCleared) {
    int clicks = 0, ticks = 0;
    button.on_click = [&] { ++clicks; };
    timer.on_timer = [&] { ++ticks; };
    app.start();
    // Both ids are kept from before the detaching, so the events sent afterwards name elements
    // that did exist.
    const int button_id = id_of("Button1"), timer_id_ = timer_id();
    fake_page().calls.clear();
    // TearDown detaches once more after the test, so a second call has to be harmless.
    platform.detach_all();
    EXPECT_NE(std::find(fake_page().calls.begin(), fake_page().calls.end(), "clear"),
              fake_page().calls.end());
    EXPECT_EQ(fake_page().starting("stop_timer "),
              std::vector<std::string>{"stop_timer " + std::to_string(timer_id_)});
    soranika_click(button_id);
    soranika_tick(timer_id_);
    // The model lives on and can still be changed, but the change no longer causes a page call.
    button.set_caption(sjis("あと"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(fake_page().starting("set_text ").empty());
}

// --- Boxes ------------------------------------------------------------------------------------

TEST_F(PageBackend, AnErrorWaitsInItsBoxAndAnotherErrorMeanwhileDoesNotWaitAgain) {
    button.on_click = [] { throw toolkit::Error(sjis("こわれています")); };
    timer.on_timer = [] { throw toolkit::Error(sjis("とけい")); };
    app.start();
    const int timer_id_ = timer_id();
    fake_page().while_open = [&] {
        // Cleared first, so that the callback runs for this box only. The fake page runs a copy,
        // which is why the function may remove itself here.
        fake_page().while_open = nullptr;
        EXPECT_TRUE(platform.waiting());
        // The timer's handler throws while the first box is still waiting. Its error has to be
        // shown without a wait of its own, as only one wait may be open at a time.
        soranika_tick(timer_id_);
        EXPECT_EQ(platform.ask("?", "?", {"はい"}), -1) << "no second wait under the first";
    };
    soranika_click(id_of("Button1"));
    EXPECT_FALSE(platform.waiting());
    // The prefix matches both kinds of error box, so the list shows their order and that there was
    // no third.
    EXPECT_EQ(fake_page().starting("error_box"),
              (std::vector<std::string>{"error_box_wait ソラニカ: こわれています.",
                                        "error_box_no_wait ソラニカ: とけい."}));
}

TEST_F(PageBackend, TheFileDialogGetsItsFiltersAndLabelsAndMovesToTheChosenFolder) {
    toolkit::OpenDialog dialog{main, "OpenDialog1"};
    // Descriptions and patterns alternate between the bars. The page receives them as pairs in
    // JSON, and a list such as *.TXT;*.DOC stays one string.
    dialog.filter = sjis("もんだい (*.txt)|*.TXT;*.DOC|すべて|*.*");
    dialog.filter_index = 2;
    app.start();
    // The dialog opens in the current folder and a choice moves the process to the chosen file's
    // folder, so both are noted here and compared below.
    const std::string before = std::filesystem::current_path().string();
    const std::string folder = std::filesystem::temp_directory_path().string();
    // The quotes in the name check that a chosen path comes back to the program unchanged.
    fake_page().chosen = folder + "/\"quoted\".txt";
    bool chosen = false;
    button.on_click = [&] { chosen = dialog.execute(); };
    soranika_click(id_of("Button1"));
    const std::string after = std::filesystem::current_path().string();
    // Restored before the checks, since the current folder belongs to the whole process and would
    // carry over into later tests.
    std::filesystem::current_path(before);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(dialog.file_name, folder + "/\"quoted\".txt");
    EXPECT_EQ(after, folder);
    EXPECT_EQ(fake_page().starting("open_dialog_wait "),
              std::vector<std::string>{"open_dialog_wait " + before +
                                       " [[\"もんだい (*.txt)\",\"*.TXT;*.DOC\"],[\"すべて\","
                                       "\"*.*\"]] 2 [\"\",\"\"]"});
}

TEST_F(PageBackend, AnAnsweredDialogShowsNothingOnceAndTheNextOneIsShownAgain) {
    toolkit::OpenDialog dialog{main, "OpenDialog1"};
    app.start();
    const std::string before = std::filesystem::current_path().string();
    const std::string folder = std::filesystem::temp_directory_path().string();
    // Prepares one answer in advance: the first execute() returns it without a page call, and the
    // second has to ask the page.
    platform.answer_next_dialog(folder + "/link1.txt");
    // With no file chosen, the dialog that is really shown counts as cancelled, which tells the
    // two runs apart.
    fake_page().chosen = std::nullopt;
    std::vector<bool> chosen;
    std::vector<std::string> names;
    button.on_click = [&] {
        chosen.push_back(dialog.execute());
        names.push_back(dialog.file_name);
    };
    soranika_click(id_of("Button1"));
    const std::string after = std::filesystem::current_path().string();
    // The folder was changed for the whole process by the prepared answer too, so it is put back
    // before the checks.
    std::filesystem::current_path(before);
    EXPECT_EQ(after, folder) << "left in the answer's folder, as by a choice";
    EXPECT_TRUE(fake_page().starting("open_dialog_wait ").empty()) << "nothing shown";
    EXPECT_FALSE(platform.waiting());
    soranika_click(id_of("Button1"));
    // Both runs go through the same click handler, so the difference lies only in the answer
    // having been used up.
    EXPECT_EQ(chosen, (std::vector<bool>{true, false})) << "the second is shown and cancelled";
    EXPECT_EQ(names.front(), folder + "/link1.txt");
    EXPECT_EQ(fake_page().starting("open_dialog_wait ").size(), 1u);
}

TEST_F(PageBackend, AQuestionBoxHandsItsButtonsAsJsonAndAnswersThePressedOne) {
    app.start();
    fake_page().answer = 1;
    // Two of the labels hold characters that JSON must escape: each quote becomes \" and the
    // backslash in a\b is doubled. The result is the index that the page gives back, here the
    // second button.
    EXPECT_EQ(platform.ask("へんしゅう", "ほぞんしますか？", {"はい", "\"いいえ\"", "a\\b"}), 1);
    EXPECT_EQ(
        fake_page().starting("ask_wait "),
        std::vector<std::string>{
            "ask_wait へんしゅう: ほぞんしますか？ [\"はい\",\"\\\"いいえ\\\"\",\"a\\\\b\"]"});
    EXPECT_FALSE(platform.waiting());
}

TEST_F(PageBackend, EndingTheProgramTellsThePage) {
    app.start();
    // Dropping the start's calls leaves only what closing causes, so the single line expected
    // below comes from it.
    fake_page().calls.clear();
    // Closing the main form ends the application, and the platform both notes the request and
    // tells the page once.
    main.close();
    EXPECT_TRUE(app.terminated());
    EXPECT_TRUE(platform.quit_requested());
    EXPECT_EQ(fake_page().starting("program_ended"), std::vector<std::string>{"program_ended"});
}

} // namespace
} // namespace toolkit_web_test
