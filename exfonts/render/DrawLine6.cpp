/*
 * Draws a line as an axis of dashes and gaps with pattern figures in the middle of the gaps. Draw
 * lays the beginning first, lets PlaceEnd build the axis in FAxis, then moves along it with Walk,
 * which keeps its place in FX, FY, FSegment and the current direction. Walk clears FGo when the
 * axis runs out, which ends the loop, and the end figures come last. Patterns too fine to show
 * become a plain polyline.
 */
#include "exfonts/render/DrawLine6.h"

#include "controls/colors/ColorRefOf.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/LineRenderer.h"
#include "exfonts/render/SymbolRenderer.h"
#include "platform/gdi/DeviceContext.h"

#include <cmath>

namespace ovl {

namespace {

/// Lengths below this many pixels are not walked.
constexpr double ShortestWalk = 0.1;
/// Below this many pixels of gap and dash together the pattern cannot show.
constexpr double FinestAxialPattern = 0.25;

double Distance(double AX, double AY, TPoint B)
{
    return std::hypot(B.X - AX, B.Y - AY);
}

TPoint Rounded(double X, double Y)
{
    return {RoundPixels(X), RoundPixels(Y)};
}

} // namespace

// Measures the end pattern back from the last vertex: 30 pixels over a last segment of 20 leave
// 10, so on a segment of 50 before it the point lies a fifth of the way back.
void TDrawLine6::PlaceEnd()
{
    const int Last = LastVertex();
    double Rest = FWithLast ? FLine.EndLength() * FViewScale : 0;
    int Stop = Last;
    // Stays when the end pattern is longer than the line; FAxis then holds this one point and Draw
    // walks nothing.
    FEndFigurePoint = Vertex(0);
    while (Stop > 0) {
        const TPoint A = Vertex(Stop - 1);
        const TPoint B = Vertex(Stop);
        const double Piece = Distance(A.X, A.Y, B);
        if (Rest <= Piece) {
            const double T = Piece > 0 ? Rest / Piece : 0;
            FEndFigurePoint = Rounded(B.X + (A.X - B.X) * T, B.Y + (A.Y - B.Y) * T);
            break;
        }
        Rest -= Piece;
        --Stop;
    }
    FAxis.clear();
    for (int A = 0; A < Stop; ++A)
        FAxis.push_back(Vertex(A));
    FAxis.push_back(FEndFigurePoint);
    // The end pattern lies along the line's last segment with a direction.
    for (int A = Last; A > 0; --A)
        if (Vertex(A - 1) != Vertex(A)) {
            SetDirection(Vertex(A - 1), Vertex(A));
            break;
        }
}

// A move can cross vertices: 15 pixels with 10 left on the segment go to the vertex and 5 along
// the next one, so a dash bends with the line.
void TDrawLine6::Walk(double W, bool Axis)
{
    if (W < ShortestWalk || !FGo)
        return;
    if (Axis)
        FDC.MoveToEx(RoundPixels(FX), RoundPixels(FY));
    while (FSegment + 1 < FAxis.size()) {
        const TPoint Q = FAxis[FSegment + 1];
        const double Rest = Distance(FX, FY, Q);
        if (W <= Rest) {
            FX += W * FCosa;
            FY += W * FSina;
            if (Axis)
                FDC.LineTo(RoundPixels(FX), RoundPixels(FY));
            return;
        }
        W -= Rest;
        FX = Q.X;
        FY = Q.Y;
        if (Axis)
            FDC.LineTo(Q.X, Q.Y);
        ++FSegment;
        if (FSegment + 1 < FAxis.size())
            SetDirection(FAxis[FSegment], FAxis[FSegment + 1]);
    }
    FGo = false;
}

// Draw selects this pen once before its loop and it is not pushed on the renderer's pen stack, so
// DrawCopy has to leave it in place between dashes.
void TDrawLine6::SelectAxisPen()
{
    const int Width =
        RoundPixels(FLineWidth * FViewScale) + (FSelected ? ExSelectionExtraWidth : 0);
    const TColor Color = FSelected ? GetExSelectionColor() : FDrawRecord.Colors[0];
    FDC.SelectPen({PS_SOLID, Width, ColorRefOf(Color)});
}

void TDrawLine6::DrawPeriodCopy()
{
    DrawCopy(FLine.PeriodFigures(), lppPeriod, Rounded(FX, FY));
}

void TDrawLine6::DrawPlain()
{
    std::vector<TPoint> Points;
    for (int A = 0; A <= LastVertex(); ++A)
        Points.push_back(Vertex(A));
    DrawPlainExLine(FDC, Points, false, false, RoundPixels(FViewScale), FDrawRecord.Colors[0],
                    FSelected);
}

void TDrawLine6::Draw()
{
    Flatten();
    if (FPoints.size() < 2)
        return;
    // G is half a gap and D half a dash in pixels: a period of 10 with 4 empty at scale 2 gives 4
    // and 6.
    const double G = FLine.EmptyDlin() * FViewScale / 2;
    const double D = FViewScale * (FLine.PeriodLength() - FLine.EmptyDlin()) / 2;
    // This also keeps the loop below moving: with a sum of at least 0.25, G or D is at least
    // 0.125, above the 0.1 under which Walk does nothing.
    if (G + D < FinestAxialPattern) {
        DrawPlain();
        return;
    }
    StartWalk();
    if (FAllLine && FLine.BeginLength() >= 1) {
        BeginPass();
        RestartContext();
    }
    PlaceEnd();
    // PlaceEnd has just set the direction of the end pattern; the walk turns it again, so the
    // angle is kept here.
    const float EndRotation = FDrawRecord.Rotation;
    FSegment = 0;
    // An end pattern as long as the line leaves no axis.
    FGo = FAxis.size() >= 2;
    FX = FAxis.front().X;
    FY = FAxis.front().Y;
    if (FGo)
        SetDirection(FAxis[0], FAxis[1]);
    if (FAllLine)
        Walk(FLine.BeginLength() * FViewScale, false);
    SelectAxisPen();
    Walk(D, true);
    Walk(G, false);
    // Copies far outside the clip rectangle are stepped over a whole period
    // at a time; the first one shows how long a period is.
    const double Period = 2 * (G + D);
    const int Reach = 2 * RoundPixels(Period) + 1;
    const TRect Near{FMyClipRect.Left - Reach, FMyClipRect.Top - Reach, FMyClipRect.Right + Reach,
                     FMyClipRect.Bottom + Reach};
    bool First = true;
    while (FGo) {
        const TPoint Origin = Rounded(FX, FY);
        const bool Inside = Origin.X >= Near.Left && Origin.X < Near.Right &&
                            Origin.Y >= Near.Top && Origin.Y < Near.Bottom;
        if (!First && !Inside) {
            // G + 2D + G is one period, so a single move leads from one gap's middle to the next.
            Walk(Period, false);
            continue;
        }
        First = false;
        DrawPeriodCopy();
        Walk(G, false);
        Walk(2 * D, true);
        Walk(G, false);
    }
    if (FWithLast && FLine.EndLength() >= 1) {
        FDrawRecord.Rotation = EndRotation;
        DrawCopy(FLine.EndFigures(), lppEnd, FEndFigurePoint);
    }
}

} // namespace ovl
