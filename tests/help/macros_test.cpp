// Splitting macro strings into calls: quoting styles, short names, several calls, and what
// is not a navigation macro or not a macro at all.
#include <gtest/gtest.h>

#include "help/macros.hpp"

namespace help {
namespace {

using Action = MacroCall::Action;

// One macro string and the calls expected from it. The vectors run in parallel: arguments[i]
// belongs to actions[i], so both need one entry per call, and a call without arguments still takes
// an empty inner list.
struct Case {
    const char* text;
    std::vector<Action> actions;
    std::vector<std::vector<std::string>> arguments;
};

class ParseMacros : public ::testing::TestWithParam<Case> {};

TEST_P(ParseMacros, GivesEachCallItsActionAndArguments) {
    std::vector<MacroCall> calls = parse_macros(GetParam().text);
    // The expected vectors are indexed by call below, so a wrong count has to end the test here.
    ASSERT_EQ(calls.size(), GetParam().actions.size()) << GetParam().text;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].action, GetParam().actions[i]) << calls[i].name;
        EXPECT_EQ(calls[i].arguments, GetParam().arguments[i]) << calls[i].name;
    }
}

// Short names work in lower case too, and ":" or ";" separates calls. In the nested button case
// the inner quote pairs are balanced first, so the third argument ends at the last quote mark. An
// unquoted 0 arrives as the string "0". Text that does not parse as a call gives one NotRun call
// with no arguments, not an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMacros,
    ::testing::Values(
        Case{"JumpId(`a.hlp>win', `ctx')", {Action::JumpId}, {{"a.hlp>win", "ctx"}}},
        Case{"ji(\"\", \"ctx\")", {Action::JumpId}, {{"", "ctx"}}},
        Case{"PI(`', `g_word')", {Action::PopupId}, {{"", "g_word"}}},
        Case{"Back():Next() ; CW(`gloss')",
             {Action::Back, Action::Next, Action::CloseWindow},
             {{}, {}, {"gloss"}}},
        Case{"Contents()", {Action::JumpContents}, {{}}},
        Case{"JC()", {Action::JumpContents}, {{}}},
        Case{"Search():History():Prev()",
             {Action::Search, Action::History, Action::Prev},
             {{}, {}, {}}},
        // A macro inside a quoted argument is the argument's text, not a call; `' nest.
        Case{"CreateButton(`b', `&G', `JI(`x', `y')')",
             {Action::NotRun},
             {{"b", "&G", "JI(`x', `y')"}}},
        Case{"CreateButton(\"b\", \"&G\", \"JI(`x', `y')\")",
             {Action::NotRun},
             {{"b", "&G", "JI(`x', `y')"}}},
        Case{"ExecProgram(`calc.exe', 0)", {Action::NotRun}, {{"calc.exe", "0"}}},
        Case{"not a macro", {Action::NotRun}, {{}}}, Case{"JI(`unclosed", {Action::NotRun}, {{}}}));

TEST(MacroTarget, SplitsFileAndWindow) {
    MacroTarget both = split_target("glossary.hlp>gloss");
    EXPECT_EQ(both.file, "glossary.hlp");
    EXPECT_EQ(both.window, "gloss");
    // With nothing before the ">", the file stays empty and only a window is named.
    MacroTarget window = split_target(">gloss");
    EXPECT_EQ(window.file, "");
    EXPECT_EQ(window.window, "gloss");
    EXPECT_EQ(split_target("a.hlp").window, "");
}

} // namespace
} // namespace help
