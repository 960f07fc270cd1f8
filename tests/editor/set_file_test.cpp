// Opening sets for editing (and saying what was converted), saving them byte for byte, and
// saves that fail half-way: the old file stays whole and nothing half-written is left.
#include "editor/set_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "set_files.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Sorted because directory iteration has no fixed order, so tests can compare the whole folder as
// an exact list and notice a leftover temporary file.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

using SetFile = TempFolder;

// Round trip over real sets: copy into the temporary folder, open, edit and undo, save, then
// compare bytes. The backup must match too, since it holds what stood at the path before the save.
TEST_F(SetFile, DemoSetsSaveBackTheSameBytesAndKeepTheOldFile) {
    int sets = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(SORANIKA_SOURCE_DIR) / "demo")) {
        const std::string ext = entry.path().extension();
        if (ext != ".txt" && ext != ".TXT") continue;
        ++sets;
        const std::string bytes = read_file(entry.path());
        const std::string path = write(entry.path().filename(), bytes);
        editor::Opened opened = editor::open_set(path);
        EXPECT_TRUE(opened.conversions.empty()) << path;
        EXPECT_FALSE(opened.document.modified());
        opened.document.set_title("x"); // saved as edited, then edited back
        opened.document.undo();
        editor::save_set(opened.document, path);
        EXPECT_EQ(read_file(path), bytes) << path;
        EXPECT_EQ(read_file(editor::backup_path(path)), bytes) << path;
    }
    // Keeps the test from passing without checking anything, as it would if the loop met no set
    // files.
    EXPECT_GE(sets, 2);
}

// The input differs from the stored form in three ways, encoding, byte order mark and line ends,
// and each gets its own message, in that order.
TEST_F(SetFile, Utf8WithLfEndsIsConvertedAndSaidSo) {
    Question q;
    q.question = "〜のなまえは？";
    const std::string utf8 = "\xEF\xBB\xBF" + set_lines_utf8("どうぶつ", {q}, "\n");
    const std::string path = write("utf8.txt", utf8);
    editor::Opened opened = editor::open_set(path);
    EXPECT_THAT(opened.conversions,
                ElementsAre(HasSubstr("UTF-8"), HasSubstr("BOM"), HasSubstr("LF")));
    // Converting alone counts as a change: the document no longer matches the bytes on disk until
    // it is saved.
    EXPECT_TRUE(opened.document.modified());
    editor::save_set(opened.document, path);
    EXPECT_EQ(read_file(path), set_bytes("どうぶつ", {q}));
    // The backup keeps the UTF-8 bytes as they were, not a converted copy. Opening the saved file
    // again then reports nothing, so one save settles the conversion.
    EXPECT_EQ(read_file(editor::backup_path(path)), utf8);
    EXPECT_TRUE(editor::open_set(path).conversions.empty());
}

TEST_F(SetFile, ANewFileHasNoBackupAndAnOldOneKeepsItsPermissions) {
    const std::string fresh = (dir() / "new.txt").string();
    editor::save_set(editor::Document(), fresh);
    // An empty document still holds one question. The six empty lines are the title, question,
    // answer and three choices; then comes the right choice, 1, and two empty attachment names,
    // each line ending in CRLF.
    EXPECT_EQ(read_file(fresh), "\r\n\r\n\r\n\r\n\r\n\r\n1\r\n\r\n\r\n");
    EXPECT_FALSE(fs::exists(editor::backup_path(fresh)));

    // The mode is set to 0640 by hand so that the result does not depend on the mask; a save that
    // put a new file in place without carrying the mode over would show here.
    const std::string old = write("old.txt", set_bytes("t", {Question{}}));
    ::chmod(old.c_str(), 0640);
    editor::save_set(editor::Document(), old);
    struct stat info {};
    ASSERT_EQ(::stat(old.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A mask that takes every permission (the page's file system reports one) still leaves a new
// set readable and writable by its owner, so that it can be offered, opened and saved again.
TEST_F(SetFile, ANewFileIsTheOwnersToReadAndWriteWhateverTheMask) {
    const std::string path = (dir() / "new.txt").string();
    // The mask belongs to the whole process, so it is put back right after the save, before an
    // assertion can leave the test early. 0777 strips every permission bit from files created
    // meanwhile, so the expected 0600 has to be set explicitly.
    const mode_t before = ::umask(0777);
    editor::save_set(editor::Document(), path);
    ::umask(before);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    editor::Opened opened = editor::open_set(path);
    opened.document.set_title("again");
    editor::save_set(opened.document, path);
    EXPECT_EQ(read_file(editor::backup_path(path)), "\r\n\r\n\r\n\r\n\r\n\r\n1\r\n\r\n\r\n");
}

TEST_F(SetFile, AFileThatCannotBeReadIsSaidSo) {
    try {
        // Opening has to throw; if it returns, FAIL ends the test as a failure.
        editor::open_set((dir() / "none.txt").string());
        FAIL();
    } catch (const editor::FileError& e) {
        EXPECT_THAT(e.what(), HasSubstr("none.txt を開けません"));
    }
}

// A disk that fails at one step of saving.
class FailingDisk : public editor::Disk {
public:
    // Each step stands for one call of the save sequence, except that writing can fail in two
    // ways: with an error after some bytes, or by accepting none.
    enum Step { Create, Write, WriteNothing, Sync, Rename } step;
    int error;
    FailingDisk(Step s, int e) : step(s), error(e) {}
    int create_temporary(std::string& path) override {
        // The comma expression sets errno and yields -1, the way a failing system call reports, so
        // the save code can pick its message from errno.
        if (step == Create) return errno = error, -1;
        return Disk::create_temporary(path);
    }
    long write(int fd, const char* bytes, std::size_t size) override {
        // Returns 0 and leaves errno alone. The save must take this as a failure, since repeating
        // the call would never make progress.
        if (step == WriteNothing) return 0;
        if (step != Write) return Disk::write(fd, bytes, size);
        // The first call really writes at most 5 bytes and the next one fails, so the temporary
        // file is left with partial content that the save has to remove.
        if (written > 0) return errno = error, -1;
        written = Disk::write(fd, bytes, std::min<std::size_t>(size, 5)); // half-way
        return written;
    }
    int sync(int fd) override { return step == Sync ? (errno = error, -1) : Disk::sync(fd); }
    int rename(const char* from, const char* to) override {
        return step == Rename ? (errno = error, -1) : Disk::rename(from, to);
    }
    // Bytes let through so far. It is not reset, so one disk object serves one save.
    long written = 0;
};

struct FailureCase {
    const char* name;
    FailingDisk::Step step;
    int error;
    const char* reason;
    // GoogleTest finds this friend through the argument's type and prints the case name in failure
    // output instead of raw bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FailedSave : public TempFolder, public ::testing::WithParamInterface<FailureCase> {};

// Whichever step fails, the set, its older backup and the folder listing must be as before. The
// backup has its own content, so a save that replaced it too early would be noticed.
TEST_P(FailedSave, LeavesTheOldFileAndItsBackupWholeAndNothingElse) {
    const std::string bytes = set_bytes("もとのもんだい", {Question{}, Question{}});
    const std::string path = write("set.txt", bytes);
    const std::string older = set_bytes("まえのもんだい", {Question{}});
    write("set.txt.bak", older);
    editor::Opened opened = editor::open_set(path);
    // Leaves one question of two, so the bytes to be saved differ from the old file and an
    // overwrite cannot go unseen.
    opened.document.remove(1);
    FailingDisk disk(GetParam().step, GetParam().error);
    try {
        editor::save_set(opened.document, path, disk);
        FAIL() << "saved";
    } catch (const editor::FileError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().reason));
        EXPECT_THAT(e.what(), HasSubstr("もとのファイルはそのままです"));
        // The error box adds the full stop.
        EXPECT_FALSE(std::string(e.what()).ends_with("。"));
    }
    EXPECT_EQ(read_file(path), bytes);
    EXPECT_EQ(read_file(dir() / "set.txt.bak"), older);
    EXPECT_THAT(names_in(dir()), ElementsAre("set.txt", "set.txt.bak"));
    // The edits still count as unsaved after the failure, so the set can be saved again or asked
    // about.
    EXPECT_TRUE(opened.document.modified());
}

// The reason follows the errno, not the step: EACCES reads the same from creating and from
// renaming. A write of 0 bytes has no errno and is reported as a full disk, and EIO gets the
// general message.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailedSave,
    ::testing::Values(
        FailureCase{"no_write_access", FailingDisk::Create, EACCES, "書きこむ権限がありません"},
        FailureCase{"disk_full_half_way", FailingDisk::Write, ENOSPC, "ディスクに空きがありません"},
        FailureCase{"nothing_written", FailingDisk::WriteNothing, 0, "ディスクに空きがありません"},
        FailureCase{"sync_fails", FailingDisk::Sync, EIO, "保存できませんでした"},
        FailureCase{"not_put_in_place", FailingDisk::Rename, EACCES, "書きこむ権限がありません"}),
    [](const auto& info) { return std::string(info.param.name); });

// The real thing, where the tests do not run as root (root may write anywhere).
TEST_F(SetFile, AFolderWithoutWriteAccessRefusesTheSave) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string bytes = set_bytes("t", {Question{}});
    const std::string path = write("set.txt", bytes);
    // Without write access no file can be created in the folder, though it can still be listed and
    // its files read. The access is given back afterwards because removing the folder's entries
    // needs it.
    fs::permissions(dir(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(editor::save_set(editor::Document(), path), editor::FileError);
    fs::permissions(dir(), fs::perms::owner_all);
    EXPECT_EQ(read_file(path), bytes);
    EXPECT_THAT(names_in(dir()), ElementsAre("set.txt"));
}

} // namespace
} // namespace soranika_test
