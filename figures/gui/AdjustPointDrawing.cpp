/*
 * Paints the edit handles of figures onto a canvas, either a dashed frame with its handles or the
 * single adjust points, never both in one call. Positions are turned from map to device
 * coordinates first, so the sizes and distances here are pixels and do not change with the map's
 * scale. Smoothing is on by default; helpers that need sharp straight lines switch it off and must
 * switch it on again, because later drawing shares the same graphics object.
 */
#include "figures/gui/AdjustPointDrawing.h"

#include "geometry/gui/SurfaceGraphics.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"

#include <array>
#include <cstdlib>

namespace ovl {

namespace {

// These are ARGB values with an opaque alpha byte, unlike the TColor values of AdjustPointColor,
// which need ColorToARGB before use.
constexpr std::uint32_t Black = 0xFF000000;
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t FrameHandleColor = 0xFFAACCAA;
constexpr std::uint32_t UnselectedRingColor = 0xFFAAAAAA;
/// Side of the square handles and diameter of the round one, pixels.
constexpr float FrameHandleSize = 6;
/// Distance of the handles' centres outside the frame, pixels.
constexpr int FrameHandleOffset = 7;
/// Height of the round handle's centre above the top side, pixels.
constexpr int RotationHandleOffset = 28;
/// Points at most this far apart in X and Y count as one, pixels.
constexpr int NearPixels = 3;

TGraphicsPen Pen(std::uint32_t Argb)
{
    TGraphicsPen P;
    P.Argb = Argb;
    return P;
}

TGraphicsBrush Brush(std::uint32_t Argb)
{
    TGraphicsBrush B;
    B.ForeArgb = Argb;
    return B;
}

/// A box of Size centred at (X, Y), filled and outlined.
void DrawSquare(TSurfaceGraphics& G, float X, float Y, const TGraphicsPen& P,
                const TGraphicsBrush& B)
{
    const float H = FrameHandleSize / 2;
    const std::array<TSinglePoint, 4> Box{
        {{X - H, Y - H}, {X + H, Y - H}, {X + H, Y + H}, {X - H, Y + H}}};
    G.FillPolygon(B, Box);
    G.DrawPolygon(P, Box);
}

void DrawFrame(TSurfaceGraphics& G, TRect R, bool NoFrameHandles)
{
    // R is a copy, grown here for the outline and shrunk back below, so the handle offsets count
    // from the figures' own rectangle.
    R = {R.Left - 2, R.Top - 2, R.Right + 2, R.Bottom + 2};
    TGraphicsPen Dashed = Pen(Black);
    Dashed.Dash = DashStyleCustom;
    Dashed.DashPattern = {3, 3};
    const std::array<TSinglePoint, 4> Outline{{{float(R.Left), float(R.Top)},
                                               {float(R.Right), float(R.Top)},
                                               {float(R.Right), float(R.Bottom)},
                                               {float(R.Left), float(R.Bottom)}}};
    // Horizontal and vertical dashes would blur if smoothed. The mode is restored before the early
    // return, so the caller gets it back in both cases.
    G.SetSmoothingMode(SmoothingModeDefault);
    G.DrawPolygon(Dashed, Outline);
    G.SetSmoothingMode(SmoothingModeAntiAlias);
    if (NoFrameHandles)
        return;
    R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
    // With a left side at 100 the outline runs at 98 and the handle's centre lies at 93; the
    // square covers 90 to 96 and so stays clear of the outline.
    const float Left = float(R.Left - FrameHandleOffset);
    const float Right = float(R.Right + FrameHandleOffset);
    const float Top = float(R.Top - FrameHandleOffset);
    const float Bottom = float(R.Bottom + FrameHandleOffset);
    // Halved as floats so that an odd width keeps its half pixel: sides at 0 and 5 give 2.5.
    const float MidX = (float(R.Left) + float(R.Right)) / 2;
    const float MidY = (float(R.Top) + float(R.Bottom)) / 2;
    const std::array<TSinglePoint, 8> Centres{{{Left, Top},
                                               {MidX, Top},
                                               {Right, Top},
                                               {Right, MidY},
                                               {Right, Bottom},
                                               {MidX, Bottom},
                                               {Left, Bottom},
                                               {Left, MidY}}};
    const TGraphicsPen Solid = Pen(Black);
    const TGraphicsBrush Fill = Brush(FrameHandleColor);
    for (const TSinglePoint& C : Centres)
        DrawSquare(G, C.x, C.y, Solid, Fill);
    const float H = FrameHandleSize / 2;
    // For a top side at 100 the round handle is centred at 72, well above the square one at 93.
    const float CY = float(R.Top - RotationHandleOffset);
    G.FillEllipse(Fill, MidX - H, CY - H, FrameHandleSize, FrameHandleSize);
    G.DrawEllipse(Solid, MidX - H, CY - H, FrameHandleSize, FrameHandleSize);
}

/// The disc of level Level (diameter 2 Level + 6) centred on P.
void DrawCircle(TSurfaceGraphics& G, const TPoint& P, float Level, std::uint32_t PenArgb,
                std::uint32_t BrushArgb)
{
    // Level 3 gives a diameter of 12, level 0 gives 6 and level -0.5 gives 5. X and Y below are
    // the corner of the bounding box, not the centre.
    const float D = 2 * Level + 6;
    const float X = float(P.X) - D / 2;
    const float Y = float(P.Y) - D / 2;
    G.FillEllipse(Brush(BrushArgb), X, Y, D, D);
    G.DrawEllipse(Pen(PenArgb), X, Y, D, D);
}

void DrawPoint(TSurfaceGraphics& G, const TAdjustPoint& A, const TPoint& P, bool Selected)
{
    const std::uint32_t TypeColor = ColorToARGB(AdjustPointColor(A.PointType));
    // The discs go from large to small, each covering the middle of the one before, so what stays
    // visible is a set of rings around the type colour. Drawn in another order, the large disc
    // would hide the rest. Selection has no effect on a point that is not selectable.
    if (A.Selectable && Selected) {
        DrawCircle(G, P, 3, White, White);
        DrawCircle(G, P, 2, Black, ColorToARGB(GetFlashColor()));
        DrawCircle(G, P, -0.5f, Black, TypeColor);
    } else if (A.Selectable) {
        DrawCircle(G, P, 2, White, UnselectedRingColor);
        DrawCircle(G, P, 1, Black, Black);
        DrawCircle(G, P, 0, Black, TypeColor);
    } else {
        DrawCircle(G, P, 1, White, White);
        DrawCircle(G, P, 0, Black, TypeColor);
    }
    if (A.PointType != atNew)
        return;
    G.SetSmoothingMode(SmoothingModeDefault);
    const float X = float(P.X), Y = float(P.Y);
    // New points also get a small plus sign, reaching one pixel from the centre each way.
    const std::array<TSinglePoint, 2> Vertical{{{X, Y - 1}, {X, Y + 1}}};
    const std::array<TSinglePoint, 2> Horizontal{{{X - 1, Y}, {X + 1, Y}}};
    G.DrawLines(Pen(Black), Vertical);
    G.DrawLines(Pen(Black), Horizontal);
    G.SetSmoothingMode(SmoothingModeAntiAlias);
}

void DrawPoints(TSurfaceGraphics& G, TCoordinateTransformator& T, bool SkipNearPoints,
                const TBooleanDynArray* Selection, const TAdjustPointDynArray& Points)
{
    // Besides ignoring a selection that belongs to other points, this keeps the index into
    // Selection below within range.
    if (Selection && Selection->size() != Points.size())
        Selection = nullptr;
    const TRect View = T.DeviceRect();
    // The margin of 4 lets a handle centred just outside the view still show the part that reaches
    // into it.
    const TRect Visible{View.Left - 4, View.Top - 4, View.Right + 4, View.Bottom + 4};
    bool SkippedMain = false;
    bool HasLast = false;
    TPoint Last{0, 0};
    for (std::size_t I = 0; I < Points.size(); ++I) {
        const TAdjustPoint& A = Points[I];
        if (A.PointType == atHidden)
            continue;
        const TPoint P = T.PointModelToDevice(A.Position);
        if (P.X < Visible.Left || P.X > Visible.Right || P.Y < Visible.Top ||
            P.Y > Visible.Bottom) {
            // A point outside the view ends the link between a skipped main point and the new
            // point after it, but Last stays at the last drawn point.
            SkippedMain = false;
            continue;
        }
        // Contacts are not thinned out, though they do become Last and can so suppress their
        // neighbours. The point at index 0 has nothing before it to be near to.
        if (SkipNearPoints && A.PointType != atContact && I > 0) {
            // With Last at (10, 10), a point at (13, 7) is near and one at (14, 10) is not.
            const bool Near = HasLast && std::abs(P.X - Last.X) <= NearPixels &&
                              std::abs(P.Y - Last.Y) <= NearPixels;
            if ((A.PointType == atNew && SkippedMain) || Near) {
                // Set by a skipped main point and cleared by any other skipped one, so at most one
                // new point is dropped for it, however far away. Hidden points in between do not
                // change the flag.
                SkippedMain = A.PointType == atMain;
                continue;
            }
        }
        HasLast = true;
        Last = P;
        SkippedMain = false;
        DrawPoint(G, A, P, Selection && (*Selection)[I]);
    }
}

} // namespace

TColor AdjustPointColor(TAdjustPointType PointType)
{
    // TColor keeps red in the lowest byte, so 0x8080FF is a light red and 0xFFFF80 a light cyan.
    // Types without a case of their own, atNew among them, are white.
    switch (PointType) {
    case atMain:
        return 0x80FF80;
    case atContact:
        return 0x8080FF;
    case atAuxilary:
        return 0xFFFF80;
    default:
        return 0xFFFFFF;
    }
}

void DrawFigureAdjustPoints(TCanvas* Canvas, TCoordinateTransformator* Transformator,
                            bool ShowFrame, bool SkipNearPoints, bool NoFrameHandles,
                            const TFlatRect* FrameRect, const TBooleanDynArray* Selection,
                            const TAdjustPointDynArray* Points)
{
    if (!Canvas || !Transformator)
        return;
    TSurfaceGraphics G(Canvas->Handle());
    G.SetSmoothingMode(SmoothingModeAntiAlias);
    // An empty frame rectangle does not end the drawing: the points are drawn instead.
    if (ShowFrame && FrameRect && !IsEmptyModelRect(*FrameRect)) {
        DrawFrame(G, Transformator->RectFlatToDevice(*FrameRect), NoFrameHandles);
        return;
    }
    if (!Points)
        return;
    // Covers the points alone; an exception while drawing the frame goes on to the caller.
    try {
        DrawPoints(G, *Transformator, SkipNearPoints, Selection, *Points);
    } catch (...) {
        // Swallowed: a handle that cannot be drawn leaves the others as they are.
    }
}

} // namespace ovl
