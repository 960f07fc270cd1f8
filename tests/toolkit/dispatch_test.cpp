// The outermost dispatch of a user gesture: an error ends the handler at the failing step,
// the earlier steps stay done, and the standard error box shows the message.
#include "fixture.hpp"

#include <new>
#include <stdexcept>

namespace toolkit_test {
namespace {

// Each test puts a handler on the button and runs it through user_click, then reads what the
// headless driver recorded in error_boxes. All three controls sit on the main form.
class Dispatch : public ThreeForms {
protected:
    toolkit::Button button{main, nullptr, {.name = "Button1", .text = "せいかいを見る"}};
    toolkit::Label label{main, nullptr, {.name = "Label1"}};
    toolkit::Edit edit{main, nullptr, {.name = "Edit1"}};
};

TEST_F(Dispatch, TheErrorBoxCaptionIsTheApplicationTitle) {
    // The message ends in ん, whose last byte in code page 932 is 0xF1. The expected text gains a
    // full stop, so that byte has to compare as 241 and not as a negative char.
    button.on_click = [] { throw toolkit::file_open_error("/q/mascot.bmp"); };
    button.user_click();
    ASSERT_EQ(driver.error_boxes.size(), 1u);
    EXPECT_EQ(driver.error_boxes[0].caption, sjis("ソラニカ"));
    EXPECT_EQ(driver.error_boxes[0].text, sjis("ﾌｧｲﾙ /q/mascot.bmp は開けません."));
}

struct DotCase {
    const char* name;
    std::string message; // code page 932 bytes
    std::string shown;
};

class DotRule : public Dispatch, public ::testing::WithParamInterface<DotCase> {};

// The rule looks at one byte, not one character. A last byte above 0x2E gets a full stop: "/" is
// 0x2F and becomes "/.", while "-" is 0x2D and stays. The full-width ！ ends in 0x49, so it gets
// one although the ASCII "!" does not. An empty message has no last byte and stays empty.
TEST_P(DotRule, AppendsAFullStopUnlessTheLastByteIsAFullStopOrLower) {
    const DotCase& c = GetParam();
    button.on_click = [&] { throw Error(c.message); };
    button.user_click();
    ASSERT_EQ(driver.error_boxes.size(), 1u);
    EXPECT_EQ(driver.error_boxes[0].text, c.shown);
    // The helper has to give the same text as the box, so the rule holds with and without a
    // dispatch.
    EXPECT_EQ(toolkit::error_box_text(c.message), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DotRule,
    ::testing::Values(DotCase{"EndsInFullStop", sjis("終わり."), sjis("終わり.")},
                      DotCase{"EndsInExclamation", "Stop!", "Stop!"},
                      DotCase{"EndsInHyphen", "a-", "a-"}, DotCase{"EndsInBlank", "a ", "a "},
                      DotCase{"EndsInSlash", "a/", "a/."}, DotCase{"EndsInDigit", "9", "9."},
                      // ソ is 0x83 0x5C: its trail byte counts, as any last byte does.
                      DotCase{"EndsInDoubleByteCharacter", sjis("ソ"), sjis("ソ.")},
                      DotCase{"EndsInFullWidthExclamation", sjis("です！"), sjis("です！.")},
                      DotCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dispatch, AnErrorLeavesTheEarlierStepsDoneAndNoLaterOne) {
    // Tracing starts after the fixture is set up, so the exact comparison below covers the click
    // alone.
    app.tracing = true;
    button.on_click = [&] {
        label.set_caption(sjis("ひとつめ"));
        // StrToInt throws while the argument is being evaluated, so set_text is never entered and
        // the edit stays empty.
        edit.set_text(toolkit::StrToInt(sjis("x")) == 0 ? "0" : "1");
        label.set_caption(sjis("ふたつめ"));
    };
    button.user_click();
    // The trace entry carries the message without the closing full stop that the box text gets.
    EXPECT_EQ(app.trace,
              (std::vector<std::string>{"Form1.Label1.Caption",
                                        "ErrorBox " + sjis("'x' は整数ではありません")}));
    EXPECT_EQ(label.caption(), sjis("ひとつめ"));
    EXPECT_TRUE(edit.text().empty());
}

// The handler may throw types that are not the toolkit's Error. The text of what() follows the
// same full stop rule, but for bad_alloc it depends on the standard library, so the test asks just
// for a text that is not empty.
TEST_F(Dispatch, AnyStandardExceptionAlsoBecomesAnErrorBox) {
    button.on_click = [] { throw std::runtime_error("disk full"); };
    EXPECT_NO_THROW(button.user_click());
    button.on_click = [] { throw std::bad_alloc(); };
    EXPECT_NO_THROW(button.user_click());
    ASSERT_EQ(driver.error_boxes.size(), 2u);
    EXPECT_EQ(driver.error_boxes[0].text, "disk full.");
    EXPECT_EQ(driver.error_boxes[0].caption, sjis("ソラニカ"));
    EXPECT_FALSE(driver.error_boxes[1].text.empty());
}

// The throw in the first run must leave the button usable: the second click runs the handler again
// and adds no box.
TEST_F(Dispatch, EachGestureIsDispatchedOnItsOwn) {
    int runs = 0;
    button.on_click = [&] {
        if (++runs == 1) throw Error("first");
    };
    button.user_click();
    button.user_click();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(driver.error_texts_utf8(), std::vector<std::string>{"first."});
}

struct StrToIntCase {
    const char* name;
    std::string text;
};

class StrToIntMessage : public ::testing::TestWithParam<StrToIntCase> {};

// The message quotes the argument byte for byte: "  1x" keeps its two blanks between the quotes. A
// conversion that succeeds reaches FAIL.
TEST_P(StrToIntMessage, NamesTheTextAsWritten) {
    const auto& text = GetParam().text;
    try {
        toolkit::StrToInt(text);
        FAIL() << "no error for '" << text << "'";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "'" + text + "'" + sjis(" は整数ではありません"));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntMessage,
                         ::testing::Values(StrToIntCase{"Empty", ""},
                                           StrToIntCase{"LeadingBlanks", "  1x"},
                                           StrToIntCase{"TrailingBlank", "2 "},
                                           StrToIntCase{"FullWidthDigit", sjis("１")},
                                           StrToIntCase{"Decimal", "1.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leading blanks are skipped, though a trailing blank is an error in the cases above. A "$" starts
// a hexadecimal number: $1F is 1 * 16 + 15 = 31.
TEST(StrToInt, ConvertsWhatTheStandardConversionAccepts) {
    EXPECT_EQ(toolkit::StrToInt("  7"), 7);
    EXPECT_EQ(toolkit::StrToInt("-3"), -3);
    EXPECT_EQ(toolkit::StrToInt("$1F"), 31);
}

} // namespace
} // namespace toolkit_test
