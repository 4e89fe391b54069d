/*
 * Turns figures into flat entries whose pixel geometry, colour and pen width are already worked
 * out, then draws those entries as often as wanted. Compile keeps one entry per drawable figure
 * and puts the points of all entries into one shared array, which an entry addresses by start and
 * count. Play enters the text state and hands the entries in list order to PlayEntry, which picks
 * the drawing call by kind. Compile has to run first, with the same Selected and rotation, because
 * pen widths and points are fixed there while the selection colour and text angle are read during
 * Play.
 */
#include "exfonts/render/CompiledFigures.h"

#include "controls/colors/ColorRefOf.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/SymbolCoordinates.h"
#include "exfonts/render/SymbolRenderer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace ovl {

namespace {

/// The widest pen an entry keeps: wider ones are clamped instead of
/// wrapping to a thin pen.
constexpr int MaxEntryPenWidth = 255;

/// The colour an entry is drawn in. Construction figures keep their colours
/// (an entry has no pen style); undefined indexes use the figure's own colour.
TColor EntryColor(const TExFontFigure& Figure, const TExDrawParams& Params)
{
    // The caller's colours win: 8 means yellow and 9 black only while the colour table is too
    // short to hold those indexes.
    const std::uint8_t Adjust = Figure.AdjustColor();
    if (Adjust < Params.Colors.size())
        return Params.Colors.at(Adjust);
    if (Adjust == 8)
        return clYellow;
    if (Adjust == 9)
        return clBlack;
    return Figure.FixedColor();
}

/// Restores the pen and brush an entry selected, also when it raises.
class TEntryObjects {
public:
    TEntryObjects(TDeviceContext& ADC, int Width, TColor Color, bool Fill) : FDC(ADC)
    {
        SelectExPen(FDC, PS_SOLID, Width, Color);
        // Outlined and filled kinds share calls such as Polygon and Ellipse; the hollow brush is
        // what keeps the inside of an outlined one untouched.
        SelectExBrush(FDC, Fill ? BS_SOLID : BS_HOLLOW, Color, 0);
    }
    // A copy would restore the pen and brush a second time.
    TEntryObjects(const TEntryObjects&) = delete;
    TEntryObjects& operator=(const TEntryObjects&) = delete;
    ~TEntryObjects()
    {
        RestoreExBrush(FDC);
        RestoreExPen(FDC);
    }

private:
    TDeviceContext& FDC;
};

} // namespace

void TCompiledFigures::Compile(const TFigures& Figures, const TExDrawParams& Params, bool Selected,
                               double DS)
{
    FEntries.clear();
    FPoints.clear();
    const double Scale = DS * Params.Size;
    // K is pixels per figure unit and Scale ten times that: DS 2 and Size 10 give Scale 20 and K
    // 2, so a radius of 3 becomes 6 pixels.
    const double K = Scale / 10.0;
    auto T = [&Params, Scale](TSinglePoint P) {
        return ExSymbolPointToDevice(0, 0, Params.Mirror, Params.Rotation, Scale, P.x, P.y);
    };
    for (int I = 0; I < Figures.Count(); ++I) {
        const TExFontFigure& Figure = Figures.Item(I);
        const TFigureKind Kind = Figure.FigureKind();
        if (Kind == fkContact || Kind > MaxKnownFigureKind)
            continue;
        TEntry E;
        E.Figure = &Figure;
        E.Kind = Kind;
        E.Color = EntryColor(Figure, Params);
        // The width is rounded before the selection extra is added, so a selected pen is wider by
        // the same whole number of pixels at any scale, up to the clamp.
        E.PenWidth =
            std::clamp(RoundPixels(Figure.PenWidth() * DS) + (Selected ? ExSelectionExtraWidth : 0),
                       0, MaxEntryPenWidth);
        // An index rather than a pointer, because FPoints may move its storage while later figures
        // are added.
        E.First = FPoints.size();
        switch (Kind) {
        case fkPoint:
        case fkChar:
            FPoints.push_back(T(static_cast<const TPointFigure&>(Figure).Pos()));
            // The fraction is cut off, not rounded: DS 1.5, a character size of 5 and Size 10 give
            // 7.5, stored as 7.
            if (Kind == fkChar)
                E.CharHeight = RoundPixels(std::trunc(
                    DS * static_cast<const TCharFigure&>(Figure).Size() * Params.Size / 10.0));
            break;
        case fkLine:
            FPoints.push_back(T(static_cast<const TLineFigure&>(Figure).Pos(0)));
            FPoints.push_back(T(static_cast<const TLineFigure&>(Figure).Pos(1)));
            break;
        case fkPolyline:
        case fkPolygon:
        case fkBezier:
        case fkFillBezier:
            for (const TSinglePoint& P : static_cast<const TPolyLineFigure&>(Figure).Points())
                FPoints.push_back(T(P));
            break;
        case fkRectangle:
        case fkFillRectangle:
        case fkTextInRect: {
            const auto& R = static_cast<const TLineFigure&>(Figure);
            const TSinglePoint A = R.Pos(0);
            const TSinglePoint B = R.Pos(1);
            // All four corners are transformed, since two opposite ones would not describe a
            // rotated rectangle. They run round the outline in order, so that Polygon can join
            // them as they stand.
            for (const TSinglePoint P : {A, TSinglePoint{B.x, A.y}, B, TSinglePoint{A.x, B.y}})
                FPoints.push_back(T(P));
            // Both are measured before rotation. With Scale 20, a rectangle 3 wide and 3 high
            // gives W 60 and H 6; H turns negative when the second corner is lower in y than the
            // first.
            E.W = std::fabs(B.x - A.x) * Scale;
            E.H = (B.y - A.y) * Scale / 10.0;
            break;
        }
        case fkCircle:
        case fkFillCircle:
        case fkArc:
        case fkPie:
        case fkChord: {
            const auto& C = static_cast<const TCircleFigure&>(Figure);
            const TPoint P = T(C.Pos());
            const int M = RoundPixels(C.Radius() * K);
            // Ellipse leaves out the right and bottom edges, hence the extra 1: M = 5 spans 11
            // pixels with the centre in the middle.
            E.Box = {P.X - M, P.Y - M, P.X + M + 1, P.Y + M + 1};
            // Among the kinds of this case, those from fkArc on also need their two angle points;
            // plain circles store none.
            if (Kind >= fkArc) {
                FPoints.push_back(T(static_cast<const TArcFigure&>(C).Angle1()));
                FPoints.push_back(T(static_cast<const TArcFigure&>(C).Angle2()));
            }
            break;
        }
        case fkBitmap: {
            const auto& B = static_cast<const TBitmapFigure&>(Figure);
            const TPoint P = T(B.Pos());
            const TSize Size = B.Picture().PixelSize();
            // W and H are half sizes, which is why the divisor is 20 and not 10: a picture 16
            // pixels wide at DS 1, Size 10 and scale 1 gives W 8 and a box 16 wide.
            const int W = RoundPixels(DS * Size.cx * Params.Size / 20.0 * B.BitmapScale());
            const int H = RoundPixels(DS * Size.cy * Params.Size / 20.0 * B.BitmapScale());
            E.Box = {P.X - W, P.Y - H, P.X + W, P.Y + H};
            break;
        }
        default:
            break;
        }
        // Stays 0 for circles and pictures, which are drawn from Box alone.
        E.Count = FPoints.size() - E.First;
        FEntries.push_back(E);
    }
}

void TCompiledFigures::Play(TDeviceContext& DC, const TExDrawParams& Params, bool Selected) const
{
    TExRendererState::Current().EnterTextState(DC);
    // Leaves the text state on an exception too, so enter and leave stay paired.
    const TScopeExit leave([&DC] { TExRendererState::Current().LeaveTextState(DC); });
    for (const TEntry& E : FEntries)
        PlayEntry(DC, E, Params, Selected);
}

void TCompiledFigures::PlayEntry(TDeviceContext& DC, const TEntry& E, const TExDrawParams& Params,
                                 bool Selected) const
{
    // Pictures need neither pen, brush nor colour, so they are drawn before the colour test and
    // show even when the entry's colour is clNone.
    if (E.Kind == fkBitmap) {
        DrawExPictureInRect(DC, E.Box, static_cast<const TBitmapFigure&>(*E.Figure).Picture(),
                            Selected);
        return;
    }
    // A figure without colour is skipped, but a selected one still appears in the selection
    // colour.
    if (!Selected && E.Color == clNone)
        return;
    const TColor Color = Selected ? GetExSelectionColor()
                                  : static_cast<TColor>(DC.GetNearestColor(ColorRefOf(E.Color)));
    const std::span<const TPoint> P(FPoints.data() + E.First, E.Count);
    // Lives to the end of the function, so each break below still restores the pen and brush.
    const TEntryObjects Objects(DC, E.PenWidth, Color, IsExFillKind(E.Kind));
    const TRect& B = E.Box;
    switch (E.Kind) {
    case fkPoint:
        DrawPointDot(DC, P[0], ColorRefOf(Color));
        break;
    case fkLine:
        DC.MoveToEx(P[0].X, P[0].Y);
        DC.LineTo(P[1].X, P[1].Y);
        break;
    case fkPolyline:
        DC.Polyline(P);
        break;
    case fkPolygon:
    case fkRectangle:
    case fkFillRectangle:
        DC.Polygon(P);
        break;
    case fkBezier:
        DC.PolyBezier(P);
        break;
    case fkFillBezier:
        StrokeAndFillBezier(DC, P);
        break;
    case fkCircle:
    case fkFillCircle:
        DC.Ellipse(B.Left, B.Top, B.Right, B.Bottom);
        break;
    case fkArc:
    case fkPie:
    case fkChord:
        DrawArcKind(DC, E.Kind, B, P[0], P[1]);
        break;
    case fkChar: {
        // Characters under 2 pixels high are left out, as are all characters while the pen mode is
        // not plain copying.
        if (E.CharHeight < 2 || !IsCopyPenMode(DC))
            break;
        const auto& C = static_cast<const TCharFigure&>(*E.Figure);
        DC.SetTextColor(ColorRefOf(Color));
        DC.SetTextAlign(TA_CENTER);
        DC.SetBkMode(TRANSPARENT);
        DrawExServiceText(DC, P[0], Utf8OfCodeUnit(C.Symbol()), ptpCenter, Params.Rotation,
                          E.CharHeight, C.FontCharset(), C.FontStyles(), C.FontName());
        break;
    }
    case fkTextInRect:
        DrawExTextInCorners(DC, {P[0], P[1], P[2], P[3]}, E.W, E.H,
                            static_cast<const TRectangleTextFigure&>(*E.Figure), Params, Color);
        break;
    default:
        break;
    }
}

void CompileExFigures(const TFigures& Figures, const TExDrawParams& Params, bool Selected,
                      double DS)
{
    // Replaces whatever list was compiled before, so each pattern has to be played before the next
    // is compiled.
    TExRendererState::Current().Compiled().Compile(Figures, Params, Selected, DS);
}

void PlayExFigures(TDeviceContext& DC, const TExDrawParams& Params, bool Selected)
{
    TExRendererState::Current().Compiled().Play(DC, Params, Selected);
}

} // namespace ovl
