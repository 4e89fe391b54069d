// The point sign style on a device: the sign form and the wire form, the
// selected and locked looks, the renderer's selection colour handed back,
// the turn kept through a failing draw, the bounds and the preview sizes.

#include "exfonts/render/ExRendererState.h"
#include "exfonts/tests/RenderFixtures.h"
#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace ovl::test::topo_symbol_style_draw_test {
namespace {

class TopoSymbolStyleDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartTopoSigns();
        Canvas.SetHandle(&Sheet.DC);
        Style.SetStyle(FirstTopoSign, clRed, 0, 100); // colour 0: a circle of radius 20
    }

    TPixelSheet Sheet{120, 120};
    TCanvas Canvas;
    // One model unit is one pixel; device scale 0.1 × 10 × factor.
    TPaintTransformator View{TRect{0, 0, 120, 120}, TFlatPoint{0, 120}, 10, 1, 1, nullptr};
    TTopoSymbolStyleAux Style{nullptr, nullptr};
};

TEST_F(TopoSymbolStyleDrawTest, SignFormDrawsTheSignInItsColours)
{
    Style.DrawPoint(Canvas, TPoint{60, 60}, View, 500, 0, false);
    const TRect Ink = Sheet.InkBox();
    EXPECT_NEAR(Ink.Right - Ink.Left, 40, 2);
    EXPECT_NEAR((Ink.Left + Ink.Right) / 2.0, 60, 1);
    EXPECT_GT(Sheet.CountColour(RGB(255, 0, 0)), 1000);

    // Half the size at scale 50.
    TPixelSheet Half(120, 120);
    TCanvas HalfCanvas(&Half.DC);
    Style.SetScale(50);
    Style.DrawPoint(HalfCanvas, TPoint{60, 60}, View, 500, 0, false);
    EXPECT_NEAR(Half.InkBox().Right - Half.InkBox().Left, 20, 2);
}

TEST_F(TopoSymbolStyleDrawTest, KindNoneDrawsNothingInEitherForm)
{
    Style.SetKind(tskNone);
    for (TDrawContentOptions Options : {TDrawContentOptions{0}, dcoDrawWireLine,
                                        TDrawContentOptions(dcoDrawWireLine | dcoPaintSelected)})
        Style.DrawPoint(Canvas, TPoint{60, 60}, View, 500, Options, false);
    EXPECT_EQ(Sheet.CountInk(), 0);
    // A style without a kind always draws.
    TTopoSymbolStyle Plain(nullptr, nullptr);
    Plain.DrawPoint(Canvas, TPoint{60, 60}, View, 500, 0, false);
    EXPECT_GT(Sheet.CountInk(), 0);
}

TEST_F(TopoSymbolStyleDrawTest, WireFormIsASquareOfTheSizeFactor)
{
    TPaintTransformator Thick{TRect{0, 0, 120, 120}, TFlatPoint{0, 120}, 10, 1, 3.4, nullptr};
    Style.DrawPoint(Canvas, TPoint{60, 60}, Thick, 500, dcoDrawWireLine, false);
    // n = 3, h = 1: the square from 59 to 62, which a clear pen leaves one
    // pixel short on the right and bottom, as rectangles without outline are.
    EXPECT_EQ(Sheet.InkBox(), (TRect{59, 59, 60, 60}));
    EXPECT_EQ(Sheet.CountColour(RGB(255, 0, 0)), 4);

    TPixelSheet Selected(120, 120);
    TCanvas SelectedCanvas(&Selected.DC);
    Style.DrawPoint(SelectedCanvas, TPoint{60, 60}, Thick, 500, dcoDrawWireLine | dcoPaintSelected,
                    true);
    EXPECT_EQ(Selected.InkBox(), (TRect{57, 57, 62, 62}));
    EXPECT_EQ(Selected.CountColour(RGB(0xFF, 0xBD, 0x98)), 36 - 4) << "the locked colour around";
}

// Drawing a selected sign once left the renderer's selection colour set for
// every drawing after it.
TEST_F(TopoSymbolStyleDrawTest, SelectionColourIsSetForTheSignOnly)
{
    SetExSelectionColor(clGreen);
    Style.DrawPoint(Canvas, TPoint{60, 60}, View, 500, dcoPaintSelected, true);
    EXPECT_EQ(GetExSelectionColor(), clGreen);
    EXPECT_GT(Sheet.CountColour(RGB(0xFF, 0xBD, 0x98)), 0) << "selected and locked";

    TPixelSheet Flash(120, 120);
    TCanvas FlashCanvas(&Flash.DC);
    Style.DrawPoint(FlashCanvas, TPoint{60, 60}, View, 500, dcoPaintSelected, false);
    EXPECT_GT(Flash.CountColour(ColorToRGB(GetFlashColor())), 0) << "selected: the flash colour";
    EXPECT_EQ(GetExSelectionColor(), clGreen);
    SetExSelectionColor(clGray);
}

// A view whose scale cannot be had: the draw fails after the turn was taken
// into device coordinates.
class TFailingView : public TPaintTransformator {
public:
    using TPaintTransformator::TPaintTransformator;
    double ViewScale() override { throw std::runtime_error("no scale"); }
};

TEST_F(TopoSymbolStyleDrawTest, ModelPointDrawKeepsTheTurnAlsoWhenDrawingFails)
{
    Style.SetRotation(0.3);
    const TModelPoint At{6, 114};
    ASSERT_EQ(View.PointModelToDevice(At), (TPoint{60, 60}));
    Style.DrawModelPoint(Canvas, At, View, 500, 0, false);
    EXPECT_EQ(Style.Rotation(), 0.3);
    EXPECT_GT(Sheet.CountInk(), 0);
    TFailingView Failing{TRect{0, 0, 120, 120}, TFlatPoint{0, 120}, 10, 1, 1, nullptr};
    EXPECT_THROW(Style.DrawModelPoint(Canvas, At, Failing, 500, 0, false), std::runtime_error);
    EXPECT_EQ(Style.Rotation(), 0.3);
}

TEST_F(TopoSymbolStyleDrawTest, BoundsAroundThePosition)
{
    const TModelPoint At{100, 200};
    Style.SetSign(NoTopoSign);
    const TModelRect None = Style.GetBounds(At);
    EXPECT_EQ(None.Xmin, 100);
    EXPECT_EQ(None.Xmax, 100);
    EXPECT_EQ(None.Ymin, 200);
    EXPECT_EQ(None.Ymax, 200);

    Style.SetSign(FirstTopoSign);
    Style.SetScale(200);
    const TModelRect Box = Style.GetBounds(At);
    // The circle's radius 20 at device scale 1 is 20 pixels; a tenth of it
    // times the factor 2 is 4 model units each way (give or take the pen).
    EXPECT_NEAR(Box.Xmin, 96, 0.5);
    EXPECT_NEAR(Box.Xmax, 104, 0.5);
    EXPECT_NEAR(Box.Ymin, 196, 0.5);
    EXPECT_NEAR(Box.Ymax, 204, 0.5);
}

// The ink width of the preview of Style in a row of 100 × 60 pixels.
int PreviewWidth(TTopoSymbolStyle& Style, bool Enabled, COLORREF* Centre = nullptr)
{
    TPixelSheet Row(100, 60);
    TCanvas RowCanvas(&Row.DC);
    Style.PaintPreview(RowCanvas, TRect{0, 0, 100, 60}, Enabled);
    if (Centre)
        *Centre = Row.Pixel(50, 30);
    const TRect Ink = Row.InkBox();
    return Ink.Left < 0 ? 0 : Ink.Right - Ink.Left + 1;
}

TEST_F(TopoSymbolStyleDrawTest, PreviewSizesScaleTheSample)
{
    TPreviewScale& Current = TopoPreviewScale(tpkSymbols);
    const TPreviewScale Kept = Current;
    Current = 2;
    COLORREF Normal = 0;
    const int NormalWidth = PreviewWidth(Style, true, &Normal);
    Current = 0;
    const int LargestWidth = PreviewWidth(Style, true);
    Current = Kept;
    // The sample is drawn at 1/20 of the doubled row's shorter side per
    // design unit: radius 20 is 12 pixels there and 6 in the row.
    EXPECT_NEAR(NormalWidth, 12, 2);
    EXPECT_NEAR(LargestWidth, 4 * NormalWidth, 4);
    EXPECT_EQ(Normal, RGB(255, 0, 0));

    // Disabled: the same sample at half strength over the row.
    COLORREF Faded = 0;
    EXPECT_NEAR(PreviewWidth(Style, false, &Faded), NormalWidth, 1);
    EXPECT_NEAR(GetGValue(Faded), 127, 2);
    EXPECT_EQ(GetRValue(Faded), 255);
}

} // namespace
} // namespace ovl::test::topo_symbol_style_draw_test
