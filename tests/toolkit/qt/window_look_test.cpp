// What the windows look like: where the widgets sit, which font they resolve to, their
// colours and pictures. These are the things only the Qt backend can get wrong.
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "qt_fixture.hpp"
#include "toolkit/qt/convert.hpp"
#include "toolkit/qt/spin_edit.hpp"

namespace toolkit_qt_test {
namespace {

// A bottom-up 24-bit BMP with one colour per row, top row first.
std::string bmp_rows(int width, const std::vector<QRgb>& rows) {
    // Rows are padded to a multiple of 4 bytes: a width of 4 gives 12 and stays 12, a width of 5
    // gives 15 and becomes 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    const int height = static_cast<int>(rows.size());
    const auto le32 = [](std::string& out, std::uint32_t v) {
        // Lowest byte first, whatever the machine's own order: 54 becomes 36 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string bmp = "BM";
    // The pixels start after 14 + 40 bytes of headers. A picture of 4 x 2 makes 54 + 12 * 2 = 78
    // bytes.
    le32(bmp, 54 + stride * height);
    le32(bmp, 0);
    le32(bmp, 54);
    le32(bmp, 40);
    le32(bmp, width);
    le32(bmp, height);
    // One plane and 24 bits per pixel, two bytes each. The length is given because the literal
    // contains zero bytes, at which the string would otherwise end.
    bmp += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i) le32(bmp, 0);
    // A positive height means the bottom row is stored first, so the rows are written from the
    // last to the first.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += {static_cast<char>(qBlue(rows[y])), static_cast<char>(qGreen(rows[y])),
                    static_cast<char>(qRed(rows[y]))};
        row.resize(stride, '\0');
        bmp += row;
    }
    return bmp;
}

// The help button's 33 x 33 picture, plain blue.
std::shared_ptr<media::Picture> blue_glyph() {
    auto glyph = std::make_shared<media::Picture>();
    glyph->width = glyph->height = glyph->stored_width = glyph->stored_height = 33;
    // One value per pixel, 33 * 33 = 1089 of them, with opaque alpha on top and blue in the lowest
    // byte. Every call makes a new picture, so a test may paint on its own.
    glyph->pixels.assign(33 * 33, 0xFF0000FF);
    return glyph;
}

QRgb pixel(const QImage& image, int x, int y) {
    // Drops the alpha byte so that results compare with plain RRGGBB values.
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST_F(QtForms, FormsSitAtTheirOuterPositionWithTheClientAreaInsideTheFrame) {
    show_active(settings);
    const struct {
        const Form* form;
        QRect client;
    } cases[] = {
        {&main, {3, 2, 626 - 8, 458 - 27}},
        {&settings, {306, 104, 282 - 8, 257 - 27}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form->name());
        // pos() counts the frame and size() does not, so the rectangle joins the outer corner with
        // the inner size: 618 x 431 for the main form, 274 x 230 for the settings form.
        EXPECT_EQ(window(*c.form)->pos(), c.client.topLeft());
        EXPECT_EQ(window(*c.form)->size(), c.client.size());
        EXPECT_EQ(window(*c.form)->objectName().toStdString(), c.form->name());
        EXPECT_EQ(window(*c.form)->windowTitle(), qt::qstring(c.form->caption()));
    }
    // A form that is never shown never gets a window.
    EXPECT_EQ(window(viewer), nullptr);
}

TEST_F(QtForms, ControlsSitAtTheirPlacesWithinTheirParents) {
    const struct {
        const Control* control;
        const QWidget* parent;
        QRect geometry;
    } cases[] = {
        {&main.Button1, window(main), {120, 384, 113, 41}},
        {&main.Edit1, window(main), {16, 8, 281, 20}},
        {&main.panel1, window(main), {16, 192, 593, 185}},
        {&main.Image1, widget(main.panel1), {504, 16, 81, 81}},
        {&main.Memo3, widget(main.panel1), {24, 8, 473, 57}},
        {&main.Button7, widget(main.panel1), {512, 152, 75, 25}},
        {&main.BitBtn1, window(main), {568, 384, 41, 41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->name());
        QWidget* w = widget(*c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName().toStdString(), c.control->name());
        // Geometry is relative to the parent widget, so the numbers mean the right place only if
        // the parent is right as well.
        EXPECT_EQ(w->parentWidget(), c.parent);
        EXPECT_EQ(w->geometry(), c.geometry);
    }
    // Enlarging the window leaves every control where it was.
    window(main)->resize(900, 700);
    // Gives the resize time to be handled, so that a layout moving the controls would have done it
    // by now.
    QTest::qWait(20);
    EXPECT_EQ(widget(main.Button1)->geometry(), QRect(120, 384, 113, 41));
    EXPECT_FALSE(widget(main.MediaPlayer1)->isVisible());
}

TEST_F(QtForms, RadioButtonsShareTheGroupBelowItsCaptionInOneColumn) {
    show_active(settings);
    auto* group = widget_as<QGroupBox>(settings.RadioGroup1);
    ASSERT_NE(group, nullptr);
    const auto radios = group->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_EQ(radios[0]->text(), QString::fromUtf8("ﾀｲﾑｱﾀｯｸをやらない"));
    EXPECT_TRUE(radios[0]->isChecked());
    // Written with + 1 to let the buttons touch: a first button ending at 70 passes with the
    // second starting at 70, but not at 69.
    EXPECT_LT(radios[0]->y() + radios[0]->height(), radios[1]->y() + 1);
    EXPECT_EQ(radios[0]->x(), radios[1]->x());
    // 17 is the group's font height in the fixture.
    EXPECT_GT(radios[0]->y(), 17); // below the caption's line
    EXPECT_LE(radios[1]->geometry().bottom(), group->height());
}

TEST_F(QtForms, FontsResolveToIpaPGothicAtTheModelsPixelSize) {
    show_active(settings);
    const struct {
        const char* what;
        QWidget* widget;
        int pixels;
        bool bold;
    } cases[] = {
        {"Button1", widget(main.Button1), 13, true},
        {"Edit1", widget(main.Edit1), 12, false},
        {"Memo3", widget(main.Memo3), 16, false},
        {"Label1", widget(settings.Label1), 17, false},
        {"SpinEdit1", widget_as<qt::SpinEditWidget>(settings.SpinEdit1)->line_edit(), 20, false},
        {"Form1", window(main), 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // QFontInfo tells which font was really matched, not the one asked for, so the test also
        // needs that font to be installed.
        const QFontInfo info(c.widget->font());
        EXPECT_EQ(info.family(), QStringLiteral("IPAPGothic"));
        EXPECT_EQ(info.pixelSize(), c.pixels);
        EXPECT_EQ(info.bold(), c.bold);
    }
}

TEST_F(QtForms, TextColoursFollowTheModel) {
    auto* memo2 = widget_as<QPlainTextEdit>(main.Memo2);
    // The fixture's navy. The two changes that follow must reach the palette of the existing
    // widget.
    EXPECT_EQ(memo2->palette().color(QPalette::Text), QColor(0, 0, 128));
    main.Memo2.set_font_color(colors::red);
    EXPECT_EQ(memo2->palette().color(QPalette::Text), QColor(255, 0, 0));
    main.Memo2.set_font_color(colors::blue);
    EXPECT_EQ(memo2->palette().color(QPalette::Text), QColor(0, 0, 255));
    // The desktop's text colour where the layout names none.
    EXPECT_EQ(widget(main.CheckBox1)->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
    // What the memo paints is in that colour too.
    const QImage shot = memo2->viewport()->grab().toImage();
    // Smoothed edges mix the text colour with the background, so one pixel of pure blue is enough
    // and the search stops there.
    bool blue = false;
    for (int y = 0; y < shot.height() && !blue; ++y)
        for (int x = 0; x < shot.width() && !blue; ++x) blue = pixel(shot, x, y) == 0x0000FF;
    EXPECT_TRUE(blue);
}

TEST_F(QtForms, TheFormIsPaintedInItsColour) {
    show_active(viewer);
    const QImage shot = window(viewer)->grab().toImage();
    // The client area is 386 x 305 and the list box covers x 8 to 377 and y 44 to 293, so this
    // point lies past its lower right corner. The next one lies in the left margin.
    EXPECT_EQ(pixel(shot, 380, 300), qRgb(128, 128, 0) & 0xFFFFFF);
    EXPECT_EQ(pixel(shot, 2, 40), qRgb(128, 128, 0) & 0xFFFFFF);
}

TEST_F(QtForms, PicturesAreDrawnAtTheirOwnSizeFromTheTopLeftCorner) {
    ScratchFolder folder;
    // The picture is 4 pixels wide and 2 high, red above green, far smaller than the 81 x 81
    // control, so any stretching would show.
    main.Image1.load_from_file(
        folder.write("two.bmp", bmp_rows(4, {qRgb(255, 0, 0), qRgb(0, 255, 0)})));
    main.BitBtn1.set_glyph(blue_glyph());
    const QImage shot = window(main)->grab().toImage();

    // Image1 lies at 504, 16 inside panel1 at 16, 192; beyond the picture the panel shows.
    EXPECT_EQ(pixel(shot, 520, 208), 0xFF0000u);
    // The picture's last pixel: 16 + 504 + 3 = 523 across and 192 + 16 + 1 = 209 down. One step
    // further right or down must already show the panel's grey.
    EXPECT_EQ(pixel(shot, 523, 209), 0x00FF00u);
    EXPECT_EQ(pixel(shot, 524, 208), 0xF0F0F0u);
    EXPECT_EQ(pixel(shot, 520, 210), 0xF0F0F0u);

    // The glyph starts at the button's left edge, centred in its 41 pixels' height.
    const QRect button = widget(main.BitBtn1)->geometry();
    // (41 - 33) / 2 = 4, so the glyph fills rows 4 to 36 and columns 0 to 32 of the button. The
    // two points after these lie just outside, to the right and above.
    EXPECT_EQ(pixel(shot, button.left(), button.top() + 4), 0x0000FFu);
    EXPECT_EQ(pixel(shot, button.left() + 32, button.top() + 36), 0x0000FFu);
    EXPECT_NE(pixel(shot, button.left() + 34, button.top() + 20), 0x0000FFu);
    EXPECT_NE(pixel(shot, button.left() + 10, button.top() + 2), 0x0000FFu);
}

TEST_F(QtForms, ScreenshotsOfTheMainAndSettingsForms) {
    auto glyph = blue_glyph();
    // A yellow upright line, 13 pixels long, down the middle column of the glyph.
    for (int i = 10; i < 23; ++i) glyph->pixels[i * 33 + 16] = 0xFFFFFF00;
    main.BitBtn1.set_glyph(glyph);
    main.Memo2.add_line(sjis("２ぎょうめ　ABC 123"));
    main.CheckBox1.set_checked_running_click(true);
    // Without this the settings form would have no window to grab.
    show_active(settings);
    for (const Form* form :
         {static_cast<const Form*>(&main), static_cast<const Form*>(&settings)}) {
        // SCREENSHOT_DIR has to be defined as a string literal, since it is joined to the pattern
        // at compile time. The files are named after the forms, Form1.png and Form5.png.
        const QString file =
            QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QString::fromStdString(form->name()));
        // The pictures are not compared with anything; the test fails only when one cannot be
        // saved.
        EXPECT_TRUE(window(*form)->grab().save(file)) << file.toStdString();
    }
}

} // namespace
} // namespace toolkit_qt_test
