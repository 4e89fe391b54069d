// Edit handles as drawn: the selection frame with its handles, the adjust
// points' circles by type and selection, the near-point rule and the cross
// of new points, through a recording device and in pixels.

#include "figures/gui/AdjustPointDrawing.h"

#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace ovl::test {

namespace {

class TViewTransformator : public TCoordinateTransformator {
public:
    // Fixes the visible area at 200 by 200 pixels, which puts a point at x = 300 outside the view.
    TRect DeviceRect() override { return {0, 0, 200, 200}; }
};

/// One circle: a fill and an outline of the same box.
struct TCircle {
    TRect Box;
    // Taken from the brush of the first ellipse of a pair; Outline comes from the pen of the
    // second.
    COLORREF Fill;
    COLORREF Outline;
};

// Drawing goes through Canvas into DC, which records each call with the pen, brush and
// antialiasing in force. The tests read the calls back directly or through Circles and
// DrawnCentres. Calls accumulate, so a test that draws several times clears DC in between.
class AdjustPointDrawingTest : public ::testing::Test {
protected:
    void Draw(const TAdjustPointDynArray& Points, const TBooleanDynArray* Selection = nullptr,
              bool SkipNearPoints = false)
    {
        DrawFigureAdjustPoints(&Canvas, &T, false, SkipNearPoints, false, nullptr, Selection,
                               &Points);
    }
    // Passes no points, so whatever is recorded belongs to the frame.
    void DrawFrame(const TFlatRect& Frame, bool NoFrameHandles)
    {
        DrawFigureAdjustPoints(&Canvas, &T, true, false, NoFrameHandles, &Frame, nullptr, nullptr);
    }

    /// The ellipses drawn, paired into circles.
    std::vector<TCircle> Circles() const
    {
        std::vector<TCircle> Result;
        const auto& Calls = DC.Calls();
        // The bound keeps Calls[I + 1] valid, and adding on the left avoids an unsigned wrap when
        // nothing was recorded.
        for (std::size_t I = 0; I + 1 < Calls.size(); ++I) {
            if (Calls[I].Call.Kind != TDrawCall::dcEllipse)
                continue;
            EXPECT_EQ(Calls[I + 1].Call.Kind, TDrawCall::dcEllipse);
            // The fill must have no pen of its own; the visible outline is the job of the second
            // ellipse.
            EXPECT_EQ(Calls[I].State.Pen.Style, PS_NULL);
            EXPECT_TRUE(Calls[I].State.Antialias);
            Result.push_back(
                {Calls[I].Call.Rect, Calls[I].State.Brush.Color, Calls[I + 1].State.Pen.Color});
            // Steps over the outline just used, so four ellipses in a row give the pairs (0, 1)
            // and (2, 3), not overlapping ones.
            ++I;
        }
        return Result;
    }
    /// Centres of the circles that stand for points (one per point drawn).
    std::vector<TPoint> DrawnCentres() const
    {
        // An unselected point draws several rings, but just one is 8 wide: the rings are 10, 8 and
        // 6 for a selectable point, 8 and 6 otherwise. A selected point has rings of 12, 10 and
        // about 4, so it would not be found here. The box 46 to 54 gives the centre 50.
        std::vector<TPoint> Result;
        for (const TCircle& C : Circles())
            if (C.Box.Width() == 8) // the level 1 ring of a point not selected
                Result.push_back({(C.Box.Left + C.Box.Right) / 2, (C.Box.Top + C.Box.Bottom) / 2});
        return Result;
    }
    /// A model point Dx, Dy device pixels from Base's.
    TModelPoint Beside(const TModelPoint& Base, int Dx, int Dy)
    {
        // The offset is added in device space, so the distance is in pixels whatever the scale of
        // the model.
        const TPoint P = T.PointModelToDevice(Base);
        return T.PointDeviceToModel({P.X + Dx, P.Y + Dy});
    }

    // The declaration order matters: Canvas takes the address of DC, and A is computed with T.
    TViewTransformator T;
    TRecordingDC DC;
    TCanvas Canvas{&DC};
    const TModelPoint A = T.PointDeviceToModel({50, 60});
};

constexpr COLORREF White = 0xFFFFFF;
constexpr COLORREF Black = 0;

TEST_F(AdjustPointDrawingTest, CirclesFollowTheKindAndTheSelection)
{
    struct TCase {
        const char* Name;
        TAdjustPointType Type;
        bool Selectable;
        bool Selected;
        // Listed from the outermost circle to the innermost, which is also the drawing order the
        // test demands.
        std::vector<TCircle> Expected; // boxes around (50, 60)
    };
    // COLORREF keeps red in its lowest byte, so 0x8080FF is red FF, green 80, blue 80.
    const COLORREF Main = 0x80FF80, Contact = 0x8080FF, Flash = COLORREF(GetFlashColor());
    const std::vector<TCase> Cases = {
        {"selected",
         atMain,
         true,
         true,
         {{{44, 54, 56, 66}, White, White},
          {{45, 55, 55, 65}, Flash, Black},
          {{48, 58, 52, 62}, Main, Black}}},
        {"selectable",
         atContact,
         true,
         false,
         {{{45, 55, 55, 65}, 0xAAAAAA, White},
          {{46, 56, 54, 64}, Black, Black},
          {{47, 57, 53, 63}, Contact, Black}}},
        {"not selectable",
         atAuxilary,
         false,
         false,
         {{{46, 56, 54, 64}, White, White}, {{47, 57, 53, 63}, 0xFFFF80, Black}}},
        {"selected but not selectable",
         atSlave,
         false,
         true,
         {{{46, 56, 54, 64}, White, White}, {{47, 57, 53, 63}, White, Black}}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        DC.Clear();
        // One flag for one point: the lengths must agree for the selection to count, as the next
        // test shows.
        const TBooleanDynArray Selection{C.Selected};
        Draw({{A, C.Type, C.Selectable}}, &Selection);
        const std::vector<TCircle> Drawn = Circles();
        // Stops the test on a wrong count, since the loop below indexes both lists together.
        ASSERT_EQ(Drawn.size(), C.Expected.size());
        for (std::size_t I = 0; I < Drawn.size(); ++I) {
            SCOPED_TRACE(I);
            // The innermost circle of a selected point is 5 pixels wide:
            // its box lands on whole pixels either way.
            EXPECT_NEAR(Drawn[I].Box.Left, C.Expected[I].Box.Left, 1);
            EXPECT_NEAR(Drawn[I].Box.Right, C.Expected[I].Box.Right, 1);
            EXPECT_NEAR(Drawn[I].Box.Top, C.Expected[I].Box.Top, 1);
            EXPECT_EQ(Drawn[I].Fill, C.Expected[I].Fill);
            EXPECT_EQ(Drawn[I].Outline, C.Expected[I].Outline);
        }
    }
}

TEST_F(AdjustPointDrawingTest, ASelectionOfTheWrongLengthIsIgnored)
{
    // Two flags for a single point. Selected and selectable points both draw three circles, so the
    // count proves nothing about the selection; the grey fill of the first circle does, as a
    // selected point would start with white.
    const TBooleanDynArray Selection{true, true};
    Draw({{A, atMain, true}}, &Selection);
    ASSERT_EQ(Circles().size(), 3u);
    EXPECT_EQ(Circles()[0].Fill, 0xAAAAAAu);
}

TEST_F(AdjustPointDrawingTest, NearPointsAreLeftOutButContacts)
{
    // Near lands on (52, 58) and Far on (54, 60), so the cases lie on either side of the limit: 2
    // pixels away is skipped, 4 pixels away is drawn.
    const TModelPoint Near = Beside(A, 2, -2);
    const TModelPoint Far = Beside(A, 4, 0);
    struct TCase {
        const char* Name;
        TAdjustPointDynArray Points;
        bool Skip;
        std::vector<TPoint> Centres;
    };
    // Far is drawn in the cases where the point before it was drawn, so its absence after a
    // skipped point shows that a new point goes with its predecessor. In the hidden case Near is
    // drawn although it is 2 pixels from A, so a hidden point does not serve as a reference.
    const TCase Cases[] = {
        {"a vertex 2 pixels away", {{A, atMain}, {Near, atMain}}, true, {{50, 60}}},
        {"drawn when not asked to skip",
         {{A, atMain}, {Near, atMain}},
         false,
         {{50, 60}, {52, 58}}},
        {"a contact at the same place", {{A, atMain}, {A, atContact}}, true, {{50, 60}, {50, 60}}},
        {"4 pixels away", {{A, atMain}, {Far, atMain}}, true, {{50, 60}, {54, 60}}},
        {"a new point after a skipped main point",
         {{A, atMain}, {Near, atMain}, {Far, atNew}},
         true,
         {{50, 60}}},
        {"a new point after a drawn one", {{A, atMain}, {Far, atNew}}, true, {{50, 60}, {54, 60}}},
        {"the first point even when near nothing", {{A, atNew}}, true, {{50, 60}}},
        {"hidden points never, and they do not count",
         {{A, atHidden}, {Near, atMain}},
         true,
         {{52, 58}}},
        {"outside the view",
         {{T.PointDeviceToModel({300, 60}), atMain}, {A, atMain}},
         true,
         {{50, 60}}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        DC.Clear();
        // No selection is passed, so each drawn point yields exactly one entry in DrawnCentres.
        Draw(C.Points, nullptr, C.Skip);
        const std::vector<TPoint> Centres = DrawnCentres();
        ASSERT_EQ(Centres.size(), C.Centres.size());
        for (std::size_t I = 0; I < Centres.size(); ++I) {
            EXPECT_EQ(Centres[I].X, C.Centres[I].X) << I;
            EXPECT_EQ(Centres[I].Y, C.Centres[I].Y) << I;
        }
    }
}

TEST_F(AdjustPointDrawingTest, NewPointsGetACrossDrawnSharp)
{
    Draw({{A, atNew, false}});
    std::vector<std::vector<TPoint>> Lines;
    for (const TRecordedCall& C : DC.Calls())
        if (C.Call.Kind == TDrawCall::dcPolyline) {
            EXPECT_FALSE(C.State.Antialias);
            Lines.push_back(C.Call.Points);
        }
    ASSERT_EQ(Lines.size(), 2u);
    // The first stroke is vertical, from (50, 59) to (50, 61); the second is horizontal, from (49,
    // 60) to (51, 60). They cross on the point itself.
    EXPECT_EQ(Lines[0][0].X, 50);
    EXPECT_EQ(Lines[0][0].Y, 59);
    EXPECT_EQ(Lines[0][1].Y, 61);
    EXPECT_EQ(Lines[1][0].X, 49);
    EXPECT_EQ(Lines[1][1].X, 51);
    EXPECT_EQ(Lines[1][1].Y, 60);
    // The last call must be a stroke, so the cross lies on top of the circles.
    EXPECT_EQ(DC.Calls().back().Call.Kind, TDrawCall::dcPolyline);
}

TEST_F(AdjustPointDrawingTest, TheFrameHasADashedOutlineAndNineHandles)
{
    const TFlatRect Frame = T.RectDeviceToFlat({40, 50, 100, 90});
    const TRect R = T.RectFlatToDevice(Frame);
    // Confirms that the rectangle survives the conversion to model space and back, because the
    // pixel positions below are worked out from it.
    ASSERT_EQ(R.Left, 40);
    ASSERT_EQ(R.Top, 50);

    DrawFrame(Frame, true);
    // Without handles the outline is the only call.
    ASSERT_EQ(DC.Calls().size(), 1u);
    const TRecordedCall& Outline = DC.Calls()[0];
    EXPECT_EQ(Outline.Call.Kind, TDrawCall::dcPolygon);
    EXPECT_EQ(Outline.State.Pen.Style, PS_DOT); // 3 on, 3 off
    EXPECT_FALSE(Outline.State.Antialias);
    const std::vector<TPoint> Corners = Outline.Call.Points;
    ASSERT_EQ(Corners.size(), 4u);
    // The outline runs 2 pixels outside the frame: 40 - 2 = 38 and 50 - 2 = 48, and at the
    // opposite corner 100 + 2 = 102 and 90 + 2 = 92.
    EXPECT_EQ(Corners[0].X, 38);
    EXPECT_EQ(Corners[0].Y, 48);
    EXPECT_EQ(Corners[2].X, 102);
    EXPECT_EQ(Corners[2].Y, 92);

    DC.Clear();
    DrawFrame(Frame, false);
    std::vector<TPoint> Squares;
    // The null pen tells the filled handle squares from the outline, which is a polygon too but
    // has a dotted pen.
    for (const TRecordedCall& C : DC.Calls())
        if (C.Call.Kind == TDrawCall::dcPolygon && C.State.Pen.Style == PS_NULL) {
            EXPECT_EQ(C.State.Brush.Color, 0xAACCAAu);
            EXPECT_TRUE(C.State.Antialias);
            const TPoint& P = C.Call.Points[0];
            // The first corner is the top left one and the side is 6, so adding 3 gives the
            // centre.
            Squares.push_back({P.X + 3, P.Y + 3});
            EXPECT_EQ(C.Call.Points[2].X - P.X, 6);
        }
    // Clockwise from the top left, with centres 7 pixels outside the frame: 40 - 7 = 33, 50 - 7 =
    // 43, 100 + 7 = 107, 90 + 7 = 97. The middles of the sides are at 70 both ways.
    const std::vector<TPoint> Expected = {{33, 43},  {70, 43}, {107, 43}, {107, 70},
                                          {107, 97}, {70, 97}, {33, 97},  {33, 70}};
    ASSERT_EQ(Squares.size(), Expected.size());
    for (std::size_t I = 0; I < Squares.size(); ++I) {
        EXPECT_EQ(Squares[I].X, Expected[I].X) << I;
        EXPECT_EQ(Squares[I].Y, Expected[I].Y) << I;
    }
    // The ninth handle is round. Its box from 67 to 73 is centred on x = 70, the middle of the
    // frame, and lies above the top row of squares.
    const std::vector<TCircle> Round = Circles();
    ASSERT_EQ(Round.size(), 1u);
    EXPECT_EQ(Round[0].Box.Left, 67);
    EXPECT_EQ(Round[0].Box.Top, 19);
    EXPECT_EQ(Round[0].Box.Width(), 6);
}

TEST_F(AdjustPointDrawingTest, TheFrameReplacesThePointsUnlessItIsEmpty)
{
    const TAdjustPointDynArray Points{{A, atMain, true}};
    const TFlatRect Frame = T.RectDeviceToFlat({40, 50, 100, 90});
    // Handles are switched off because one of them is round and would appear among the circles; an
    // empty result then means that the points were not drawn.
    DrawFigureAdjustPoints(&Canvas, &T, true, false, true, &Frame, nullptr, &Points);
    EXPECT_TRUE(Circles().empty());

    DC.Clear();
    const TFlatRect Empty{10, 0, 0, 10}; // Xmin > Xmax
    DrawFigureAdjustPoints(&Canvas, &T, true, false, false, &Empty, nullptr, &Points);
    // With an inverted frame the points are drawn after all: three circles for one selectable
    // point that is not selected.
    EXPECT_EQ(Circles().size(), 3u);

    DC.Clear();
    // A missing canvas or missing points must end the call quietly, with nothing recorded.
    DrawFigureAdjustPoints(nullptr, &T, false, false, false, nullptr, nullptr, &Points);
    DrawFigureAdjustPoints(&Canvas, &T, false, false, false, nullptr, nullptr, nullptr);
    EXPECT_TRUE(DC.Calls().empty());
}

/// A view that cannot place any point after its first.
class TFailingTransformator : public TViewTransformator {
public:
    TFlatPoint ViewOrigin() override
    {
        // The first request succeeds and later ones throw, so the test relies on the first point
        // needing just one.
        if (++FAsked > 1)
            throw std::runtime_error("no view");
        return {0, 0};
    }

private:
    int FAsked = 0;
};

TEST_F(AdjustPointDrawingTest, AFailureLeavesThePointsDrawnBeforeIt)
{
    TFailingTransformator Failing;
    // Beside converts with the fixture's T, not with Failing, so the request counter is still at
    // zero when drawing starts.
    const TAdjustPointDynArray Points{{A, atMain, true}, {Beside(A, 20, 0), atMain, true}};
    // The exception must not leave this call, or the test would fail here before the check.
    DrawFigureAdjustPoints(&Canvas, &Failing, false, false, false, nullptr, nullptr, &Points);
    EXPECT_EQ(DrawnCentres(), (std::vector<TPoint>{{50, 60}}));
}

TEST_F(AdjustPointDrawingTest, PixelsShowTheRingsOfASelectedPoint)
{
    QImage Image(200, 200, QImage::Format_RGB32);
    Image.fill(Qt::darkGray);
    {
        // The inner block ends the painter before the pixels of the image are read.
        TPainterDC Painter(Image);
        TCanvas PainterCanvas(&Painter);
        const TBooleanDynArray Selection{true};
        const TAdjustPointDynArray Points{{A, atMain, true}};
        DrawFigureAdjustPoints(&PainterCanvas, &T, false, false, false, nullptr, &Selection,
                               &Points);
    }
    const COLORREF Flash = COLORREF(GetFlashColor());
    // An ellipse's box takes its right and bottom edges out: the disc is
    // centred on (49.5, 59.5).
    EXPECT_EQ(Image.pixelColor(49, 59), QColor(0x80, 0xFF, 0x80));
    // Three pixels below the centre is outside the innermost circle but inside the flash-coloured
    // one, whose radius is 5. The row at 70 in the next check is beyond the outermost radius of 6,
    // so the background must be intact there.
    EXPECT_EQ(Image.pixelColor(49, 62), QColor(Flash & 0xFF, (Flash >> 8) & 0xFF, Flash >> 16));
    EXPECT_EQ(Image.pixelColor(49, 70), QColor(Qt::darkGray));
}

} // namespace

} // namespace ovl::test
