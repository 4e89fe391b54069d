/*
 * Checks how a canvas hands its pen, brush and font to the device context below it. The context
 * here records calls instead of painting, so the tests read the outcome back from its call list
 * and its selected objects.
 */
#include "platform/gdi/Canvas.h"

#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

TEST(Canvas, PolyPolylineAndPolyPolygonDrawEveryPartInOneCallWithTheCanvasObjects)
{
    TRecordingDC DC;
    TCanvas Canvas(&DC);
    Canvas.Pen().SetColor(RGB(1, 2, 3));
    Canvas.Pen().SetWidth(3);
    Canvas.Brush().SetColor(RGB(4, 5, 6));
    // Six points serve both calls: split 2 + 4 into open lines, then 3 + 3 into two triangles.
    const std::vector<TPoint> P{{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 20}, {30, 30}};
    Canvas.PolyPolyline(P, std::vector<int>{2, 4});
    Canvas.PolyPolygon(P, std::vector<int>{3, 3});
    ASSERT_EQ(DC.Calls().size(), 2u);
    EXPECT_EQ(DC.Calls()[0].Call.Kind, TDrawCall::dcPolyline);
    EXPECT_EQ(DC.Calls()[0].Call.Counts, (std::vector<int>{2, 4}));
    EXPECT_EQ(DC.Calls()[1].Call.Kind, TDrawCall::dcPolygon);
    EXPECT_EQ(DC.Calls()[1].Call.Counts, (std::vector<int>{3, 3}));
    for (const TRecordedCall& R : DC.Calls()) {
        EXPECT_EQ(R.State.Pen, (TLogPen{PS_SOLID, 3, RGB(1, 2, 3)}));
        EXPECT_EQ(R.State.Brush, SolidBrush(RGB(4, 5, 6)));
    }

    // Counts that need more points than there are draw nothing.
    Canvas.PolyPolyline(P, std::vector<int>{4, 4});
    // One part of 7 already exceeds the 6 points, as 4 + 4 = 8 did above; the count stays at the
    // earlier 2 calls.
    Canvas.PolyPolygon(P, std::vector<int>{7});
    EXPECT_EQ(DC.Calls().size(), 2u);
}

TEST(Canvas, SelectedHandleCarriesTheCanvasPenBrushAndFont)
{
    TRecordingDC DC;
    TCanvas Canvas(&DC);
    Canvas.Pen().SetStyle(psDot);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Font().SetName("Arial");
    // The canvas objects must be selected into the context by the time this returns, as the handle
    // is then used without the canvas.
    TDeviceContext& Selected = Canvas.SelectedHandle();
    EXPECT_EQ(&Selected, &DC);
    EXPECT_EQ(DC.Pen().Style, PS_DOT);
    EXPECT_EQ(DC.Brush().Style, BS_NULL);
    EXPECT_EQ(DC.Font().FaceName, "Arial");
}

} // namespace
} // namespace ovl::test
