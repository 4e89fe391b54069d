/*
 * Lays the copies of a line pattern along a polyline and trims what sticks out of a segment by
 * interpolation. DrawFigures walks one segment and, for a copy near enough to draw, either replays
 * the compiled pattern whole or sends it through the DrawCut methods, which end in DrawCutPiece.
 * There a piece is drawn at once or joins a batch that shares one width and colour. Whatever else
 * draws here calls DrawGathered first, so that figures reach the context in the order they were
 * met.
 */
#include "exfonts/render/DrawLine3.h"

#include "exfonts/figures/Figures.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PointFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/SymbolCoordinates.h"
#include "exfonts/render/SymbolRenderer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovl {

namespace {

/// A cut that keeps everything on its side.
constexpr double NoCut = 32000;
/// A pattern laid this many times along a segment is replayed from its
/// compiled form.
constexpr double CopiesToCompile = 5;
/// The most pieces kept for one call.
constexpr std::size_t MaxGathered = 4096;

} // namespace

void TDrawLine3::Draw()
{
    TDrawLine::Draw();
    // Pieces can still be waiting when the walk returns, and without this call they would not be
    // drawn.
    DrawGathered();
}

bool TDrawLine3::CanGather(int Style) const
{
    // Dashes run on across the pieces of one call, and other raster
    // operations meet a pixel that two pieces share once instead of twice:
    // only solid copies draw alike one by one and together.
    return Style == PS_SOLID && FDC.GetROP2() == R2_COPYPEN;
}

void TDrawLine3::DrawGathered()
{
    if (FGatheredCounts.empty())
        return;
    SelectExPen(FDC, PS_SOLID, FGatheredWidth, FGatheredColor);
    SelectExBrush(FDC, BS_HOLLOW, FGatheredColor, 0);
    const TScopeExit restore([this] {
        RestoreExBrush(FDC);
        RestoreExPen(FDC);
        FGathered.clear();
        FGatheredCounts.clear();
    });
    FDC.PolyPolyline(FGathered, FGatheredCounts);
}

void TDrawLine3::DrawFigures(const TFigures& Figures, TLinePatternPass Pass, bool Once)
{
    if (!FInClipRect) {
        // Invisible segments only carry the phase on.
        TDrawLine::DrawFigures(Figures, Pass, Once);
        return;
    }
    // A pattern without length could not carry the loop to the segment's end, so it is laid once.
    Once = Once || FTipLDlin <= 0;
    // With a pattern 10 pixels long, a segment of 60 pixels is worth compiling (50 < 60) and one
    // of 50 is not.
    const bool InBuffer = Figures.Count() > 0 && !Once && CopiesToCompile * FTipLDlin < FRealDlin;
    if (InBuffer)
        FCompiled.Compile(Figures, FDrawRecord, FSelected, FViewScale);
    const bool LineStart = Pass == lppBegin && FJ == 0;
    const bool LineEnd = Pass == lppEnd && FNextJ == LastVertex();
    bool First = true;
    do {
        const TPoint Origin{RoundPixels(FX), RoundPixels(FY)};
        if (First || IsCopyNear(Origin)) {
            // The beginning pattern on the first segment is not cut at its start. Elsewhere the
            // first copy is cut at the rounded FDelta and later ones at their own origin.
            const double StartCut = LineStart ? -NoCut : (First ? RoundPixels(FDelta) : 0);
            const bool ReachesEnd = FRisDlin + FTipLDlin >= FRealDlin;
            // With 90 of 100 pixels laid, a 30-pixel pattern is cut 10 pixels from its origin.
            // Only the end pattern on the segment that meets the last vertex may run past.
            const double EndCut =
                ReachesEnd && !LineEnd ? RoundPixels(FRealDlin - FRisDlin) : NoCut;
            if (FObserver)
                FObserver({Pass, Origin, FDrawRecord.Rotation});
            if (InBuffer && StartCut <= 0 && EndCut == NoCut) {
                // Gathered points already include their copy's origin, so they must go out before
                // the viewport moves, or they would be shifted with it.
                DrawGathered();
                FDC.SetViewportOrgEx(Origin.X + FOldOrg.X, Origin.Y + FOldOrg.Y);
                FCompiled.Play(FDC, FDrawRecord, FSelected);
                FDC.SetViewportOrgEx(FOldOrg.X, FOldOrg.Y);
            } else {
                DrawCutCopy(Figures, Origin, StartCut, EndCut);
            }
        }
        First = false;
        // Copies skipped as too far away are stepped over too, so the following ones keep their
        // places.
        StepCopy();
    } while (!Once && FRisDlin < FRealDlin);
    CarryPhase();
}

void TDrawLine3::DrawCutCopy(const TFigures& Figures, TPoint Origin, double StartCut, double EndCut)
{
    for (int I = 0; I < Figures.Count(); ++I)
        DrawCutFigure(Figures.Item(I), Origin, StartCut, EndCut);
}

void TDrawLine3::DrawCutFigure(const TExFontFigure& Figure, TPoint Origin, double StartCut,
                               double EndCut)
{
    const TFigureKind Kind = Figure.FigureKind();
    if (Kind == fkPoint || Kind == fkContact) {
        const double X = static_cast<const TPointFigure&>(Figure).Pos().x * FViewScale;
        // A point is kept whole or dropped by its x alone; both cuts are inclusive.
        if (X >= StartCut && X <= EndCut) {
            DrawGathered();
            DrawExFigure(FDC, Origin.X, Origin.Y, Figure, FDrawRecord, FSelected, FViewScale, 0,
                         -1);
        }
        return;
    }
    if (Kind != fkLine && Kind != fkPolyline && Kind != fkRectangle)
        return;
    const std::optional<TExFigurePen> Pen = GetExFigurePen(FDC, Figure, FDrawRecord, FSelected);
    if (!Pen)
        return;
    const int Width =
        RoundPixels(Figure.PenWidth() * FViewScale) + (FSelected ? ExSelectionExtraWidth : 0);
    if (CanGather(Pen->Style)) {
        // One pen draws the whole batch, so a new width or colour sends the old batch out first.
        if (Width != FGatheredWidth || Pen->Color != FGatheredColor)
            DrawGathered();
        FGatheredWidth = Width;
        FGatheredColor = Pen->Color;
        // DrawCutPiece reads this flag. The scope exit drops it even on an exception, so a later
        // figure drawn directly does not land in the batch.
        FGathering = true;
        const TScopeExit stop([this] { FGathering = false; });
        DrawCutOutline(Figure, Origin, StartCut, EndCut);
        if (FGatheredCounts.size() >= MaxGathered)
            DrawGathered();
        return;
    }
    DrawGathered();
    SelectExPen(FDC, Pen->Style, Width, Pen->Color);
    SelectExBrush(FDC, BS_HOLLOW, Pen->Color, 0);
    const TScopeExit restore([this] {
        RestoreExBrush(FDC);
        RestoreExPen(FDC);
    });
    DrawCutOutline(Figure, Origin, StartCut, EndCut);
}

void TDrawLine3::DrawCutOutline(const TExFontFigure& Figure, TPoint Origin, double StartCut,
                                double EndCut)
{
    const TFigureKind Kind = Figure.FigureKind();
    if (Kind == fkPolyline) {
        const TSinglePointDynArray& P = static_cast<const TPolyLineFigure&>(Figure).Points();
        for (std::size_t I = 1; I < P.size(); ++I)
            DrawCutPiece(P[I - 1], P[I], Origin, StartCut, EndCut);
        return;
    }
    const auto& Line = static_cast<const TLineFigure&>(Figure);
    const TSinglePoint A = Line.Pos(0);
    const TSinglePoint B = Line.Pos(1);
    if (Kind == fkLine) {
        // A dot would invert itself away in a rubber band.
        if (!(A.x == B.x && A.y == B.y && FDC.GetROP2() == R2_NOTXORPEN))
            DrawCutPiece(A, B, Origin, StartCut, EndCut);
        return;
    }
    // A and B are opposite corners: (0, 0) and (4, 2) give C (4, 0) and D (0, 2), and the sides
    // run A-C-B-D-A.
    const TSinglePoint C{B.x, A.y};
    const TSinglePoint D{A.x, B.y};
    DrawCutPiece(A, C, Origin, StartCut, EndCut);
    DrawCutPiece(C, B, Origin, StartCut, EndCut);
    DrawCutPiece(B, D, Origin, StartCut, EndCut);
    DrawCutPiece(D, A, Origin, StartCut, EndCut);
}

void TDrawLine3::DrawCutPiece(TSinglePoint A, TSinglePoint B, TPoint Origin, double StartCut,
                              double EndCut)
{
    double AX = A.x * FViewScale;
    double AY = A.y * FViewScale;
    double BX = B.x * FViewScale;
    double BY = B.y * FViewScale;
    if (AX > BX) {
        std::swap(AX, BX);
        std::swap(AY, BY);
    }
    // This test also guards the divisions below: a piece at right angles to the line (AX == BX)
    // that passes it lies within both cuts, so neither division is reached.
    if (StartCut > EndCut || BX < StartCut || AX > EndCut)
        return;
    const double DX = BX - AX;
    if (AX < StartCut) {
        // From (0, 0)-(10, 5), a start cut of 4 moves A to (4, 2); an end cut of 7 then moves B to
        // (7, 3.5), reckoned from the moved A.
        AY += (BY - AY) * (StartCut - AX) / DX;
        AX = StartCut;
    }
    if (BX > EndCut) {
        BY = AY + (BY - AY) * (EndCut - AX) / (BX - AX);
        BX = EndCut;
    }
    // Back to design units for the symbol transform at Size 10.
    const double Scale = FViewScale * FDrawRecord.Size;
    const TPoint P = ExSymbolPointToDevice(Origin.X, Origin.Y, false, FDrawRecord.Rotation, Scale,
                                           static_cast<float>(AX / FViewScale),
                                           static_cast<float>(AY / FViewScale));
    const TPoint Q = ExSymbolPointToDevice(Origin.X, Origin.Y, false, FDrawRecord.Rotation, Scale,
                                           static_cast<float>(BX / FViewScale),
                                           static_cast<float>(BY / FViewScale));
    if (FGathering) {
        FGathered.push_back(P);
        FGathered.push_back(Q);
        FGatheredCounts.push_back(2);
        return;
    }
    FDC.MoveToEx(P.X, P.Y);
    FDC.LineTo(Q.X, Q.Y);
}

} // namespace ovl
