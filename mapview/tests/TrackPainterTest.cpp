// The rubber bands and the snap mark as the track painter draws them: every
// figure shows, outlines go in not-xor (drawn again they are gone), and the
// pen is left plain for whatever paints next.

#include "mapview/modes/TrackPainter.h"

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/tests/MapViewFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <QImage>

namespace ovl::test {
namespace {

using TrackPainter = MapViewFixture;

/// A white picture the size of the view's client.
TBitmap WhitePicture()
{
    // Every pixel is filled before use, so a later comparison shows only what the painter added.
    TBitmap picture(200, 100);
    picture.Canvas().Brush().SetColor(0xFFFFFF);
    picture.Canvas().FillRect({0, 0, 200, 100});
    return picture;
}

// Checks the three pen settings a figure may change. A not-xor mode left behind would mix the next
// painter's lines with the pixels below them.
void ExpectPlainPen(TCanvas& canvas)
{
    EXPECT_EQ(canvas.Pen().Mode(), pmCopy);
    EXPECT_EQ(canvas.Pen().Style(), psSolid);
    EXPECT_EQ(canvas.Pen().Width(), 1);
}

// Draws each figure twice from one state on a picture of its own. The first draw is compared with
// plain white, and the second must bring an outline back to white. What a second draw of a filled
// figure leaves is not checked.
TEST_F(TrackPainter, EveryFigureShowsAndItsOutlineGoesWhenDrawnAgain)
{
    struct TCase {
        TTrackFigure Figure;
        bool Shows;   ///< pixels change at the first draw
        bool Outline; ///< drawn only by the pen: a second draw erases it
    };
    // tfNone draws nothing, so the picture is white after both draws and the outline check holds
    // for it too.
    const TCase cases[] = {
        {tfNone, false, true},
        {tfPoint, true, true},
        {tfMultipoint, true, true},
        {tfRectangle, true, true},
        {tfSelectRectangle, true, false},
        {tfFillRectangle, true, false},
        {tfZoomRectangle, true, true},
        {tfFixedRectangle, true, true},
        {tfCircle, true, true},
        {tfSelectCircle, true, false},
        {tfSelectCircle2, true, false},
        {tfFillCircle, true, false},
        {tfEllipse, true, true},
        {tfFillEllipse, true, false},
        {tfLine, true, true},
        {tfPolyline, true, true},
        {tfPolygon, true, true},
        {tfSelectPolygon, true, false},
        {tfSelectPolygon2, true, false},
        {tfFillPolygon, true, false},
    };
    TCoordinateTransformator& t = *View->CurrentTransformator(nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Figure));
        TTrackState state(View.get());
        state.SetFigure(c.Figure);
        // Two stored points and the cursor at (110, 70) give three corners, enough for a polygon
        // as well.
        state.AddPoint() = t.PointDeviceToFlat({20, 20});
        state.AddPoint() = t.PointDeviceToFlat({60, 50});
        state.SetTrackPrevPos(t.PointDeviceToFlat({110, 70}));
        // The size is in flat units: 30 pixels divided by the scale, so at a scale of 2 the width
        // would be 15 units.
        state.SetTrackFixedRectSize({30 / View->ViewScale(), 20 / View->ViewScale()});
        TBitmap picture = WhitePicture();
        const QImage white = picture.ToImage();
        TTrackPainter painter(picture.Canvas(), t, mtSquare2);
        painter.DrawState(state);
        ExpectPlainPen(picture.Canvas());
        EXPECT_EQ(picture.ToImage() != white, c.Shows);
        painter.DrawState(state);
        if (c.Outline)
            EXPECT_EQ(picture.ToImage(), white);
    }
}

TEST_F(TrackPainter, NothingBeforeTheCursorWasSeenButAMultipointsMarkers)
{
    TCoordinateTransformator& t = *View->CurrentTransformator(nullptr);
    for (const TTrackFigure figure : {tfPolyline, tfMultipoint}) {
        TTrackState state(View.get());
        state.SetFigure(figure);
        state.AddPoint() = t.PointDeviceToFlat({20, 20});
        state.SetTrackPrevPos(UndefinedFlatPoint);
        TBitmap picture = WhitePicture();
        const QImage white = picture.ToImage();
        // Without a cursor position a polyline of one point has no second end to draw to, while a
        // multipoint still marks the point it has.
        TTrackPainter(picture.Canvas(), t, mtCircle1).DrawState(state);
        EXPECT_EQ(picture.ToImage() != white, figure == tfMultipoint) << int(figure);
    }
}

TEST_F(TrackPainter, TheSnapMarkShowsEachFigureAndGoesWhenDrawnAgain)
{
    TBitmap picture = WhitePicture();
    const QImage white = picture.ToImage();
    TTrackPainter::DrawSnapMark(picture.Canvas(), {50, 50}, dsCircle);
    const QImage circle = picture.ToImage();
    TTrackPainter::DrawSnapMark(picture.Canvas(), {50, 50}, dsCircle);
    EXPECT_EQ(picture.ToImage(), white);
    // The circle has just erased itself, so the cross starts on white and its picture can be
    // compared with the circle's.
    TTrackPainter::DrawSnapMark(picture.Canvas(), {50, 50}, dsCross);
    const QImage cross = picture.ToImage();
    EXPECT_NE(circle, white);
    EXPECT_NE(cross, white);
    EXPECT_NE(cross, circle);
    // The circle reaches 5 pixels out, the square 3.
    EXPECT_NE(circle.pixel(45, 50), white.pixel(45, 50));
    // Pixel 45 is 50 - 5, on the circle's edge, but two pixels outside the square, whose edge is
    // at 50 - 3 = 47.
    EXPECT_EQ(cross.pixel(45, 50), white.pixel(45, 50));
    ExpectPlainPen(picture.Canvas());
}

} // namespace
} // namespace ovl::test
