/*
 * Tests a label whose caption may hold formatting codes that begin with $. The free functions that
 * measure, draw and look up accelerators run mostly on a recording device context, so sizes and
 * draw calls can be checked without a screen. The widget tests put a TTextLabel in a plain window
 * and follow its automatic size, hint, focus transfer and painting. Whether that window exists yet
 * matters, because the label does not fit itself to its text before then.
 */
#include "base/gui/TextLabel.h"

#include "platform/gdi/metafiles/RecordingDC.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <climits>

namespace ovl::test {
namespace {

// Activates the window and runs the pending events, because focus and layout results can be relied
// on only after both.
void ShowAndActivate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

void Click(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // On release Qt reports the buttons still held, hence NoButton here, while the press counts
    // its own button.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

TSize Measure(const std::string& text, TTextLabelStyle style)
{
    TRecordingDC dc;
    TCanvas canvas(&dc);
    // Starts at an impossible size, so that a call that fills in nothing is not taken for a
    // measurement.
    TSize size{-1, -1};
    // INT_MAX as the right edge leaves the width unbounded, so the text is not shortened to fit.
    EXPECT_TRUE(MeasureLabelText(text, style, canvas, {0, 0, INT_MAX, 17}, taLeftJustify, false, 2,
                                 2, size));
    return size;
}

TEST(LabelText, FormattedAndPlainStylesMeasureDifferently)
{
    TRecordingDC dc;
    TCanvas canvas(&dc);
    const int plainWidth = canvas.TextWidth("x$^2");
    EXPECT_EQ(Measure("x$^2", tlsSimple).cx, plainWidth + 2);
    // The formatted style does not draw the $^ code as characters, so the text is narrower than
    // the plain one, which counts all four.
    EXPECT_LT(Measure("x$^2", tlsFormatted).cx, plainWidth);
    EXPECT_EQ(Measure("x$^2", tlsFormatted), Measure("x$^2", tlsFormattedEndEllipsis));
}

TEST(LabelText, PlainDisabledTextIsEmbossed)
{
    TRecordingDC dc;
    TCanvas canvas(&dc);
    DrawLabelText("ab", tlsSimple, canvas, {0, 0, 100, 20}, taLeftJustify, false, false, 2, 2,
                  true);
    std::vector<COLORREF> colours;
    for (const TRecordedCall& c : dc.Calls())
        if (c.Call.Kind == TDrawCall::dcText)
            colours.push_back(c.State.TextColor);
    // Embossing draws the text twice, the highlight first and the shadow colour after it. The
    // order matters, as the later text covers the earlier where they overlap.
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], COLORREF(ColorToRGB(clBtnHighlight)));
    EXPECT_EQ(colours[1], COLORREF(ColorToRGB(clBtnShadow)));
}

TEST(LabelText, AcceleratorTest)
{
    // The letter after a single & is the accelerator, in either case and beyond ASCII too. A
    // doubled && is a literal ampersand, so in "a&&b&x" the search goes on to x; an & at the very
    // end marks nothing.
    EXPECT_TRUE(IsAccel(U'b', "a&bc"));
    EXPECT_TRUE(IsAccel(U'B', "a&bc"));
    EXPECT_TRUE(IsAccel(U'ф', "&Файл"));
    EXPECT_FALSE(IsAccel(U'c', "a&bc"));
    EXPECT_FALSE(IsAccel(U'&', "a&&b"));
    EXPECT_TRUE(IsAccel(U'x', "a&&b&x"));
    EXPECT_FALSE(IsAccel(U'a', "abc&"));
}

class TextLabelTest : public testing::Test {
protected:
    TextLabelTest()
    {
        Window.resize(300, 100);
        Label = new TTextLabel(&Window);
    }

    // Gives the size the label should take for a caption. The label's font is copied first, since
    // another font would give other numbers.
    TSize Wanted(const std::string& caption)
    {
        TRecordingDC dc;
        TCanvas canvas(&dc);
        canvas.Font() = Label->Font();
        return MeasureFormattedText(canvas, caption, true, nullptr);
    }

    QWidget Window;
    TTextLabel* Label; // owned by Window
};

TEST_F(TextLabelTest, DefaultsAndAutoSize)
{
    EXPECT_EQ(Label->size(), QSize(65, 17));
    EXPECT_EQ(Label->Style(), tlsFormattedEndEllipsis);
    EXPECT_TRUE(Label->AutoSize() && Label->AutoHint() && Label->Transparent());
    // winId() forces the native window into being. Without it the label would stay at 65 by 17, as
    // the first-paint test shows.
    Window.winId(); // the parent window exists
    Label->SetCaption("Площадь, м$2");
    const TSize wanted = Wanted("Площадь, м$2");
    EXPECT_EQ(Label->size(), QSize(wanted.cx, wanted.cy));
    // Larger offsets make the label taller.
    Label->SetTopIndexOffset(5);
    EXPECT_EQ(Label->height(), wanted.cy + 3);
}

// In a layout the label gets its text's room, so an editor beside it never
// covers the caption.
TEST_F(TextLabelTest, LayoutsGiveTheLabelItsMeasuredSize)
{
    Label->SetCaption("Имя базы данных:");
    auto* edit = new QLineEdit(&Window);
    auto* grid = new QGridLayout(&Window);
    grid->addWidget(Label, 0, 0);
    grid->addWidget(edit, 0, 1);
    Window.resize(10, 10);
    ShowAndActivate(Window);
    const TSize wanted = Wanted("Имя базы данных:");
    EXPECT_EQ(Label->sizeHint(), QSize(wanted.cx, wanted.cy));
    EXPECT_GE(Label->width(), wanted.cx);
    // The editor has to start where the caption's measured width ends, or further right.
    EXPECT_GE(edit->x(), Label->x() + wanted.cx);
}

TEST_F(TextLabelTest, HintShowsThePlainTextWhenItDoesNotFit)
{
    ShowAndActivate(Window); // a hidden widget hears of its resizing only when shown
    Label->SetAutoSize(false);
    Label->resize(20, 17);
    Label->SetCaption("угол 45$g и длинный $ic$+bхвост");
    // The hint holds no codes: $g has become the degree sign, and $ic$+b is gone without a trace.
    EXPECT_EQ(Label->Hint(), "угол 45° и длинный хвост");
    Label->resize(400, 40);
    EXPECT_EQ(Label->Hint(), "");
    Label->SetStyle(tlsSimple);
    Label->resize(20, 17);
    // In the simple style a $ has no special meaning, so the hint shows the caption as it was set.
    EXPECT_EQ(Label->Hint(), "угол 45$g и длинный $ic$+bхвост");
}

TEST_F(TextLabelTest, AdjustsAtFirstPaintWhenTheParentHadNoWindow)
{
    Label->SetCaption("Текст подписи, что длиннее исходного размера");
    EXPECT_EQ(Label->size(), QSize(65, 17));
    ShowAndActivate(Window);
    // grab() renders the label and so runs its paint, where the delayed fitting takes place.
    Label->grab();
    EXPECT_EQ(Label->width(), Wanted("Текст подписи, что длиннее исходного размера").cx);
}

TEST_F(TextLabelTest, AcceleratorAndClickFocusTheControl)
{
    auto* edit = new QLineEdit(&Window);
    ShowAndActivate(Window);
    // The & stands behind a formatting code, so the lookup has to skip codes to find the letter.
    Label->SetCaption("$+b&Имя$*b");
    EXPECT_FALSE(Label->DialogChar(U'и')); // no focus control yet
    Label->SetFocusControl(edit);
    EXPECT_FALSE(Label->DialogChar(U'м'));
    EXPECT_TRUE(Label->DialogChar(U'и'));
    EXPECT_TRUE(edit->hasFocus());

    // Takes the focus away again, so that the check after the click cannot pass on what the
    // accelerator did.
    edit->clearFocus();
    int clicks = 0;
    Label->OnClick = [&] { ++clicks; };
    Click(Label);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(edit->hasFocus());

    Label->setEnabled(false);
    EXPECT_FALSE(Label->DialogChar(U'и'));
    // The label does not own the control and has to forget it when it is deleted.
    delete edit;
    EXPECT_EQ(Label->FocusControl(), nullptr);
}

TEST_F(TextLabelTest, OpaqueLabelPaintsItsColour)
{
    ShowAndActivate(Window);
    // With no text, nothing can cover the tested pixel; automatic sizing is turned off next so
    // that the 40 by 20 size holds.
    Label->SetCaption("");
    Label->SetAutoSize(false);
    Label->resize(40, 20);
    Label->SetTransparent(false);
    Label->SetColor(clRed);
    const QImage img = Label->grab().toImage();
    EXPECT_EQ(img.pixelColor(30, 10), QColor(255, 0, 0));
}

} // namespace
} // namespace ovl::test
