// Editing a text in place on the view: the edit draws on the window canvas,
// holds the view's cursor, survives the view's repaints and ends with a
// refresh; a change of the view cancels it.

#include "controls/edits/RotatedTextEdit.h"
#include "mapview/tests/MapViewFixture.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <functional>

namespace ovl::test {

namespace {

/// Dark pixels of the window canvas within 40 pixels of (x, y).
int DarkPixelsNear(TCustomContainer& view, int x, int y)
{
    const QImage image = view.WindowImage();
    int dark = 0;
    for (int py = std::max(0, y - 40); py < std::min(image.height(), y + 40); ++py)
        for (int px = std::max(0, x - 40); px < std::min(image.width(), x + 40); ++px)
            dark += qGray(image.pixel(px, py)) < 100;
    return dark;
}

struct InPlaceText : MapViewFixture {
    /// Edits text at (60, 60) with cursor 42, playing the user's part from
    /// the edit's loop.
    bool Edit(std::string& text, const std::function<void()>& user)
    {
        QTimer::singleShot(0, &Context, user);
        return View->EditRotatedText({60, 60}, text, 24, 0.2, ptpLeftBottom, -1, 42);
    }
    /// The edit that takes the keys.
    QWidget* Focus() { return View->viewport()->findChild<TRotatedEdit*>(); }
    void SetUp() override
    {
        MapViewFixture::SetUp();
        Activate(View.get(), View->viewport());
    }
    /// The timers' context: the user's part may destroy the view.
    QObject Context;
};

TEST_F(InPlaceText, TheTypedTextIsDrawnOnTheViewUntilConfirmed)
{
    View->SetColor(0xFFFFFF);
    RunRefresher();
    View->Repaint();
    ASSERT_EQ(DarkPixelsNear(*View, 60, 60), 0);
    int cursorMeanwhile = 0;
    int drawn = 0;
    int drawnAfterRepaint = 0;
    std::string text = "old";
    EXPECT_TRUE(Edit(text, [&] {
        cursorMeanwhile = View->ForceCursor();
        QTest::keyClicks(Focus(), "WW");
        drawn = DarkPixelsNear(*View, 60, 60);
        // A repaint covers the window canvas with the content: the text is
        // drawn again over it.
        View->Repaint();
        drawnAfterRepaint = DarkPixelsNear(*View, 60, 60);
        QTest::keyClick(Focus(), Qt::Key_Return);
    }));
    EXPECT_EQ(text, "WW");
    EXPECT_EQ(cursorMeanwhile, 42);
    EXPECT_EQ(View->ForceCursor(), 0);
    EXPECT_GT(drawn, 20);
    EXPECT_GT(drawnAfterRepaint, 20);
    // The end refreshes the content, which takes the edit away.
    EXPECT_FALSE(View->ContentUpdated());
    EXPECT_EQ(View->EventHandlerCount(), 0);
}

TEST_F(InPlaceText, AChangeOfTheViewCancels)
{
    std::string text = "old";
    EXPECT_FALSE(Edit(text, [&] {
        QTest::keyClicks(Focus(), "new");
        View->SetViewScale(View->ViewScale() * 2);
        QCoreApplication::postEvent(View->viewport(), new QEvent(QEvent::User));
    }));
    EXPECT_EQ(text, "old");
    EXPECT_EQ(View->ForceCursor(), 0);
}

TEST_F(InPlaceText, TheViewMayGoDuringTheEdit)
{
    std::string text = "old";
    EXPECT_FALSE(Edit(text, [&] {
        View.reset();
        QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
    }));
    EXPECT_EQ(text, "old");
}

} // namespace

} // namespace ovl::test
