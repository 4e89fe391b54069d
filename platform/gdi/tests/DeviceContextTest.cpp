/*
 * Pins down the drawing rules of the device contexts: which pixels a shape covers, how clips,
 * origins, raster operations and saved states act, and how text and paths are measured. Pixel
 * tests draw through a TPainterDC into a small white image and read the image itself, so an error
 * in GetPixel cannot hide one in drawing. Tests of calls, text metrics and paths use a
 * TRecordingDC, which keeps each drawing call in device units with the state selected at that
 * moment. A context keeps its state between calls, so tests that loop over cases reset the image,
 * mode or clip before each one.
 */
#include "platform/gdi/FontMapping.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/gdi/tests/GdiTestColors.h"

#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

namespace ovl::test {
namespace {

// Every test gets a fresh white image and a context with default state. FDC is declared after
// FImage, so it is destroyed first and never outlives the image it paints on.
class DeviceContextPixelsTest : public testing::Test {
protected:
    // The expected boxes and counts in the tests rely on this size; device coordinates run over
    // 0..39 and 0..29.
    QImage FImage{40, 30, QImage::Format_RGB32};
    std::unique_ptr<TPainterDC> FDC;

    void SetUp() override
    {
        FImage.fill(Qt::white);
        FDC = std::make_unique<TPainterDC>(FImage);
    }
    // QImage keeps red in the high byte of the colour and COLORREF in the low one, so pixels are
    // converted before they are compared with the colour constants. The clip and the origin of FDC
    // play no part here.
    COLORREF At(int x, int y) const { return ArgbToColorRef(FImage.pixel(x, y)); }
    int CountOf(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < FImage.height(); ++y)
            for (int x = 0; x < FImage.width(); ++x)
                n += At(x, y) == c;
        // Each comparison adds 0 or 1, so this is the number of pixels that match the colour
        // exactly; a blended edge pixel would not count.
        return n;
    }
    // Bounding box of pixels that are not white.
    TRect Inked() const
    {
        // Starts inside out, so that the first inked pixel sets all four sides. Right and bottom
        // are exclusive, hence the x + 1 and y + 1. A blank image gives back the inverted box {40,
        // 30, 0, 0}.
        TRect r{FImage.width(), FImage.height(), 0, 0};
        for (int y = 0; y < FImage.height(); ++y)
            for (int x = 0; x < FImage.width(); ++x)
                if (At(x, y) != kWhite)
                    r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                         std::max(r.Bottom, y + 1)};
        return r;
    }
};

// The box 2..10 by 3..8 covers columns 2 to 9 and rows 3 to 7, outline included.
TEST_F(DeviceContextPixelsTest, RectangleLeavesRightAndBottomEdgeOut)
{
    FDC->SelectBrush(SolidBrush(kRed));
    FDC->Rectangle(2, 3, 10, 8);
    EXPECT_EQ(At(2, 3), kBlack);
    EXPECT_EQ(At(9, 7), kBlack); // outline ends at right - 1, bottom - 1
    EXPECT_EQ(At(10, 5), kWhite);
    EXPECT_EQ(At(5, 8), kWhite);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(Inked(), Rect(2, 3, 10, 8));
}

// The outline's row and column on the right and bottom are lost when no pen draws them: the fill
// covers columns 2 to 8 and rows 3 to 6, which is 7 * 4 = 28 pixels.
TEST_F(DeviceContextPixelsTest, NullPenShrinksFilledShapesByOnePixel)
{
    FDC->SelectPen(NullPen());
    FDC->SelectBrush(SolidBrush(kRed));
    FDC->Rectangle(2, 3, 10, 8);
    EXPECT_EQ(Inked(), Rect(2, 3, 9, 7));
    EXPECT_EQ(CountOf(kRed), 7 * 4);
}

// The brush is white by default, so the black outline alone decides the inked box; it must touch
// all four sides without crossing them.
TEST_F(DeviceContextPixelsTest, EllipseStaysInsideItsExclusiveBox)
{
    FDC->Ellipse(2, 2, 13, 9);
    EXPECT_EQ(Inked(), Rect(2, 2, 13, 9));
}

// The null brush leaves only the pen visible. An inside-frame pen moves its whole width of 4 into
// the box, while a solid one of the same width is centred on the outline and so spills over to the
// left of x = 5.
TEST_F(DeviceContextPixelsTest, WideInsideFramePenStaysInTheBox)
{
    FDC->SelectBrush(NullBrush());
    FDC->SelectPen({PS_INSIDEFRAME, 4, kRed});
    FDC->Rectangle(5, 5, 25, 20);
    EXPECT_EQ(Inked(), Rect(5, 5, 25, 20));
    // The image is wiped behind the context, whose selected null brush stays in force for the
    // second rectangle.
    FImage.fill(Qt::white);
    FDC->SelectPen({PS_SOLID, 4, kRed}); // a plain wide pen straddles the outline
    FDC->Rectangle(5, 5, 25, 20);
    EXPECT_LT(Inked().Left, 5);
}

TEST_F(DeviceContextPixelsTest, FillRectAndFrameRectCoverExactlyTheRectangle)
{
    FDC->FillRect(Rect(1, 1, 5, 4), SolidBrush(kRed));
    EXPECT_EQ(CountOf(kRed), 4 * 3);
    FDC->FrameRect(Rect(10, 10, 15, 14), SolidBrush(kBlue));
    // The frame is 5 wide and 4 high: two full rows of 5, and 2 pixels on each side in the two
    // rows between them, 14 in all.
    EXPECT_EQ(CountOf(kBlue), 5 * 2 + 2 * 2);
    EXPECT_EQ(At(12, 12), kWhite);
}

// One line to draw. Before is the last pixel that must be drawn, the neighbour of To on the line.
struct TLineCase {
    const char* Name;
    TPoint From, To, Before;
};

TEST_F(DeviceContextPixelsTest, LineToLeavesOutItsLastPixel)
{
    // The directions are tried both ways because the pixel left out must follow the direction of
    // drawing, not the side of the box. In the steep case x grows by 2 over 10 rows, so at row 11
    // it is 31.8, which rounds to 32.
    const TLineCase cases[] = {
        {"right", {2, 2}, {9, 2}, {8, 2}},       {"left", {9, 4}, {2, 4}, {3, 4}},
        {"down", {20, 1}, {20, 9}, {20, 8}},     {"up", {22, 9}, {22, 1}, {22, 2}},
        {"diagonal", {2, 10}, {8, 16}, {7, 15}}, {"steep", {30, 2}, {32, 12}, {32, 11}},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FImage.fill(Qt::white);
        FDC->MoveToEx(c.From.X, c.From.Y);
        FDC->LineTo(c.To.X, c.To.Y);
        EXPECT_EQ(At(c.From.X, c.From.Y), kBlack);
        EXPECT_EQ(At(c.Before.X, c.Before.Y), kBlack);
        EXPECT_EQ(At(c.To.X, c.To.Y), kWhite);
        // The current position reaches the end point even though that pixel stays white; the next
        // LineTo would start by drawing it.
        EXPECT_EQ(FDC->State().CurrentPos, c.To);
    }
}

// The start pixel is also the end pixel, and the end is left out, so nothing remains to draw.
TEST_F(DeviceContextPixelsTest, ZeroLengthLineDrawsNothing)
{
    FDC->MoveToEx(5, 5);
    FDC->LineTo(5, 5);
    EXPECT_EQ(CountOf(kBlack), 0);
}

// The end of the first segment is the start of the second, so (6, 1) is inked; only the end of the
// whole chain, (6, 6), stays white.
TEST_F(DeviceContextPixelsTest, PolylineJoinsSegmentsAndLeavesOutOnlyTheEnd)
{
    const TPoint pts[] = {{1, 1}, {6, 1}, {6, 6}};
    FDC->Polyline(pts);
    EXPECT_EQ(At(6, 1), kBlack); // the corner is drawn
    EXPECT_EQ(At(6, 5), kBlack);
    EXPECT_EQ(At(6, 6), kWhite);
}

TEST_F(DeviceContextPixelsTest, SelfInverseRasterOpsRestoreTheImageWhenDrawnTwice)
{
    // A background with several colours, so that inversions are not trivial.
    FDC->FillRect(Rect(0, 0, 20, 30), SolidBrush(kRed));
    FDC->FillRect(Rect(10, 5, 35, 25), SolidBrush(RGB(10, 200, 30)));
    // A deep copy, so that the painting below cannot change the picture compared with.
    const QImage before = FImage.copy();
    // Each of these modes undoes itself: with a pen value p, d ^ p ^ p is d again, and inverting
    // twice gives d as well. The result holds only if a shape touches the same pixels the same
    // number of times in both passes, outline and fill included.
    for (int rop : {R2_NOTXORPEN, R2_XORPEN, R2_NOT}) {
        SCOPED_TRACE(rop);
        FDC->SetROP2(rop);
        FDC->SelectPen({PS_SOLID, 1, kBlue});
        FDC->SelectBrush(SolidBrush(RGB(90, 90, 90)));
        for (int pass = 0; pass < 2; ++pass) {
            FDC->Rectangle(3, 3, 30, 20);
            FDC->Ellipse(5, 5, 25, 25);
            const TPoint triangle[] = {{2, 25}, {37, 12}, {20, 2}};
            FDC->Polygon(triangle); // filled, with a one-pixel outline
            FDC->MoveToEx(0, 29);
            FDC->LineTo(39, 0);
            if (pass == 0) {
                // Guards against a false success: without it, a mode that draws nothing at all
                // would pass the comparison after the second pass.
                EXPECT_NE(FImage, before);
            }
        }
        EXPECT_EQ(FImage, before);
    }
}

// The mode works on each colour bit. Red FF0000 xor white FFFFFF gives 00FFFF; red and magenta
// FF00FF keep FF0000, while red and blue share no bit and give black. R2_NOT ignores the pen and
// R2_NOP leaves the destination alone.
TEST_F(DeviceContextPixelsTest, RasterOpsCombinePenAndDestination)
{
    struct TCase {
        int Rop;
        COLORREF Pen, Dest, Result;
    };
    const TCase cases[] = {
        {R2_COPYPEN, kRed, kBlue, kRed},         {R2_XORPEN, kRed, kWhite, RGB(0, 255, 255)},
        {R2_NOTXORPEN, kBlack, kWhite, kBlack},  {R2_NOTXORPEN, kWhite, kBlue, kBlue},
        {R2_NOT, kRed, kBlue, RGB(255, 255, 0)}, {R2_MASKPEN, kRed, RGB(255, 0, 255), kRed},
        {R2_MASKPEN, kRed, kBlue, kBlack},       {R2_NOP, kRed, kBlue, kBlue},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Rop);
        // The mode of the previous case is still set, so it goes back to plain copying before the
        // background is laid down.
        FDC->SetROP2(R2_COPYPEN);
        FDC->FillRect(Rect(0, 0, 40, 30), SolidBrush(c.Dest));
        FDC->SetROP2(c.Rop);
        FDC->SelectPen({PS_SOLID, 1, c.Pen});
        FDC->MoveToEx(2, 2);
        FDC->LineTo(10, 2);
        EXPECT_EQ(At(5, 2), c.Result);
        // The row below the line must keep the background, which shows that the mode reached only
        // the pen's own pixels.
        EXPECT_EQ(At(5, 3), c.Dest);
    }
}

// The fill asks for the whole image but only the clip's 10 by 5 pixels may change.
TEST_F(DeviceContextPixelsTest, ClipRegionLimitsAFill)
{
    TRegion clip(Rect(5, 5, 15, 10));
    EXPECT_EQ(FDC->SelectClipRgn(&clip), SIMPLEREGION);
    FDC->FillRect(Rect(0, 0, 40, 30), SolidBrush(kRed));
    EXPECT_EQ(CountOf(kRed), 10 * 5);
    EXPECT_EQ(Inked(), Rect(5, 5, 15, 10));
}

TEST_F(DeviceContextPixelsTest, PolyPolygonClipWithAlternateFillLeavesTheHole)
{
    const TPoint pts[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const int counts[] = {4, 4};
    // The second square lies inside the first. With alternate filling a point within both is
    // crossed an even number of times and falls outside, so the region is a 20 by 20 square with a
    // 10 by 10 hole.
    TRegion ring = TRegion::PolyPolygon(pts, counts, ALTERNATE);
    EXPECT_EQ(FDC->SelectClipRgn(&ring), COMPLEXREGION);
    FDC->FillRect(Rect(0, 0, 40, 30), SolidBrush(kRed));
    EXPECT_EQ(At(2, 2), kRed);
    EXPECT_EQ(At(10, 10), kWhite);
    EXPECT_EQ(At(25, 10), kWhite);
    EXPECT_EQ(CountOf(kRed), 400 - 100);

    TRect box;
    // The clip box is the bounding rectangle, so the hole does not show in it; the complex return
    // value is what tells the caller that the box is not the whole answer.
    EXPECT_EQ(FDC->GetClipBox(box), COMPLEXREGION);
    EXPECT_EQ(box, Rect(0, 0, 20, 20));
}

TEST_F(DeviceContextPixelsTest, IntersectingClipsNarrowsAndCanEmpty)
{
    TRegion clip(Rect(5, 5, 15, 15));
    FDC->SelectClipRgn(&clip);
    // Columns 5..15 meet 10..40 in 10..15 and the rows 5..15 are unchanged, so the clip is still
    // one rectangle.
    EXPECT_EQ(FDC->IntersectClipRect(10, 0, 40, 30), SIMPLEREGION);
    TRect box;
    FDC->GetClipBox(box);
    EXPECT_EQ(box, Rect(10, 5, 15, 15));
    EXPECT_EQ(FDC->IntersectClipRect(0, 0, 3, 3), NULLREGION);
    FDC->FillRect(Rect(0, 0, 40, 30), SolidBrush(kRed));
    EXPECT_EQ(CountOf(kRed), 0);

    TRegion got;
    // An empty clip is still a clip: it answers 1 and lets nothing be drawn. Selecting a null
    // region removes the clip altogether, after which the answer is 0 and the clip box is the
    // whole device.
    EXPECT_EQ(FDC->GetClipRgn(got), 1);
    FDC->SelectClipRgn(nullptr);
    EXPECT_EQ(FDC->GetClipRgn(got), 0);
    EXPECT_EQ(FDC->GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, Rect(0, 0, 40, 30));
}

TEST_F(DeviceContextPixelsTest, ClipRegionsStayInDeviceUnitsWhileTheOriginMoves)
{
    TRegion clip(Rect(0, 0, 10, 10));
    FDC->SelectClipRgn(&clip);
    // The origin moves after the clip was selected; the clip must not move with it. From here on,
    // logical x is device x minus 20.
    FDC->SetViewportOrgEx(20, 0);
    FDC->FillRect(Rect(-20, 0, 20, 30), SolidBrush(kRed)); // device 0..40
    EXPECT_EQ(Inked(), Rect(0, 0, 10, 10));
    TRect box;
    FDC->GetClipBox(box); // answered in logical units
    EXPECT_EQ(box, Rect(-20, 0, -10, 10));
    // Logical (0, 0) is device (20, 0), to the right of the clip, while logical (-15, 5) is device
    // (5, 5), inside it.
    EXPECT_FALSE(FDC->PtVisible(0, 0));
    EXPECT_TRUE(FDC->PtVisible(-15, 5));
}

TEST_F(DeviceContextPixelsTest, SaveAndRestoreBringBackPenBrushFontAndClip)
{
    const TLogFont font{-12, 0, 0, FW_BOLD, false, false, false, RUSSIAN_CHARSET, "Arial"};
    FDC->SelectPen({PS_SOLID, 1, kRed});
    FDC->SelectBrush(SolidBrush(kBlue));
    FDC->SelectFont(font);
    TRegion clip(Rect(0, 0, 20, 30));
    FDC->SelectClipRgn(&clip);
    // The level returned is the number of states saved so far, and it is also the name by which
    // RestoreDC finds this one.
    const int level = FDC->SaveDC();
    EXPECT_EQ(level, 1);

    FDC->SelectPen(BlackPen());
    FDC->SelectBrush(NullBrush());
    FDC->SelectFont(TLogFont{});
    FDC->SelectClipRgn(nullptr);
    FDC->SetROP2(R2_XORPEN);
    FDC->SetViewportOrgEx(3, 3);
    // A second state on top of the first, so that restoring level 1 has to pass over level 2 and
    // drop both.
    FDC->SaveDC();
    FDC->SelectPen(NullPen());

    // A level that was never saved is refused without touching the saved states; the restore of
    // level 1 after it must still work.
    EXPECT_FALSE(FDC->RestoreDC(5));
    EXPECT_TRUE(FDC->RestoreDC(level));
    EXPECT_EQ(FDC->Pen(), (TLogPen{PS_SOLID, 1, kRed}));
    EXPECT_EQ(FDC->Brush(), SolidBrush(kBlue));
    EXPECT_EQ(FDC->Font(), font);
    // The raster mode and the viewport origin were never set before the save, so their defaults
    // come back along with the selected objects.
    EXPECT_EQ(FDC->GetROP2(), R2_COPYPEN);
    EXPECT_EQ(FDC->GetViewportOrgEx(), Point(0, 0));
    EXPECT_FALSE(FDC->RestoreDC(-1)); // nothing left to restore

    // The restored clip and pen are the ones that draw.
    FDC->Rectangle(10, 5, 30, 15);
    EXPECT_EQ(At(10, 5), kRed);
    EXPECT_EQ(At(15, 10), kBlue);
    // The outline would reach x = 29, but the restored clip ends at x = 20.
    EXPECT_EQ(At(29, 5), kWhite);
}

// Guards the switch from one complex clip to another with an unclipped drawing between them: a
// clip left over from an earlier step would show in the last line.
TEST_F(DeviceContextPixelsTest, ComplexClipAfterAnUnclippedDrawingLimitsWideLines)
{
    // A clipped drawing, then one without clip, then a triangle clip: the
    // wide line across the triangle's box must stay inside the triangle.
    const std::array<TPoint, 3> corner{{{0, 20}, {10, 29}, {0, 29}}};
    TRegion first = TRegion::Polygon(corner);
    FDC->SelectClipRgn(&first);
    FDC->SelectPen({PS_SOLID, 7, kRed});
    FDC->MoveToEx(0, 25);
    FDC->LineTo(10, 25);
    FDC->SelectClipRgn(nullptr);
    // A single pixel drawn in the unclipped state, far from both regions, so that the context
    // really paints without a clip before it gets the next one.
    FDC->SetPixel(39, 0, kRed);
    const std::array<TPoint, 3> triangle{{{20, 2}, {38, 2}, {20, 20}}};
    TRegion second = TRegion::Polygon(triangle);
    FDC->SelectClipRgn(&second);
    FDC->SelectPen({PS_SOLID, 7, kBlue});
    FDC->MoveToEx(14, 15);
    FDC->LineTo(39, 15);
    // The slanted side runs along x + y = 40, so on row 15 the triangle spans about x 20 to 25.
    // The point (30, 15) lies in the triangle's bounding box but outside the triangle, which tells
    // a true complex clip from its box.
    EXPECT_EQ(At(22, 15), kBlue);
    EXPECT_EQ(At(30, 15), kWhite) << "right of the triangle's slanted side";
    EXPECT_EQ(At(16, 15), kWhite) << "left of the triangle";
}

// The values returned first are the defaults of a new context: black pen, white brush, opaque
// background.
TEST_F(DeviceContextPixelsTest, SelectingReturnsThePreviousObject)
{
    EXPECT_EQ(FDC->SelectPen({PS_DOT, 1, kRed}), BlackPen());
    EXPECT_EQ(FDC->SelectPen(BlackPen()), (TLogPen{PS_DOT, 1, kRed}));
    EXPECT_EQ(FDC->SelectBrush(NullBrush()), WhiteBrush());
    EXPECT_EQ(FDC->SetBkMode(TRANSPARENT), OPAQUE);
    // An unknown mode returns 0 and changes nothing, so the transparent mode set just before is
    // still in force.
    EXPECT_EQ(FDC->SetBkMode(99), 0);
    EXPECT_EQ(FDC->GetBkMode(), TRANSPARENT);
}

TEST_F(DeviceContextPixelsTest, DashedPenFillsItsGapsOnlyWhenTheBackgroundIsOpaque)
{
    FDC->SelectPen({PS_DOT, 1, kRed});
    FDC->SetBkColor(kBlue);
    FDC->MoveToEx(0, 2);
    FDC->LineTo(30, 2);
    // Columns 0, 3 and 6 fall on a dot, the gap after it and the next dot.
    EXPECT_EQ(At(0, 2), kRed);
    EXPECT_EQ(At(3, 2), kBlue);
    EXPECT_EQ(At(6, 2), kRed);

    // The second line uses a fresh row, because the blue gaps of the first would still be there.
    FDC->SetBkMode(TRANSPARENT);
    FDC->MoveToEx(0, 5);
    FDC->LineTo(30, 5);
    EXPECT_EQ(At(0, 5), kRed);
    EXPECT_EQ(At(3, 5), kWhite);
}

TEST_F(DeviceContextPixelsTest, PatternBrushUsesTextAndBackgroundColoursFromTheBrushOrigin)
{
    // Only the top-left bit of each tile is 0 (text colour).
    const TLogBrush brush = PatternBrush({0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    FDC->SetTextColor(kRed);
    FDC->SetBkColor(kBlue);
    FDC->FillRect(Rect(0, 0, 16, 8), brush);
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(8, 0), kRed);
    EXPECT_EQ(At(1, 0), kBlue);
    // The area holds two tiles of 8 by 8, each with one text-coloured pixel.
    EXPECT_EQ(CountOf(kRed), 2);

    // The call returns the old origin. The tiles now start at (3, 2), so the red pixels move to
    // columns 3 and 11 of row 2, and (0, 0) falls on a background bit of the tile before.
    EXPECT_EQ(FDC->SetBrushOrgEx(3, 2), Point(0, 0));
    FDC->FillRect(Rect(0, 0, 16, 8), brush);
    EXPECT_EQ(At(3, 2), kRed);
    EXPECT_EQ(At(11, 2), kRed);
    EXPECT_EQ(At(0, 0), kBlue);
}

// A tile of 8 by 8 has one hatch line of 8 pixels, leaving 56 gaps. The cross has a row and a
// column that share one pixel, 8 + 8 - 1 = 15. Its gaps stay unpainted in transparent mode, so the
// blue count does not move.
TEST_F(DeviceContextPixelsTest, HatchGapsFollowTheBackgroundMode)
{
    FDC->SetBkColor(kBlue);
    FDC->FillRect(Rect(0, 0, 8, 8), HatchBrush(HS_HORIZONTAL, kRed));
    EXPECT_EQ(CountOf(kRed), 8);
    EXPECT_EQ(CountOf(kBlue), 56);
    FDC->SetBkMode(TRANSPARENT);
    // The area starts off the tile grid at x = 10, but it is one full period wide and high, so it
    // holds exactly one row and one column of the cross.
    FDC->FillRect(Rect(10, 0, 18, 8), HatchBrush(HS_CROSS, kRed));
    EXPECT_EQ(CountOf(kRed), 8 + 15);
    EXPECT_EQ(CountOf(kBlue), 56);
}

TEST_F(DeviceContextPixelsTest, PolyPolygonFillModes)
{
    const TPoint pts[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const int counts[] = {4, 4};
    FDC->SelectPen(NullPen());
    FDC->SelectBrush(SolidBrush(kRed));
    FDC->PolyPolygon(pts, counts);
    EXPECT_EQ(At(2, 2), kRed);
    // The centre lies within both rings: an even count, so it is outside under the default
    // alternate mode. Under winding its count is 2, not zero, and it is filled.
    EXPECT_EQ(At(10, 10), kWhite);
    FDC->SetPolyFillMode(WINDING);
    FDC->PolyPolygon(pts, counts); // both rings run the same way: no hole
    EXPECT_EQ(At(10, 10), kRed);
}

// The two rays cut the ellipse into a quarter and the remaining three quarters; the arc direction
// alone decides which of them is filled. Counter-clockwise, the default, runs from east to north
// through the upper right quarter.
TEST_F(DeviceContextPixelsTest, PieFollowsTheArcDirection)
{
    FDC->SelectPen(NullPen());
    FDC->SelectBrush(SolidBrush(kRed));
    // From the ray to the east to the ray to the north.
    FDC->Pie(0, 0, 21, 21, 20, 10, 10, 0);
    EXPECT_EQ(At(15, 5), kRed);
    EXPECT_EQ(At(5, 5), kWhite);
    EXPECT_EQ(At(15, 15), kWhite);

    // The image is wiped first, since the two pies complement each other and red left over from
    // the first would hide an error.
    FImage.fill(Qt::white);
    FDC->SetArcDirection(AD_CLOCKWISE);
    FDC->Pie(0, 0, 21, 21, 20, 10, 10, 0);
    EXPECT_EQ(At(15, 5), kWhite);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(15, 15), kRed);
}

// The first point starts the chain and each curve adds three: 7 = 1 + 3 * 2 is valid, 3 and 5 are
// not. A refused chain must draw nothing, not even the curves that would be complete.
TEST_F(DeviceContextPixelsTest, BezierChainsNeedOnePlusThreeKPoints)
{
    const TPoint pts[] = {{0, 0}, {5, 10}, {10, 10}, {15, 0}, {20, 0}, {25, 5}, {30, 0}};
    EXPECT_FALSE(FDC->PolyBezier(std::span(pts, 3)));
    EXPECT_FALSE(FDC->PolyBezier(std::span(pts, 5)));
    EXPECT_EQ(CountOf(kBlack), 0);
    EXPECT_TRUE(FDC->PolyBezier(std::span(pts, 7)));
    EXPECT_EQ(At(0, 0), kBlack);
    // The two curves run from x = 0 to x = 30 without a break, so they ink nearly every column
    // between.
    EXPECT_GT(CountOf(kBlack), 25);
}

TEST_F(DeviceContextPixelsTest, BlitsCombineSourceAndDestination)
{
    QImage srcImage(4, 4, QImage::Format_RGB32);
    srcImage.fill(QColor(255, 0, 255));
    // Only the corner differs. The checks at (12, 12) read source pixel (2, 2), which is magenta.
    srcImage.setPixel(0, 0, qRgb(0, 0, 255));
    TPainterDC src(srcImage);

    struct TCase {
        uint32_t Rop;
        COLORREF Result; // of magenta source over the red destination
    };
    // The codes combine bits: magenta FF00FF and red FF0000 give red, xor gives 0000FF, or gives
    // magenta again, and the inverted source is 00FF00.
    const TCase cases[] = {
        {SRCCOPY, RGB(255, 0, 255)},  {SRCAND, kRed},
        {SRCINVERT, kBlue},           {SRCPAINT, RGB(255, 0, 255)},
        {NOTSRCCOPY, RGB(0, 255, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Rop);
        // The red background is laid again for each case, because the codes that use the
        // destination need the same one to start from.
        FDC->FillRect(Rect(0, 0, 40, 30), SolidBrush(kRed));
        EXPECT_TRUE(FDC->BitBlt(10, 10, 4, 4, src, 0, 0, c.Rop));
        EXPECT_EQ(At(12, 12), c.Result);
        // The block covers columns 10 to 13; column 14 is the first beyond its right edge.
        EXPECT_EQ(At(14, 12), kRed);
    }
}

TEST_F(DeviceContextPixelsTest, PlainCopiesLandEachSourcePixelWhereItBelongs)
{
    // One blue pixel at (3, 2) of a magenta source; the copies read it from
    // the source's rows, cut at the destination's edges.
    QImage srcImage(6, 6, QImage::Format_ARGB32);
    srcImage.fill(QColor(255, 0, 255));
    srcImage.setPixel(3, 2, qRgb(0, 0, 255));
    TPainterDC src(srcImage);
    struct TCase {
        const char* Name;
        int X, Y, W, H, SrcX, SrcY;
        TPoint Blue;
    };
    // Blue lands at its source place minus the source offset plus the target: (3 - 2 + 10, 2 - 1 +
    // 10) is (11, 11). In the last case the same sum gives (3 - 2, 2 - 1), which is (1, 1).
    const TCase cases[] = {
        {"whole source", 10, 10, 6, 6, 0, 0, {13, 12}},
        {"from inside the source", 10, 10, 3, 3, 2, 1, {11, 11}},
        {"hanging off the left and top", -2, -1, 6, 6, 0, 0, {1, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FDC->FillRect(Rect(0, 0, 40, 30), SolidBrush(kRed));
        EXPECT_TRUE(FDC->BitBlt(c.X, c.Y, c.W, c.H, src, c.SrcX, c.SrcY, SRCCOPY));
        EXPECT_EQ(At(c.Blue.X, c.Blue.Y), kBlue);
        EXPECT_EQ(CountOf(kBlue), 1);
        // The part of the target that lies on the 40 by 30 image. Hanging off by 2 and 1, the 6 by
        // 6 block keeps 4 * 5 = 20 pixels, of which one is blue and 19 magenta.
        const int inside = (std::min(c.X + c.W, 40) - std::max(c.X, 0)) *
                           (std::min(c.Y + c.H, 30) - std::max(c.Y, 0));
        EXPECT_EQ(CountOf(RGB(255, 0, 255)), inside - 1);
    }
}

// Plain copies read 24- and 32-bit sources where they are, each within the
// clip of its moment: a fill copies row after row under one complex clip, and
// the next fill brings another.
TEST(DeviceContextBlits, PlainCopiesFollowEachNewComplexClip)
{
    const QImage::Format sources[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                      QImage::Format_BGR888};
    const QImage::Format targets[] = {QImage::Format_RGB32, QImage::Format_ARGB32};
    const TPoint triangle[] = {{2, 3}, {27, 8}, {9, 28}};
    // The empty optional stands for no clip. It comes last, so that the copy without a clip
    // follows a complex one on the same context.
    const std::optional<TRegion> clips[] = {TRegion::Polygon(triangle),
                                            TRegion::Ellipse(Rect(4, 6, 26, 22)), std::nullopt};
    for (const QImage::Format sf : sources) {
        QImage srcImage(20, 20, sf);
        // Red and green encode the source column and row, so a pixel taken from the wrong place is
        // caught. They end at 190, so no source pixel equals the white background.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                srcImage.setPixel(x, y, qRgb(10 * x, 10 * y, 77));
        TPainterDC src(srcImage);
        for (const QImage::Format tf : targets) {
            QImage target(30, 30, tf);
            // One context serves all three clips; making a new one for each would not show a clip
            // remembered from the copy before.
            TPainterDC dc(target);
            for (std::size_t k = 0; k < std::size(clips); ++k) {
                SCOPED_TRACE(testing::Message()
                             << "source " << int(sf) << ", target " << int(tf) << ", clip " << k);
                // Wiped through the image, which the clip still selected in the context does not
                // limit.
                target.fill(Qt::white);
                dc.SelectClipRgn(clips[k] ? &*clips[k] : nullptr);
                EXPECT_TRUE(dc.BitBlt(5, 5, 20, 20, src, 0, 0, SRCCOPY));
                int wrong = 0;
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 30; ++x) {
                        // The expected picture comes from the region's own Contains: a pixel is
                        // copied if it lies in the 20 by 20 block at (5, 5) and within the clip,
                        // and is white otherwise.
                        const bool copied = x >= 5 && x < 25 && y >= 5 && y < 25 &&
                                            (!clips[k] || clips[k]->Contains({x, y}));
                        const QRgb want =
                            copied ? qRgb(10 * (x - 5), 10 * (y - 5), 77) : qRgb(255, 255, 255);
                        wrong += target.pixel(x, y) != want;
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST_F(DeviceContextPixelsTest, StretchAndTransparentAndAlphaBlits)
{
    QImage srcImage(2, 2, QImage::Format_RGB32);
    srcImage.fill(QColor(0, 0, 255));
    srcImage.setPixel(1, 1, qRgb(255, 255, 255));
    TPainterDC src(srcImage);

    // This mode repeats source pixels without mixing them, so exact colours can be expected after
    // the stretch.
    FDC->SetStretchBltMode(COLORONCOLOR);
    FDC->StretchBlt(0, 0, 8, 8, src, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(At(3, 3), kBlue);
    EXPECT_EQ(At(4, 4), kWhite);
    EXPECT_EQ(At(7, 7), kWhite);
    EXPECT_EQ(At(8, 8), kWhite);
    // Each source pixel becomes a 4 by 4 block; three of the four are blue, 3 * 16 = 48.
    EXPECT_EQ(CountOf(kBlue), 48);

    FDC->FillRect(Rect(0, 0, 40, 30), SolidBrush(kRed));
    FDC->TransparentBlt(10, 10, 2, 2, src, 0, 0, 2, 2, kWhite);
    EXPECT_EQ(At(10, 10), kBlue);
    EXPECT_EQ(At(11, 11), kRed); // the white source pixel is the key

    // The constant 128 out of 255 weighs the whole source: blue becomes 128, and the red below
    // keeps 127.
    FDC->AlphaBlend(20, 20, 2, 2, src, 0, 0, 2, 2, {AC_SRC_OVER, 0, 128, 0});
    EXPECT_EQ(At(20, 20), RGB(127, 0, 128));
}

TEST(DeviceContextAlpha, AnAlphaBlendIntoATransparentPictureKeepsWhatItCovers)
{
    // A source of each coverage, premultiplied as AC_SRC_ALPHA takes it.
    QImage source(3, 1, QImage::Format_ARGB32_Premultiplied);
    source.setPixel(0, 0, qRgba(0, 200, 0, 255));
    source.setPixel(1, 0, qRgba(0, 0, 100, 128));
    source.setPixel(2, 0, qRgba(0, 0, 0, 0));
    TPainterDC from(source);
    // A target format with its pixel before the blend and the three pixels expected after it, each
    // in the representation of that format.
    struct Case {
        const char* Name;
        QImage::Format Format;
        QRgb Before;
        QRgb After[3];
    };
    // The middle pixel over half-covered red: alpha is 128 + 128 * 127 / 255, taken as 191. Red
    // keeps 64 of its premultiplied 128, and dividing by the new alpha gives 64 * 255 / 191 = 85,
    // and for blue 100 * 255 / 191 = 133. Over opaque white, 127 of the white is left, so blue is
    // 100 + 127 = 227.
    const Case cases[] = {
        {"transparent, straight",
         QImage::Format_ARGB32,
         qRgba(0, 0, 0, 0),
         {qRgba(0, 200, 0, 255), qRgba(0, 0, 199, 128), qRgba(0, 0, 0, 0)}},
        {"transparent, premultiplied",
         QImage::Format_ARGB32_Premultiplied,
         qRgba(0, 0, 0, 0),
         {qRgba(0, 200, 0, 255), qRgba(0, 0, 100, 128), qRgba(0, 0, 0, 0)}},
        {"half covered, straight",
         QImage::Format_ARGB32,
         qRgba(255, 0, 0, 128),
         {qRgba(0, 200, 0, 255), qRgba(85, 0, 133, 191), qRgba(255, 0, 0, 128)}},
        {"opaque, as before",
         QImage::Format_RGB32,
         qRgb(255, 255, 255),
         {qRgb(0, 200, 0), qRgb(127, 127, 227), qRgb(255, 255, 255)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage target(3, 1, c.Format);
        target.fill(c.Before);
        {
            // The inner scope ends the context before the target's pixels are read.
            TPainterDC to(target);
            // The constant alpha of 255 has no effect of its own, so the alpha of each source
            // pixel decides alone.
            to.AlphaBlend(0, 0, 3, 1, from, 0, 0, 3, 1, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
        }
        for (int x = 0; x < 3; ++x) {
            // Reads the stored words directly, so the premultiplied target shows blue 100 where
            // the straight one shows 199. In the opaque format the top byte is read too and must
            // be 255.
            const QRgb got = reinterpret_cast<const QRgb*>(target.constScanLine(0))[x];
            EXPECT_EQ(qAlpha(got), qAlpha(c.After[x])) << x;
            // Colours may be off by one from rounding in the multiply and divide; alpha must match
            // exactly.
            EXPECT_NEAR(qRed(got), qRed(c.After[x]), 1) << x;
            EXPECT_NEAR(qGreen(got), qGreen(c.After[x]), 1) << x;
            EXPECT_NEAR(qBlue(got), qBlue(c.After[x]), 1) << x;
        }
    }
}

TEST_F(DeviceContextPixelsTest, BlitFromADeviceWithoutPixelsFails)
{
    // A recorder keeps calls, not pixels, so there is nothing to copy from and the blit reports
    // failure.
    TRecordingDC recorder;
    EXPECT_FALSE(FDC->BitBlt(0, 0, 4, 4, recorder, 0, 0, SRCCOPY));
}

TEST_F(DeviceContextPixelsTest, InvertAndFocusRectUndoThemselves)
{
    // Red covers only part of the image, so the focus rectangle at 1..30 by 1..25 crosses both red
    // and white and must restore both.
    FDC->FillRect(Rect(0, 0, 20, 20), SolidBrush(kRed));
    const QImage before = FImage.copy();
    FDC->InvertRect(Rect(2, 2, 8, 8));
    EXPECT_EQ(At(3, 3), RGB(0, 255, 255));
    FDC->InvertRect(Rect(2, 2, 8, 8));
    FDC->DrawFocusRect(Rect(1, 1, 30, 25));
    EXPECT_NE(FImage, before);
    FDC->DrawFocusRect(Rect(1, 1, 30, 25));
    EXPECT_EQ(FImage, before);
}

// QPainter cannot paint on an indexed image or on a null one, and the constructor reports that at
// once instead of leaving a context that draws nothing.
TEST(DeviceContextDevice, ImagesThatCannotBePaintedOnAreRefused)
{
    QImage palette(4, 4, QImage::Format_Indexed8);
    EXPECT_THROW(TPainterDC{palette}, EGdiError);
    QImage none;
    EXPECT_THROW(TPainterDC{none}, EGdiError);
}

TEST_F(DeviceContextPixelsTest, GetPixelAnswersInvalidOutsideTheClipAndDevice)
{
    FDC->SetPixel(3, 4, kRed);
    EXPECT_EQ(FDC->GetPixel(3, 4), kRed);
    EXPECT_EQ(FDC->GetPixel(40, 0), CLR_INVALID);
    EXPECT_EQ(FDC->GetPixel(-1, 0), CLR_INVALID);
    TRegion clip(Rect(10, 10, 20, 20));
    FDC->SelectClipRgn(&clip);
    // The pixel is still red in the image, but the clip hides it from reading as it would from
    // drawing.
    EXPECT_EQ(FDC->GetPixel(3, 4), CLR_INVALID);
    EXPECT_EQ(FDC->SetPixel(3, 5, kRed), CLR_INVALID); // outside the clip: not set
    EXPECT_EQ(At(3, 5), kWhite);
}

TEST(FontMapping, NamedFacesMapToInstalledMetricFaces)
{
    struct TCase {
        const char* Face;
        const char* Installed;
    };
    // Lower-case "courier new" shows that case does not matter, and an empty name gets the default
    // face. The faces on the right must be installed, since QFontInfo reports the font Qt really
    // found.
    const TCase cases[] = {
        {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"}, {"Tahoma", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},   {"", "DejaVu Sans"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Face);
        EXPECT_EQ(SubstituteFaceName(c.Face), c.Installed);
        TLogFont f;
        f.FaceName = c.Face;
        f.Height = -12;
        EXPECT_EQ(QFontInfo(ToQFont(f)).family().toStdString(), c.Installed);
    }
    // A face without a substitute keeps its name unchanged.
    EXPECT_EQ(SubstituteFaceName("Некий шрифт"), "Некий шрифт");
    // Heights are points * dpi / 72, rounded and negative: 8 * 96 / 72 = 10.67 gives -11, and 10 *
    // 120 / 72 = 16.67 gives -17. Back again, 13 * 72 / 96 = 9.75 rounds to 10 points.
    EXPECT_EQ(FontHeightFromPoints(8), -11);
    EXPECT_EQ(FontHeightFromPoints(10, 120), -17);
    EXPECT_EQ(FontPointsFromHeight(-13), 10);
}

TEST_F(DeviceContextPixelsTest, TextAlignmentPlacesTheTextAroundTheReferencePoint)
{
    FDC->SelectFont({-14, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial"});
    FDC->SetBkMode(TRANSPARENT);
    FDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
    FDC->TextOut(30, 20, "Ab");
    TRect ink = Inked();
    // The reference point is the right end of the text; the limit of 31 lets ink touch column 30
    // itself.
    EXPECT_LE(ink.Right, 31);
    EXPECT_LT(ink.Left, 30);
    EXPECT_LE(ink.Bottom, 21); // no descenders: nothing below the base line
    EXPECT_LT(ink.Top, 20);

    FImage.fill(Qt::white);
    FDC->SetTextAlign(TA_LEFT | TA_TOP);
    FDC->TextOut(5, 5, "Ab");
    ink = Inked();
    EXPECT_GE(ink.Left, 5);
    EXPECT_GE(ink.Top, 5);
}

TEST_F(DeviceContextPixelsTest, EscapementTurnsTheText)
{
    // Escapement counts in tenths of a degree, counter-clockwise, so 900 is a quarter turn.
    FDC->SelectFont({-12, 0, 900, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial"});
    FDC->SetBkMode(TRANSPARENT);
    FDC->TextOut(10, 28, "WWWW");
    TRect ink = Inked();
    // Four wide letters make a long line, which turned upright must be at least twice as high as
    // it is wide.
    EXPECT_GT(ink.Height(), 2 * ink.Width());
    EXPECT_LE(ink.Bottom, 29); // runs upwards from the reference point
}

TEST(DeviceContextText, UpdateCurrentPositionAdvancesByTheExtent)
{
    TRecordingDC dc;
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveToEx(10, 10);
    TSize ext = dc.GetTextExtentPoint32("Проверка");
    EXPECT_GT(ext.cx, 0);
    EXPECT_EQ(ext.cy, dc.GetTextMetrics().tmHeight);
    // In this mode the coordinates passed are ignored: the text starts at the current position
    // (10, 10), and x then moves on by the extent while y stays.
    dc.TextOut(0, 0, "Проверка");
    EXPECT_EQ(dc.State().CurrentPos, Point(10 + ext.cx, 10));
    ASSERT_EQ(dc.Calls().size(), 1u);
    EXPECT_EQ(dc.Calls()[0].Call.Points[0], Point(10, 10));
}

// A negative height asks for the em height, which is the cell without its internal leading; a
// positive one asks for the whole cell. The same 20 thus gives a smaller font when positive.
TEST(DeviceContextText, FontHeightSignSelectsEmOrCellHeight)
{
    TRecordingDC dc;
    dc.SelectFont({-20, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial"});
    TTextMetric em = dc.GetTextMetrics();
    EXPECT_GT(em.tmHeight, 20);
    EXPECT_EQ(em.tmHeight - em.tmInternalLeading, 20);
    dc.SelectFont({20, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial"});
    TTextMetric cell = dc.GetTextMetrics();
    // The font is fitted to the cell, and rounding may leave it one pixel off.
    EXPECT_NEAR(cell.tmHeight, 20, 1);
    EXPECT_EQ(cell.tmCharSet, DEFAULT_CHARSET);
}

TEST(DeviceContextText, DrawTextMeasuresWrapsAndAligns)
{
    TRecordingDC dc;
    const int lineHeight = dc.GetTextMetrics().tmHeight;
    // The bottom starts at 0, so the value checked after the call can only come from the
    // measuring.
    TRect r = Rect(0, 0, 1000, 0);
    EXPECT_EQ(dc.DrawText("one\ntwo", r, DT_CALCRECT), 2 * lineHeight);
    EXPECT_EQ(r.Bottom, 2 * lineHeight);
    EXPECT_TRUE(dc.Calls().empty()); // measuring draws nothing

    // One unit narrower than both words need, so the line must break at the space and take two
    // line heights.
    TRect narrow = Rect(0, 0, dc.GetTextExtentPoint32("word word").cx - 1, 100);
    EXPECT_EQ(dc.DrawText("word word", narrow, DT_WORDBREAK), 2 * lineHeight);

    // The wrapped text above was really drawn, and its calls would shift the indexes used below.
    dc.Clear();
    TRect box = Rect(0, 0, 200, 40);
    dc.DrawText("&File", box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    ASSERT_GE(dc.Calls().size(), 2u); // the text and its accelerator underline
    const TDrawCall& text = dc.Calls()[0].Call;
    EXPECT_EQ(text.Text, "File");
    // The ampersand marks the accelerator and is not drawn, so the alignment has to use the width
    // of "File" without it.
    EXPECT_EQ(text.Points[0].X, 200 - dc.GetTextExtentPoint32("File").cx);
    EXPECT_EQ(text.Points[0].Y, (40 - lineHeight) / 2);
    EXPECT_EQ(dc.Calls()[1].Call.Kind, TDrawCall::dcPolyline);
}

TEST(DeviceContextText, EndEllipsisShortensAWideLine)
{
    TRecordingDC dc;
    // Half the width of the text guarantees that it cannot fit.
    TRect box = Rect(0, 0, dc.GetTextExtentPoint32("a long line of text").cx / 2, 20);
    dc.DrawText("a long line of text", box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    ASSERT_EQ(dc.Calls().size(), 1u);
    const std::string& shown = dc.Calls()[0].Call.Text;
    EXPECT_NE(shown, "a long line of text");
    // The shortened text must fit with its ellipsis included, as the recorded string is what gets
    // measured here.
    EXPECT_LE(dc.GetTextExtentPoint32(shown).cx, box.Width());
}

TEST(DeviceContextPaths, PathsKeepPointTypesAndFlatten)
{
    TRecordingDC dc;
    dc.SetViewportOrgEx(100, 0); // points come back in logical units
    dc.BeginPath();
    dc.MoveToEx(0, 0);
    dc.LineTo(10, 0);
    const TPoint bez[] = {{20, 0}, {20, 10}, {10, 10}};
    dc.PolyBezierTo(bez);
    dc.CloseFigure();
    dc.EndPath();
    EXPECT_TRUE(dc.Calls().empty()); // a path bracket draws nothing

    std::vector<TPoint> pts;
    std::vector<uint8_t> types;
    // One move, one line and the three points of the curve make 5. CloseFigure adds no point; it
    // only sets a flag on the last one.
    ASSERT_EQ(dc.GetPath(pts, types), 5);
    EXPECT_EQ(pts[0], Point(0, 0));
    EXPECT_EQ(types, (std::vector<uint8_t>{PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO,
                                           PT_BEZIERTO | PT_CLOSEFIGURE}));

    EXPECT_TRUE(dc.FlattenPath());
    dc.GetPath(pts, types);
    // Flattening replaces the curve by a run of line points, so there are more than before, and
    // the close flag has to pass to the last of them.
    EXPECT_GT(pts.size(), 5u);
    // Starts at 1, because the first point stays a move; the flag is masked out to compare the
    // kind of point alone.
    for (size_t i = 1; i < types.size(); ++i)
        EXPECT_EQ(types[i] & ~PT_CLOSEFIGURE, PT_LINETO);
    EXPECT_EQ(types.back(), PT_LINETO | PT_CLOSEFIGURE);
    EXPECT_EQ(pts.back(), Point(10, 10));

    EXPECT_TRUE(dc.StrokePath());
    ASSERT_EQ(dc.Calls().size(), 1u);
    EXPECT_EQ(dc.Calls()[0].Call.Points[0], Point(100, 0)); // device pixels
    EXPECT_FALSE(dc.StrokePath());                          // the path is used up
}

TEST(DeviceContextPaths, TextInAPathBracketBecomesOutlines)
{
    // Text drawn inside a bracket adds its glyph outlines to the path instead of making a call.
    TRecordingDC dc;
    dc.SelectFont({-20, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial"});
    dc.SetTextAlign(TA_BASELINE);
    dc.BeginPath();
    dc.TextOut(10, 30, "O");
    dc.EndPath();
    EXPECT_TRUE(dc.Calls().empty());
    std::vector<TPoint> pts;
    std::vector<uint8_t> types;
    ASSERT_GT(dc.GetPath(pts, types), 4);
    EXPECT_EQ(types[0], PT_MOVETO);
    // Counts the points that carry the close flag, one for each closed ring.
    int closed = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        SCOPED_TRACE(i);
        closed += (types[i] & PT_CLOSEFIGURE) != 0;
        EXPECT_GE(pts[i].X, 10);
        EXPECT_LE(pts[i].Y, 31); // "O" sits on the base line
        // With an em of 20 above a base line at 30, no part of the letter reaches up to row 10.
        EXPECT_GT(pts[i].Y, 10);
    }
    EXPECT_EQ(closed, 2); // the outer and the inner ring of the letter
}

// A bezier run must come in threes, each type must be known, a move cannot close a figure, and
// there must be one type for each point. A list that breaks a rule is refused as a whole, before
// anything is drawn.
TEST(DeviceContextPaths, PolyDrawRejectsMalformedTypeLists)
{
    TRecordingDC dc;
    const TPoint pts[] = {{0, 0}, {5, 5}, {10, 0}, {15, 5}};
    const uint8_t shortBezier[] = {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_LINETO};
    const uint8_t unknown[] = {PT_MOVETO, 8, PT_LINETO, PT_LINETO};
    const uint8_t closedMove[] = {PT_MOVETO | PT_CLOSEFIGURE, PT_LINETO, PT_LINETO, PT_LINETO};
    const uint8_t good[] = {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE};
    EXPECT_FALSE(dc.PolyDraw(pts, shortBezier));
    EXPECT_FALSE(dc.PolyDraw(pts, unknown));
    EXPECT_FALSE(dc.PolyDraw(pts, closedMove));
    EXPECT_FALSE(dc.PolyDraw(pts, std::span(good, 3)));
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_TRUE(dc.PolyDraw(pts, good));
    EXPECT_EQ(dc.Calls().size(), 1u);
}

TEST_F(DeviceContextPixelsTest, ClipPathLimitsLaterDrawing)
{
    FDC->BeginPath();
    FDC->Rectangle(5, 5, 15, 15);
    FDC->EndPath();
    // RGN_COPY makes the path the new clip, in place of any clip there was. The rectangle inside
    // the bracket is not painted, so the red seen below comes from the fill alone.
    EXPECT_TRUE(FDC->SelectClipPath(RGN_COPY));
    FDC->FillRect(Rect(0, 0, 40, 30), SolidBrush(kRed));
    EXPECT_EQ(At(7, 7), kRed);
    EXPECT_EQ(At(3, 3), kWhite);
    EXPECT_EQ(At(20, 20), kWhite);
}

TEST(DeviceContextRecording, RecordsDevicePointsWithTheSelectionOfTheMoment)
{
    TRecordingDC dc;
    dc.SetViewportOrgEx(10, 20);
    dc.SetWindowOrgEx(1, 2);
    dc.SelectPen({PS_SOLID, 3, RGB(1, 2, 3)});
    dc.Rectangle(0, 0, 5, 5);
    dc.SelectPen(NullPen());
    const TPoint pts[] = {{0, 0}, {4, 0}, {4, 4}};
    dc.Polygon(pts);

    ASSERT_EQ(dc.Calls().size(), 2u);
    EXPECT_EQ(dc.Calls()[0].Call.Kind, TDrawCall::dcRectangle);
    // Device = logical - window origin + viewport origin: x is 0 - 1 + 10 = 9 and y is 0 - 2 + 20
    // = 18, and the corner (5, 5) becomes (14, 23).
    EXPECT_EQ(dc.Calls()[0].Call.Rect, Rect(9, 18, 14, 23));
    // The state is stored with each call, so the null pen selected later does not change the first
    // record.
    EXPECT_EQ(dc.Calls()[0].State.Pen.Width, 3);
    EXPECT_EQ(dc.Calls()[1].Call.Points[1], Point(13, 18));
    EXPECT_EQ(dc.Calls()[1].State.Pen.Style, PS_NULL);
}

TEST(DeviceContextDevice, CapabilitiesFollowTheKindOfDevice)
{
    struct TCase {
        TDeviceKind Kind;
        int Technology, ObjectType;
    };
    const TCase cases[] = {
        {TDeviceKind::dkDisplay, DT_RASDISPLAY, OBJ_DC},
        {TDeviceKind::dkMemory, DT_RASDISPLAY, OBJ_MEMDC},
        {TDeviceKind::dkPrinter, DT_RASPRINTER, OBJ_DC},
        {TDeviceKind::dkMetafile, DT_METAFILE, OBJ_ENHMETADC},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Technology << " " << c.ObjectType);
        // The same recorder poses as each kind of device; the size and the resolution must not
        // depend on the kind.
        TRecordingDC dc({640, 480}, c.Kind);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), c.Technology);
        EXPECT_EQ(dc.GetObjectType(), c.ObjectType);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 640);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    }
}

TEST(RasterOps, TruthTablesOfTheCommonCodes)
{
    // In each byte the bits of F0, CC and AA run through all eight combinations of pattern, source
    // and destination, so one call tests the whole truth table of a code. Colours have 24 bits,
    // hence the mask after each inversion.
    const uint32_t p = 0xF0F0F0, s = 0xCCCCCC, d = 0xAAAAAA;
    EXPECT_EQ(ApplyRop3(SRCCOPY, p, s, d), s);
    EXPECT_EQ(ApplyRop3(SRCAND, p, s, d), s & d);
    EXPECT_EQ(ApplyRop3(SRCINVERT, p, s, d), s ^ d);
    EXPECT_EQ(ApplyRop3(PATCOPY, p, s, d), p);
    EXPECT_EQ(ApplyRop3(PATINVERT, p, s, d), p ^ d);
    EXPECT_EQ(ApplyRop3(DSTINVERT, p, s, d), ~d & 0xFFFFFF);
    EXPECT_EQ(ApplyRop3(BLACKNESS, p, s, d), 0u);
    EXPECT_EQ(ApplyRop3(WHITENESS, p, s, d), 0xFFFFFFu);
    EXPECT_EQ(ApplyRop2(R2_MERGEPEN, p, d), p | d);
    EXPECT_EQ(ApplyRop2(R2_NOTCOPYPEN, p, d), ~p & 0xFFFFFF);
}

} // namespace
} // namespace ovl::test

namespace ovl::test {
namespace {

// Controls paint through a device context over themselves in their paint event.
class TPaintedWidget : public QWidget {
protected:
    // Qt allows painting on a widget only during its paint event, so the context lives no longer
    // than this call.
    void paintEvent(QPaintEvent*) override
    {
        TPainterDC dc(*this, TDeviceKind::dkDisplay);
        dc.FillRect(Rect(0, 0, width(), height()), SolidBrush(RGB(255, 255, 255)));
        dc.SelectBrush(SolidBrush(RGB(255, 0, 0)));
        dc.Rectangle(2, 2, 10, 10);
        QImage sprite(4, 4, QImage::Format_RGB32);
        sprite.fill(Qt::blue);
        TPainterDC src(sprite);
        dc.BitBlt(20, 2, 4, 4, src, 0, 0, SRCCOPY);
    }
};

TEST(DeviceContextDevice, WidgetsPaintThroughADeviceContext)
{
    TPaintedWidget w;
    w.resize(30, 12);
    // grab() renders the widget into a pixmap by running its paint event, so it need not be shown
    // on a screen.
    QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.pixel(2, 2), qRgb(0, 0, 0));   // outline
    EXPECT_EQ(shot.pixel(5, 5), qRgb(255, 0, 0)); // fill
    // Right and bottom are exclusive on widgets too: the rectangle ends at column 9, and the
    // sprite, 4 wide at x = 20, ends at column 23.
    EXPECT_EQ(shot.pixel(10, 5), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(21, 3), qRgb(0, 0, 255)); // blit
    EXPECT_EQ(shot.pixel(24, 3), qRgb(255, 255, 255));
}

} // namespace
} // namespace ovl::test
