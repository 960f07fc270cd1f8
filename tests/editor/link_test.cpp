// 「リンクをつくる」 in the editor: a saved set with its picture becomes a link and a code that
// open to the same files; a set too large for a link says so and points to the class page;
// nothing is made before the set is saved or while the page's address is unknown. The link
// opened then plays in the program as the set loaded from a file does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "app/program.hpp"
#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "editor/link.hpp"
#include "program_fixture.hpp"
#include "setlink/link.hpp"
#include "setlink/set_files.hpp"

namespace soranika_test {
namespace {

using ::testing::HasSubstr;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class EditorLink : public ProgramTest {
protected:
    EditorLink() {
        e.link_address = "https://school.example/soranika/";
        e.on_link = [this](const editor::LinkOffer& offer) { offers.push_back(offer); };
        e.app.start();
    }
    void press() { e.form->LinkButton.user_click(); }

    editor::Editor e{driver};
    std::vector<editor::LinkOffer> offers;
};

TEST_F(EditorLink, ASavedSetAndItsDocumentTravelAndPlayWhereTheLinkIsOpened) {
    Question q = numbered_question(1);
    q.question_attachment = "aiueo.doc";
    const std::string set = write_set("link.TXT", "リンクの れんしゅう", {q, numbered_question(2)});
    write_file("aiueo.doc",
               read_file(std::filesystem::path(SORANIKA_SOURCE_DIR) / "demo/aiueo.doc"));
    e.app.dispatch([&] { e.open(set); });
    press();
    ASSERT_EQ(offers.size(), 1u);
    const editor::LinkOffer& offer = offers.front();
    ASSERT_TRUE(offer.fits) << offer.message;
    EXPECT_THAT(offer.link, ::testing::StartsWith("https://school.example/soranika/#"));
    EXPECT_THAT(offer.qr_bmp, ::testing::StartsWith("BM"));
    EXPECT_EQ(offer.message, "");

    // The child's side: the files written into the start folder, the set loaded and played.
    const auto opened = setlink::read_fragment(offer.link.substr(offer.link.find('#')));
    ASSERT_EQ(opened.error, setlink::LinkError::None);
    const std::string written = setlink::write_entries(start_dir().string(), opened.entries);
    EXPECT_EQ(read_file(start_dir() / "aiueo.doc"), read_file(sets_dir() / "aiueo.doc"));
    start();
    load(written);
    EXPECT_EQ(U(f().Edit1.text()), "リンクの れんしゅう");
    EXPECT_EQ(U(f().Memo1.text()), "もんだい1");
    EXPECT_TRUE(errors().empty());
}

// A photo makes a link of some 18,000 characters: a link, but more than a QR code holds.
TEST_F(EditorLink, ALinkTooLongForACodeIsStillALinkAndSaysSo) {
    Question q = numbered_question(1);
    q.question_attachment = "ringo3.jpg";
    write_file("ringo3.jpg",
               read_file(std::filesystem::path(SORANIKA_SOURCE_DIR) / "demo/ringo3.jpg"));
    e.app.dispatch([&] { e.open(write_set("photo.TXT", "しゃしん", {q})); });
    press();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(offers[0].fits);
    EXPECT_EQ(offers[0].qr_bmp, "");
    EXPECT_THAT(offers[0].message, HasSubstr("QR コードに できません"));
    EXPECT_EQ(
        setlink::read_fragment(offers[0].link.substr(offers[0].link.find('#'))).entries.size(), 2u);
}

TEST_F(EditorLink, NothingIsMadeBeforeTheSetIsSavedOrWithoutTheAddress) {
    press(); // a new set, never saved
    e.app.dispatch([&] { e.open(write_numbered_set("s.TXT", 2)); });
    e.form->field_edit(1)->user_type(S("かえた もんだい"));
    press(); // unsaved edits
    e.form->SaveButton.user_click();
    e.link_address.clear();
    press();
    EXPECT_TRUE(offers.empty());
    const auto boxes = errors();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_THAT(boxes[0], HasSubstr("ほぞんしてから"));
    EXPECT_THAT(boxes[1], HasSubstr("ほぞんしてから"));
    EXPECT_THAT(boxes[2], HasSubstr("page-address"));
}

TEST_F(EditorLink, ASetTooLargeForALinkPointsToTheClassPage) {
    Question q = numbered_question(1);
    q.question_attachment = "noise.bmp";
    q.answer_attachment = "nai.bmp";
    std::mt19937 random(5);
    std::string noise(setlink::kMaxDeflated + 1000, '\0');
    for (char& c : noise) c = char(random());
    write_file("noise.bmp", noise);
    e.app.dispatch([&] { e.open(write_set("big.TXT", "おおきい", {q})); });
    press();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_FALSE(offers[0].fits);
    EXPECT_EQ(offers[0].link, "");
    EXPECT_THAT(offers[0].message, HasSubstr("おおきすぎます"));
    EXPECT_THAT(offers[0].message, HasSubstr("クラスに くばる"));
    EXPECT_THAT(offers[0].message, HasSubstr("nai.bmp")); // missing: said, not carried
}

} // namespace
} // namespace soranika_test
