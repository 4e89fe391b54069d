/*
 * Draws patterned lines along device points, falling back to plain pens where no pattern can be
 * drawn. The four public line calls differ only in the Bezier flag and in whether the points are
 * split into parts; all meet in DrawLineCall, which holds the text state and makes one or two
 * passes through DrawLineOnce. Each pass works out the pixel scale and then takes one way: a
 * built-in line, the missing-item line, a plain line or the pattern. Patterns go through
 * DrawLineType, which picks a walker and feeds it the whole line or piece after piece.
 */
#include "exfonts/render/LineRenderer.h"

#include "controls/colors/ColorRefOf.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/render/BuiltInSigns.h"
#include "exfonts/render/DrawLine.h"
#include "exfonts/render/DrawLine3.h"
#include "exfonts/render/DrawLine6.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/SymbolRenderer.h"
#include "platform/gdi/DeviceContext.h"

#include <array>
#include <cstdint>
#include <memory>

namespace ovl {

namespace {

/// At this many pixels per design unit or fewer a line type is a thin line.
constexpr double FinestLineScale = 0.3;
/// Extra pixels of a segment's corridor beyond the item's radius.
constexpr int CorridorMargin = 3;
/// The colour of the line drawn for a missing item.
constexpr TColor MissingLineColor = clGray;

/// Restores the text state of the outermost call, also when drawing raises.
class TTextStateScope {
public:
    explicit TTextStateScope(TDeviceContext& ADC) : FDC(ADC)
    {
        // Enter and leave must stay paired on the same context, so the scope keeps a reference and
        // cannot be copied; a copy would leave the state twice.
        TExRendererState::Current().EnterTextState(FDC);
    }
    TTextStateScope(const TTextStateScope&) = delete;
    TTextStateScope& operator=(const TTextStateScope&) = delete;
    ~TTextStateScope() { TExRendererState::Current().LeaveTextState(FDC); }

private:
    TDeviceContext& FDC;
};

// Finds the state to draw by going from item to scale entry to state. Null stands for a missing
// item, an index past the end of either list, or a state that is not a line; DrawLineOnce treats
// them all alike.
const TLine* LineState(TExFontItem* Item, const TExDrawParams& Params)
{
    if (Item == nullptr || Params.ScaleIndex >= Item->ScaleCount())
        return nullptr;
    const TExFontItemScales& Scale = Item->GetScalesList(Params.ScaleIndex);
    if (Params.StateIndex >= Scale.Count())
        return nullptr;
    return dynamic_cast<const TLine*>(&Scale.Item(Params.StateIndex));
}

/// The grey line and the placeholder number of a missing item, at the middle
/// of the middle segment (at the point itself for a line of one point).
void DrawMissingLine(TDeviceContext& DC, std::span<const TPoint> Points, bool Bezier, bool Closed,
                     const TExDrawParams& Params, bool Selected, double Q)
{
    DrawPlainExLine(DC, Points, Bezier, Closed, 1, MissingLineColor, Selected);
    const std::size_t N = Points.size();
    // Reads the first point, so the caller must have ruled out an empty line, as DrawLineCall
    // does.
    TPoint Middle = Points[0];
    if (N >= 2) {
        // With 4 points this takes points 1 and 2, the second of three segments; with 5 points
        // also 1 and 2, the second of four. For a Bezier chain the control points count like the
        // others, so the middle may lie off the curve.
        const TPoint A = Points[N / 2 - 1];
        const TPoint B = Points[N / 2];
        Middle = {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
    }
    DrawExSymbolPlaceholder(DC, Middle.X, Middle.Y, Selected, false, Params.SignIndex,
                            RoundPixels(2 * Params.Size * Q / 0.7));
}

/// The walker for `Line`: the axial one, the one for patterns of lines only,
/// or the general one.
std::unique_ptr<TDrawLine> MakeDrawer(TDeviceContext& DC, std::span<const TPoint> Points,
                                      const TLine& Line, const TExDrawParams& Params, bool Selected,
                                      double Q, int Radius, const TRect& ClipRect)
{
    // Tested first, so a line with this flag gets the axial walker even when its figures are lines
    // only.
    if (Line.Os_line())
        return std::make_unique<TDrawLine6>(DC, Points, Line, Params, Selected, Q, true, true,
                                            Radius, ClipRect);
    // All three figure groups must consist of lines only; a single other figure in the begin,
    // period or end group calls for the general walker.
    if (Line.BeginFigures().OnlyLines() && Line.PeriodFigures().OnlyLines() &&
        Line.EndFigures().OnlyLines())
        return std::make_unique<TDrawLine3>(DC, Points, Line, Params, Selected, Q, true, true,
                                            Radius, ClipRect);
    return std::make_unique<TDrawLine>(DC, Points, Line, Params, Selected, Q, true, true, Radius,
                                       ClipRect);
}

// Lays the pattern either once along the whole line or afresh on each segment, as the line type
// asks. The same walker serves all pieces, so whatever differs between pieces is set again before
// each Draw.
void DrawLineType(TDeviceContext& DC, std::span<const TPoint> Points, bool Bezier, bool Closed,
                  const TLine& Line, int Radius, const TExDrawParams& Params, bool Selected,
                  double Q, const TRect& ClipRect)
{
    // The pieces handed to the walker below are views into this copy, so it has to live until the
    // last Draw.
    std::vector<TPoint> Source(Points.begin(), Points.end());
    const std::unique_ptr<TDrawLine> Made =
        MakeDrawer(DC, Source, Line, Params, Selected, Q, Radius, ClipRect);
    TDrawLine& Drawer = *Made;
    Drawer.SetClosed(Closed);
    Drawer.SetBezier(Bezier);
    if (!Line.SegmentSeparate()) {
        // The scale is fitted to the length of the whole line, the closing segment included when
        // Closed is set.
        Drawer.SetViewScale(AdjustScaleByWholePeriod(Line, Q, Points, Closed));
        Drawer.Draw();
        return;
    }
    // Each piece is an open line of its own; the closing segment is laid separately after the
    // loop.
    Drawer.SetClosed(false);
    // Neighbouring pieces share their end point, so the step is one less than the count. A Bezier
    // chain of 7 points gives pieces 0 to 3 and 3 to 6; a polyline of 3 points gives 0 to 1 and 1
    // to 2.
    const std::size_t Step = Bezier ? 3 : 1;
    const std::size_t Count = Bezier ? 4 : 2;
    // Only whole pieces are laid: one or two Bezier points left after the
    // last whole piece have no piece of their own to read.
    for (std::size_t I = 0; I + Count <= Source.size(); I += Step) {
        const std::span<const TPoint> Piece(Source.data() + I, Count);
        Drawer.SetPoints(Piece);
        Drawer.SetBezier(Bezier);
        // Fitted to this piece alone, so two pieces of different length may get slightly different
        // scales.
        Drawer.SetViewScale(AdjustScaleByWholePeriod(Line, Q, Piece, false));
        Drawer.Draw();
    }
    // The way back to the first point is a straight piece even for a Bezier chain, hence the flag
    // is switched off after the loop. A single point has no way back and draws nothing here.
    if (Closed && Source.size() >= 2) {
        const std::array<TPoint, 2> Closing{Source.back(), Source.front()};
        Drawer.SetPoints(Closing);
        Drawer.SetBezier(false);
        Drawer.SetViewScale(AdjustScaleByWholePeriod(Line, Q, Closing, false));
        Drawer.Draw();
    }
}

void DrawLineOnce(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                  std::span<const TPoint> Points, bool Bezier, const TExDrawParams& Params,
                  bool Selected, double DS, bool Closed, bool UseMapScale, double MapScale,
                  const TRect& ClipRect, TExLineMode Mode)
{
    // Pixels per design unit: a DS of 2 and a size of 5 give 2 * 5 / 10 = 1.
    double Q = DS * Params.Size / 10.0;
    // Built-in lines exist in state 0 only; another state goes on to the font lookup. They are
    // drawn before Mode and the map scale are looked at, so neither affects them.
    if (Handle == BuiltInLines && Params.SignIndex >= 0 && Params.SignIndex < BuiltInLineCount &&
        Params.StateIndex == 0) {
        DrawBuiltInLine(DC, Points, Bezier, Closed, Q, Selected, Params);
        return;
    }
    TExFontItem* Item = GetExFontItemPointer(Manager, Handle, Params.SignIndex);
    const TLine* Line = LineState(Item, Params);
    if (Line == nullptr) {
        // Only the pattern mode shows that the item is missing. The thin and wide modes need no
        // pattern and draw in the caller's first colour as usual.
        if (Mode == elmLineType)
            DrawMissingLine(DC, Points, Bezier, Closed, Params, Selected, Q);
        else
            DrawPlainExLine(DC, Points, Bezier, Closed, Mode == elmWideLine ? RoundPixels(Q) : 1,
                            Params.Colors[0], Selected);
        return;
    }
    // Replaces Q altogether, so DS and the size no longer count: a map scale of 4 and a ratio of
    // 0.5 give 2. It has to follow the null test above, since a line that was found implies an
    // item.
    if (UseMapScale && Item->MapScaleLinked())
        Q = MapScale * Item->MapScaleRatio();
    if (Mode != elmLineType || Q <= FinestLineScale) {
        DrawPlainExLine(DC, Points, Bezier, Closed, Mode == elmWideLine ? RoundPixels(Q) : 1,
                        Params.Colors[0], Selected);
        return;
    }
    // A caps radius of 4 at Q 1.5 gives 6 + 3 = 9 pixels.
    const int Radius = RoundPixels(Item->CapsRadius() * Q) + CorridorMargin;
    DrawLineType(DC, Points, Bezier, Closed, *Line, Radius, Params, Selected, Q, ClipRect);
}

void DrawLineCall(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                  std::span<const TPoint> Points, bool Bezier, const TExDrawParams& Params,
                  bool Selected, double DS, bool Closed, bool UseMapScale, double MapScale,
                  const TRect& ClipRect, TExLineMode Mode)
{
    // Leaves before the text state is entered; the drawing below reads the first point unchecked.
    if (Points.empty())
        return;
    // Held over both passes, so the text state is not restored between the selection and the line.
    const TTextStateScope Scope(DC);
    const TExDrawParams Local = Params;
    if (Selected)
        DrawLineOnce(DC, Manager, Handle, Points, Bezier, Local, true, DS, Closed, UseMapScale,
                     MapScale, ClipRect, Mode);
    DrawLineOnce(DC, Manager, Handle, Points, Bezier, Local, false, DS, Closed, UseMapScale,
                 MapScale, ClipRect, Mode);
}

// Gives every part a call of its own: Closed closes each part to its own first point, and patterns
// start anew. When selected, a later part's selection is drawn over the lines of earlier parts.
void DrawParts(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
               std::span<const TPoint> Points, std::span<const int> PartCounts, bool Bezier,
               const TExDrawParams& Params, bool Selected, double DS, bool Closed, bool UseMapScale,
               double MapScale, const TRect& ClipRect, TExLineMode Mode)
{
    std::size_t First = 0;
    for (const int Count : PartCounts) {
        // A bad count ends the loop, since the start of the following parts is then unknown; parts
        // already drawn stay. With 10 points and counts 4, 5 and 3 the third part would end at 12
        // and is left out. The sign is tested before the cast, which would turn a negative count
        // into a huge one.
        if (Count < 0 || First + static_cast<std::size_t>(Count) > Points.size())
            return;
        DrawLineCall(DC, Manager, Handle, Points.subspan(First, static_cast<std::size_t>(Count)),
                     Bezier, Params, Selected, DS, Closed, UseMapScale, MapScale, ClipRect, Mode);
        First += static_cast<std::size_t>(Count);
    }
}

} // namespace

void DrawPlainExLine(TDeviceContext& DC, std::span<const TPoint> Points, bool Bezier, bool Closed,
                     int Width, TColor Color, bool Selected)
{
    const std::size_t N = Points.size();
    if (N == 0)
        return;
    const TLogPen OldPen = DC.SelectPen({PS_SOLID, Selected ? Width + ExSelectionExtraWidth : Width,
                                         ColorRefOf(Selected ? GetExSelectionColor() : Color)});
    // Polygon fills its interior with the current brush; the null brush leaves just the outline.
    const TLogBrush OldBrush = DC.SelectBrush(NullBrush());
    if (!Bezier) {
        if (Closed)
            DC.Polygon(Points);
        else
            DC.Polyline(Points);
    } else {
        // The longest run of whole pieces, one start point and three per piece: 9 points give 8 /
        // 3 * 3 + 1 = 7, leaving 2.
        const std::size_t C = (N - 1) / 3 * 3 + 1;
        DC.PolyBezier(Points.first(C));
        const std::size_t Rest = N - C;
        // PolyBezier does not move the current position, and the calls below start from it.
        DC.MoveToEx(Points[C - 1].X, Points[C - 1].Y);
        // Two points left over on a closed chain are the control points of a last curve that ends
        // at the first point.
        if (Closed && Rest == 2) {
            const std::array<TPoint, 3> Piece{Points[C], Points[C + 1], Points[0]};
            DC.PolyBezierTo(Piece);
        } else {
            // Otherwise the leftover points are joined by straight lines, as is the way back to
            // the start.
            for (std::size_t I = C; I < N; ++I)
                DC.LineTo(Points[I].X, Points[I].Y);
            if (Closed)
                DC.LineTo(Points[0].X, Points[0].Y);
        }
    }
    DC.SelectBrush(OldBrush);
    DC.SelectPen(OldPen);
}

void DrawExLine(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                std::span<const TPoint> Points, const TExDrawParams& Params, bool Selected,
                double DS, bool Closed, bool UseMapScale, double MapScale, const TRect& ClipRect,
                TExLineMode Mode)
{
    DrawLineCall(DC, Manager, Handle, Points, false, Params, Selected, DS, Closed, UseMapScale,
                 MapScale, ClipRect, Mode);
}

void DrawExBezierLine(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                      std::span<const TPoint> Points, const TExDrawParams& Params, bool Selected,
                      double DS, bool Closed, bool UseMapScale, double MapScale,
                      const TRect& ClipRect, TExLineMode Mode)
{
    DrawLineCall(DC, Manager, Handle, Points, true, Params, Selected, DS, Closed, UseMapScale,
                 MapScale, ClipRect, Mode);
}

void DrawExPolyLine(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                    std::span<const TPoint> Points, std::span<const int> PartCounts,
                    const TExDrawParams& Params, bool Selected, double DS, bool Closed,
                    bool UseMapScale, double MapScale, const TRect& ClipRect, TExLineMode Mode)
{
    DrawParts(DC, Manager, Handle, Points, PartCounts, false, Params, Selected, DS, Closed,
              UseMapScale, MapScale, ClipRect, Mode);
}

void DrawExPolyBezierLine(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                          std::span<const TPoint> Points, std::span<const int> PartCounts,
                          const TExDrawParams& Params, bool Selected, double DS, bool Closed,
                          bool UseMapScale, double MapScale, const TRect& ClipRect,
                          TExLineMode Mode)
{
    // Parts share no points: counts 4 and 7 take points 0 to 3 and 4 to 10, each beginning with
    // its own start point.
    DrawParts(DC, Manager, Handle, Points, PartCounts, true, Params, Selected, DS, Closed,
              UseMapScale, MapScale, ClipRect, Mode);
}

} // namespace ovl
