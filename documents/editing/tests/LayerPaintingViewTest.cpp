// The pictures a view keeps of a page, seen through a real view on Qt's
// offscreen platform.

#include "documents/composition/LayeredView.h"
#include "documents/tests/LayerPaintingFixture.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/MapViewUnit.h"
#include "mapview/view/CustomContainer.h"
#include "mapview/view/Refresher.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace ovl::test {
namespace {

/// The document in a real view on Qt's offscreen platform.
class LayerPaintingViewTest : public LayerPaintingTest {
protected:
    void SetUp() override { ViewUnit.Initialize(nullptr); }
    void TearDown() override
    {
        // The view is a member and would outlive TearDown, so it is destroyed here before the unit
        // it was built on is finalised.
        View.reset();
        ViewUnit.Finalize();
    }
    void ShowView()
    {
        View = std::make_unique<TCustomContainer>(ViewUnit);
        View->SetBorderStyle(bsNone);
        View->SetScrollBars(ssNone);
        View->resize(200, 100);
        View->show();
        QApplication::processEvents();
        View->SetComposition(Composition.get());
        // Origin and scale are fixed so that the later comparison can rebuild the same mapping.
        // The refresher then completes the first drawing, and what a test counts after that
        // belongs to its own change.
        View->SetViewOrigin({0, 20});
        View->SetViewScale(4);
        RunRefresher();
    }
    void RunRefresher()
    {
        // The number of ticks is limited, so a refresh that does not end fails a check instead of
        // hanging.
        for (int i = 0; i < 1000 && ViewUnit.Refresher().Refreshing(); ++i)
            ViewUnit.Refresher().Tick();
        QApplication::processEvents();
    }

    TMapViewUnit ViewUnit;
    std::unique_ptr<TCustomContainer> View;
};

TEST_F(LayerPaintingViewTest, AnEditAsksTheViewForTheFiguresBoundsOnly)
{
    TBoxLayer& other = AddLayer(3);
    TBoxLayer& edited = AddLayer(3, 1);
    Page().SetActiveLayer(&edited);
    ShowView();
    ASSERT_TRUE(View->ContentUpdated());
    // The first drawing has already counted slices, so the counters restart here.
    other.Slices = 0;
    edited.Slices = 0;
    edited.Rects.clear();
    const TModelRect before = edited.Boxes[0];
    // The box grows by one unit at the top. The new box contains the old one, so reporting its
    // bounds covers both the old and the new picture.
    edited.Boxes[0] = {before.Xmin, before.Ymax + 1, before.Xmax, before.Ymin};
    edited.PaintAreaChanged({before.Xmin, before.Ymax + 1, before.Xmax, before.Ymin});
    TCoordinateTransformator* t = LayerTransformator(View.get(), &edited);
    const TRect bounds =
        t->SimpleRectModelToDevice({before.Xmin, before.Ymax + 1, before.Xmax, before.Ymin});
    const int margin = TLayerPaintArea::Margin;
    // The device y axis may run opposite to the model's, so the edges are sorted before the margin
    // is added on each side.
    const TRect area{
        std::min(bounds.Left, bounds.Right) - margin, std::min(bounds.Top, bounds.Bottom) - margin,
        std::max(bounds.Left, bounds.Right) + margin, std::max(bounds.Top, bounds.Bottom) + margin};
    // The request is checked before the refresher runs, while it is still pending.
    EXPECT_EQ(View->UpdateRect(), area);
    RunRefresher();
    // The other layer must not be drawn again: its part comes from the picture the view keeps.
    EXPECT_EQ(other.Slices, 0);
    EXPECT_EQ(edited.Slices, 1);
    ASSERT_EQ(edited.Rects.size(), 1U);
    EXPECT_EQ(edited.Rects[0], area);
    // What the view shows is what a fresh drawing shows.
    const QImage shown = View->Content().ToImage();
    auto fresh = WhiteBitmap(shown.width(), shown.height());
    fresh->Canvas().Brush().SetColor(COLORREF(shown.pixel(199, 0) & 0xFFFFFFu));
    fresh->Canvas().FillRect({0, 0, shown.width(), shown.height()});
    // The same origin and scale over the same size as the view make the two pictures match pixel
    // for pixel.
    TPaintFlatTransformator whole({0, 0, shown.width(), shown.height()}, View->ViewOrigin(),
                                  View->ViewScale(), 1, 1, muUnknown);
    Composition->Paint(fresh->Canvas(), whole);
    const QImage expected = fresh->ToImage();
    // Two empty pictures would also be equal, so some blue pixels must be found first.
    int blue = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            blue += (shown.pixel(x, y) & 0xFFFFFFu) == 0x0000FFu ? 1 : 0;
    ASSERT_GT(blue, 0) << "the boxes are shown";
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, expected.pixel(x, y) & 0xFFFFFFu)
                << x << ", " << y;
}

} // namespace
} // namespace ovl::test
