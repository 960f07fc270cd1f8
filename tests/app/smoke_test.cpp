// A whole run through a small set, end to end on the headless driver.
#include "program_fixture.hpp"

namespace soranika_test {
namespace {

using ::testing::ElementsAre;

class SmokeTest : public ProgramTest {};

TEST_F(SmokeTest, LoadRevealNextAndFinish) {
    start();
    // The streamed front() runs only when the assertion fails, so it is never called on an empty
    // list.
    ASSERT_TRUE(errors().empty()) << errors().front();
    load(write_numbered_set("set.txt", 2));
    ASSERT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(U(f().Edit1.text()), "れんしゅう");
    EXPECT_EQ(U(f().Edit2.text()), "2");
    EXPECT_EQ(U(f().Edit3.text()), "1");
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい1"));
    driver.click(f().Button1);
    EXPECT_THAT(lines(f().Memo2), ElementsAre("こたえ1", "「つぎをやる」をクリックしてください。"));
    EXPECT_EQ(U(f().Button1.caption()), "つぎをやる");
    // Button1 reveals and then advances, so question 1 takes two clicks. The third click reveals
    // the last answer, and the caption then offers a restart because no question follows.
    driver.click(f().Button1);
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい2"));
    driver.click(f().Button1);
    EXPECT_THAT(lines(f().Memo2), ElementsAre("こたえ2", "これで、おしまいです"));
    EXPECT_EQ(U(f().Button1.caption()), "はじめからやる");
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace soranika_test
