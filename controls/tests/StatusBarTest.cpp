/*
 * Exercises the status bar's panels through a real bar inside a plain widget: the rules between
 * panel settings, the widths the layout gives to auto-sized and floating panels, and what is
 * painted. A fixture builds the 400 by 19 bar afresh for each test, so panels never carry over.
 * Layout tests set properties and read the widths back, with expected text widths measured in the
 * bar's own font. Painting tests show the window first, then grab the bar into an image and look
 * at its pixels.
 */
#include "controls/StatusBar.h"

#include "platform/gdi/metafiles/RecordingDC.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

class StatusBarTest : public testing::Test {
protected:
    StatusBarTest()
    {
        Window.resize(400, 100);
        Bar = new TExStatusBar(&Window);
        Bar->setGeometry(0, 81, 400, 19);
        Bar->winId(); // widths are laid out only once the bar has a window
    }

    // Text width of a panel's text as the layout measures it.
    int TextWidth(const std::string& text)
    {
        // No drawing takes place here; the recording context serves only for measuring. The layout
        // adds 7 to this result, so callers compare with TextWidth(...) + 7.
        TRecordingDC dc;
        TCanvas canvas(&dc);
        canvas.Font() = Bar->Font();
        return MeasureFormattedText(canvas, text, false, nullptr).cx;
    }

    QWidget Window;
    TExStatusBar* Bar; // owned by Window
};

TEST_F(StatusBarTest, PanelSettersKeepTheirInvariants)
{
    TExStatusPanel& a = Bar->Panels().Add();
    TExStatusPanel& b = Bar->Panels().Add();
    EXPECT_EQ(a.Style(), spsFormattedEndEllipsis);
    EXPECT_EQ(Bar->SimpleTextStyle(), tlsFormattedEndEllipsis);
    // Negative sizes are clamped to 0 rather than refused.
    a.SetMinAutoWidth(-5);
    EXPECT_EQ(a.MinAutoWidth(), 0);
    a.SetAutoSizeGranularity(-1);
    EXPECT_EQ(a.AutoSizeGranularity(), 0);

    // AutoSize and FloatSize exclude each other, and the later call wins. Turning FloatSize on
    // also takes it away from whichever panel had it, so the setter reaches beyond its own panel.
    a.SetAutoSize(true);
    a.SetFloatSize(true);
    EXPECT_FALSE(a.AutoSize());
    b.SetFloatSize(true);
    EXPECT_FALSE(a.FloatSize()); // only one float panel
    EXPECT_TRUE(b.FloatSize());
    b.SetAutoSize(true);
    EXPECT_FALSE(b.FloatSize());

    TCanvasFont font = Bar->Font();
    font.SetName("Courier New");
    EXPECT_FALSE(a.IsFontStored());
    // An explicit font ends the link to the bar's font, and only then does the panel report a font
    // to store. Going back to the parent font restores the bar's face and drops the stored state.
    a.SetFont(font);
    EXPECT_FALSE(a.ParentFont());
    EXPECT_TRUE(a.IsFontStored());
    a.SetParentFont(true);
    EXPECT_EQ(a.Font().Name(), Bar->Font().Name());
    EXPECT_FALSE(a.IsFontStored());
}

struct TGranularityCase {
    int Width;
    int Expected;
};

TEST_F(StatusBarTest, AutoSizeWithGranularity)
{
    TExStatusPanel& p = Bar->Panels().Add();
    p.SetText("");
    // The empty text must ask for less than 57, or the text rather than the minimum would decide
    // the wanted width and the numbers below would not hold.
    ASSERT_LT(TextWidth("") + 7, 57);
    p.SetMinAutoWidth(57); // wanted width 57
    p.SetAutoSizeGranularity(20);
    // Both ends of the kept range count as inside: 97 = 57 + 2 * 20 stays, while 98 falls back to
    // 57 + 20 = 77.
    const TGranularityCase cases[] = {
        {60, 60},  {57, 57}, {97, 97}, // within wanted .. wanted + 2 * 20: kept
        {120, 77}, {98, 77},           // too wide: wanted + 20
        {40, 77},                      // too narrow: wanted + 20
    };
    for (const TGranularityCase& c : cases) {
        SCOPED_TRACE(c.Width);
        // The batch lets the layout start from c.Width with auto-sizing on. From the second case
        // onwards AutoSize is already true, so that setter alone brings no change.
        Bar->Panels().BeginUpdate();
        p.SetWidth(c.Width);
        p.SetAutoSize(true);
        Bar->Panels().EndUpdate();
        EXPECT_EQ(p.Width(), c.Expected) << c.Width;
    }
}

TEST_F(StatusBarTest, AutoSizeFollowsTheText)
{
    TExStatusPanel& p = Bar->Panels().Add();
    p.SetAutoSize(true);
    p.SetText("Координаты: 1234,5 м$2");
    // The text holds markup, and the expected width comes from the formatted measure, so the
    // layout must not count the raw characters.
    EXPECT_EQ(p.Width(), TextWidth("Координаты: 1234,5 м$2") + 7);
    // The minimum replaces the text's width outright; the 7 is not added to it.
    p.SetMinAutoWidth(300);
    EXPECT_EQ(p.Width(), 300);
}

TEST_F(StatusBarTest, FloatPanelTakesTheWidthLeft)
{
    TExStatusPanel& fixed = Bar->Panels().Add();
    fixed.SetWidth(33); // neither flag: not counted
    TExStatusPanel& automatic = Bar->Panels().Add();
    automatic.SetMinAutoWidth(80);
    automatic.SetAutoSize(true);
    TExStatusPanel& rest = Bar->Panels().Add();
    rest.SetFloatSize(true);
    EXPECT_EQ(automatic.Width(), 80);
    // 400 - 19 - 10 - 80 = 291. The 33 of the fixed panel is not subtracted, since only auto-sized
    // panels reduce what the floating one gets.
    EXPECT_EQ(rest.Width(), 400 - 19 - 10 - 80);
    Window.show(); // a hidden widget hears of its resizing only when shown
    QApplication::processEvents();
    Bar->resize(200, 19);
    EXPECT_EQ(rest.Width(), 200 - 19 - 10 - 80);
    Bar->resize(50, 19);
    // 50 - 19 - 10 - 80 is -59, so the width stops at 0 instead of going negative.
    EXPECT_EQ(rest.Width(), 0);
}

TEST_F(StatusBarTest, NoLayoutWhileTheSimpleTextShows)
{
    TExStatusPanel& p = Bar->Panels().Add();
    Bar->SetSimplePanel(true);
    p.SetMinAutoWidth(120);
    p.SetAutoSize(true);
    // With the simple text showing, the panel keeps its initial width of 50. Leaving that mode
    // must run the postponed layout by itself, as no panel setter is called afterwards.
    EXPECT_EQ(p.Width(), 50);
    Bar->SetSimplePanel(false);
    EXPECT_EQ(p.Width(), 120);
}

int RedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 0 or 1. Demanding low green and blue keeps white and grey pixels
            // out, and pale edge pixels of smoothed glyphs are not counted either.
            n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return n;
}

TEST_F(StatusBarTest, MarkedUpTextDrawnFormattedOrPlain)
{
    Window.show();
    QApplication::processEvents();
    TExStatusPanel& p = Bar->Panels().Add();
    p.SetWidth(300);
    p.SetText("$cFF0000ЖЖЖЖ$i0 м$2");
    p.SetStyle(spsFormatted);
    EXPECT_GT(RedPixels(Bar->grab().toImage()), 10);
    p.SetStyle(spsSimple);
    // In the simple style the colour code is ordinary text, so nothing red may appear.
    EXPECT_EQ(RedPixels(Bar->grab().toImage()), 0);

    Bar->SetSimpleText("$cFF0000ЖЖЖЖ");
    Bar->SetSimplePanel(true);
    // The panel is still spsSimple here. The red comes from the bar's own SimpleTextStyle, which
    // is formatted by default.
    EXPECT_GT(RedPixels(Bar->grab().toImage()), 10);
}

TEST_F(StatusBarTest, OwnerDrawnPanel)
{
    Window.show();
    QApplication::processEvents();
    Bar->Panels().Add().SetWidth(100);
    TExStatusPanel& drawn = Bar->Panels().Add();
    drawn.SetStyle(spsOwnerDraw);
    drawn.SetAutoSize(true); // owner-drawn panels are never measured
    drawn.SetWidth(90);
    EXPECT_EQ(drawn.Width(), 90);
    TRect seen;
    Bar->OnDrawPanel = [&](TExStatusPanel& panel, TCanvas& canvas, const TRect& r) {
        // Only the owner-drawn panel may reach the handler; the first panel is painted by the bar
        // itself.
        EXPECT_EQ(&panel, &drawn);
        seen = r;
        canvas.Brush().SetColor(RGB(255, 0, 0));
        canvas.FillRect(r);
    };
    const QImage image = Bar->grab().toImage();
    EXPECT_EQ(seen.Left, 100 + 2 + 1);
    // This is 386, far beyond where a width of 90 starting at 103 would end: the last panel is
    // painted out to the bar's end whatever its Width says.
    EXPECT_EQ(seen.Right, 400 - 19 + 6 - 1); // the last panel leaves the grip free
    EXPECT_EQ(image.pixelColor(150, 10), QColor(255, 0, 0));
}

} // namespace
} // namespace ovl::test
