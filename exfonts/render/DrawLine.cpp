/*
 * Lays the begin, period and end patterns of a line type along a polyline, segment by segment.
 * Draw flattens the points, finds where the end pattern starts, then runs BeginPass, PeriodPass
 * and EndPass in that order, all moving the same walk state: vertex FJ, origin FX/FY, laid length
 * FRisDlin and carried phase FDelta. For each segment a pass sets direction and corridor, and
 * DrawFigures clips to the corridor, lays the copies and leaves in FDelta how much of the last
 * copy was used up. The next segment starts its origin that far before its vertex, so a pattern
 * continues round the corner.
 */
#include "exfonts/render/DrawLine.h"

#include "exfonts/fonts/Line.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/SymbolRenderer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

/// Points of one flattened cubic piece after its start point.
constexpr int BezierSteps = 20;
/// How far pattern figures may reach beyond the ends of the line, in design
/// units.
constexpr double EndReach = 12;
/// Segments shorter than this many pixels carry no direction.
constexpr double MinSegment = 0.01;

double Distance(TPoint A, TPoint B)
{
    return std::hypot(static_cast<double>(B.X) - A.X, static_cast<double>(B.Y) - A.Y);
}

// Half open: the right and bottom edges count as outside, unlike in OutCode.
bool Inside(const TRect& R, TPoint P)
{
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

TRect Widened(const TRect& R, int D)
{
    return {R.Left - D, R.Top - D, R.Right + D, R.Bottom + D};
}

// One bit per side the point lies beyond: 1 above, 2 below, 4 left, 8 right; 0 means inside or on
// the edge. A bit shared by both ends of a segment proves that it misses the rectangle.
unsigned OutCode(const TRect& R, TPoint P)
{
    unsigned Code = 0;
    if (P.Y < R.Top)
        Code |= 1U;
    if (P.Y > R.Bottom)
        Code |= 2U;
    if (P.X < R.Left)
        Code |= 4U;
    if (P.X > R.Right)
        Code |= 8U;
    return Code;
}

} // namespace

double AdjustScaleByWholePeriod(const TLine& Line, double X, std::span<const TPoint> Points,
                                bool Closed)
{
    if (!Line.ScaleByWholePeriod() || Line.PeriodLength() == 0 || Points.size() < 2)
        return X;
    double L = 0;
    for (std::size_t I = 1; I < Points.size(); ++I)
        L += Distance(Points[I - 1], Points[I]);
    if (Closed)
        L += Distance(Points.back(), Points.front());
    if (L == 0)
        return X;
    const double B = Line.BeginLength() + Line.EndLength();
    // What is left for periods at scale X. With L = 105, X = 1, begin and end together 10 and a
    // period of 20, C is 95, K rounds 4.75 to 5 and the result is 105 / 110, about 0.955.
    const double C = L - X * B;
    if (C >= 0) {
        const double K = Round(C / (X * Line.PeriodLength()));
        const double Denominator = B + K * Line.PeriodLength();
        // The denominator is 0 when there is neither begin nor end and less than half a period
        // fits; the scale then stays as it was.
        return Denominator > 0 ? L / Denominator : X;
    }
    // Begin and end alone are longer than the line, so they are shrunk to fill it exactly.
    return B > 0 ? L / B : X;
}

// ALine is kept by reference and has to outlive the walker. The context is saved before anything
// is changed, and the viewport origin and clip region found here are what each pass returns to.
TDrawLine::TDrawLine(TDeviceContext& ADC, std::span<const TPoint> APoints, const TLine& ALine,
                     const TExDrawParams& ADrawRecord, bool ASelected, double AViewScale,
                     bool AAllLine, bool AWithLast, int ARadius, const TRect& ALineClipRect)
    : FDC(ADC), FSavedDC(ADC.SaveDC()), FSource(APoints.begin(), APoints.end()), FLine(ALine),
      FDrawRecord(ADrawRecord), FViewScale(AViewScale), FSelected(ASelected), FAllLine(AAllLine),
      FWithLast(AWithLast), FRadius(ARadius), FBack(ADrawRecord.Mirror),
      FOldOrg(ADC.GetViewportOrgEx())
{
    FMyClipRect = ALineClipRect;
    if (ALineClipRect == TRect{})
        FDC.GetClipBox(FMyClipRect);
    TRegion Saved;
    // A result of 1 means a clip region is set. Otherwise FSavedRgn stays empty, and restoring
    // later means selecting no region.
    if (FDC.GetClipRgn(Saved) == 1)
        FSavedRgn = Saved;
    // Size 10 is the neutral size, leaving FViewScale as the only scale. Mirroring is done by
    // walking the points backwards, and the rotation is set anew by SetDirection.
    FDrawRecord.Rotation = 0;
    FDrawRecord.Size = 10;
    FDrawRecord.Mirror = false;
    FSelfClipRect = Widened(FMyClipRect, RoundPixels(FRadius * FViewScale) + 1);
}

TDrawLine::~TDrawLine()
{
    FDC.RestoreDC(FSavedDC);
}

void TDrawLine::SetPoints(std::span<const TPoint> APoints)
{
    FSource.assign(APoints.begin(), APoints.end());
}

void TDrawLine::Flatten()
{
    FPoints.clear();
    const std::size_t N = FSource.size();
    if (!FIsBezier || N <= 3) {
        FPoints = FSource;
        return;
    }
    FPoints.reserve(N / 3 * BezierSteps + 3);
    FPoints.push_back(FSource[0]);
    std::size_t I = 0;
    // Takes three points per piece. A closed chain of 6 points gives the piece 0 to 3 and then 3,
    // 4, 5 and back to 0: 41 points with the start.
    for (; I + 3 < N || (FClosed && I + 2 < N && I + 3 == N); I += 3) {
        const TPoint P0 = FSource[I];
        const TPoint P1 = FSource[I + 1];
        const TPoint P2 = FSource[I + 2];
        // A closed chain whose last piece runs past the last point ends at
        // the first one.
        const TPoint P3 = I + 3 < N ? FSource[I + 3] : FSource[0];
        for (int K = 1; K <= BezierSteps; ++K) {
            const double T = K / static_cast<double>(BezierSteps);
            const double U = 1 - T;
            const double A = U * U * U;
            const double B = 3 * T * U * U;
            const double C = 3 * T * T * U;
            const double D = T * T * T;
            FPoints.push_back({RoundPixels(A * P0.X + B * P1.X + C * P2.X + D * P3.X),
                               RoundPixels(A * P0.Y + B * P1.Y + C * P2.Y + D * P3.Y)});
        }
    }
    // Points too few for another piece are kept as straight segments: an open chain of 6 ends with
    // points 4 and 5 as they are.
    for (std::size_t K = I + 1; K < N; ++K)
        FPoints.push_back(FSource[K]);
}

int TDrawLine::LastVertex() const
{
    const int N = static_cast<int>(FPoints.size());
    // A closed line has one vertex more than points; index N stands for the start again.
    return FClosed ? N : N - 1;
}

TPoint TDrawLine::Vertex(int A) const
{
    const int N = static_cast<int>(FPoints.size());
    if (A < N)
        return FPoints[static_cast<std::size_t>(FBack ? N - 1 - A : A)];
    // The start of a mirrored walk is the last point, so that is also where it closes.
    return FBack ? FPoints.back() : FPoints.front();
}

// Leaves FJ alone; the passes advance it to FNextJ once the segment is done.
void TDrawLine::NextSegment()
{
    FNextJ = FJ + 1;
    const TPoint P = Vertex(FJ);
    const TPoint Q = Vertex(FNextJ);
    FRealDlin = Distance(P, Q);
    SetDirection(P, Q);
    FInClipRect = IsSegmentVisible(P, Q);
}

void TDrawLine::SetDirection(TPoint P, TPoint Q)
{
    const double Length = Distance(P, Q);
    // Keeps the previous direction, and avoids dividing by a length near zero.
    if (Length <= MinSegment)
        return;
    FCosa = (Q.X - P.X) / Length;
    FSina = (Q.Y - P.Y) / Length;
    // Device y grows downwards, so the sine is negated to count counter-clockwise: a segment going
    // straight up has FSina -1 and gives 90 degrees.
    double Angle = std::atan2(-FSina, FCosa) / ExRadiansPerDegree;
    if (Angle < 0)
        Angle += 360;
    FDrawRecord.Rotation = static_cast<float>(Angle);
}

void TDrawLine::RestartContext()
{
    FDC.RestoreDC(FSavedDC);
    FSavedDC = FDC.SaveDC();
}

bool TDrawLine::IsSegmentVisible(TPoint P, TPoint Q) const
{
    const TRect& R = FSelfClipRect;
    const unsigned A = OutCode(R, P);
    const unsigned B = OutCode(R, Q);
    if ((A & B) != 0)
        return false;
    // With no shared side, a vertical or horizontal segment must cross the rectangle. Returning
    // here also keeps DX and DY from being 0 in the divisions below.
    if (A == 0 || B == 0 || P.X == Q.X || P.Y == Q.Y)
        return true;
    const double DX = static_cast<double>(Q.X) - P.X;
    const double DY = static_cast<double>(Q.Y) - P.Y;
    for (const int X : {R.Left, R.Right}) {
        const double Y = P.Y + (X - P.X) * DY / DX;
        if (Y >= R.Top && Y <= R.Bottom)
            return true;
    }
    for (const int Y : {R.Top, R.Bottom}) {
        const double X = P.X + (Y - P.Y) * DX / DY;
        if (X >= R.Left && X <= R.Right)
            return true;
    }
    return false;
}

void TDrawLine::SetCorridor(double Back, double Forward)
{
    const TPoint P = Vertex(FJ);
    const TPoint Q = Vertex(FNextJ);
    const int RS = RoundPixels(FRadius * FSina);
    const int RC = RoundPixels(FRadius * FCosa);
    const int BX = RoundPixels(Back * FCosa);
    const int BY = RoundPixels(Back * FSina);
    const int FX0 = RoundPixels(Forward * FCosa);
    const int FY0 = RoundPixels(Forward * FSina);
    const TPoint O = FOldOrg;
    // Clip regions take device coordinates, hence the added viewport origin. Corners 0 and 1 lie
    // at the start, 2 and 3 at the far end; PeriodPass replaces the last two, so their order
    // matters.
    FPoly = {TPoint{P.X - BX + RS + O.X, P.Y - BY - RC + O.Y},
             TPoint{P.X - BX - RS + O.X, P.Y - BY + RC + O.Y},
             TPoint{Q.X + FX0 - RS + O.X, Q.Y + FY0 + RC + O.Y},
             TPoint{Q.X + FX0 + RS + O.X, Q.Y + FY0 - RC + O.Y}};
}

void TDrawLine::SetOriginBefore(int A, double Distance)
{
    const TPoint V = Vertex(A);
    // A negative distance puts the origin past the vertex.
    FX = V.X - Distance * FCosa;
    FY = V.Y - Distance * FSina;
}

void TDrawLine::StepCopy()
{
    FX += FTipLDlin * FCosa;
    FY += FTipLDlin * FSina;
    FRisDlin += FTipLDlin;
}

bool TDrawLine::IsCopyNear(TPoint Origin) const
{
    return Inside(Widened(FMyClipRect, 2 * RoundPixels(FTipLDlin) + 1), Origin);
}

void TDrawLine::DrawCopy(const TFigures& Figures, TLinePatternPass Pass, TPoint Origin)
{
    if (FObserver)
        FObserver({Pass, Origin, FDrawRecord.Rotation});
    if (Figures.Count() == 0)
        return;
    const TExDrawParams& P = FDrawRecord;
    for (int I = 0; I < Figures.Count(); ++I)
        DrawExFigure(FDC, Origin.X, Origin.Y, Figures.Item(I), P, FSelected, FViewScale, 0, -1);
}

void TDrawLine::DrawFigures(const TFigures& Figures, TLinePatternPass Pass, bool Once)
{
    // A pattern of no length repeats in place: one copy is all it can draw.
    Once = Once || FTipLDlin <= 0;
    if (!FInClipRect) {
        // Invisible segments carry the phase on exactly as a drawn one would.
        double Copies = 1;
        // Counts what the loop below would lay: 50 pixels with a pattern of 20 give 3 copies. The
        // minimum of 1 matches that loop, which lays a copy before it tests the length.
        if (!Once && FRealDlin - FRisDlin > 0)
            Copies = std::max(1.0, std::ceil((FRealDlin - FRisDlin) / FTipLDlin));
        FX += Copies * FTipLDlin * FCosa;
        FY += Copies * FTipLDlin * FSina;
        FRisDlin += Copies * FTipLDlin;
        CarryPhase();
        return;
    }
    const bool HasFigures = Figures.Count() > 0;
    if (HasFigures) {
        // The corridor cuts off the parts of a copy that reach round the corner; the neighbouring
        // segment draws them in its own direction.
        TRegion Clip = TRegion::Polygon(FPoly);
        if (FSavedRgn)
            Clip = TRegion::Combine(Clip, *FSavedRgn, RGN_AND);
        FDC.SelectClipRgn(&Clip);
        FDC.IntersectClipRect(FMyClipRect.Left, FMyClipRect.Top, FMyClipRect.Right,
                              FMyClipRect.Bottom);
    }
    // Compiling pays only for more than two copies. It is repeated for each segment, as the
    // compiled points contain the segment's rotation.
    const bool InBuffer = HasFigures && !Once && 2 * FTipLDlin < FRealDlin;
    if (InBuffer)
        FCompiled.Compile(Figures, FDrawRecord, FSelected, FViewScale);
    bool First = true;
    do {
        const TPoint Origin{RoundPixels(FX), RoundPixels(FY)};
        if (First || IsCopyNear(Origin)) {
            if (InBuffer) {
                if (FObserver)
                    FObserver({Pass, Origin, FDrawRecord.Rotation});
                // Compiled points are offsets from the origin, so moving the viewport places the
                // copy. The clip region is held in device units and does not move along.
                FDC.SetViewportOrgEx(Origin.X + FOldOrg.X, Origin.Y + FOldOrg.Y);
                FCompiled.Play(FDC, FDrawRecord, FSelected);
            } else {
                DrawCopy(Figures, Pass, Origin);
            }
        }
        First = false;
        StepCopy();
    } while (!Once && FRisDlin < FRealDlin);
    // With 50 pixels and a pattern of 20 the copies end at 60, so FDelta becomes 20 - (60 - 50) =
    // 10: the part of the last copy that lies on this segment.
    CarryPhase();
    if (InBuffer)
        FDC.SetViewportOrgEx(FOldOrg.X, FOldOrg.Y);
    if (HasFigures)
        FDC.SelectClipRgn(FSavedRgn ? &*FSavedRgn : nullptr);
}

void TDrawLine::BeginPass()
{
    FDelta = -0.1;
    FRisDlin = 0;
    double Sum = 0;
    FTipLDlin = FLine.BeginLength() * FViewScale;
    if (FTipLDlin <= 0)
        return;
    const int Last = LastVertex();
    // The same pattern is drawn on each segment it reaches, set back by the length already used.
    while (FJ < Last && Sum < FTipLDlin) {
        NextSegment();
        Sum += FRealDlin;
        FRealDlin += FDelta;
        if (FInClipRect) {
            SetOriginBefore(FJ, FDelta);
            // Only the first segment's corridor reaches back, so that figures sticking out before
            // the line's start are not cut off.
            SetCorridor(FJ == 0 ? EndReach * FViewScale : 0, 0);
        }
        if (FRealDlin > MinSegment) {
            FRisDlin = 0;
            DrawFigures(FLine.BeginFigures(), lppBegin, true);
        }
        FJ = FNextJ;
    }
    if (FJ > 0) {
        // The period starts on the segment where the begin pattern ended. For segments of 6 and
        // 100 and a begin of 10, Rest is 4, so the first period starts 4 pixels into the second
        // segment.
        --FJ;
        double Rest = FLine.BeginLength() * FViewScale;
        for (int A = 0; A < FJ; ++A)
            Rest -= Distance(Vertex(A), Vertex(A + 1));
        FRisDlin = Rest;
    }
    FDelta = 0;
}

void TDrawLine::PeriodPass(int E, double S)
{
    bool FirstSegment = true;
    while (FJ < E) {
        NextSegment();
        // The carried part counts as length to fill, because the first origin lies that far before
        // the vertex.
        FRealDlin += FDelta;
        if (FInClipRect && FDelta != 0)
            SetOriginBefore(FJ, FDelta);
        if (FInClipRect)
            SetCorridor(0, 0);
        if (FRealDlin > MinSegment) {
            // Only the first segment keeps the length taken by the begin pattern; later ones count
            // from their set-back origin.
            if (!FirstSegment)
                FRisDlin = 0;
            if (FNextJ == E && FWithLast && FLine.EndLength() > 0) {
                // S is the part of the end pattern that lies on later segments, so only the rest
                // is taken off here: a segment of 100, an end of 10 and S = 6 leave 96.
                FRealDlin = FRealDlin - FLine.EndLength() * FViewScale + S;
                // The period stops where the end pattern begins.
                const TPoint P = Vertex(FJ);
                const double Reach = FRealDlin - FDelta;
                const TPoint Far{RoundPixels(P.X + Reach * FCosa),
                                 RoundPixels(P.Y + Reach * FSina)};
                const int RS = RoundPixels(FRadius * FSina);
                const int RC = RoundPixels(FRadius * FCosa);
                FPoly[2] = {Far.X - RS + FOldOrg.X, Far.Y + RC + FOldOrg.Y};
                FPoly[3] = {Far.X + RS + FOldOrg.X, Far.Y - RC + FOldOrg.Y};
            }
            FTipLDlin = FLine.PeriodLength() * FViewScale;
            // Not greater means the end pattern leaves no room for the period on this segment.
            if (FRealDlin > FDelta)
                DrawFigures(FLine.PeriodFigures(), lppPeriod, false);
            FirstSegment = false;
        }
        FJ = FNextJ;
    }
}

void TDrawLine::EndPass(double S)
{
    const int Last = LastVertex();
    // Steps back to the segment that holds the start of the end pattern, since PeriodPass stopped
    // at the vertex after it.
    FJ = std::max(FJ - 1, 0);
    NextSegment();
    FRisDlin = 0;
    FTipLDlin = FLine.EndLength() * FViewScale - S;
    // With an end of 10 and S = 6 the origin lies 4 pixels before the vertex, and the other 6 run
    // on along the following segments.
    SetOriginBefore(FJ + 1, FTipLDlin);
    FDelta = 0;
    FRealDlin = FTipLDlin;
    bool FirstSegment = true;
    while (FJ < Last) {
        if (!FirstSegment)
            NextSegment();
        FTipLDlin = FLine.EndLength() * FViewScale;
        if (FDelta != 0)
            SetOriginBefore(FJ, FDelta);
        // Starting below zero has the same effect on CarryPhase as adding FDelta to FRealDlin in
        // PeriodPass: after 4 pixels on one segment and 6 on the next, FDelta is 10.
        FRisDlin = -FDelta;
        SetCorridor(0, FNextJ == Last ? EndReach * FViewScale : 0);
        DrawFigures(FLine.EndFigures(), lppEnd, true);
        FirstSegment = false;
        FJ = FNextJ;
    }
}

void TDrawLine::StartWalk()
{
    FJ = 0;
    FDelta = 0;
    FRisDlin = 0;
    FRealDlin = 0;
    FTipLDlin = 0;
    const TPoint Start = Vertex(0);
    FX = Start.X;
    FY = Start.Y;
}

int TDrawLine::EndSplit(double& S) const
{
    const int Last = LastVertex();
    S = 0;
    if (!FWithLast || FLine.EndLength() <= 0)
        return Last;
    const double EndPixels = FLine.EndLength() * FViewScale;
    int Count = 0;
    while (Count < Last) {
        const double Piece = Distance(Vertex(Last - Count - 1), Vertex(Last - Count));
        // Stops at the segment the end pattern starts on. For segments of 100 and 6 and an end of
        // 10, S is 6 and the period stops at vertex 1.
        if (S + Piece >= EndPixels)
            break;
        S += Piece;
        ++Count;
    }
    return Last - Count;
}

void TDrawLine::Draw()
{
    Flatten();
    if (FPoints.size() < 2)
        return;
    StartWalk();
    double S = 0;
    const int E = EndSplit(S);
    if (FAllLine)
        BeginPass();
    // The begin pattern is longer than what its segment offers and no later segment is left for
    // the period, so the line ends with the begin pattern and gets neither period nor end.
    if (FRisDlin > FRealDlin && E - 1 <= FJ)
        return;
    PeriodPass(E, S);
    if (FWithLast)
        EndPass(S);
}

} // namespace ovl
