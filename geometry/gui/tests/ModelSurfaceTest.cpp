/*
 * Checks the drawing surface by what reaches the device. Most checks use a recording device
 * context, which keeps each call together with the pen, brush, font and modes in force at that
 * moment; others paint into an image and compare pixels. The parameterised fixture runs one body
 * in GDI and in GDI+ mode, to hold both to the same results. The separate tests cover attachment
 * errors, mode changes, arcs, smoothing and painting on a window.
 */
#include "geometry/gui/ModelSurface.h"

#include "base/values/Colors.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {
namespace {

// Draws through a recording device context in one mode.
class ModelSurfaceModesTest : public testing::TestWithParam<bool> {
protected:
    // Each test starts with a freshly attached surface, so the selections it makes cannot carry
    // over into the next.
    void SetUp() override { Surface.AttachDC(&DC, GdiPlus()); }
    bool GdiPlus() const { return GetParam(); }
    const std::vector<TRecordedCall>& Calls() const { return DC.Calls(); }

    // Declared before the surface that borrows it, so it is destroyed after the surface.
    TRecordingDC DC;
    TModelSurface Surface;
};

TEST_P(ModelSurfaceModesTest, RoundsToDevicePixelsWithPenBrushAndFont)
{
    Surface.PenSelect(clRed, psSolid, 3.4, LineCapRound);
    Surface.BrushSelect(clBlue, bsSolid);
    // Halves go to even: 10.5 becomes 10 and 11.5 becomes 12, where rounding halves up would give
    // 11 and 12. The pen width 3.4 becomes 3.
    Surface.DrawPolyline(std::vector<TModelPoint>{{10.5, 11.5}, {20.2, 29.8}});
    ASSERT_EQ(Calls().size(), 1u);
    // This refers into the recorded list, so it is read before the next drawing call can grow that
    // list.
    const TRecordedCall& line = Calls()[0];
    EXPECT_EQ(line.Call.Kind, TDrawCall::dcPolyline);
    EXPECT_EQ(line.Call.Points, (std::vector<TPoint>{{10, 12}, {20, 30}}));
    EXPECT_EQ(line.State.Pen.Color, RGB(255, 0, 0));
    EXPECT_EQ(line.State.Pen.Width, 3);

    Surface.FontSelect("Arial", 12, fsBold);
    Surface.DrawText({5.5, 6.5}, "Текст");
    const TRecordedCall& text = Calls().back();
    EXPECT_EQ(text.Call.Kind, TDrawCall::dcText);
    // Both 5.5 and 6.5 round to the even 6.
    EXPECT_EQ(text.Call.Points[0], (TPoint{6, 6}));
    EXPECT_EQ(text.Call.Text, "Текст");
    EXPECT_EQ(text.State.Font.FaceName, "Arial");
    EXPECT_EQ(text.State.Font.Weight, FW_BOLD);
    EXPECT_EQ(text.State.Font.Height, -16); // 12 points at 96 dpi
    // Text takes the brush's blue, not the pen's red.
    EXPECT_EQ(text.State.TextColor, RGB(0, 0, 255));

    double w = 0, h = 0;
    Surface.TextExtent("Текст", w, h);
    // The exact extent depends on the installed fonts, so only its sign is checked.
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

TEST_P(ModelSurfaceModesTest, FilledFiguresUseTheBrush)
{
    Surface.PenSelect(clBlack, psSolid, 1, LineCapFlat);
    Surface.BrushSelect(clRed, bsSolid);
    Surface.FillPolygon(std::vector<TModelPoint>{{0, 0}, {10, 0}, {10, 10}});
    ASSERT_FALSE(Calls().empty());
    // A filled figure may be recorded as one call or as a fill followed by an outline. The checks
    // therefore read the first call for the brush and the last for the outline's points, and do
    // not fix the number of calls.
    EXPECT_EQ(Calls().front().Call.Kind, TDrawCall::dcPolygon);
    EXPECT_EQ(Calls().front().State.Brush, SolidBrush(RGB(255, 0, 0)));
    EXPECT_EQ(Calls().back().Call.Points.back(), (TPoint{10, 10}));

    DC.Clear();
    Surface.DrawPolygon(std::vector<TModelPoint>{{0, 0}, {10, 0}, {10, 10}});
    ASSERT_EQ(Calls().size(), 1u);
    // The red brush is still selected, yet an outline must reach the device with a null brush.
    EXPECT_EQ(Calls()[0].State.Brush.Style, BS_NULL);

    DC.Clear();
    Surface.FillPolypolygon({{{0, 0}, {10, 0}, {10, 10}}, {}, {{2, 2}, {3, 2}, {3, 3}}});
    ASSERT_FALSE(Calls().empty());
    // The empty middle ring is dropped, leaving two counts of 3 and no zero between them.
    EXPECT_EQ(Calls().front().Call.Counts, (std::vector<int>{3, 3}));
    EXPECT_EQ(Calls().front().State.PolyFillMode, ALTERNATE);

    // Hatched rings leave their gaps alone in both modes.
    DC.Clear();
    Surface.BrushSelect(clRed, bsHorizontal);
    Surface.FillPolypolygon({{{0, 0}, {10, 0}, {10, 10}}});
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().front().State.Brush, HatchBrush(HS_HORIZONTAL, RGB(255, 0, 0)));
    EXPECT_EQ(Calls().front().State.BkMode, TRANSPARENT);

    DC.Clear();
    Surface.BrushSelect(clRed, bsSolid);
    Surface.FillRectangle(DoubleRect(1, 2, 3, 4));
    ASSERT_FALSE(Calls().empty());
    // Pins the corner order for both modes: from the lower left on the screen (Y grows downwards)
    // to the right, up, and back to the left.
    EXPECT_EQ(Calls().front().Call.Points, (std::vector<TPoint>{{1, 4}, {3, 4}, {3, 2}, {1, 2}}));
}

// Each of the first four calls has too few points for a figure, and none may reach the device, not
// even as an empty call.
TEST_P(ModelSurfaceModesTest, DegenerateInputsDrawNothing)
{
    Surface.DrawBeziers(std::vector<TModelPoint>{{0, 0}, {1, 1}, {2, 2}});
    Surface.DrawPolyline({});
    Surface.DrawPolygon({});
    Surface.FillPolypolygon({{}, {}});
    EXPECT_TRUE(Calls().empty());
    // Four points are the smallest valid curve, which shows that the three-point call was dropped
    // for its count.
    Surface.DrawBeziers(std::vector<TModelPoint>{{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].Call.Kind, TDrawCall::dcBezier);
}

TEST_P(ModelSurfaceModesTest, EllipseBoxIsNormalised)
{
    // Device positions: Ymax is the lower edge.
    Surface.DrawEllipse(DoubleRect(10, 20, 30, 60));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].Call.Kind, TDrawCall::dcEllipse);
    const TRect r = Calls()[0].Call.Rect;
    // Compared through min and max, so the edges may be recorded in either order.
    EXPECT_EQ(std::min(r.Left, r.Right), 10);
    EXPECT_EQ(std::max(r.Left, r.Right), 30);
    EXPECT_EQ(std::min(r.Top, r.Bottom), 20);
    EXPECT_EQ(std::max(r.Top, r.Bottom), 60);
}

// The parameter becomes the gdiPlusMode flag of AttachDC; the two prefixes show in a failure's
// name which mode it came from.
INSTANTIATE_TEST_SUITE_P(Gdi, ModelSurfaceModesTest, testing::Values(false));
INSTANTIATE_TEST_SUITE_P(GdiPlus, ModelSurfaceModesTest, testing::Values(true));

TEST(ModelSurface, ErrorsBeforeAttachAndOutsideTheMode)
{
    TModelSurface s;
    // The operations are wrapped as functions so that one loop can expect the same error from
    // each. The surface must stay detached until the loop ends.
    const std::function<void()> ops[] = {
        [&] { s.DrawLine(0, 0, 1, 1); },
        [&] { s.PenSelect(clBlack, psSolid, 1, LineCapFlat); },
        [&] { s.BrushSelect(clBlack, bsSolid); },
        [&] { s.FontSelect("Arial", 10, 0); },
        [&] { s.FillEllipse(DoubleRect(0, 0, 1, 1)); },
        [&] {
            s.DrawText({0, 0}, "x");
        },
    };
    for (int caseIndex = 0; const auto& op : ops) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        try {
            op();
            // Reached only if the operation did not throw.
            ADD_FAILURE() << "no error";
        } catch (const ESurfaceException& e) {
            EXPECT_STREQ(e.what(), SSurfaceNotAttached);
        }
    }
    try {
        s.AttachDC(nullptr, false);
        ADD_FAILURE();
    } catch (const ESurfaceException& e) {
        EXPECT_STREQ(e.what(), SSurfaceNoDC);
    }
    // The failed attach must leave the surface detached, not half attached.
    EXPECT_EQ(s.Mode(), smNone);
    EXPECT_THROW(s.AttachWindow(nullptr, true), ESurfaceException);

    TRecordingDC dc;
    s.AttachDC(&dc, true);
    try {
        s.Canvas();
        ADD_FAILURE();
    } catch (const ESurfaceException& e) {
        EXPECT_STREQ(e.what(), SSurfaceNotGdi);
    }
    EXPECT_THROW(s.DC(), ESurfaceException);
    // Attaching again needs no Detach first, and it replaces the GDI+ mode with GDI.
    s.AttachDC(&dc, false);
    try {
        s.Graphics();
        ADD_FAILURE();
    } catch (const ESurfaceException& e) {
        EXPECT_STREQ(e.what(), SSurfaceNotGdiPlus);
    }
    EXPECT_EQ(s.DC(), &dc);
    s.Detach();
    // RawDC is used here because it answers in any mode, while DC raises an error outside GDI
    // mode.
    EXPECT_EQ(s.RawDC(), nullptr);
}

// In GDI+ mode a clear pen or brush is held as no object at all, so the part that needs it is
// skipped while the other part is still drawn.
TEST(ModelSurface, GdiPlusClearPenAndBrush)
{
    TRecordingDC dc;
    TModelSurface s;
    s.AttachDC(&dc, true);
    s.PenSelect(clBlack, psClear, 1, LineCapFlat);
    s.BrushSelect(clRed, bsSolid);
    s.DrawLine(0, 0, 5, 5);
    s.DrawPolyline(std::vector<TModelPoint>{{0, 0}, {5, 5}});
    s.DrawPolygon(std::vector<TModelPoint>{{0, 0}, {5, 0}, {5, 5}});
    s.DrawEllipse(DoubleRect(0, 0, 5, 5));
    s.DrawArc(DoubleRect(0, 0, 5, 5), {5, 2}, {2, 0});
    // All five outline operations are dropped, although a solid brush is selected.
    EXPECT_TRUE(dc.Calls().empty());
    s.FillPolygon(std::vector<TModelPoint>{{0, 0}, {5, 0}, {5, 5}});
    ASSERT_EQ(dc.Calls().size(), 1u);
    // The one recorded call is the fill itself, with no outline call after it.
    EXPECT_EQ(dc.Calls()[0].State.Pen.Style, PS_NULL);

    dc.Clear();
    s.PenSelect(clBlack, psSolid, 1, LineCapFlat);
    s.BrushSelect(clRed, bsClear);
    s.FillPolygon(std::vector<TModelPoint>{{0, 0}, {5, 0}, {5, 5}});
    s.DrawText({1, 1}, "невидимый");
    // The text is skipped too, as it is drawn in the colour of the brush, which is now clear.
    ASSERT_EQ(dc.Calls().size(), 1u); // the outline only
    EXPECT_EQ(dc.Calls()[0].State.Brush.Style, BS_NULL);

    // Hatches leave their gaps unpainted, as in GDI mode.
    dc.Clear();
    s.BrushSelect(clRed, bsCross);
    s.FillPolygon(std::vector<TModelPoint>{{0, 0}, {5, 0}, {5, 5}});
    ASSERT_FALSE(dc.Calls().empty());
    EXPECT_EQ(dc.Calls()[0].State.Brush, HatchBrush(HS_CROSS, RGB(255, 0, 0)));
    EXPECT_EQ(dc.Calls()[0].State.BkMode, TRANSPARENT);
}

TEST(ModelSurface, GdiPolygonKeepsTheBrushStyle)
{
    TRecordingDC dc;
    TModelSurface s;
    s.AttachDC(&dc, false);
    s.BrushSelect(clRed, bsDiagCross);
    s.DrawPolygon(std::vector<TModelPoint>{{0, 0}, {5, 0}, {5, 5}});
    s.DrawEllipse(DoubleRect(0, 0, 5, 5));
    // Outlines use a null brush on the device, but the canvas must still report the selected
    // hatch, or later fills would lose it.
    EXPECT_EQ(s.Canvas().Brush().Style(), bsDiagCross);
    for (const auto& call : dc.Calls())
        EXPECT_EQ(call.State.Brush.Style, BS_NULL);

    // System colours are resolved, not cut to their low bytes.
    s.PenSelect(clBtnFace, psSolid, 2.5, LineCapFlat);
    EXPECT_EQ(s.Canvas().Pen().Color(), COLORREF(ColorToRGB(clBtnFace)));
    EXPECT_EQ(s.Canvas().Pen().Width(), 2); // half to even
}

TEST(ModelSurface, ModeChangeKeepsTheAttachmentAndResetsObjects)
{
    TRecordingDC dc;
    TModelSurface s;
    s.AttachDC(&dc, false);
    // A red pen of width 4, so that the black pen of width 1 found after the switch proves the
    // reset.
    s.PenSelect(clRed, psSolid, 4, LineCapFlat);
    s.SetMode(smGdiPlus);
    EXPECT_EQ(s.RawDC(), &dc);
    EXPECT_EQ(s.Mode(), smGdiPlus);
    // This call has to come before the pen and brush checks: the first use of Graphics creates the
    // default objects.
    EXPECT_EQ(s.Graphics().SmoothingMode(), SmoothingModeHighQuality);
    ASSERT_TRUE(s.GraphicsPen().has_value());
    EXPECT_EQ(s.GraphicsPen()->Argb, 0xFF000000u);
    EXPECT_EQ(s.GraphicsPen()->Width, 1.0f);
    EXPECT_EQ(s.GraphicsPen()->StartCap, LineCapRound);
    ASSERT_TRUE(s.GraphicsBrush().has_value());
    EXPECT_FALSE(s.GraphicsBrush()->Hatched);
    EXPECT_EQ(s.GraphicsBrush()->ForeArgb, 0xFF000000u);
    EXPECT_EQ(s.GraphicsFont(), (TGraphicsFont{"Arial", 10, 0}));

    s.PenSelect(clRed, psDash, 2.5, LineCapSquare);
    EXPECT_EQ(s.GraphicsPen()->Dash, DashStyleDash);
    EXPECT_EQ(s.GraphicsPen()->Width, 2.5f);
    EXPECT_EQ(s.GraphicsPen()->EndCap, LineCapSquare);
    // The colour gains full alpha, and red sits in the high colour byte, unlike in RGB(255, 0, 0),
    // where it is the lowest.
    EXPECT_EQ(s.GraphicsPen()->Argb, 0xFFFF0000u);
    s.SetMode(smGdi);
    EXPECT_EQ(s.DC(), &dc);
    // Leaving GDI+ mode drops its pen again.
    EXPECT_FALSE(s.GraphicsPen().has_value());
}

TEST(ModelSurface, GdiPlusArcRunsLikeGdi)
{
    TRecordingDC dc;
    TModelSurface s;
    // GDI: counter-clockwise on the screen from the ray east to the ray north.
    s.AttachDC(&dc, false);
    // The centre is (50, 50), so (200, 50) lies due east and (50, -100) due north. Only the
    // directions count; the points need not lie on the ellipse.
    s.DrawArc(DoubleRect(0, 0, 100, 100), {200, 50}, {50, -100});
    ASSERT_EQ(dc.Calls().size(), 1u);
    EXPECT_EQ(dc.Calls()[0].State.ArcDirection, AD_COUNTERCLOCKWISE);

    // GDI+: the same quarter, swept clockwise from north to east.
    dc.Clear();
    s.AttachDC(&dc, true);
    s.DrawArc(DoubleRect(0, 0, 100, 100), {200, 50}, {50, -100});
    ASSERT_EQ(dc.Calls().size(), 1u);
    const TRecordedCall& arc = dc.Calls()[0];
    EXPECT_EQ(arc.State.ArcDirection, AD_CLOCKWISE);
    // The recorded points are the ends of the two rays. Since the graphics object sweeps
    // clockwise, the surface has to swap the ends: the arc now starts in the north, with X near 50
    // and Y above the box, and stops in the east. The tolerance of 1 allows for rounding.
    const TPoint from = arc.Call.Points[0];
    const TPoint to = arc.Call.Points[1];
    EXPECT_NEAR(from.X, 50, 1);
    EXPECT_LT(from.Y, 0);
    EXPECT_GT(to.X, 100);
    EXPECT_NEAR(to.Y, 50, 1);
}

// Compares the drawn pixels, because the two modes reach the same arc with opposite directions and
// different radial points, which recorded calls could not show to be equal.
TEST(ModelSurface, BothModesDrawTheSameArcPixels)
{
    struct {
        TDoublePoint Start, End;
    } const cases[] = {{{200, 50}, {50, -100}}, // east to north: a quarter
                       {{50, -100}, {200, 50}}, // north to east: three quarters
                       {{0, 0}, {100, 100}},    // diagonal half
                       {{90, 10}, {90, 10}}};   // equal rays: the whole ellipse
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        QImage images[2];
        for (int mode = 0; mode < 2; ++mode) {
            images[mode] = QImage(120, 120, QImage::Format_RGB32);
            images[mode].fill(Qt::white);
            // The device context and the surface live for one pass, so painting has ended before
            // the pixels are read below.
            TPainterDC dc(images[mode]);
            TModelSurface s;
            s.AttachDC(&dc, mode == 1);
            // Set after attaching, since attaching drops the graphics object and the setting with
            // it.
            if (mode == 1) // the same pixels need the same (aliased) edges
                s.Graphics().SetSmoothingMode(SmoothingModeDefault);
            s.PenSelect(clBlack, psSolid, 1, LineCapFlat);
            s.DrawArc(DoubleRect(10, 10, 110, 110), c.Start, c.End);
        }
        int inked = 0, differing = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 120; ++x) {
                const bool a = images[0].pixel(x, y) != qRgb(255, 255, 255);
                const bool b = images[1].pixel(x, y) != qRgb(255, 255, 255);
                // Ink is counted in the GDI image alone; a pixel differs when just one of the
                // images has it.
                inked += a;
                differing += a != b;
            }
        }
        // Guards against two blank images, which would otherwise count as equal.
        EXPECT_GT(inked, 50) << c.Start.X;
        // A few pixels may differ at the arc's ends, where GDI+ mode goes through angles and
        // rounded radial points.
        EXPECT_LE(differing, 4) << c.Start.X << " of " << inked;
    }
}

// GDI draws hard edges; GDI+ with high-quality smoothing blends them.
TEST(ModelSurface, OnlyGdiPlusModeSmoothsEdges)
{
    for (int mode = 0; mode < 2; ++mode) {
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painting before the image is examined.
            TPainterDC dc(image);
            TModelSurface s;
            s.AttachDC(&dc, mode == 1);
            s.PenSelect(clBlack, psSolid, 1, LineCapFlat);
            // The line slopes by 25 pixels over 50; a horizontal or vertical one might leave no
            // grey pixels even with smoothing.
            s.DrawPolyline(std::vector<TModelPoint>{{5, 5}, {55, 30}});
            EXPECT_FALSE(dc.GetAntialias()); // the smoothing stays with the drawing call
        }
        int blended = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const QRgb p = image.pixel(x, y);
                // Counts pixels that are neither paper white nor pen black, so mixed by smoothing.
                blended += p != qRgb(255, 255, 255) && p != qRgb(0, 0, 0);
            }
        if (mode == 0)
            EXPECT_EQ(blended, 0);
        else
            EXPECT_GT(blended, 10);
    }
}

TEST(ModelSurface, DrawsOnAWindowWhileItPaints)
{
    class TSurfaceWidget : public QWidget {
    public:
        // Borrowed; it must be set before the widget is rendered, as paintEvent uses it unchecked.
        TModelSurface* Surface = nullptr;
        bool GdiPlus = false;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            // The attachment is made and dropped within the paint event, because Qt lets a widget
            // be painted only there, and a painter must end before the event returns.
            Surface->AttachWindow(this, GdiPlus);
            Surface->BrushSelect(clRed, bsSolid);
            Surface->PenSelect(clRed, psSolid, 1, LineCapFlat);
            Surface->FillRectangle(DoubleRect(2, 2, 12, 12));
            Surface->Detach();
        }
    };
    for (bool gdiPlus : {false, true}) {
        SCOPED_TRACE(gdiPlus);
        // Declared before the widget that points to it, so it outlives the widget.
        TModelSurface surface;
        TSurfaceWidget w;
        w.resize(20, 20);
        w.Surface = &surface;
        w.GdiPlus = gdiPlus;
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Renders synchronously into the image by way of paintEvent, so the widget need not be
        // shown.
        w.render(&image);
        // The square covers 2 to 12: (6, 6) lies inside it and (16, 16) outside.
        EXPECT_EQ(image.pixel(6, 6), qRgb(255, 0, 0)) << gdiPlus;
        EXPECT_NE(image.pixel(16, 16), qRgb(255, 0, 0)) << gdiPlus;
        // Shows that the paint event ran through to its Detach.
        EXPECT_EQ(surface.Mode(), smNone);
    }
}

} // namespace
} // namespace ovl::test
