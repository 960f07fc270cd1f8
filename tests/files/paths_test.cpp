/*
 * Checks how a file name stored in a question set becomes a path and how that path is matched to a
 * file on disk. The first tests run tables of strings through the path functions and touch no
 * files. The fixture then builds a real folder with names in mixed case and in both UTF-8 and code
 * page 932, and looks files up in it. The names meant to be code page 932 are written as byte
 * escapes, because several contain 0x5C, the backslash, as a trail byte.
 */
#include "files/paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Input in a, expected result in b; the loops rename them through structured bindings.
struct Case {
    std::string a;
    std::string b;
};

// The result ends in a slash in each case, so a name can be appended directly. A path that already
// ends in one is its own folder, and a bare name gives the root.
TEST(Paths, FolderOf) {
    const Case cases[] = {
        {"/home/hanako/quiz/kanji1.txt", "/home/hanako/quiz/"},
        {"/kanji1.txt", "/"},
        {"/quiz/", "/quiz/"},
        {"kanji1.txt", "/"},
        {"/quiz/ソフト表/a.txt", "/quiz/ソフト表/"},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(files::folder_of(path), folder) << path;
}

// Fields are code page 932 bytes, so separators can only be told apart while decoding. In 95 5C 5C
// 95 5C the first and last pairs are 表 and only the middle 5C becomes a slash.
TEST(Paths, JoinField) {
    const Case cases[] = {
        {"pic.jpg", "/q/pic.jpg"},
        {"sub\\pic.jpg", "/q/sub/pic.jpg"},
        {"\x83\x5C.bmp", "/q/ソ.bmp"},              // ソ: trail byte 0x5C
        {"\x95\x5C\\\x95\x5C.doc", "/q/表/表.doc"}, // 表 folder and file
        {"..\\up.bmp", "/q/../up.bmp"},             // nothing normalised
        {" a b ", "/q/ a b "},                      // blanks kept
        {"", "/q/"},
        {"\xFF.bmp", "/q/\xEF\xBF\xBD.bmp"}, // invalid byte
    };
    for (const auto& [field, path] : cases) EXPECT_EQ(files::join_field("/q/", field), path);
}

// Each component is decoded on its own; reading the whole mixed path as code page 932 would garble
// the part that is already UTF-8.
TEST(Paths, DisplayPath) {
    const Case cases[] = {
        {"/q/ソ.bmp", "/q/ソ.bmp"},
        {"/q/\x83\x5C\x83\x74\x83\x67/\x95\x5C.bmp", "/q/ソフト/表.bmp"},
        {"/q/ソ/\x95\x5C.bmp", "/q/ソ/表.bmp"}, // mixed: only the CP932 name is decoded
        {"/q/\xFF", "/q/\xEF\xBF\xBD"},
    };
    for (const auto& [native, shown] : cases) EXPECT_EQ(files::display_path(native), shown);
}

// A temporary folder holding the files a question set made on Windows might refer to.
class FindExisting : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "soranika-files-XXXXXX").string();
        // mkdtemp fills in the X's in place. If it fails, root stays empty and TearDown removes
        // nothing.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl + "/";
        touch("kanji1.txt");
        fs::create_directory(root + "Sub");
        touch("Sub/pic.jpg");
        touch("\x83\x5C\x83\x74\x83\x67.bmp");   // ソフト.bmp, name still in code page 932
        fs::create_directory(root + "\x95\x5C"); // 表
        touch("\x95\x5C/Q1.DOC");
        touch("ＡＢＣ.txt");
        // This pair, like Dir and DIR below, needs a file system that tells case apart.
        touch("both.txt");
        touch("BOTH.txt");
        touch("Dir"); // a file whose name a folder lookup must pass over
        fs::create_directory(root + "DIR");
        touch("DIR/x.txt");
    }
    void TearDown() override {
        if (!root.empty()) fs::remove_all(root);
    }
    void touch(const std::string& name) { std::ofstream(root + name) << "x"; }

    std::string root;
};

// The result spells each matched component with the bytes on disk, while dots and doubled slashes
// stay as asked. For Both.txt, BOTH.txt wins because O (0x4F) sorts before o (0x6F).
TEST_F(FindExisting, Lookups) {
    const Case cases[] = {
        {"kanji1.txt", "kanji1.txt"},
        {"KANJI1.TXT", "kanji1.txt"},
        {"sub/PIC.JPG", "Sub/pic.jpg"},
        {"SUB/pic.jpg", "Sub/pic.jpg"},
        {"ソフト.BMP", "\x83\x5C\x83\x74\x83\x67.bmp"},
        {"表/q1.doc", "\x95\x5C/Q1.DOC"},
        {"ａｂｃ.TXT", "ＡＢＣ.txt"},
        {"both.txt", "both.txt"}, // exact beats folded
        {"BOTH.txt", "BOTH.txt"},
        {"Both.txt", "BOTH.txt"},   // two folded matches: the smaller name, always
        {"dir/X.TXT", "DIR/x.txt"}, // only a folder can stand for a middle component
        {"./Sub/../KANJI1.txt", "./Sub/../kanji1.txt"},
        {"sub//pic.jpg", "Sub//pic.jpg"},
    };
    for (const auto& [wanted, found] : cases) {
        EXPECT_EQ(files::find_existing(root + wanted), root + found) << wanted;
    }
}

TEST_F(FindExisting, JoinedFieldIsFound) {
    EXPECT_EQ(files::find_existing(files::join_field(root, "SUB\\PIC.JPG")), root + "Sub/pic.jpg");
    EXPECT_EQ(files::find_existing(files::join_field(root, "\x95\x5C\\Q1.doc")),
              root + "\x95\x5C/Q1.DOC");
}

// Covers a missing file, a missing folder, a file used as a folder, a name that is only a prefix,
// and an empty path.
TEST_F(FindExisting, MissingGivesNothing) {
    for (const char* wanted : {"missing.txt", "nope/pic.jpg", "Sub/missing.jpg", "kanji1.txt/x",
                               "ソフト.bmp/x", "kanji1.tx"}) {
        EXPECT_EQ(files::find_existing(root + wanted), std::nullopt) << wanted;
    }
    EXPECT_EQ(files::find_existing(""), std::nullopt);
}

TEST_F(FindExisting, SymlinkIsFollowed) {
    fs::create_directory_symlink(root + "Sub", root + "link");
    // The result names the link as it is spelled on disk, not the folder it points to.
    EXPECT_EQ(files::find_existing(root + "LINK/PIC.jpg"), root + "link/pic.jpg");
}

// Relative paths and the current folder: cwd is changed for the test and put back.
TEST_F(FindExisting, RelativeToCurrentFolder) {
    const std::string before = files::current_folder();
    ASSERT_EQ(::chdir(root.c_str()), 0);
    // canonical resolves links in the temporary path, as the system does when it reports the
    // current folder, and drops root's final slash.
    EXPECT_EQ(files::current_folder() + "/", fs::canonical(root).string() + "/");
    // A relative request gives a relative result, without the current folder in front.
    EXPECT_EQ(files::find_existing("SUB/PIC.JPG"), "Sub/pic.jpg");
    EXPECT_EQ(files::find_existing("Kanji1.txt"), "kanji1.txt");
    EXPECT_EQ(files::find_existing("missing"), std::nullopt);
    ASSERT_EQ(::chdir(before.c_str()), 0);
}

TEST(Paths, CurrentFolderOfRoot) {
    const std::string before = files::current_folder();
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_EQ(files::current_folder(), "/");
    ASSERT_EQ(::chdir(before.c_str()), 0);
}

} // namespace
