// The seconds box: its value never fails, only arrows and leaving it keep it in range, and
// every change of its text runs its change handler once.
#include "fixture.hpp"

namespace toolkit_test {
namespace {

// The range is 1 to 900 and the box starts at "10", so a test can go past either bound. Each run
// of the change handler adds one entry to changes, which shows both how often it ran and with what
// text.
class SpinEditTest : public ThreeForms {
protected:
    toolkit::SpinEdit spin{second, nullptr, {.name = "SpinEdit1", .text = "10", .tab = 1}, 1, 900};
    std::vector<std::string> changes; // the text each change handler saw

    void SetUp() override {
        ThreeForms::SetUp();
        spin.on_change = [this] { changes.push_back(spin.text()); };
    }
    // Puts a text into the box as typing would, then forgets that change.
    void start_from(const std::string& text) {
        // Typing here replaces the whole text rather than appending to it.
        spin.user_type(text);
        changes.clear();
    }
};

struct ValueCase {
    std::string text;
    int value;
};

class SpinValue : public SpinEditTest, public ::testing::WithParamInterface<ValueCase> {};

// The value is converted from the text and not clamped, so a number outside the range comes back
// as it is; the minimum stands in only for a text that does not convert.
TEST_P(SpinValue, IsTheTextConvertedOrTheMinimum) {
    start_from(GetParam().text);
    EXPECT_EQ(spin.value(), GetParam().value);
}

// "0", "5000" and "-7" lie outside 1 to 900 and are still returned. A leading space converts but a
// trailing one does not, and "$10" is read as hexadecimal, giving 16.
INSTANTIATE_TEST_SUITE_P(Texts, SpinValue,
                         ::testing::Values(ValueCase{"10", 10}, ValueCase{" 5", 5},
                                           ValueCase{"", 1}, ValueCase{"-", 1}, ValueCase{"1.5", 1},
                                           ValueCase{"0", 0}, ValueCase{"5000", 5000},
                                           ValueCase{"-7", -7}, ValueCase{"$10", 16},
                                           ValueCase{"5 ", 1}));

struct KeyCase {
    char32_t key;
    bool accepted;
};

class SpinKey : public SpinEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SpinKey, AcceptsNumberKeysAndRefusesOthersWithABeep) {
    EXPECT_EQ(spin.user_key(GetParam().key), GetParam().accepted);
    EXPECT_EQ(driver.beeps, GetParam().accepted ? 0 : 1);
    EXPECT_EQ(spin.text(), "10"); // a key alone does not change the text
    EXPECT_TRUE(changes.empty());
}

// The key filter and the conversion have different rules: '$' is refused as a key although the
// text "$10" converts. The full-width digit one is refused too, as only the ASCII digits count.
INSTANTIATE_TEST_SUITE_P(Keys, SpinKey,
                         ::testing::Values(KeyCase{U'0', true}, KeyCase{U'9', true},
                                           KeyCase{U'+', true}, KeyCase{U'-', true},
                                           KeyCase{U'.', true}, KeyCase{U'\b', true},
                                           KeyCase{U'a', false}, KeyCase{U'Z', false},
                                           KeyCase{U' ', false}, KeyCase{U'\r', false},
                                           KeyCase{U'$', false}, KeyCase{U'１', false}));

struct StepCase {
    std::string from;
    int delta;
    std::string to;
};

class SpinStep : public SpinEditTest, public ::testing::WithParamInterface<StepCase> {};

// A step starts from the value, not from the text, and the result is clamped. From "5000" one down
// is 4999, clamped to 900; from "" the value is 1, so one up gives 2.
TEST_P(SpinStep, AddsOrSubtractsOneWithinTheRange) {
    const StepCase& c = GetParam();
    start_from(c.from);
    spin.user_step(c.delta);
    EXPECT_EQ(spin.text(), c.to);
    // A step that ends on the same text, such as "900" up, must not run the handler at all.
    EXPECT_EQ(changes, c.to == c.from ? std::vector<std::string>{} : std::vector{c.to});
}

// The last case starts at the smallest 32-bit int, where subtracting one would overflow; the
// result must still be the lower bound.
INSTANTIATE_TEST_SUITE_P(Steps, SpinStep,
                         ::testing::Values(StepCase{"10", +1, "11"}, StepCase{"10", -1, "9"},
                                           StepCase{"900", +1, "900"}, StepCase{"899", +1, "900"},
                                           StepCase{"1", -1, "1"}, StepCase{"", +1, "2"},
                                           StepCase{"", -1, "1"}, StepCase{"0", -1, "1"},
                                           StepCase{"0", +1, "1"}, StepCase{"5000", -1, "900"},
                                           StepCase{"1.5", +1, "2"}, StepCase{" 5", +1, "6"},
                                           StepCase{"-2147483648", -1, "1"}));

struct LeaveCase {
    std::string from;
    std::string to;
};

class SpinLeave : public SpinEditTest, public ::testing::WithParamInterface<LeaveCase> {};

// Only the value decides whether the text is rewritten. "1.5" has the value 1, which is in range,
// so it stays as typed, while "0" converts to 0 and becomes "1".
TEST_P(SpinLeave, ClampsAValueOutsideTheRangeToTheNearerBound) {
    const LeaveCase& c = GetParam();
    start_from(c.from);
    spin.user_leave();
    EXPECT_EQ(spin.text(), c.to);
    EXPECT_EQ(changes, c.to == c.from ? std::vector<std::string>{} : std::vector{c.to});
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinLeave,
                         ::testing::Values(LeaveCase{"0", "1"}, LeaveCase{"-5", "1"},
                                           LeaveCase{"5000", "900"}, LeaveCase{"901", "900"},
                                           LeaveCase{"900", "900"}, LeaveCase{"1", "1"},
                                           // A text that does not convert has the value 1.
                                           LeaveCase{"", ""}, LeaveCase{"1.5", "1.5"},
                                           LeaveCase{"-", "-"}));

TEST_F(SpinEditTest, EveryTextChangeRunsTheHandlerOnceAndAnUnchangedTextNone) {
    // Seven actions give five entries: the second "10" changes nothing, and the last step down is
    // already at the minimum. The step up from "" counts from the value 1 and gives "2".
    spin.user_type("1");
    spin.user_type("10");
    spin.user_type("10");
    spin.user_type("");
    spin.user_step(+1);
    spin.user_step(-1);
    spin.user_step(-1);
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "10", "", "2", "1"}));
}

TEST_F(SpinEditTest, AnErrorOfTheChangeHandlerBecomesAnErrorBoxAndTheTextStays) {
    // Each of the four actions changes the text and so throws once: "12", then "13", then "0",
    // then "1" when leaving clamps it. The new text is kept each time, although its handler
    // failed.
    spin.on_change = [] { throw Error("change"); };
    spin.user_type("12");
    spin.user_step(+1);
    spin.user_type("0");
    spin.user_leave();
    EXPECT_EQ(spin.text(), "1");
    EXPECT_EQ(driver.error_boxes.size(), 4u);
}

} // namespace
} // namespace toolkit_test
