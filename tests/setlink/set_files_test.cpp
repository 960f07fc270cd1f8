// A set gathered from a teacher's folder with the attachments it names, and written from a
// link into another folder where the program finds everything again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "question.hpp"
#include "set_files.hpp"
#include "setlink/link.hpp"
#include "setlink/set_files.hpp"

namespace soranika_test {
namespace {

using SetFiles = TempFolder;

TEST_F(SetFiles, GathersTheSetAndTheAttachmentsItNamesOnceEachAndSaysWhatStaysBehind) {
    std::vector<Question> qs = numbered_questions({"1", "2", "3", "0"});
    qs[0].question_attachment =
        "e\\yama.bmp"; // on disk as E/Yama.BMP: found as the program finds it
    qs[0].answer_attachment = "ねこ.doc";
    qs[1].question_attachment = "E\\YAMA.bmp"; // the same file again
    qs[2].question_attachment = "nai.bmp";     // missing
    qs[3].question_attachment = "..\\soto.bmp";
    qs[3].answer_attachment = "mascot.bmp"; // the program's own: never carried
    const std::string set = write("kurasu.TXT", set_bytes("クラス", qs));
    write("E/Yama.BMP", "picture");
    write("ねこ.doc", "text");
    write("../soto.bmp", "outside");
    write("mascot.bmp", "mascot");

    const setlink::Gathered gathered = setlink::gather_set(set);
    ASSERT_TRUE(gathered.read);
    EXPECT_EQ(gathered.entries, (std::vector<setlink::Entry>{{"kurasu.TXT", read_file(set)},
                                                             {"e/yama.bmp", "picture"},
                                                             {"ねこ.doc", "text"}}));
    EXPECT_THAT(gathered.left_out, testing::ElementsAre("nai.bmp", "../soto.bmp", "mascot.bmp"));
    EXPECT_FALSE(setlink::gather_set((dir() / "none.TXT").string()).read);
}

TEST_F(SetFiles, AnOpenedLinkIsWrittenIntoTheFolderReplacingOlderCopies) {
    const std::filesystem::path target = dir() / "page";
    std::filesystem::create_directories(target / "e");
    write("page/kurasu.TXT", "an older copy");
    const std::vector<setlink::Entry> entries = {
        {"kurasu.TXT", set_bytes("t", {Question{}})}, {"e/yama.bmp", "p"}, {"f/new.bmp", "q"}};
    EXPECT_EQ(setlink::write_entries(target.string(), entries), (target / "kurasu.TXT").string());
    for (const auto& entry : entries) EXPECT_EQ(read_file(target / entry.name), entry.bytes);
    // A folder that cannot be written says so with an empty path.
    EXPECT_EQ(setlink::write_entries((dir() / "no" / "such").string(), entries), "");
}

} // namespace
} // namespace soranika_test
