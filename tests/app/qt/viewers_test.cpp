// The floating viewers as they come on screen: a question's picture in its olive window,
// drawn from the top-left corner of its box, and an answer's document in the list of the
// answer-text window once the answer is revealed.
#include <iostream>

#include <QListWidget>

#include "app_fixture.hpp"
#include "text/sjis.hpp"

namespace app_qt_test {
namespace {

class Viewers : public ProgramOnQt {
protected:
    void SetUp() override {
        copy_demo("ringo3.jpg", sets_dir());
        write_file("ringo.doc",
                   text::sjis("りんごは あかい。\r\nくだものです。\r\n\r\nおわり\r\n"));
        load(write_set("fruit.txt", "くだもの",
                       {{.question = "これは なに？",
                         .answer = "りんご",
                         .question_attachment = "ringo3.jpg",
                         .answer_attachment = "ringo.doc"},
                        {.question = "つぎ", .answer = "おわり"}}));
    }
};

TEST_F(Viewers, TheQuestionPictureComesUpInItsOliveWindow) {
    QWidget* viewer = window(*p().soranika2);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer, 5000));
    EXPECT_EQ(viewer->windowTitle(), Q("ソラニカ（問題画像）：ここをつかんでいどう"));
    EXPECT_EQ(viewer->palette().color(QPalette::Window), QColor(128, 128, 0));
    EXPECT_EQ(p().app.active_form(), p().soranika2.get());
    // The main window stays where it was, behind it.
    EXPECT_TRUE(window(f())->isVisible());

    QTest::qWait(100);
    const QImage shot = grab(viewer);
    std::cout << "screenshot: "
              << save_screenshot(shot, "viewer_question_picture.png").toStdString() << "\n";
    // The window's own background, left of the hide button and below the picture panel.
    EXPECT_TRUE(same_pixel(shot.pixel(2, 2), qRgb(128, 128, 0)));
    EXPECT_TRUE(same_pixel(shot.pixel(shot.width() - 3, shot.height() - 3), qRgb(128, 128, 0)));

    // The panel shows the picture at its own size from the picture box's corner (16,16);
    // the rest of the box is the panel's face.
    QWidget* panel = widget(p().soranika2->Panel1);
    QWidget* box = widget(p().soranika2->Image1);
    ASSERT_EQ(box->geometry(), QRect(16, 16, 369, 249));
    const QImage shown = grab(panel);
    const QImage apple = demo_picture("ringo3.jpg");
    ASSERT_EQ(apple.size(), QSize(360, 240));
    const QPoint corner = box->pos();
    for (const QPoint at :
         {QPoint(0, 0), QPoint(180, 120), QPoint(359, 239), QPoint(90, 200), QPoint(300, 30)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        EXPECT_TRUE(same_pixel(shown.pixel(corner + at), apple.pixel(at), 6));
    }
    const QRgb face = panel->palette().color(QPalette::Window).rgb();
    EXPECT_TRUE(same_pixel(shown.pixel(corner + QPoint(365, 245)), face));
    EXPECT_TRUE(same_pixel(shown.pixel(corner + QPoint(364, 10)), face));
}

TEST_F(Viewers, TheRevealShowsTheAnswerDocumentRowByRow) {
    QWidget* answer = window(*p().Form4);
    EXPECT_TRUE(answer == nullptr || !answer->isVisible());

    click(f().Button1);
    answer = window(*p().Form4);
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(answer, 5000));
    EXPECT_EQ(answer->windowTitle(), Q("ソラニカ（答文章）：ここをつかんでいどう"));
    EXPECT_EQ(answer->palette().color(QPalette::Window), QColor(0, 128, 128));
    auto* list = widget_as<QListWidget>(p().Form4->ListBox1);
    ASSERT_NE(list, nullptr);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    EXPECT_EQ(rows,
              (QStringList{Q("りんごは あかい。"), Q("くだものです。"), QString(), Q("おわり")}));
    EXPECT_EQ(memo_lines(f().Memo2).first(), Q("りんご"));
    // The question's picture stays beside the answer.
    EXPECT_TRUE(window(*p().soranika2)->isVisible());

    QTest::qWait(100);
    std::cout << "screenshot: "
              << save_screenshot(grab(answer), "viewer_answer_text.png").toStdString() << "\n";

    // Its hide button only hides it.
    click(p().Form4->Button1);
    EXPECT_FALSE(answer->isVisible());
    EXPECT_FALSE(p().app.terminated());
}

} // namespace
} // namespace app_qt_test
