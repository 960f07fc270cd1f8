// A table of broken sets, each with the findings it must give: the number of the right
// choice, empty texts, attachments as the program opens them, and the shape of the file.
#include "check/findings.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "set_files.hpp"

namespace check {
// It stands in the namespace of Finding because GoogleTest finds PrintTo through the argument's
// type; a failed comparison then shows the fields instead of raw bytes.
void PrintTo(const Finding& f, std::ostream* os) {
    *os << "{kind " << int(f.kind) << ", line " << f.line << ", q " << f.question << ", f "
        << f.field << ", " << f.detail << "}";
}
} // namespace check

namespace soranika_test {
namespace {

using check::Finding;
using check::Kind;

// Changes one field of a default Question through a member pointer. The default gives no findings,
// as the "clean" case shows, so whatever a case reports comes from the changed field.
Question with(std::string Question::*field, std::string value) {
    Question q;
    q.*field = std::move(value);
    return q;
}

Question no_choices() {
    Question q;
    q.choice1 = q.choice2 = q.choice3 = "";
    return q;
}

struct SetCase {
    friend void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }
    // Also becomes the last part of the test's name, so it must be unique in the table and use
    // only letters, digits and underscores.
    const char* name;
    // The finished bytes of the file, already encoded, so that a case can choose its own encoding
    // and line ends.
    std::string bytes;
    std::vector<Finding> findings;
};

std::string one(const Question& q) {
    return set_bytes("たいとる", {q});
}

// A question's finding, on the line where its field stands.
Finding at(Kind kind, int question, int field, std::string detail = {}) {
    return {kind, check::line_of(question, field), question, field, std::move(detail)};
}

class BrokenSets : public TempFolder, public ::testing::WithParamInterface<SetCase> {
protected:
    // The attachments that the table's cases name must exist before the probe looks for them;
    // names such as "nothere.bmp" are left out on purpose.
    void SetUp() override {
        copy_demo("hoshi.bmp", "hoshi.bmp");
        copy_demo("ringo3.jpg", "sub/ringo.jpg");
        // A bitmap under another extension: the file is there, yet the cases expect a finding
        // about its extension.
        copy_demo("hoshi.bmp", "pic.png");
        write("bad.bmp", "BM this is no bitmap");
        // Plain text in code page 932, which passes as a document, while word.doc below must be
        // reported as not being text.
        write("notes.doc", text::sjis("いち\r\nに\r\n"));
        write("word.doc",
              std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(64, '\0'));
    }
};

TEST_P(BrokenSets, GiveTheirFindings) {
    const SetCase& c = GetParam();
    check::AttachmentProbe probe(dir().string() + "/");
    // The match is exact in number and order, so an empty list in the table demands that nothing
    // at all is found.
    EXPECT_THAT(check::check_set(check::read_set(c.bytes), &probe),
                ::testing::ElementsAreArray(c.findings));
}

// With an empty title the text starts with a bare CR LF; dropping those two bytes leaves just the
// eight lines of the question.
const std::string Q = set_lines_utf8("", {Question{}}).substr(2); // one question's lines
std::string many(int n) {
    std::string out = "t\r\n";
    for (int i = 0; i < n; ++i) out += text::sjis(Q);
    return out;
}

// A blank before the number and "$3" are accepted, a blank after it is not. Empty choices are
// reported at the first empty one, and only when the set has choices elsewhere: a set with none at
// all is fine. "cut_short" keeps the title and five lines, so three of eight are missing from
// field 6 on, and the number is reported as empty too. After a byte 26 the detail is the count of
// bytes behind it, but end marks followed by nothing more than a line end give no finding.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenSets,
    ::testing::Values(
        SetCase{"clean", set_bytes("t", {Question{}, with(&Question::correct, "0")}), {}},
        SetCase{
            "number_word", one(with(&Question::correct, "x")), {at(Kind::NotANumber, 1, 6, "x")}},
        SetCase{"number_trailing_blank",
                one(with(&Question::correct, "2 ")),
                {at(Kind::NotANumber, 1, 6, "2 ")}},
        SetCase{"number_full_width",
                one(with(&Question::correct, "２")),
                {at(Kind::NotANumber, 1, 6, "２")}},
        SetCase{"number_leading_blank_and_hex",
                set_bytes("t", {with(&Question::correct, " 2"), with(&Question::correct, "$3")}),
                {}},
        SetCase{"number_empty", one(with(&Question::correct, "")), {at(Kind::EmptyNumber, 1, 6)}},
        SetCase{"number_out_of_range",
                set_bytes("t", {with(&Question::correct, "4"), with(&Question::correct, "-1")}),
                {at(Kind::NumberOutOfRange, 1, 6, "4"), at(Kind::NumberOutOfRange, 2, 6, "-1")}},
        SetCase{"empty_texts",
                set_bytes("t", {with(&Question::question, ""), with(&Question::answer, "")}),
                {at(Kind::EmptyQuestion, 1, 1), at(Kind::EmptyAnswer, 2, 2)}},
        SetCase{"empty_choices",
                set_bytes("t", {with(&Question::choice2, ""), no_choices()}),
                {at(Kind::EmptyChoices, 1, 4, "2"), at(Kind::EmptyChoices, 2, 3, "1・2・3")}},
        SetCase{"set_without_choices", set_bytes("t", {no_choices(), no_choices()}), {}},
        SetCase{"attachments_found_as_windows_finds_them",
                set_bytes("t", {with(&Question::question_attachment, "HOSHI.BMP"),
                                with(&Question::answer_attachment, "sub\\ringo.jpg"),
                                with(&Question::question_attachment, "Notes.Doc")}),
                {}},
        SetCase{"missing_attachment",
                set_bytes("t", {with(&Question::question_attachment, "nothere.bmp"),
                                with(&Question::answer_attachment, "なし.doc")}),
                {at(Kind::MissingAttachment, 1, 7, "nothere.bmp"),
                 at(Kind::MissingAttachment, 2, 8, "なし.doc")}},
        SetCase{"picture_extensions",
                set_bytes("t", {with(&Question::question_attachment, "pic.png"),
                                with(&Question::question_attachment, "notes.docx"),
                                with(&Question::question_attachment, "pic.png")}),
                {at(Kind::PictureExtension, 1, 7, "png"), at(Kind::PictureExtension, 2, 7, "docx"),
                 at(Kind::PictureExtension, 3, 7, "png")}},
        SetCase{"word_processor_file",
                one(with(&Question::answer_attachment, "word.doc")),
                {at(Kind::NotTextDocument, 1, 8, "word.doc")}},
        SetCase{"lf_line_ends",
                text::sjis(set_lines_utf8("t", {Question{}}, "\n")),
                {check::about_set(Kind::LfOnly)}},
        SetCase{"utf8",
                set_lines_utf8("たいとる", {with(&Question::answer, "😀")}),
                {check::about_set(Kind::NotUtf8Readable), at(Kind::Unheld, 1, 2, "😀")}},
        SetCase{"title_only", text::sjis("たいとる\r\n"), {check::about_set(Kind::NoQuestions, 1)}},
        SetCase{"cut_short",
                "t\r\n" + text::sjis(Q).substr(0, text::sjis(Q).find("1\r\n")),
                {at(Kind::CutShort, 1, 6, "3"), at(Kind::EmptyNumber, 1, 6)}},
        SetCase{"ctrl_z_in_the_middle",
                many(1) + "\x1A" + text::sjis(Q),
                {check::about_set(Kind::StopsAtEof, 10, std::to_string(text::sjis(Q).size()))}},
        SetCase{"dos_end_mark", many(1) + "\x1A\x1A\r\n", {}},
        SetCase{"more_than_200", many(201), {at(Kind::TooMany, 201, 1, "201")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TempFolder, UnreadablePictureNamesTheDecodersMessage) {
    write("bad.bmp", "BM this is no bitmap");
    check::AttachmentProbe probe(dir().string() + "/");
    const auto finding = probe.look("bad.bmp");
    // Stops the test here if there is no finding, since the lines below dereference it.
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->kind, Kind::UnreadableAttachment);
    EXPECT_THAT(finding->detail, ::testing::StartsWith("bad.bmp："));
    // The decoder's wording is not fixed by the test; something must just follow the name and the
    // colon.
    EXPECT_GT(finding->detail.size(), std::string("bad.bmp：").size());
}

// Fields typed in the editor can hold what no file read could: a byte 26, and characters
// that code page 932 lacks, also in the title.
TEST(Findings, TypedTextThatSavingWouldCut) {
    // Starts from a set that reads without trouble and then edits the cells in memory, as typing
    // would.
    check::SetText set = check::read_set(set_bytes("t", {Question{}}));
    set.title.unheld = "😀";
    // The literal is split because a hex escape takes in every hex digit after it: "\x1Ab" would
    // be read as one number, not as byte 26 and a "b".
    set.questions[0][1].text = "a\x1A"
                               "b";
    EXPECT_THAT(
        check::check_set(set, nullptr),
        ::testing::ElementsAre(check::about_set(Kind::Unheld, 1, "😀"), at(Kind::EofInField, 1, 2)));
}

TEST(Findings, MessagesShowTheirDetail) {
    EXPECT_EQ(at(Kind::NotANumber, 1, 6, "x").message(),
              "正解の番号「x」が整数ではありません。この問題でソラニカがとまります");
    // One finding of a stopping kind is enough for the list to count as stopping; an empty answer
    // is reported but lets the run go on.
    EXPECT_TRUE(check::stops({at(Kind::NotANumber, 1, 6, "x")}));
    EXPECT_FALSE(check::stops({at(Kind::EmptyAnswer, 1, 2)}));
}

} // namespace
} // namespace soranika_test
