// Links that carry a set: made and read back whole, and every way a link from anyone can be
// wrong (cut, flipped, too large, names reaching outside the folder, no set) ending in one
// clear error and no entries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "question.hpp"
#include "set_files.hpp"
#include "setlink/base64url.hpp"
#include "setlink/deflate.hpp"
#include "setlink/link.hpp"

namespace soranika_test {
namespace {

using setlink::Entry;
using setlink::LinkError;

// Needs at least one question, since front() of an empty list is undefined. The set names its
// attachment with a backslash, while the matching entry in some_entries() is written with a slash.
std::string a_set(int questions = 3) {
    std::vector<Question> qs;
    for (int i = 1; i <= questions; ++i) qs.push_back(numbered_question(i));
    qs.front().question_attachment = "e\\yama.bmp";
    return set_bytes("リンクの もんだい", qs);
}

// The set stands first, the order the reader is expected to give back. The picture's length is
// passed as 5 because its third byte is NUL, where a plain C string would end after "BM".
std::vector<Entry> some_entries() {
    return {{"りんく.TXT", a_set()}, {"e/yama.bmp", std::string("BM\0\1\2", 5)}, {"a.doc", "x"}};
}

// The fragment of packed bytes as a link would carry them, limits aside.
std::string fragment_of(const std::string& packed) {
    // Going round make_link lets the tests pack bytes it would never produce, such as a wrong
    // version byte or too many entries.
    return setlink::base64url_encode(setlink::deflate_raw(packed));
}

// "x#abc" gives "abc". Without a '#' the whole string comes back, because npos + 1 wraps to 0.
std::string fragment_part(const std::string& link) {
    return link.substr(link.find('#') + 1);
}

TEST(Link, ComesBackWholeWithTheSetFirstAndItsQuestionsCounted) {
    const auto made =
        setlink::make_link("https://school.example/soranika/index.html#old", some_entries());
    ASSERT_TRUE(made.fits);
    EXPECT_THAT(made.link, testing::StartsWith("https://school.example/soranika/index.html#"));
    EXPECT_EQ(made.link.find('#'), made.link.rfind('#')); // the address's own fragment is gone
    // The search starts just after the '#', so npos means that the whole fragment keeps to the 64
    // characters, with no '=' padding.
    EXPECT_EQ(made.link.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_",
                  made.link.find('#') + 1),
              std::string::npos);
    // The leading '#' is put back here, while the other tests pass the bare fragment; the reader
    // has to take both.
    const auto opened = setlink::read_fragment("#" + fragment_part(made.link));
    EXPECT_EQ(opened.error, LinkError::None);
    EXPECT_EQ(opened.entries, some_entries());
    EXPECT_EQ(opened.questions, 3);
    EXPECT_EQ(setlink::message(opened), "");
}

// Links written by another encoder from the format as the README gives it (the fuzzer's
// seeds): the demo folder's sets come out byte for byte.
TEST(Link, OpensLinksMadeFromTheDocumentedFormat) {
    const std::string source = SORANIKA_SOURCE_DIR;
    const auto opened =
        setlink::read_fragment(read_file(source + "/tests/setlink/links/ichinen.link"));
    ASSERT_EQ(opened.error, LinkError::None);
    EXPECT_EQ(opened.entries,
              (std::vector<Entry>{{"ichinen.txt", read_file(source + "/demo/ichinen.txt")},
                                  {"aiueo.doc", read_file(source + "/demo/aiueo.doc")}}));
    EXPECT_EQ(opened.questions, 12);
}

TEST(Link, Base64RoundTripsEveryLengthAndRefusesWhatItNeverWrites) {
    std::string bytes;
    // The check runs before the append, so n is also the length tested: 0 to 69 bytes, which
    // covers full groups of three and the one or two bytes left over. The added bytes wrap at 256:
    // 255, then 36, then 73.
    for (int n = 0; n < 70; ++n) {
        EXPECT_EQ(setlink::base64url_decode(setlink::base64url_encode(bytes)), bytes) << n;
        bytes += char(n * 37 + 255);
    }
    // Lengths 1 and 5 leave one character over a group of four, and its 6 bits cannot make a byte.
    // The other texts each hold a character outside the alphabet, among them the '+' and '/' of
    // ordinary base64 and its padding.
    for (const char* text : {"A", "AAAAA", "ab+c", "ab/c", "abc=", "ab c", "ab%2"})
        EXPECT_EQ(setlink::base64url_decode(text), std::nullopt) << text;
}

struct BrokenCase {
    // Printed when a check fails, to tell which row of the table it was.
    const char* what;
    std::string fragment;
    LinkError error;
};

std::vector<BrokenCase> broken_cases() {
    const std::string good = fragment_part(setlink::make_link("x", some_entries()).link);
    // Rounds down to whole groups of four, so 103 keeps 100 characters. The rest is still valid
    // base64url, and the error must come from the deflate stream ending early, not from the
    // decoding.
    const auto cut = [&](std::size_t keep) { return good.substr(0, keep - keep % 4); };
    // Each row breaks one layer and leaves those outside it whole, so the expected error can only
    // come from that layer. Twelve '_' decode to nine 0xFF bytes, whose first bits name a block
    // type deflate reserves. The over-long run of spaces shrinks to a short fragment, so it meets
    // the inflating limit and not the length limit.
    std::vector<BrokenCase> cases = {
        {"empty", "", LinkError::CutOff},
        {"cut in the middle", cut(good.size() / 2), LinkError::CutOff},
        {"cut at its last group", cut(good.size() - 1), LinkError::CutOff},
        {"a character base64url has not", good.substr(0, 8) + "+" + good.substr(9),
         LinkError::NotBase64},
        {"a length no encoding gives", cut(good.size()) + "A", LinkError::NotBase64},
        {"not deflate at all", "____________", LinkError::Damaged},
        {"bytes after the stream",
         setlink::base64url_encode(setlink::deflate_raw(setlink::pack(some_entries())) + "zz"),
         LinkError::Damaged},
        {"over the length limit", std::string(setlink::kMaxFragment + 1, 'A'), LinkError::TooLong},
        {"inflating past the limit",
         fragment_of(setlink::pack({{"big.TXT", std::string(setlink::kMaxPacked + 1, ' ')}})),
         LinkError::TooLarge},
        {"a later version", fragment_of("\x02" + setlink::pack(some_entries()).substr(1)),
         LinkError::UnknownVersion},
        {"only the version byte", fragment_of("\x01"), LinkError::Damaged},
        {"an entry longer than what is left",
         fragment_of(
             setlink::pack(some_entries()).substr(0, setlink::pack(some_entries()).size() - 1)),
         LinkError::Damaged},
        {"a set without questions", fragment_of(setlink::pack({{"a.TXT", "title only\r\n"}})),
         LinkError::NotASet},
        {"too many entries",
         [] {
             // The set and kMaxEntries more make one entry too many. The names p0, p1 and so on
             // differ, so that a repeated name cannot be the reason for the refusal.
             std::vector<Entry> many{{"s.TXT", a_set()}};
             for (std::size_t i = 0; i < setlink::kMaxEntries; ++i)
                 many.push_back({"p" + std::to_string(i), ""});
             return fragment_of(setlink::pack(many));
         }(),
         LinkError::TooMany},
    };
    return cases;
}

TEST(Link, EveryBrokenLinkGivesItsOwnErrorNoEntriesAndAMessage) {
    for (const BrokenCase& c : broken_cases()) {
        const auto opened = setlink::read_fragment(c.fragment);
        EXPECT_EQ(opened.error, c.error) << c.what;
        EXPECT_TRUE(opened.entries.empty()) << c.what;
        // The same advice is expected in the message of every error, whatever else it says.
        EXPECT_THAT(setlink::message(opened), testing::HasSubstr("デモの フォルダを ひらきます"))
            << c.what;
    }
}

// Deflate has no checksum: a flipped character may still give a stream. Whatever comes out
// either fails cleanly or is a set whose every name passes the checks.
TEST(Link, FlippedCharactersNeverGetPastTheChecks) {
    const std::string good = fragment_part(setlink::make_link("x", some_entries()).link);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // The fixed seed gives the same flips on every run, so a failure can be repeated.
    std::mt19937 random(7);
    int failed = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string flipped = good;
        // Moves 1 to 63 places round the alphabet, never 0 or 64, so the character really changes.
        // From 'A' at 0 the smallest step gives 'B' and the largest '_'; from '_' at 63 the
        // smallest wraps to 'A'.
        flipped[i] = alphabet[(alphabet.find(good[i]) + 1 + random() % 63) % 64];
        const auto opened = setlink::read_fragment(flipped);
        if (opened.error != LinkError::None) {
            ++failed;
            EXPECT_TRUE(opened.entries.empty());
            continue;
        }
        ASSERT_FALSE(opened.entries.empty());
        for (const Entry& entry : opened.entries)
            EXPECT_EQ(setlink::check_name(entry.name), setlink::NameProblem::None);
        EXPECT_GT(opened.questions, 0);
    }
    // Guards against a loop that proves nothing: some flips must have been refused.
    EXPECT_GT(failed, 0);
}

struct NameCase {
    std::string name;
    setlink::NameProblem problem;
};

TEST(Link, NamesStayInsideThePageFolderAndLeaveTheProgramsFilesAlone) {
    using P = setlink::NameProblem;
    // A backslash separates parts just as a slash does, one folder level is allowed, and the
    // program's own files are matched whatever the case. "e/../../x.bmp" is also too deep, but has
    // to be reported as Outside. The last row is a UTF-8 encoded surrogate, which is not valid
    // text.
    const std::vector<NameCase> cases = {
        {"e/yama.bmp", P::None},
        {"ひらがな.TXT", P::None},
        {"sub/mascot.bmp", P::None}, // only the folder's own media files are the program's
        {"", P::Empty},
        {"/etc/passwd", P::Empty},
        {"a//b.bmp", P::Empty},
        {"sub/", P::Empty},
        {std::string(256, 'a'), P::TooLong},
        {"..", P::Outside},
        {"../x.bmp", P::Outside},
        {"e/../../x.bmp", P::Outside},
        {"./x.bmp", P::Outside},
        {"e\\..\\x.bmp", P::Outside},
        {"C:x.bmp", P::Outside},
        {"a/b/c.bmp", P::TooDeep},
        {"MASCOT.BMP", P::ProgramFile},
        {"soranika.HLP", P::ProgramFile},
        {"chime.wav", P::ProgramFile},
        {"bad\x01.bmp", P::NotText},
        {"\xff\xfe.bmp", P::NotText},
        {"\xc0\xaf.bmp", P::NotText}, // an overlong "/"
        {"\xed\xa0\x80.bmp", P::NotText},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(setlink::check_name(c.name), c.problem) << c.name;
        // The same name inside a link stops the whole link (a name over 255 bytes has no
        // length byte to travel with).
        if (c.problem == P::None || c.problem == P::TooLong) continue;
        // A good set goes first, so the second entry's name is the only thing wrong with the link.
        const auto opened =
            setlink::read_fragment(fragment_of(setlink::pack({{"s.TXT", a_set()}, {c.name, "x"}})));
        EXPECT_EQ(opened.error, LinkError::BadName) << c.name;
        EXPECT_TRUE(opened.entries.empty());
    }
}

TEST(Link, ASecondEntryOfTheSameNameOrASetInAFolderIsRefused) {
    // Names differing only in case count as the same. "sub/s.TXT" would pass as an attachment's
    // name, but the set itself must lie at the top. The offending entry is last in each list,
    // because the message is searched for that name.
    for (const std::vector<Entry>& entries :
         {std::vector<Entry>{{"s.TXT", a_set()}, {"Pic.bmp", "1"}, {"pic.BMP", "2"}},
          std::vector<Entry>{{"s.TXT", a_set()}, {"S.txt", "2"}},
          std::vector<Entry>{{"sub/s.TXT", a_set()}}}) {
        const auto opened = setlink::read_fragment(fragment_of(setlink::pack(entries)));
        EXPECT_EQ(opened.error, LinkError::BadName) << entries.back().name;
        EXPECT_THAT(setlink::message(opened), testing::HasSubstr(entries.back().name));
    }
}

TEST(Link, ASetTooLargeForALinkIsSaidSoAndMakesNone) {
    std::mt19937 random(3);
    // Random bytes do not shrink, so 100 more than the limit stay over it after deflating.
    std::string noise(setlink::kMaxDeflated + 100, '\0');
    for (char& c : noise) c = char(random());
    const auto incompressible = setlink::make_link("x", {{"s.TXT", a_set()}, {"noise.bmp", noise}});
    EXPECT_FALSE(incompressible.fits);
    EXPECT_EQ(incompressible.link, "");
    // The size is reported even when no link is made.
    EXPECT_GT(incompressible.deflated, setlink::kMaxDeflated);
    // Zeros deflate to very little, so here the packed size is what counts: the picture alone
    // fills kMaxPacked, and the set and the names push it over.
    const auto huge = setlink::make_link(
        "x", {{"s.TXT", a_set()}, {"white.bmp", std::string(setlink::kMaxPacked, 0)}});
    EXPECT_FALSE(huge.fits);
    // A whole set of 200 questions fits with room to spare.
    const auto full = setlink::make_link("https://school.example/", {{"s.TXT", a_set(200)}});
    EXPECT_TRUE(full.fits);
    EXPECT_EQ(setlink::read_fragment(fragment_part(full.link)).questions, 200);
}

} // namespace
} // namespace soranika_test
