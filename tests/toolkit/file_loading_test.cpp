// Loading a list box from a text document and a picture box from a picture file: the rows and
// pictures a file gives, the toolkit's messages, and that a failed load keeps the old content.
#include "fixture.hpp"

#include "media/picture.hpp"

namespace toolkit_test {
namespace {

using toolkit::ListBox;
using toolkit::PictureBox;

// A 2 x 1 picture, 24 bits per pixel: a blue pixel, then a red one.
// Two pixels, blue then red; `reserved` changes the bytes but not the picture.
std::string tiny_bmp(std::uint32_t reserved = 0) {
    // The bytes are built by hand so that the tests need no picture on disk. The result is 62
    // bytes long: 14 of file header, 40 of picture header and 8 of pixels.
    std::string b = "BM";
    // BMP numbers are little-endian, so the low byte goes first: 62 becomes 3E 00 00 00, whatever
    // the byte order of the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    // The pixels start at 54, which is 14 + 40, right behind both headers.
    u32(62), u32(reserved), u32(54);          // file size, reserved, pixel offset
    u32(40), u32(2), u32(1), u16(1), u16(24); // header size, width, height, planes, bits
    u32(0), u32(8), u32(2835), u32(2835), u32(0), u32(0);
    // A row must fill a multiple of four bytes: two pixels take 2 * 3 = 6, so two bytes of padding
    // follow. The length 8 is given because the literal contains zero bytes, which would otherwise
    // end the string early.
    b += std::string("\xFF\x00\x00\x00\x00\xFF\x00\x00", 8); // B G R, B G R, padding
    return b;
}

// The path is converted together with the text around it, so the expected message is in code page
// 932 throughout. It has no closing full stop, since that is added for the error box and these
// tests read the Error itself.
std::string file_open_message(const std::string& path) {
    return sjis("ﾌｧｲﾙ " + path + " は開けません");
}

// With an empty extension the dot stays, followed directly by the blank.
std::string extension_message(const std::string& extension) {
    return sjis("拡張子 ." + extension + " の画像形式は処理できません");
}

// The message of an Error raised by call, or a note that there was none.
template <typename F> std::string error_of(F&& call) {
    // Other exception types pass through and fail the test, so a load has to report its failures
    // as Error.
    try {
        call();
    } catch (const Error& error) {
        return error.message();
    }
    // This text matches none of the expected messages, so a load that wrongly succeeds shows up as
    // a mismatch.
    return "(no error)";
}

// The list and the picture box sit on the two secondary forms. The folder is declared before them
// and so is removed after they are destroyed.
class FileLoading : public ThreeForms {
protected:
    ScratchFolder folder;
    ListBox list{third, nullptr, {.name = "ListBox1", .bounds = {0, 0, 300, 200}}};
    PictureBox picture{second, nullptr, {.name = "Image1", .bounds = {0, 0, 100, 100}}};
};

// --- ListBox ----------------------------------------------------------------------------------

struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
};

class ListBoxLines : public FileLoading, public ::testing::WithParamInterface<LinesCase> {};

// Every case goes through a real file, written in binary mode so that the line breaks reach the
// loader unchanged.
TEST_P(ListBoxLines, EachLineOfTheFileBecomesARow) {
    const auto path = folder.write("kanji.doc", GetParam().bytes);
    list.load_from_file(path);
    EXPECT_EQ(list.items(), GetParam().rows);
}

// CR LF is one break, but LF CR is two, with an empty row between them. A break ends a row and
// does not start one: "\r\n" gives one empty row, and an empty file gives none. In the NUL case
// the length 14 keeps the bytes behind the zero in the file, so it is the loader that stops there,
// after "tw".
INSTANTIATE_TEST_SUITE_P(
    Files, ListBoxLines,
    ::testing::Values(LinesCase{"CrLf", "one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}},
                      LinesCase{"LoneLf", "one\ntwo\nthree\n", {"one", "two", "three"}},
                      LinesCase{"LoneCr", "one\rtwo\rthree", {"one", "two", "three"}},
                      LinesCase{"LfThenCrIsTwoBreaks", "one\n\rtwo", {"one", "", "two"}},
                      LinesCase{
                          "NulEndsTheText", std::string("one\ntw\0o\nthree", 14), {"one", "tw"}},
                      LinesCase{"FinalBreakAddsNoRow", "one", {"one"}},
                      LinesCase{"EmptyLineInside", "one\r\n\r\nthree\r\n", {"one", "", "three"}},
                      LinesCase{"OnlyABreak", "\r\n", {""}}, LinesCase{"Empty", "", {}},
                      // ソ and 表 end in 0x5C; the bytes stay as they are.
                      LinesCase{"ShiftJisUnchanged", sjis("ソ\r\n表\n"), {sjis("ソ"), sjis("表")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The old rows survive, so the list may not be cleared before the new file has been read.
TEST_F(FileLoading, AMissingDocumentRaisesTheOpenMessageAndKeepsTheRows) {
    list.load_from_file(folder.write("old.doc", "a\nb\n"));
    const auto missing = folder.path("missing.doc");
    EXPECT_EQ(error_of([&] { list.load_from_file(missing); }), file_open_message(missing));
    EXPECT_EQ(list.items(), (std::vector<std::string>{"a", "b"}));
}

// On Linux a folder can be opened for reading and fails when it is read, so a successful open does
// not prove that there is a document.
TEST_F(FileLoading, AFolderIsNoDocument) {
    list.load_from_file(folder.write("old.doc", "a\n"));
    std::filesystem::create_directory(folder.path("sub.doc"));
    const auto path = folder.path("sub.doc");
    EXPECT_EQ(error_of([&] { list.load_from_file(path); }), file_open_message(path));
    EXPECT_EQ(list.items(), std::vector<std::string>{"a"});
}

// The file on disk is NOTES.DOC while the program asks for notes.doc, which a case-sensitive file
// system would not find by itself.
TEST_F(FileLoading, ADocumentIsFoundWithoutRegardToCase) {
    folder.write("NOTES.DOC", "made on Windows\r\n");
    list.load_from_file(folder.path("notes.doc"));
    EXPECT_EQ(list.items(), std::vector<std::string>{"made on Windows"});
}

// --- PictureBox -------------------------------------------------------------------------------

TEST_F(FileLoading, ABmpLoadsByItsExtensionWithoutRegardToCase) {
    std::uint32_t reserved = 0;
    for (const char* name : {"pic.bmp", "PIC2.BMP", "pic3.Bmp"}) {
        SCOPED_TRACE(name);
        const auto before = picture.picture();
        // The reserved field counts 1, 2, 3, so each file has different bytes. With equal bytes
        // the box would keep its old picture and the comparison with `before` would fail.
        picture.load_from_file(folder.write(name, tiny_bmp(++reserved)));
        ASSERT_NE(picture.picture(), nullptr);
        EXPECT_NE(picture.picture(), before);
        EXPECT_EQ(picture.picture()->width, 2);
        EXPECT_EQ(picture.picture()->height, 1);
        ASSERT_EQ(picture.picture()->pixels.size(), 2u);
        // The mask drops the top byte, leaving red, green and blue from high to low. The file
        // bytes FF 00 00 are B G R, so the first pixel reads 0x0000FF.
        EXPECT_EQ(picture.picture()->pixels[0] & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(picture.picture()->pixels[1] & 0xFFFFFF, 0xFF0000u);
    }
}

// What counts is the bytes of the file, not its name or its pixels. The same bytes under another
// name keep the picture object, while one changed header byte gives a new object, although the
// pixels are equal.
TEST_F(FileLoading, TheSameBytesAgainKeepTheDecodedPicture) {
    picture.load_from_file(folder.write("a.bmp", tiny_bmp()));
    const auto first = picture.picture();
    picture.load_from_file(folder.write("b.bmp", tiny_bmp()));
    EXPECT_EQ(picture.picture(), first);
    picture.load_from_file(folder.write("a.bmp", tiny_bmp(1)));
    EXPECT_NE(picture.picture(), first);
}

// Without the sample file the test is skipped, not failed.
TEST_F(FileLoading, ASampleBmpLoads) {
    const std::string sample = SORANIKA_TESTDATA_DIR "/bmp/bmpsuite/g/rgb24.bmp";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample missing: " << sample;
    picture.load_from_file(sample);
    ASSERT_NE(picture.picture(), nullptr);
    EXPECT_EQ(picture.picture()->width, 127);
    EXPECT_EQ(picture.picture()->height, 64);
}

struct ExtensionCase {
    const char* name;
    std::string file;      // as named by the program
    bool exists;           // written before loading
    std::string extension; // as the message shows it
};

class UnknownExtension : public FileLoading, public ::testing::WithParamInterface<ExtensionCase> {};

// Every file written here holds a valid BMP, so it is the name that decides, not the content. The
// message keeps the case of the extension, as in PNG. The missing gone.gif gives the extension
// message too, so the extension is checked before the file is opened.
TEST_P(UnknownExtension, RaisesTheExtensionMessageAndKeepsThePicture) {
    const ExtensionCase& c = GetParam();
    picture.load_from_file(folder.write("old.bmp", tiny_bmp()));
    const auto old = picture.picture();
    if (c.exists) folder.write(c.file, tiny_bmp());
    EXPECT_EQ(error_of([&] { picture.load_from_file(folder.path(c.file)); }),
              extension_message(c.extension));
    EXPECT_EQ(picture.picture(), old);
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnknownExtension,
    ::testing::Values(ExtensionCase{"Png", "pic.png", true, "png"},
                      ExtensionCase{"UpperCase", "PIC.PNG", true, "PNG"},
                      ExtensionCase{"Docx", "notes.docx", true, "docx"},
                      ExtensionCase{"NoExtension", "mydoc", true, ""},
                      ExtensionCase{"Blanks", "   ", true, ""},
                      ExtensionCase{"TrailingDot", "pic.", true, ""},
                      ExtensionCase{"BmpInTheMiddle", "pic.bmp.txt", true, "txt"},
                      ExtensionCase{"MissingWithUnknownExtension", "gone.gif", false, "gif"}),
    [](const auto& info) { return std::string(info.param.name); });

// The extension comes from the last part of the path. Searching the whole path for a dot would
// find "bmp/cat" here. The file cat is never created, because the name alone decides.
TEST_F(FileLoading, AFolderWithADotGivesNoExtensionToTheFileInIt) {
    std::filesystem::create_directory(folder.path("pics.bmp"));
    const auto path = folder.path("pics.bmp/cat");
    EXPECT_EQ(error_of([&] { picture.load_from_file(path); }), extension_message(""));
}

// Both names end in .bmp and pass the extension check, so the failure comes from opening or
// reading.
TEST_F(FileLoading, AMissingOrUnreadablePictureRaisesTheOpenMessageAndKeepsThePicture) {
    picture.load_from_file(folder.write("old.bmp", tiny_bmp()));
    const auto old = picture.picture();
    const auto missing = folder.path("mascot.bmp");
    EXPECT_EQ(error_of([&] { picture.load_from_file(missing); }), file_open_message(missing));
    std::filesystem::create_directory(folder.path("folder.bmp"));
    const auto dir = folder.path("folder.bmp");
    EXPECT_EQ(error_of([&] { picture.load_from_file(dir); }), file_open_message(dir));
    EXPECT_EQ(picture.picture(), old);
}

TEST_F(FileLoading, APictureIsFoundWithoutRegardToCase) {
    folder.write("MASCOT.BMP", tiny_bmp());
    picture.load_from_file(folder.path("mascot.bmp"));
    ASSERT_NE(picture.picture(), nullptr);
    EXPECT_EQ(picture.picture()->width, 2);
}

TEST_F(FileLoading, ABrokenBmpRaisesTheDecodersMessageAndKeepsThePicture) {
    picture.load_from_file(folder.write("old.bmp", tiny_bmp()));
    const auto old = picture.picture();
    // Switched on after the first load, so that the trace shows changes made by the broken files
    // alone.
    app.tracing = true;
    // The inputs are a bare signature, a file cut after 58 bytes (both headers and 4 of the 8
    // pixel bytes), plain text and an empty file.
    for (const std::string& bytes : {std::string("BM"), tiny_bmp().substr(0, 58),
                                     std::string("not a picture at all"), std::string()}) {
        SCOPED_TRACE(bytes.size());
        std::string decoder_message;
        // The decoder is run directly on the same bytes, at the 100 x 100 size of the box, to
        // learn its message. The test thus follows the decoder's wording instead of repeating it.
        try {
            media::decode_picture(media::PictureFormat::Bmp, bytes, 100, 100,
                                  media::MetafileText::Skip);
        } catch (const media::DecodeError& error) {
            decoder_message = error.what();
        }
        ASSERT_FALSE(decoder_message.empty()) << "the decoder accepted it";
        const auto path = folder.write("broken.bmp", bytes);
        // The box has to pass the decoder's text on as an Error, converted to code page 932.
        EXPECT_EQ(error_of([&] { picture.load_from_file(path); }), sjis(decoder_message));
        EXPECT_EQ(picture.picture(), old);
    }
    EXPECT_TRUE(app.trace.empty()); // no picture change reached the peer
}

} // namespace
} // namespace toolkit_test
