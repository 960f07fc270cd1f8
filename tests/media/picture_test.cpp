// decode_picture hands the bytes to the decoder of the format it is told, never to one
// guessed from the content: a file with the wrong extension fails with its format's message.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <string>

#include "media/picture.hpp"

namespace {

using media::DecodeError;
using media::PictureFormat;

// A flat 40 x 30 picture written by Qt in the named format. The buffer writes into bytes, so it
// must be open before save is called.
std::string saved(const char* format) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

struct Case {
    PictureFormat format;
    const char* file_format;
    // How the format's DecodeError message begins, which shows which decoder refused the bytes.
    const char* message_start;
};

const Case kCases[] = {
    {PictureFormat::Bmp, "bmp", "ビットマップ"},
    {PictureFormat::Ico, "ico", "アイコン"},
    {PictureFormat::Jpeg, "jpg", "JPEG"},
};

TEST(DecodePicture, EachFormatGoesToItsDecoder) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file_format);
        // One limit cuts and the other does not: the 40 columns are stored as 20, while 30 rows
        // fit within 50. The declared size stays 40 x 30.
        const media::Picture p = media::decode_picture(c.format, saved(c.file_format), 20, 50,
                                                       media::MetafileText::Skip);
        EXPECT_EQ(p.width, 40);
        EXPECT_EQ(p.height, 30);
        EXPECT_EQ(p.stored_width, 20);
        EXPECT_EQ(p.stored_height, 30);
    }
}

TEST(DecodePicture, ContentOfAnotherFormatFailsWithTheChosenFormatsMessage) {
    for (const Case& c : kCases)
        for (const Case& other : kCases) {
            // Compares addresses to skip a format paired with itself, leaving six mismatched
            // pairs.
            if (&c == &other) continue;
            SCOPED_TRACE(std::string(other.file_format) + " read as " + c.file_format);
            try {
                media::decode_picture(c.format, saved(other.file_format), 369, 249,
                                      media::MetafileText::Skip);
                ADD_FAILURE() << "decoded";
            } catch (const DecodeError& e) {
                // rfind from position 0 can match only at the very start, so this is a prefix
                // test.
                EXPECT_EQ(std::string(e.what()).rfind(c.message_start, 0), 0u) << e.what();
            }
        }
}

// These two formats are not in kCases, so a bitmap stands for the foreign content and only the
// exception type is checked, not its message.
TEST(DecodePicture, MetafileFormatsRejectOtherContent) {
    for (PictureFormat format : {PictureFormat::Wmf, PictureFormat::Emf})
        EXPECT_THROW(
            media::decode_picture(format, saved("bmp"), 369, 249, media::MetafileText::Skip),
            DecodeError);
}

} // namespace
