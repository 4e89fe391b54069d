/*
 * Checks two routines that paint parts of a widget into a device context given by the caller: one
 * fills the window's area with a colour, the other draws its scroll bars as the style shows them.
 * The images start in a marker colour, so a test can tell painted pixels from those that had to be
 * left alone.
 */
#include "base/gui/WindowRoutines.h"

#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// The marker colour. Its alpha is 0xFF because pixel() reports an RGB32 image as opaque, and the
// comparison would fail otherwise.
constexpr QRgb Untouched = 0xFF123456;

QImage Blank(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Untouched);
    return image;
}

TEST(WindowRoutines, FillWindowBackgroundFillsTheWholeWindow)
{
    QWidget window;
    window.resize(30, 20);
    // The image is 10 pixels larger than the window each way, so the pixels at x = 30 and y = 20
    // show that the fill stops at 29,19.
    QImage image = Blank({40, 30});
    {
        // The block ends the device context, and with it the painting, before the pixels are read.
        TPainterDC dc(image);
        FillWindowBackground(window, dc, RGB(255, 0, 0));
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(29, 19), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(30, 19), Untouched);
    EXPECT_EQ(image.pixel(29, 20), Untouched);
    {
        TPainterDC dc(image);
        // clDefault stands for no colour of the caller's choice, and the window colour is used.
        FillWindowBackground(window, dc, clDefault);
    }
    EXPECT_EQ(image.pixel(5, 5), ToQColor(ColorToRGB(clWindow)).rgb());
}

TEST(WindowRoutines, ScrollBarsAsTheStyleDrawsThem)
{
    QScrollArea area;
    // The area has no content to scroll, so the bars have to be forced on.
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.resize(200, 150);
    area.show();
    QApplication::processEvents();
    QImage image = Blank(area.size());
    bool hasVert = false;
    bool hasHorz = false;
    {
        TPainterDC dc(image);
        DrawThemedScrollBars(area, dc, hasVert, hasHorz);
    }
    EXPECT_TRUE(hasVert);
    EXPECT_TRUE(hasHorz);
    for (int caseIndex = 0;
         QScrollBar * bar : {area.verticalScrollBar(), area.horizontalScrollBar()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // QImage equality also compares formats, so the grab is converted to the format of the
        // target.
        const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect where(bar->mapTo(&area, QPoint(0, 0)), bar->size());
        EXPECT_EQ(image.copy(where), drawn);
    }
    // A point one pixel inside the square where the two bars meet, which belongs to neither and
    // gets the window colour.
    const QPoint corner(area.verticalScrollBar()->mapTo(&area, QPoint(0, 0)).x() + 1,
                        area.horizontalScrollBar()->mapTo(&area, QPoint(0, 0)).y() + 1);
    EXPECT_EQ(image.pixel(corner), area.palette().color(QPalette::Window).rgb());
    // The viewport is none of the routine's business.
    EXPECT_EQ(image.pixel(area.viewport()->mapTo(&area, QPoint(5, 5))), Untouched);

    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QImage none = Blank(area.size());
    {
        TPainterDC dc(none);
        DrawThemedScrollBars(area, dc, hasVert, hasHorz);
    }
    EXPECT_FALSE(hasVert);
    EXPECT_FALSE(hasHorz);
    EXPECT_EQ(none, Blank(area.size()));

    QWidget plain;
    // Set to true beforehand, to show that for a widget that is no scroll area the flags are left
    // as they were.
    hasVert = hasHorz = true;
    TPainterDC dc(none);
    DrawThemedScrollBars(plain, dc, hasVert, hasHorz);
    EXPECT_TRUE(hasVert && hasHorz);
}

} // namespace
} // namespace ovl::test
