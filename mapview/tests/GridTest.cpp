#include "mapview/tests/MapViewFixture.h"
#include "platform/gdi/Bitmap.h"

#include <QImage>

namespace ovl::test {

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr COLORREF Red = 0x0000FF;
constexpr QRgb RedPixel = 0xFFFF0000;

/// A view whose grid is limited to an extent of its own.
class TLimitedGridView : public TCustomContainer {
public:
    using TCustomContainer::TCustomContainer;
    void GridExtent(TFlatRect& extent) override { extent = Extent; }
    TFlatRect Extent = EmptyFlatRect;
};

struct Grid : MapViewFixture {
    /// The grid of type drawn on a white bitmap of the content's size.
    QImage Draw(TContainerGridType type, bool beneath, const TRect& rect = EmptyRect,
                TPoint offset = {0, 0}, TCustomContainer* view = nullptr)
    {
        TCustomContainer& v = view ? *view : *View;
        v.SetGridType(type);
        v.SetGridColor(Red);
        TBitmap bitmap(v.Content().Width(), v.Content().Height(), pf32bit);
        bitmap.Canvas().Brush().SetColor(0xFFFFFF);
        bitmap.Canvas().FillRect({0, 0, bitmap.Width(), bitmap.Height()});
        v.DrawGrid(bitmap.Canvas(), rect, beneath, offset.X, offset.Y);
        return bitmap.ToImage();
    }
    static int Count(const QImage& image, QRgb color)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == color;
        return n;
    }
    /// The device point of grid node (i, j).
    TPoint Node(double i, double j)
    {
        return View->CurrentTransformator(nullptr)->PointFlatToDevice(
            {i * View->GridSizeX(), j * View->GridSizeY()});
    }
};

TEST_F(Grid, DotsCrossesAndTheirArms)
{
    // One flat unit is one pixel; the origin's device point is (3, 97).
    View->ZoomToView(1, 1, {-3, 97}, asNone);
    View->SetGridSizeX(10);
    View->SetGridSizeY(10);
    QImage dots = Draw(cgtDotsBeneath, true);
    const TPoint n = Node(2, 5);
    EXPECT_EQ(n, (TPoint{23, 47}));
    EXPECT_EQ(dots.pixel(n.X, n.Y), RedPixel);
    EXPECT_EQ(dots.pixel(n.X + 1, n.Y), White);
    EXPECT_EQ(Count(dots, RedPixel), 26 * 13); // 256 x 128 pixels, one dot per 10 x 10

    // A Y step of 10 pixels: arms of 1 pixel.
    QImage crosses = Draw(cgtCrossesBeneath, true);
    for (const TPoint d : {TPoint{-1, 0}, TPoint{1, 0}, TPoint{0, -1}, TPoint{0, 1}}) {
        SCOPED_TRACE(testing::Message() << d.X << " " << d.Y);
        EXPECT_EQ(crosses.pixel(n.X + d.X, n.Y + d.Y), RedPixel);
    }
    EXPECT_EQ(crosses.pixel(n.X + 2, n.Y), White);
    EXPECT_EQ(crosses.pixel(n.X - 2, n.Y), White);
    // A step of 30 pixels: arms of 5 (the crosses 30 pixels apart).
    View->SetGridSizeX(30);
    View->SetGridSizeY(30);
    crosses = Draw(cgtCrossesBeneath, true);
    const TPoint m = Node(2, 1);
    EXPECT_EQ(crosses.pixel(m.X + 5, m.Y), RedPixel);
    EXPECT_EQ(crosses.pixel(m.X - 5, m.Y), RedPixel);
    EXPECT_EQ(crosses.pixel(m.X, m.Y + 5), RedPixel);
    EXPECT_EQ(crosses.pixel(m.X + 6, m.Y), White);
    EXPECT_EQ(crosses.pixel(m.X - 6, m.Y), White);
    // A step of 4 pixels: no grid at all.
    View->SetGridSizeX(4);
    EXPECT_EQ(Count(Draw(cgtCrossesBeneath, true), RedPixel), 0);
}

TEST_F(Grid, LinesDashesAndTheirPass)
{
    View->ZoomToView(1, 1, {-3, 97}, asNone);
    View->SetGridSizeX(20);
    View->SetGridSizeY(20);
    // Above types draw nothing in the beneath pass.
    EXPECT_EQ(Count(Draw(cgtLinesAbove, true), RedPixel), 0);
    const QImage lines = Draw(cgtLinesAbove, false);
    const TPoint n = Node(1, 1);
    for (int y = 0; y < lines.height(); y += 17)
        EXPECT_EQ(lines.pixel(n.X, y), RedPixel) << y;
    EXPECT_EQ(lines.pixel(n.X + 1, 5), White);

    // Dashes keep their place on the map while the view pans by a pixel.
    const QImage before = Draw(cgtDashesBeneath, true);
    View->ZoomToView(1, 1, {-3, 98}, asNone); // the map one pixel lower
    const QImage after = Draw(cgtDashesBeneath, true);
    int on = 0;
    for (int y = 0; y + 1 < before.height(); ++y) {
        EXPECT_EQ(before.pixel(n.X, y), after.pixel(n.X, y + 1)) << y;
        on += before.pixel(n.X, y) == RedPixel;
    }
    // Two on, two off.
    EXPECT_NEAR(on, before.height() / 2, 2);
}

TEST_F(Grid, SquaresAlternateByTheOriginsParity)
{
    View->ZoomToView(1, 1, {-3, 97}, asNone);
    View->SetGridSizeX(10);
    View->SetGridSizeY(10);
    const QImage squares = Draw(cgtSquaresAbove, false);
    // Parity of the view origin's device point (0, 0): 0, so the cells with
    // i + j odd are filled: cell (0, 1) from node (0, 1) to node (1, 2).
    const TPoint a = Node(0, 1);
    const TPoint b = Node(1, 2);
    EXPECT_EQ(squares.pixel(a.X + 5, a.Y - 5), RedPixel);
    EXPECT_EQ(squares.pixel(b.X, b.Y - 1), RedPixel);   // one pixel further on both sides
    EXPECT_EQ(squares.pixel(a.X + 15, a.Y - 5), White); // cell (1, 1)
    EXPECT_EQ(squares.pixel(a.X + 5, a.Y + 5), White);  // cell (0, 0)
}

TEST_F(Grid, LimitsAndRefreshes)
{
    auto view = std::make_unique<TLimitedGridView>(Unit);
    view->SetBorderStyle(bsNone);
    view->SetScrollBars(ssNone);
    view->resize(200, 100);
    view->show();
    QApplication::processEvents();
    view->ZoomToView(1, 1, {0, 100}, asNone);
    view->SetGridSizeX(10);
    view->SetGridSizeY(10);
    view->Extent = {0, 50, 50, 0}; // device (0, 50) to (50, 100)
    EXPECT_EQ(Count(Draw(cgtLinesBeneath, true, {100, 0, 150, 40}, {0, 0}, view.get()), RedPixel),
              0);
    const QImage inside = Draw(cgtLinesBeneath, true, {0, 0, 200, 100}, {0, 0}, view.get());
    EXPECT_EQ(inside.pixel(10, 70), RedPixel);
    EXPECT_EQ(inside.pixel(10, 40), White);
    EXPECT_EQ(inside.pixel(60, 70), White);
    view.reset();

    // A colour change while the grid is hidden starts no redraw.
    RunRefresher();
    const int contents = View->ContentCount();
    View->SetGridColor(0x00FF00);
    View->SetGridSizeX(3);
    RunRefresher();
    EXPECT_EQ(View->ContentCount(), contents);
    // Shown above the map, the grid lands in the content.
    View->ZoomToView(1, 1, {0, 100}, asNone);
    View->SetGridSizeX(20);
    View->SetGridSizeY(20);
    View->SetGridType(cgtLinesAbove);
    View->SetShowGrid(true);
    RunRefresher();
    EXPECT_GT(View->ContentCount(), contents);
    const QImage content = View->Content().ToImage();
    EXPECT_EQ(content.pixel(20, 50) & 0xFFFFFF, 0x00FF00u);
}

} // namespace
} // namespace ovl::test
