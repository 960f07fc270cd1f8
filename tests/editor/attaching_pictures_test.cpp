// Choosing pictures as teachers have them, on the headless driver: a photo larger than the box
// is offered to be made smaller (or kept, or not chosen after all); a PNG is converted without a
// question; the preview shows the new file; a picture far too large, a file too long to read or
// a broken picture gets a message and leaves the set and the folder as they were. The chosen file
// is never changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "editor/picture_codec.hpp"
#include "picture_files.hpp"
#include "program_fixture.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using namespace picture_files;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class AttachingPictures : public ProgramTest {
protected:
    AttachingPictures() {
        e.app.start();
        e.save_to((sets_dir() / "e.txt").string()); // the set's folder: sets_dir()
        fs::create_directories(outside);
    }
    editor::Editor e{driver};
    editor::TEditForm& ef() { return *e.form; }
    fs::path outside = sets_dir().parent_path() / "camera";
    std::string place(const std::string& name, const std::string& bytes) {
        write_file("../camera/" + name, bytes);
        return (outside / name).string();
    }
    void choose(const std::string& path, std::vector<int> answers = {}) {
        for (int a : answers) driver.answer_question(a);
        driver.answer_dialog(path);
        ef().QuestionFileButton.user_click();
    }
    std::string field() { return U(ef().QuestionFileEdit.text()); }
    std::vector<std::string> files_beside() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(sets_dir()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AttachingPictures, APhotoLargerThanTheBoxIsOfferedToBeMadeSmaller) {
    const std::string photo =
        place("IMG_1234.JPG", editor::pictures::encode_jpeg(gradient(2400, 1800)));
    const std::string original = bytes_of(photo);
    struct Case {
        const char* what;
        std::vector<int> answers;
        std::string field;
        int width;
    };
    for (const Case& c : {Case{"cancelled", {2}, "", 0}, Case{"box closed", {}, "", 0},
                          Case{"kept as it is", {1}, "IMG_1234.JPG", 2400},
                          Case{"made smaller", {0}, "IMG_1234-small.jpg", 332}}) {
        SCOPED_TRACE(c.what);
        driver.question_boxes.clear();
        choose(photo, c.answers);
        ASSERT_EQ(driver.question_boxes.size(), 1u);
        EXPECT_THAT(
            driver.question_boxes[0].text,
            HasSubstr("「IMG_1234.JPG」は 2400 × 1800 ピクセルで、えの わく（369 × 249）より "
                      "おおきいので"));
        EXPECT_THAT(driver.question_boxes[0].buttons,
                    ElementsAre("ちいさくする", "このまま つかう", "やめる"));
        EXPECT_EQ(field(), c.field);
        if (c.width) {
            ASSERT_TRUE(ef().Preview.visible());
            EXPECT_EQ(ef().Preview.picture()->width, c.width);
        }
    }
    EXPECT_EQ(bytes_of(photo), original);
    EXPECT_THAT(files_beside(), ElementsAre("IMG_1234-small.jpg", "IMG_1234.JPG", "e.txt"));
    EXPECT_EQ(ef().Preview.picture()->height, 249);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(AttachingPictures, PicturesTheProgramCannotShowAreConvertedAsTheyAreChosen) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string field;
    };
    const Case cases[] = {
        {"irasuto.png", png_file(stripes(120, 80, true)), "irasuto.bmp"},
        {"shashin.webp", webp_file(gradient(200, 100), false), "shashin.jpg"},
        {"ugoku.gif", gif_file(stripes(60, 60)), "ugoku.bmp"},
        {"iphone.heic", heic_file(gradient(64, 48)), "iphone.jpg"},
        {"なまえ.png", png_file(gradient(50, 50)), "なまえ.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes.empty()) continue; // no HEVC encoder here
        const std::string chosen = place(c.name, c.bytes);
        choose(chosen);
        EXPECT_THAT(driver.question_boxes, IsEmpty());
        EXPECT_EQ(field(), c.field);
        EXPECT_TRUE(fs::exists(sets_dir() / fs::u8path(c.field)));
        EXPECT_EQ(bytes_of(chosen), c.bytes);
        ASSERT_TRUE(ef().Preview.visible());
        EXPECT_FALSE(ef().PreviewText.visible());
        std::vector<std::string> findings; // a long one goes on over rows that begin with "　"
        for (const auto& item : ef().Findings.items()) {
            const std::string row = U(item);
            if (row.starts_with("　") && !findings.empty())
                findings.back() += row.substr(std::string("　").size());
            else
                findings.push_back(row);
        }
        EXPECT_THAT(findings, Contains(HasSubstr("「" + std::string(c.name) + "」")));
        EXPECT_THAT(findings, Contains(HasSubstr("「" + c.field + "」に しました")));
    }
    // A large PNG that is kept at its size is still converted; made smaller, it is a JPEG.
    const std::string big = place("zu.png", png_file(gradient(800, 600)));
    choose(big, {1});
    EXPECT_EQ(field(), "zu.jpg");
    choose(big, {0});
    EXPECT_EQ(field(), "zu-small.jpg");
    EXPECT_EQ(ef().Preview.picture()->width, 332);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(AttachingPictures, HugeOrBrokenPicturesGetAMessageAndChangeNothing) {
    std::string huge = png_file(gradient(4, 4));
    huge.replace(16, 8, std::string("\0\0\x4E\x20\0\0\x4E\x20", 8));
    std::string broken = png_file(gradient(40, 40));
    broken.resize(broken.size() / 2);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
        std::uintmax_t size = 0; // the file made this large
    };
    const Case cases[] = {
        {"huge.png", huge,
         "「huge.png」： この え（20000 × 20000 ピクセル）は おおきすぎて よめません"},
        {"broken.png", broken,
         "「broken.png」を えに できませんでした（PNG の ファイルが こわれています"},
        {"long.png", png_file(gradient(4, 4)),
         "「long.png」は ファイルが おおきすぎて よめません（64 MB まで）", 64 * 1024 * 1024 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = files_beside();
        driver.error_boxes.clear();
        const std::string chosen = place(c.name, c.bytes);
        if (c.size) fs::resize_file(chosen, c.size); // sparse: costs no room on the disk
        choose(chosen);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_THAT(errors()[0], HasSubstr(c.message));
        EXPECT_EQ(field(), "");
        EXPECT_EQ(files_beside(), before);
    }
}

} // namespace
} // namespace soranika_test
