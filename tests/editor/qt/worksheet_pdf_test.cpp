// 「いんさつ」 on the desktop: the worksheet through Qt's print support into a PDF, read back with
// poppler's tools as a teacher's printer would get it: A4 pages in the IPA fonts, every
// question and its choices in order, then every answer; the first page is kept as a picture
// for a developer to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "editor/worksheet.hpp"
#include "editor/worksheet_printer.hpp"
#include "set_files.hpp"
#include "toolkit/qt/platform.hpp"

namespace soranika_test {
namespace {

using ::testing::HasSubstr;

// What a command prints; the test fails when poppler's tools are missing.
std::string output_of(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 4096> buffer;
    for (std::size_t n; pipe && (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        out.append(buffer.data(), n);
    return out;
}

class WorksheetPdf : public TempFolder {
protected:
    toolkit::qt::QtPlatform platform;
};

TEST_F(WorksheetPdf, HoldsEveryQuestionThenEveryAnswerOnA4InTheIpaFonts) {
    copy_demo("hoshi.bmp", "hoshi.bmp");
    std::vector<Question> questions;
    for (int i = 1; i <= 12; ++i)
        questions.push_back({"もんだい" + std::to_string(i) + " は なに？",
                             "こたえ" + std::to_string(i), "あか" + std::to_string(i),
                             "あお" + std::to_string(i), "きいろ" + std::to_string(i), "2",
                             i == 1 ? "hoshi.bmp" : "", ""});
    const std::string path = write("iro.txt", set_bytes("いろの なまえ", questions));
    editor::Editor e(platform);
    e.open(path);
    std::vector<editor::Worksheet> sheets;
    e.on_print = [&](const editor::Worksheet& w) { sheets.push_back(w); };
    e.app.start();
    e.form->PrintButton.user_click();
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].pictures.size(), 1u);

    const std::string pdf = (dir() / "iro.pdf").string();
    ASSERT_TRUE(editor::print_worksheet_pdf(sheets[0], QString::fromStdString(pdf)));

    const std::string info = output_of("pdfinfo '" + pdf + "'");
    ASSERT_THAT(info, HasSubstr("Pages:")) << "pdfinfo (poppler-utils) is needed";
    EXPECT_THAT(info, HasSubstr("(A4)"));
    EXPECT_THAT(info, ::testing::Not(HasSubstr("Pages:           1\n"))); // the answers' page
    EXPECT_THAT(output_of("pdffonts '" + pdf + "'"), HasSubstr("IPA"));

    std::string text = output_of("pdftotext -enc UTF-8 '" + pdf + "' -");
    std::erase(text, ' ');
    std::size_t at = text.find("いろのなまえ");
    ASSERT_NE(at, std::string::npos) << text;
    for (int i = 1; i <= 12; ++i)
        for (const std::string& t : {"もんだい" + std::to_string(i), "あか" + std::to_string(i),
                                     "あお" + std::to_string(i), "きいろ" + std::to_string(i)}) {
            at = text.find(t, at);
            ASSERT_NE(at, std::string::npos) << t << " in order on the worksheet\n" << text;
        }
    EXPECT_EQ(text.substr(0, at).find("こたえ1"), std::string::npos) << "no answer on the sheet";
    for (int i = 1; i <= 12; ++i) {
        at = text.find("こたえ" + std::to_string(i), at);
        ASSERT_NE(at, std::string::npos) << "answer " << i << " in order\n" << text;
    }

    output_of("pdftoppm -r 50 -png '" + pdf + "' '" SCREENSHOT_DIR "/worksheet'");
}

} // namespace
} // namespace soranika_test
