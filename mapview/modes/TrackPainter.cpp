/*
 * Draws the rubber band of a running track onto a canvas. DrawState is the entry: it converts the
 * track's flat points and the last cursor position to device pixels, sets up the pen, lets
 * ChooseStyle pick brush and pen style, and then has DrawFigure draw the shape. The order matters,
 * because DrawFigure relies on the style already chosen. The track state is only read.
 * DrawSnapMark stands apart and sets its own pen and brush.
 */
#include "mapview/modes/TrackPainter.h"

#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/ScopeExit.h"

#include <climits>
#include <cmath>
#include <vector>

namespace ovl {

namespace {

void DrawMarker(TCanvas& canvas, TMultipointTracker tracker, const TPoint& p)
{
    const int x = p.X;
    const int y = p.Y;
    switch (tracker) {
    case mtCircle1:
    case mtCircle2:
    case mtCircle3: {
        // The size comes from the enumerator's distance to the first of its kind, so the three
        // values must stay consecutive. A k of 2 gives a box from x - 2 to x + 3.
        const int k = 2 + (tracker - mtCircle1);
        canvas.Ellipse(x - k, y - k, x + k + 1, y + k + 1);
        break;
    }
    case mtSquare1:
    case mtSquare2:
    case mtSquare3: {
        const int k = 2 + (tracker - mtSquare1);
        canvas.Rectangle(x - k, y - k, x + k + 1, y + k + 1);
        break;
    }
    case mtTriangle1:
    case mtTriangle2:
    case mtTriangle3: {
        const int k = 3 + (tracker - mtTriangle1);
        const TPoint points[] = {{x, y - k}, {x - k, y + k - 1}, {x + k, y + k - 1}};
        canvas.Polygon(points);
        break;
    }
    default:
        break;
    }
}

/// Inner lines of a rectangle p0..c: count lines across x (vertical) or y.
void DrawInnerLines(TCanvas& canvas, const TPoint& p0, const TPoint& c, int countX, int countY)
{
    if (c.X != p0.X)
        for (int k = 1; k <= countX; ++k) {
            // Each line is computed from the start, not from the line before, so rounding errors
            // do not add up. Three lines between 100 and 200 fall at 125, 150 and 175; a cursor
            // left of the start works too, as the difference is then negative.
            const int x = p0.X + int(std::lround(double(c.X - p0.X) * k / (countX + 1)));
            canvas.MoveTo(x, p0.Y);
            canvas.LineTo(x, c.Y);
        }
    if (c.Y != p0.Y)
        for (int k = 1; k <= countY; ++k) {
            const int y = p0.Y + int(std::lround(double(c.Y - p0.Y) * k / (countY + 1)));
            canvas.MoveTo(p0.X, y);
            canvas.LineTo(c.X, y);
        }
}

} // namespace

TTrackPainter::TTrackPainter(TCanvas& canvas, TCoordinateTransformator& transformator,
                             TMultipointTracker tracker)
    : FCanvas(canvas), FTransformator(transformator), FTracker(tracker)
{
}

void TTrackPainter::DrawState(const TTrackState& state)
{
    const TTrackFigure figure = state.Figure();
    const int count = state.Count();
    // With no fixed point yet, only these figures can go on: the others need a start point to
    // stretch from.
    if (count == 0 && figure != tfPoint && figure != tfMultipoint && figure != tfFixedRectangle)
        return;
    // Before the cursor was seen only the markers of a multipoint have a place.
    if (IsUndefinedPoint(state.TrackPrevPos()) && figure != tfMultipoint)
        return;
    // The INT_MAX position can occur only for a multipoint, whose drawing uses the fixed points
    // and never c.
    const TPoint c = IsUndefinedPoint(state.TrackPrevPos())
                         ? TPoint{INT_MAX, INT_MAX}
                         : FTransformator.PointFlatToDevice(state.TrackPrevPos());
    std::vector<TPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back(FTransformator.PointFlatToDevice(state.Point(i)));
    const TPoint p0 = count > 0 ? points[0] : c;
    TCanvasPen& pen = FCanvas.Pen();
    // Black in this mode inverts what lies under the pen, so the line shows on both light and dark
    // ground.
    pen.SetMode(pmNotXor);
    pen.SetWidth(1);
    pen.SetColor(0);
    // Without this, whatever is drawn next on the canvas would be inverted as well. The pen's
    // colour and the brush are not put back.
    const TScopeExit copyPen([&pen] {
        pen.SetMode(pmCopy);
        pen.SetWidth(1);
        pen.SetStyle(psSolid);
    });
    ChooseStyle(state, count, c.X < p0.X);
    DrawFigure(state, points, p0, c);
}

void TTrackPainter::ChooseStyle(const TTrackState& state, int count, bool cursorLeftOfStart)
{
    const TTrackFigure figure = state.Figure();
    TCanvasBrush& brush = FCanvas.Brush();
    bool solidFrame = true;
    switch (figure) {
    case tfSelectRectangle:
    case tfSelectCircle:
    case tfSelectCircle2:
    case tfSelectPolygon:
    case tfSelectPolygon2: {
        TColor fill = (figure == tfSelectCircle2 || figure == tfSelectPolygon2 ||
                       (figure == tfSelectRectangle && cursorLeftOfStart))
                          ? TColor(0xC0FFC0)
                          : TColor(0xFFE0C0);
        // The callback comes after the default fill, so it can replace it. Its solidFrame matters
        // only for a select rectangle.
        if (state.SelectModeCallback())
            state.SelectModeCallback()(fill, solidFrame);
        if (fill == clNoFill) {
            brush.SetStyle(bsClear);
        } else {
            brush.SetStyle(bsSolid);
            brush.SetColor(ColorToRGB(fill));
        }
        break;
    }
    case tfFillRectangle:
    case tfFillCircle:
    case tfFillEllipse:
    case tfFillPolygon:
        brush.SetStyle(bsSolid);
        brush.SetColor(ColorToRGB(clGray));
        break;
    default:
        brush.SetStyle(bsClear);
        break;
    }
    // The order of the tests matters: a fill polygon with one fixed point is still just a line,
    // and the clear pen of the fill figures would leave it invisible.
    TPenStyle style = psDot;
    if (figure == tfPoint || figure == tfMultipoint || figure == tfPolyline ||
        figure == tfPolygon || (figure == tfFillPolygon && count == 1))
        style = psSolid;
    else if (IsFillFigure(figure))
        style = psClear;
    else if (figure == tfSelectCircle || figure == tfSelectPolygon ||
             (figure == tfSelectRectangle && solidFrame && count == 1 && !cursorLeftOfStart))
        style = psSolid;
    FCanvas.Pen().SetStyle(style);
}

void TTrackPainter::DrawFigure(const TTrackState& state, std::vector<TPoint>& points, TPoint p0,
                               TPoint c)
{
    const TTrackFigure figure = state.Figure();
    const int count = state.Count();
    TCanvas& canvas = FCanvas;
    switch (figure) {
    case tfPoint:
        canvas.Ellipse(c.X - 2, c.Y - 2, c.X + 3, c.Y + 3);
        break;
    case tfMultipoint:
        canvas.Brush().SetStyle(bsClear);
        for (const TPoint& p : points)
            DrawMarker(canvas, FTracker, p);
        break;
    case tfRectangle:
    case tfSelectRectangle:
    case tfZoomRectangle:
        canvas.Rectangle(p0.X, p0.Y, c.X, c.Y);
        DrawInnerLines(canvas, p0, c, state.RectangleLineCountX(), state.RectangleLineCountY());
        if (figure == tfZoomRectangle) {
            canvas.Pen().SetStyle(psSolid);
            // DrawState's scope exit sets the width back to 1.
            canvas.Pen().SetWidth(3);
            canvas.Rectangle(p0.X, p0.Y, c.X, c.Y);
            DrawInnerLines(canvas, p0, c, state.RectangleLineCountX(), state.RectangleLineCountY());
        }
        break;
    case tfFillRectangle:
        canvas.Rectangle(p0.X, p0.Y, c.X, c.Y);
        break;
    case tfFixedRectangle: {
        const TFlatPoint size = state.TrackFixedRectSize();
        const int w = int(std::lround(FTransformator.DistanceFlatToDevice(size.X)));
        const int h = int(std::lround(FTransformator.DistanceFlatToDevice(size.Y)));
        // Adding the whole w after taking off w / 2 keeps odd sizes exact: a w of 5 runs from c.X
        // - 2 to c.X + 3, while w / 2 on both sides would give only 4.
        canvas.Rectangle(c.X - w / 2, c.Y - h / 2, c.X - w / 2 + w, c.Y - h / 2 + h);
        break;
    }
    case tfCircle:
    case tfSelectCircle:
    case tfSelectCircle2:
    case tfFillCircle: {
        // Measured between device points, so the circle passes through the cursor whatever the
        // scale; p0 is its centre.
        const int r = int(std::lround(std::hypot(double(c.X - p0.X), double(c.Y - p0.Y))));
        canvas.Ellipse(p0.X - r, p0.Y - r, p0.X + r, p0.Y + r);
        break;
    }
    case tfEllipse:
    case tfFillEllipse:
        canvas.Ellipse(p0.X, p0.Y, c.X, c.Y);
        break;
    case tfLine:
    case tfPolyline:
    case tfPolygon:
        // The cursor is the moving last point. It is added to the caller's own vector, which
        // DrawState does not use afterwards.
        points.push_back(c);
        // With a single fixed point the closing line would only retrace the one to the cursor.
        if (figure == tfPolygon && count >= 2)
            points.push_back(p0);
        canvas.Polyline(points);
        break;
    case tfSelectPolygon:
    case tfSelectPolygon2:
    case tfFillPolygon:
        points.push_back(c);
        // One fixed point and the cursor enclose no area, so they are drawn as a line.
        if (count == 1)
            canvas.Polyline(points);
        else
            canvas.Polygon(points);
        break;
    default:
        break;
    }
}

void TTrackPainter::DrawSnapMark(TCanvas& canvas, TPoint point, TDrawSnapFigures figures)
{
    TCanvasPen& pen = canvas.Pen();
    pen.SetMode(pmNotXor);
    pen.SetColor(0);
    pen.SetWidth(1);
    pen.SetStyle(psSolid);
    canvas.Brush().SetStyle(bsClear);
    // The flags are tested separately, so both marks can be drawn around the same point.
    if (figures & dsCircle)
        canvas.Ellipse(point.X - 5, point.Y - 5, point.X + 6, point.Y + 6);
    if (figures & dsCross)
        canvas.Rectangle(point.X - 3, point.Y - 3, point.X + 4, point.Y + 4);
    pen.SetMode(pmCopy);
    pen.SetStyle(psSolid);
}

} // namespace ovl
