/*
 * Draws dashed polylines, lines with arrow heads and closed Bezier paths. The canvas routines turn
 * the pen style into a dash pattern; a non-empty one goes to the dashed routines, which take the
 * points part by part, select a solid pen and walk the edges, collecting the dashes in a batch for
 * PolyPolyline. An empty pattern leads straight to the canvas calls. Scope objects put the changed
 * pen and brush back, except for the brush of filled arrow heads. The Bezier routines open a path,
 * add their curves, end it and only then stroke or fill it.
 */
#include "shapes/render/DrawingPrimitives.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ovl {

namespace {

/// Patterns shorter than this draw plain: a dash would not show.
constexpr double ShortestDash = 1.99;
/// Lines up to this long get no arrow heads.
constexpr double ShortestArrowLine = 8;

/// The nearest whole coordinate, halves to even as Round, inlined for the
/// dash walk, which rounds every dash end; a value beyond the int range is
/// clamped, NaN counts as 0.
inline int NearestCoordinate(double V)
{
    // The comparison is negated so that NaN, which fails it too, enters this branch; V < 0 then
    // tells values that are too small from NaN.
    if (!(V >= double(INT_MIN)))
        return V < 0 ? INT_MIN : 0;
    if (V >= double(INT_MAX))
        return INT_MAX;
    return static_cast<int>(RoundUnchecked(V));
}

/// The nearest device pixel of a position.
inline TPoint Nearest(double X, double Y)
{
    return {NearestCoordinate(X), NearestCoordinate(Y)};
}

/// Whether the counts are non-negative and fit in the points.
bool CountsFit(std::span<const TPoint> Points, std::span<const int> Counts)
{
    size_t Total = 0;
    for (int N : Counts) {
        // Tested before the cast, which would turn a negative count into a huge size_t.
        if (N < 0)
            return false;
        Total += static_cast<size_t>(N);
    }
    return Total <= Points.size();
}

/// Keeps the DC's pen and brush and brings both back when the scope ends,
/// however it ends.
class TPenBrushScope {
public:
    explicit TPenBrushScope(TDeviceContext& DC) : FDC(DC), FPen(DC.Pen()), FBrush(DC.Brush()) {}
    ~TPenBrushScope()
    {
        FDC.SelectPen(FPen);
        FDC.SelectBrush(FBrush);
    }
    TPenBrushScope(const TPenBrushScope&) = delete;
    TPenBrushScope& operator=(const TPenBrushScope&) = delete;
    const TLogPen& Pen() const { return FPen; }

private:
    TDeviceContext& FDC;
    TLogPen FPen;
    TLogBrush FBrush;
};

/// Dashes as 2-point segments, drawn DashBatchSize at a time.
class TDashBatch {
public:
    // A segment has two points, so the counts are filled once and stay as they are.
    explicit TDashBatch(TDeviceContext& DC) : FDC(DC) { FCounts.fill(2); }
    TDashBatch(const TDashBatch&) = delete;
    TDashBatch& operator=(const TDashBatch&) = delete;

    // Segment FCount goes to slots 2 * FCount and 2 * FCount + 1. The 64th one triggers a flush,
    // so the index stays within the 128 slots.
    void Add(TPoint From, TPoint To)
    {
        FPoints[2 * FCount] = From;
        FPoints[2 * FCount + 1] = To;
        if (++FCount == DashBatchSize)
            Flush();
    }
    // The destructor does not flush, so the owner has to call this after the last Add, or up to 63
    // dashes are lost. With nothing collected it makes no call.
    void Flush()
    {
        if (FCount > 0)
            FDC.PolyPolyline({FPoints.data(), 2 * FCount}, {FCounts.data(), FCount});
        FCount = 0;
    }

private:
    TDeviceContext& FDC;
    std::array<TPoint, 2 * DashBatchSize> FPoints{};
    std::array<int, DashBatchSize> FCounts{};
    size_t FCount = 0;
};

/// Walks the pattern along the edges and hands every dash to Out.
void WalkDashes(std::span<const TPoint> Points, bool Closed, std::span<const double> Pattern,
                double Scale, bool KeepCorners, TDashBatch& Out)
{
    // Expects at least two points and a non-empty pattern of positive lengths.
    const size_t N = Points.size();
    const size_t Edges = Closed ? N : N - 1;
    size_t Entry = 0;
    double Remaining = Pattern[0] * Scale;
    bool Dash = true;
    TPoint DashStart = Points[0];
    auto EndDash = [&](TPoint At) {
        // A dash cut to nothing at a vertex adds no piece.
        if (!(DashStart == At))
            Out.Add(DashStart, At);
    };
    // Remaining and Dash carry over between edges, so the pattern runs on around corners. Pattern
    // {6} over (0,0), (10,0), (10,10) gives the dash (0,0)-(6,0) and spends 4 of the gap on the
    // first edge; the second edge spends the other 2 and gives (10,2)-(10,8).
    for (size_t E = 0; E < Edges; ++E) {
        const TPoint A = Points[E], B = Points[(E + 1) % N];
        const double DX = B.X - A.X, DY = B.Y - A.Y;
        const double Length = std::sqrt(DX * DX + DY * DY);
        double Position = 0;
        // Remaining is above 0 here, so an edge of length 0 (a repeated point) skips the division.
        if (Remaining <= Length) {
            // Unit steps along the edge, once per edge rather than per dash end.
            const double UX = DX / Length, UY = DY / Length;
            while (Remaining <= Length - Position) {
                Position += Remaining;
                // Measured from A with the unrounded Position, so rounding errors do not add up
                // along the edge.
                const TPoint P = Nearest(A.X + UX * Position, A.Y + UY * Position);
                if (Dash)
                    EndDash(P);
                else
                    DashStart = P;
                // Dash flips independently of Entry, so an odd pattern swaps dashes and gaps on
                // each round: {6} means 6 on, 6 off.
                Dash = !Dash;
                if (++Entry == Pattern.size())
                    Entry = 0;
                Remaining = Pattern[Entry] * Scale;
            }
        }
        // The loop ended with Remaining greater than the rest of the edge, so it stays positive.
        Remaining -= Length - Position;
        if (E + 1 == Edges) {
            if (Dash)
                EndDash(B);
        } else if (Dash) {
            // A running dash is split at the vertex and may reach the batch as several segments.
            // One that ended exactly at B was already closed by the loop and counts as a gap here.
            EndDash(B);
            DashStart = B;
        } else if (KeepCorners) {
            Out.Add(B, B);
        }
    }
}

bool ApplyPathMode(TDeviceContext& DC, int Mode)
{
    switch (Mode) {
    case PathStrokeAndFill:
        return DC.StrokeAndFillPath();
    case PathStroke:
        return DC.StrokePath();
    case PathFill:
        return DC.FillPath();
    default:
        return true;
    }
}

/// Restores a canvas brush style when the scope ends.
class TBrushStyleScope {
public:
    TBrushStyleScope(TCanvas& Canvas, TBrushStyle Style)
        : FCanvas(Canvas), FOld(Canvas.Brush().Style())
    {
        Canvas.Brush().SetStyle(Style);
    }
    ~TBrushStyleScope() { FCanvas.Brush().SetStyle(FOld); }
    TBrushStyleScope(const TBrushStyleScope&) = delete;
    TBrushStyleScope& operator=(const TBrushStyleScope&) = delete;

private:
    TCanvas& FCanvas;
    TBrushStyle FOld;
};

} // namespace

void DrawDashedPolyline(TDeviceContext& DC, std::span<const TPoint> Points,
                        std::span<const double> Pattern, bool KeepCorners, double Scale,
                        bool Closed)
{
    if (Points.size() < 2)
        return;
    TPenBrushScope Saved(DC);
    // A changed copy of the saved pen: width and colour stay, while the solid style keeps the
    // device from breaking up the computed dashes again.
    TLogPen Solid = Saved.Pen();
    // A null pen stays invisible.
    if (Solid.Style != PS_NULL)
        Solid.Style = PS_SOLID;
    DC.SelectPen(Solid);
    // One short entry makes the whole line plain: {6, 1.5} at scale 1 is drawn solid.
    const bool Plain =
        Pattern.empty() || std::any_of(Pattern.begin(), Pattern.end(),
                                       [&](double V) { return V * Scale <= ShortestDash; });
    if (Plain) {
        if (Closed) {
            // Polygon fills with the selected brush, so the null brush leaves just the outline.
            DC.SelectBrush(NullBrush());
            DC.Polygon(Points);
        } else {
            DC.Polyline(Points);
        }
        return;
    }
    if (Scale <= 0)
        Scale = 1;
    TDashBatch Batch(DC);
    WalkDashes(Points, Closed, Pattern, Scale, KeepCorners, Batch);
    Batch.Flush();
}

void DrawDashedPolyPolyline(TDeviceContext& DC, std::span<const TPoint> Points,
                            std::span<const int> Counts, std::span<const double> Pattern,
                            bool KeepCorners, double Scale, bool Closed)
{
    // The whole list is checked first, so a bad count at the end does not leave some parts drawn.
    if (!CountsFit(Points, Counts))
        return;
    size_t Start = 0;
    for (int N : Counts) {
        DrawDashedPolyline(DC, Points.subspan(Start, size_t(N)), Pattern, KeepCorners, Scale,
                           Closed);
        Start += size_t(N);
    }
}

std::vector<double> PenStyleDashPattern(TPenStyle Style, int Width)
{
    // Width 1 gives u = 2, just above the shortest dash length, so thin pens still show dots;
    // width 0 gives zero lengths, which draw plain.
    const double U = 2.0 * Width;
    switch (Style) {
    case psDash:
        return {3 * U};
    case psDot:
        return {U};
    case psDashDot:
        return {3 * U, U, U, U};
    case psDashDotDot:
        return {3 * U, U, U, U, U, U};
    default:
        return {};
    }
}

void DrawStyledPolyPolyline(TCanvas& Canvas, std::span<const TPoint> Points,
                            std::span<const int> Counts, bool Closed)
{
    const std::vector<double> Pattern =
        PenStyleDashPattern(Canvas.Pen().Style(), Canvas.Pen().Width());
    if (!Pattern.empty()) {
        // Scale is 1 because the pattern already includes the pen width.
        DrawDashedPolyPolyline(Canvas.SelectedHandle(), Points, Counts, Pattern, false, 1, Closed);
    } else if (Closed) {
        TBrushStyleScope Brush(Canvas, bsClear);
        Canvas.PolyPolygon(Points, Counts);
    } else {
        Canvas.PolyPolyline(Points, Counts);
    }
}

void DrawStyledPolyline(TCanvas& Canvas, std::span<const TPoint> Points, bool Closed)
{
    const int Count = static_cast<int>(Points.size());
    DrawStyledPolyPolyline(Canvas, Points, {&Count, 1}, Closed);
}

void DrawStyledPolylineHigh(TCanvas& Canvas, std::span<const TPoint> Points, int High, bool Closed)
{
    // High is an index, so one is added, in 64 bits because INT_MAX + 1 would overflow an int.
    // High = -1 gives no points, High = 5 with three points gives three.
    const size_t Count = static_cast<size_t>(std::clamp<std::int64_t>(
        std::int64_t(High) + 1, 0, static_cast<std::int64_t>(Points.size())));
    DrawStyledPolyline(Canvas, Points.first(Count), Closed);
}

void DrawLineWithArrows(TCanvas& Canvas, TPoint P1, TPoint P2, bool BothEnds, double Size,
                        bool Filled)
{
    const TPoint Line[2] = {P1, P2};
    DrawStyledPolylineHigh(Canvas, Line, 1, false);
    const double DX = P2.X - P1.X, DY = P2.Y - P1.Y;
    const double Length = std::hypot(DX, DY);
    // Returns before the brush is touched, so a line without heads leaves it unchanged.
    if (Length <= ShortestArrowLine)
        return;
    const double UX = DX / Length * Size, UY = DY / Length * Size;
    if (!std::isfinite(UX) || !std::isfinite(UY))
        return;
    if (Filled) {
        Canvas.Brush().SetColor(Canvas.Pen().Color());
        Canvas.Brush().SetStyle(bsSolid);
    }
    // Wings 6 units back along the line and 2 aside, n = (u.y, -u.x).
    auto Head = [&](TPoint Tip, double X, double Y) {
        // The line (0,0)-(20,0) with Size 1 gets the wings (14,-2) and (14,2). The tip sits
        // between them, so the array serves as a triangle or as two overlapping pairs.
        const TPoint Wings[3] = {Nearest(Tip.X - 6 * X + 2 * Y, Tip.Y - 6 * Y - 2 * X), Tip,
                                 Nearest(Tip.X - 6 * X - 2 * Y, Tip.Y - 6 * Y + 2 * X)};
        if (Filled) {
            Canvas.Polygon(Wings);
        } else {
            DrawStyledPolylineHigh(Canvas, {Wings, 2}, 1, false);
            DrawStyledPolylineHigh(Canvas, {Wings + 1, 2}, 1, false);
        }
    };
    Head(P2, UX, UY);
    if (BothEnds)
        Head(P1, -UX, -UY);
}

bool PolyBezierPath(TDeviceContext& DC, std::span<const TPoint> Points, int Mode)
{
    if (!DC.BeginPath())
        return false;
    // EndPath runs on failure too, so the device context does not go on recording.
    if (!DC.PolyBezier(Points) || !DC.CloseFigure()) {
        DC.EndPath();
        return false;
    }
    return DC.EndPath() && ApplyPathMode(DC, Mode);
}

bool PolyBezierContours(TDeviceContext& DC, std::span<const TPoint> Points,
                        std::span<const int> Counts, int Mode)
{
    if (!CountsFit(Points, Counts) || !DC.BeginPath())
        return false;
    std::vector<TPoint> Contour;
    std::vector<uint8_t> Types;
    size_t Start = 0;
    for (int N : Counts) {
        const std::span<const TPoint> Part = Points.subspan(Start, size_t(N));
        Start += size_t(N);
        if (N == 0)
            continue;
        Contour.assign(Part.begin(), Part.end());
        Contour.push_back(Part[0]);
        Types.assign(size_t(N) + 1, PT_LINETO);
        Types[0] = PT_MOVETO;
        // The types cover the N points and the repeated first one. N = 4 gives a move, one Bezier
        // triple and a line back to the start; N = 6 gives two triples, the second ending on the
        // repeated point. So 3k points close with a curve, 3k + 1 with a line.
        std::fill_n(Types.begin() + 1, 3 * (N / 3), PT_BEZIERTO);
        Types[size_t(N)] |= PT_CLOSEFIGURE;
        if (!DC.PolyDraw(Contour, Types)) {
            DC.EndPath();
            return false;
        }
    }
    return DC.EndPath() && ApplyPathMode(DC, Mode);
}

} // namespace ovl
