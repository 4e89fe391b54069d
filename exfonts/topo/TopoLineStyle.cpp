/*
 * Holds the look of a map line (none, a pen line of some width, or a line made of a topographic
 * sign) and draws polylines and Bezier chains with it. The setters go through SetUndoable, and
 * changes to several values are grouped by InUpdate, while the loading methods store the fields
 * directly. All drawing ends in DrawPolyPolyline: the model overloads first turn their points into
 * device points, and the single polyline is passed on as one part. AddRows builds the inspector
 * rows under ids that SetProperty later maps back to setters. The style is stored as named values,
 * with a fallback that reads an older set of names, or as a compact stream whose fields are known
 * by their order alone.
 */
#include "exfonts/topo/TopoLineStyle.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/Colors.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/LineRenderer.h"
#include "exfonts/topo/TopoStyleStreams.h"
#include "exfonts/topo/TopographicSigns.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovl {

namespace topo_line_style {

// Both are in model units. AddRows converts them together with the width itself, so the limit is
// the same length in either unit: if one model unit were 2 units of the row, a width of 0.2 would
// show as 0.4, with a step of 0.2 and a limit of 20000.
constexpr double MaxRowWidth = 10000;
constexpr double RowWidthStep = 0.1;

// Captions of the rows, singular and plural.
constexpr const char* SLabelOne = "Оформление линии";
constexpr const char* SLabelMany = "Оформление линий";
constexpr const char* SContourOne = "Оформление контура";
constexpr const char* SContourMany = "Оформление контуров";
constexpr const char* SDrawOne = "Рисовать линию";
constexpr const char* SDrawMany = "Рисовать линии";
constexpr const char* SSignOne = "Топографическая линия";
constexpr const char* SSignMany = "Топографические линии";
constexpr const char* SItem = "Тип знаков";
constexpr const char* SColorOne = "Цвет линии";
constexpr const char* SColorMany = "Цвет линий";
constexpr const char* SScale = "Масштаб знаков, %";
constexpr const char* SReverse = "Обратная отрисовка";
constexpr const char* SWidthOne = "Толщина линии, %s";
constexpr const char* SWidthMany = "Толщина линий, %s";
constexpr const char* SBySegments = "Рисовать отрезками";
constexpr const char* SText = "Строка в линии";
constexpr const char* STextFormat = "Строка в линии №%d";

// Images of the rows.
constexpr int LabelImageOne = 3095;
constexpr int LabelImageMany = 3096;
constexpr int GroupImage = 3097;
constexpr int DrawImage = 3099;
constexpr int SizeImage = 3100;
constexpr int ReverseImage = 3101;
constexpr int BySegmentsImage = 3102;
constexpr int SignImage = 3103;
constexpr int ItemImage = 3104;
constexpr int ColorImageBase = 3035;

// A stored kind byte; an unknown one reads as a solid line, which shows
// the line rather than losing it.
TTopoLineKind StoredKind(std::uint8_t Value)
{
    return Value <= tlkSign ? static_cast<TTopoLineKind>(Value) : tlkSolid;
}

const char* Pick(bool Many, const char* One, const char* Several)
{
    return Many ? Several : One;
}

// One renderer call setup: everything but the points.
struct TLineCall {
    // The references point at objects of the running DrawPolyPolyline call, its local draw record
    // among them, so a TLineCall must not outlive that call.
    TDeviceContext& DC;
    ExFontManager& Manager;
    HExFont Font;
    const TExDrawParams& Params;
    bool Selected;
    double Factor;
    TRect Clip;
    TExLineMode Mode;

    void Line(std::span<const TPoint> Points, bool Closed) const
    {
        DrawExLine(DC, Manager, Font, Points, Params, Selected, Factor, Closed, false, 0, Clip,
                   Mode);
    }
    void Bezier(std::span<const TPoint> Points) const
    {
        // The piece is passed as open even for a closed part, because DrawBezierSegments closes
        // the part itself by ending its last piece or segment in P[0].
        DrawExBezierLine(DC, Manager, Font, Points, Params, Selected, Factor, false, false, 0, Clip,
                         Mode);
    }
    // The straight segment A to B, or B to A when reversed.
    void Segment(const TPoint& A, const TPoint& B, bool Reverse) const
    {
        const std::array<TPoint, 2> Ends = Reverse ? std::array{B, A} : std::array{A, B};
        Line(Ends, false);
    }
    // The cubic piece of four points, backwards when reversed.
    void Piece(std::array<TPoint, 4> Points, bool Reverse) const
    {
        // Reversing all four points, control points included, gives the same curve run from its
        // end to its start; swapping only the ends would change its shape.
        if (Reverse)
            std::reverse(Points.begin(), Points.end());
        Bezier(Points);
    }
};

// The straight segments of one part, the closing one of a closed part last.
void DrawSegments(const TLineCall& Call, std::span<const TPoint> Part, bool Closed, bool Reverse)
{
    const std::size_t N = Part.size();
    if (N == 0)
        return;
    // Writing i + 1 < N rather than i < N - 1 keeps the unsigned count from wrapping. A closed
    // part of 4 points gives 0-1, 1-2, 2-3 and then 3-0. Reverse turns each segment round in
    // place; the order of the segments stays the same.
    for (std::size_t i = 0; i + 1 < N; ++i)
        Call.Segment(Part[i], Part[i + 1], Reverse);
    if (Closed)
        Call.Segment(Part[N - 1], Part[0], Reverse);
}

// The cubic pieces of one part of a Bezier chain, each on its own, then the
// points left over as straight segments.
void DrawBezierSegments(const TLineCall& Call, std::span<const TPoint> P, bool Closed, bool Reverse)
{
    const std::size_t N = P.size();
    // At least two points are needed from here on, since the code below reads P[N - 2] and P[N -
    // 1].
    if (N < 2)
        return;
    if (Closed) {
        // A closed chain uses three points per piece, and the modulo lets the last piece end in
        // P[0]: 6 points give 0-1-2-3 and 3-4-5-0 with nothing left over. With 7 points the pieces
        // stop at P[6], and only the segment 6-0 remains. With 8 points the segments 6-7 and 7-0
        // remain.
        for (std::size_t i = 0; i < N / 3; ++i)
            Call.Piece({P[3 * i], P[3 * i + 1], P[3 * i + 2], P[(3 * i + 3) % N]}, Reverse);
        if (N % 3 == 2)
            Call.Segment(P[N - 2], P[N - 1], Reverse);
        if (N % 3 != 0)
            Call.Segment(P[N - 1], P[0], Reverse);
        return;
    }
    // An open chain needs one starting point plus three per piece. 7 points give two whole pieces;
    // 5 points give one piece and the segment 3-4; 6 points give one piece and the segments 3-4
    // and 4-5. When N % 3 is 0, N is at least 3, so P[N - 3] exists.
    for (std::size_t i = 0; i < (N - 1) / 3; ++i)
        Call.Piece({P[3 * i], P[3 * i + 1], P[3 * i + 2], P[3 * i + 3]}, Reverse);
    if (N % 3 == 0)
        Call.Segment(P[N - 3], P[N - 2], Reverse);
    if (N % 3 != 1)
        Call.Segment(P[N - 2], P[N - 1], Reverse);
}

// The parts of Points by PartCounts, as far as the points reach.
template <class Visit>
void ForEachPart(std::span<const TPoint> Points, std::span<const int> PartCounts, Visit&& Fn)
{
    // The walk ends at the first count that is negative or runs past the points, and later parts
    // are dropped too: 10 points with counts 4, 5, 3 give points 0-3 and 4-8, then stop because 9
    // + 3 is more than 10. The sign is tested before the cast, which would turn a negative count
    // into a huge one. A count of 0 is passed on as an empty part, which both segment drawers
    // ignore.
    std::size_t First = 0;
    for (const int Count : PartCounts) {
        if (Count < 0 || First + static_cast<std::size_t>(Count) > Points.size())
            return;
        Fn(Points.subspan(First, static_cast<std::size_t>(Count)));
        First += static_cast<std::size_t>(Count);
    }
}

} // namespace topo_line_style

const TTopoStyleClass TTopoLineStyle::ClassInfo{"TTopoLineStyle", &TTopoSignStyle::ClassInfo};

TTopoLineStyle::TTopoLineStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoSignStyle(AEvents, AScaleProvider)
{
    SetDefaultsSilently();
}

void TTopoLineStyle::SetDefaults()
{
    // Without the test against this, the default style would copy its own values onto itself and
    // never reach the fixed ones below.
    if (const TTopoLineStyle* Default = FindDefaultTopoLineStyle(); Default && Default != this) {
        Assign(*Default);
        return;
    }
    // The default style itself, or no unit: the values it holds.
    InUpdate(SUndoLineStyle, [&] {
        // The scale, both flags and the solid width of 0.2 are also the defaults that SaveTo and
        // LoadFrom use, so a change here has to be made there as well.
        SetSign(FirstTopoSign);
        SetScale(100);
        SetDrawBySegments(false);
        SetReverseDraw(false);
        SetSolidStyle(clBlack, 0.2);
    });
}

const TTopographicSignSet& TTopoLineStyle::GetSignSet() const
{
    return TopographicSigns().Lines();
}

bool TTopoLineStyle::IsColorUsed(int ColorIndex) const
{
    // A pen line has a single colour, index 0. For a sign line the base class decides, and with
    // kind none no colour counts as used.
    switch (FKind) {
    case tlkSolid:
        return ColorIndex == 0;
    case tlkSign:
        return TTopoSignStyle::IsColorUsed(ColorIndex);
    default:
        return false;
    }
}

void TTopoLineStyle::SetPermanentLine(bool Value)
{
    FPermanentLine = Value;
    // Running the current kind through SetKind again turns a tlkNone into tlkSolid at once. The
    // flag has to be stored first, because SetKind tests it.
    if (Value)
        SetKind(FKind);
}

void TTopoLineStyle::SetKind(TTopoLineKind Value)
{
    // A value past the last kind is ignored and the present kind stays. StoredKind treats such a
    // byte differently and makes it a solid line.
    if (Value > tlkSign)
        return;
    // A permanent line has no row to switch it off; it keeps a pen line.
    if (FPermanentLine && Value == tlkNone)
        Value = tlkSolid;
    SetUndoable(FKind, Value, &TTopoLineStyle::SetKind, &TUndoManager::RememberByte, SUndoLineKind);
}

void TTopoLineStyle::SetWidth(double Value)
{
    // No range is enforced here. A width of 0 or less is passed on as given, and DrawPolyPolyline
    // puts another thickness in its place when it draws a solid line.
    SetUndoable(FWidth, Value, &TTopoLineStyle::SetWidth, &TUndoManager::RememberDouble,
                SUndoLineWidth);
}

void TTopoLineStyle::SetDrawBySegments(bool Value)
{
    SetUndoable(FDrawBySegments, Value, &TTopoLineStyle::SetDrawBySegments,
                &TUndoManager::RememberBoolean, SUndoLineBySegments);
}

void TTopoLineStyle::SetReverseDraw(bool Value)
{
    SetUndoable(FReverseDraw, Value, &TTopoLineStyle::SetReverseDraw,
                &TUndoManager::RememberBoolean, SUndoLineReverse);
}

void TTopoLineStyle::SetStyle(TTopoLineKind AKind, TTopoSignCode ASign, TColor AColor,
                              double AWidth, float AScale)
{
    InUpdate(SUndoLineStyle, [&] {
        SetKind(AKind);
        SetWidth(AWidth);
        SetSignLook(ASign, AColor, AScale);
    });
}

void TTopoLineStyle::SetSignStyle(TTopoSignCode ASign, TColor AColor, float AScale)
{
    // The width is not touched, so a line switched back to solid later still has the width it had
    // before.
    InUpdate(SUndoLineStyle, [&] {
        SetKind(tlkSign);
        SetSignLook(ASign, AColor, AScale);
    });
}

void TTopoLineStyle::SetSolidStyle(TColor AColor, double AWidth)
{
    InUpdate(SUndoLineStyle, [&] {
        SetKind(tlkSolid);
        SetColor(AColor);
        SetWidth(AWidth);
    });
}

void TTopoLineStyle::Assign(const TTopoLineStyle& Source)
{
    // One update around the setters: a copy (a Reset among them) is one
    // step to undo and one change report, not one per property.
    InUpdate(SUndoLineStyle, [&] {
        // The setter applies this style's own FPermanentLine, which is not copied from Source: a
        // source of kind none makes a permanent line solid.
        SetKind(Source.Kind());
        SetWidth(Source.Width());
        AssignSignLook(Source);
        SetDrawBySegments(Source.DrawBySegments());
        SetReverseDraw(Source.ReverseDraw());
    });
}

void TTopoLineStyle::Convert(ICoordinateConvertor& Convertor)
{
    // The width is the only distance converted; the sign scale is a percentage and stays as it is.
    // Going through SetWidth makes the conversion an undoable change.
    SetWidth(ConvertDistance(Convertor, FWidth));
}

void TTopoLineStyle::DrawPolyline(TCanvas& Canvas, std::span<const TPoint> Points, bool Closed,
                                  TCoordinateTransformator& Transformator, double BaseScale,
                                  TDrawContentOptions Options, bool DrawAsBezier, bool Locked)
{
    // All points form one part, so 5 points give the counts {5}. The array only has to last for
    // the call below.
    const std::array<int, 1> Count{static_cast<int>(Points.size())};
    DrawPolyPolyline(Canvas, Points, Count, Closed, Transformator, BaseScale, Options, DrawAsBezier,
                     Locked);
}

void TTopoLineStyle::DrawPolyPolyline(TCanvas& Canvas, std::span<const TPoint> Points,
                                      std::span<const int> PartCounts, bool Closed,
                                      TCoordinateTransformator& Transformator, double BaseScale,
                                      TDrawContentOptions Options, bool DrawAsBezier, bool Locked)
{
    const bool Wire = (Options & dcoDrawWireLine) != 0;
    // Wire drawing overrides the kind: with dcoDrawWireLine even a line of kind none is drawn, as
    // a thin line.
    if (FKind == tlkNone && !Wire)
        return;
    TExLineMode Mode = elmLineType;
    // This factor serves sign lines and wire lines. The call needs this->, because the local
    // variable Factor already hides the method of that name within its own initializer.
    double Factor = Transformator.ViewScale() * 0.1 * this->Factor() * ScaleFactor();
    if (Wire) {
        Mode = elmThinLine;
    } else if (FKind == tlkSolid) {
        Mode = elmWideLine;
        // For a pen line the factor is the width scaled to the view: a view scale of 5, a width of
        // 0.2 and a scale factor of 1 give 1.0. The test is written as !(Factor > 0) so that it
        // catches a NaN as well as zero and negative widths; SizeFactor then stands in.
        Factor = Transformator.ViewScale() * FWidth * ScaleFactor();
        if (!(Factor > 0))
            Factor = Transformator.SizeFactor();
    }
    const TTopographicLines& Lines = TopographicSigns().Lines();
    // A record of its own rather than one the whole process shares: it is
    // filled whole for every draw, and a draw nested in another keeps it.
    TExDrawParams DR;
    InitExDrawParams(DR);
    Lines.PrepareDrawRecord(Sign(), ColorsArray(), DR, BaseScale, GetDrawTexts());
    // Set after PrepareDrawRecord so that this size holds whatever that call put in the record.
    DR.Size = 10.0F;
    const topo_line_style::TLineCall Call{Canvas.Handle(),
                                          Lines.Manager(),
                                          Lines.ExFont(),
                                          DR,
                                          (Options & dcoPaintSelected) != 0,
                                          Factor,
                                          Transformator.DeviceRect(),
                                          Mode};

    // The selection colour is the renderer's state: set for this line only,
    // so that whatever is drawn next keeps its own.
    const TColor Previous = SetExSelectionColor(Locked ? LockedObjectColor : GetFlashColor());
    // Restoring on scope exit covers every way out of the drawing below, including an exception
    // from the renderer.
    const TScopeExit restore([Previous] { SetExSelectionColor(Previous); });
    if (!FDrawBySegments && FReverseDraw) {
        // Only the parts the points reach are turned, so that the parts
        // drawn backwards are the ones that would be drawn forwards.
        std::vector<int> Counts;
        std::size_t Total = 0;
        topo_line_style::ForEachPart(Points, PartCounts, [&](std::span<const TPoint> Part) {
            // Each count goes in front because turning the whole point list round also turns round
            // the order of the parts: parts ab and cde with counts 2, 3 become edc and ba with
            // counts 3, 2. Appending the counts would cut the reversed points in the wrong places.
            Counts.insert(Counts.begin(), static_cast<int>(Part.size()));
            Total += Part.size();
        });
        const std::span<const TPoint> Reached = Points.first(Total);
        const std::vector<TPoint> Backward(Reached.rbegin(), Reached.rend());
        (DrawAsBezier ? DrawExPolyBezierLine
                      : DrawExPolyLine)(Call.DC, Call.Manager, Call.Font, Backward, Counts, DR,
                                        Call.Selected, Factor, Closed, false, 0, Call.Clip, Mode);
    } else if (!FDrawBySegments) {
        (DrawAsBezier ? DrawExPolyBezierLine
                      : DrawExPolyLine)(Call.DC, Call.Manager, Call.Font, Points, PartCounts, DR,
                                        Call.Selected, Factor, Closed, false, 0, Call.Clip, Mode);
    } else {
        // Each edge becomes a renderer call of its own, and FReverseDraw turns every edge round in
        // place instead of reversing the whole list. The helpers receive Closed because they must
        // add the closing edge themselves.
        topo_line_style::ForEachPart(Points, PartCounts, [&](std::span<const TPoint> Part) {
            if (DrawAsBezier)
                topo_line_style::DrawBezierSegments(Call, Part, Closed, FReverseDraw);
            else
                topo_line_style::DrawSegments(Call, Part, Closed, FReverseDraw);
        });
    }
}

void TTopoLineStyle::DrawModelPolyline(TCanvas& Canvas, std::span<const TModelPoint> Points,
                                       bool Closed, TCoordinateTransformator& Transformator,
                                       double BaseScale, TDrawContentOptions Options,
                                       bool DrawAsBezier, bool Locked)
{
    // DrawPolyPolyline makes the same test; doing it here first spares the conversion of points
    // that would not be drawn.
    if (FKind == tlkNone && (Options & dcoDrawWireLine) == 0)
        return;
    const TPoint* Device = nullptr;
    int Count = 0;
    // The transformator supplies Device and Count. The points are neither allocated nor freed
    // here, only viewed for the draw that follows at once.
    Transformator.PolylineModelToDevice(Points, Device, Count, 0);
    DrawPolyline(Canvas, std::span<const TPoint>(Device, static_cast<std::size_t>(Count)), Closed,
                 Transformator, BaseScale, Options, DrawAsBezier, Locked);
}

void TTopoLineStyle::DrawModelPolyPolyline(TCanvas& Canvas, std::span<const TModelPoint> Points,
                                           std::span<const int> PartCounts, bool Closed,
                                           TCoordinateTransformator& Transformator,
                                           double BaseScale, TDrawContentOptions Options,
                                           bool DrawAsBezier, bool Locked)
{
    if (FKind == tlkNone && (Options & dcoDrawWireLine) == 0)
        return;
    const TPoint* Device = nullptr;
    const int* Counts = nullptr;
    int Count = 0;
    // Counts comes back with the number of device points in each part. It is read as one entry per
    // part passed in, which is why its span takes its length from PartCounts.
    Transformator.PolylineModelToDevice(Points, PartCounts, Device, Counts, Count, 0);
    DrawPolyPolyline(Canvas, std::span<const TPoint>(Device, static_cast<std::size_t>(Count)),
                     std::span<const int>(Counts, PartCounts.size()), Closed, Transformator,
                     BaseScale, Options, DrawAsBezier, Locked);
}

void TTopoLineStyle::DrawModelPolyPolyline(TCanvas& Canvas, const TModelPointDynMatrix& Parts,
                                           bool Closed, TCoordinateTransformator& Transformator,
                                           double BaseScale, TDrawContentOptions Options,
                                           bool DrawAsBezier, bool Locked)
{
    if (FKind == tlkNone && (Options & dcoDrawWireLine) == 0)
        return;
    const TPoint* Device = nullptr;
    const int* Counts = nullptr;
    int Count = 0;
    // Each row of the matrix is one part, so the number of rows is the length of Counts.
    Transformator.PolylineModelToDevice(Parts, Device, Counts, Count, 0);
    DrawPolyPolyline(Canvas, std::span<const TPoint>(Device, static_cast<std::size_t>(Count)),
                     std::span<const int>(Counts, Parts.size()), Closed, Transformator, BaseScale,
                     Options, DrawAsBezier, Locked);
}

void TTopoLineStyle::PaintPreview(TCanvas& Canvas, const TRect& Rect, bool Enabled)
{
    PaintEnlargedPreview(
        Canvas, Rect, Enabled, tpkLines, 8,
        [this](TCanvas& Big, const TRect& BigRect, TCoordinateTransformator& View) {
            // The sample is one horizontal line at half height across the full width: a rectangle
            // with Right 300 and Bottom 80 gives (0, 40) to (300, 40). Its origin is taken to be
            // 0, 0. As the draw passes no options, a style of kind none leaves the sample without
            // a line.
            const std::array<TPoint, 2> Line{TPoint{0, BigRect.Bottom / 2},
                                             TPoint{BigRect.Right, BigRect.Bottom / 2}};
            DrawPolyline(Big, Line, false, View, 500.0, 0, false, false);
        });
}

void TTopoLineStyle::GetProperties(TProperties& Properties, bool Contour, bool MultiLines,
                                   bool MultiSegments, bool Locked, bool WithoutMainLabel,
                                   TPropertyLabelStyle Style)
{
    AddRows(Properties, Contour, MultiLines, MultiSegments, Locked, WithoutMainLabel, Style, false);
}

void TTopoLineStyle::GetModelProperties(TProperties& Properties, bool Contour, bool MultiLines,
                                        bool MultiSegments, bool Locked, bool WithoutMainLabel,
                                        TPropertyLabelStyle Style)
{
    AddRows(Properties, Contour, MultiLines, MultiSegments, Locked, WithoutMainLabel, Style, true);
}

void TTopoLineStyle::AddRows(TProperties& Properties, bool Contour, bool MultiLines,
                             bool MultiSegments, bool Locked, bool WithoutMainLabel,
                             TPropertyLabelStyle Style, bool ViewUnits)
{
    // Rows moves down a level as parents are added: from the caller's list to the children of the
    // label, then to those of the draw row. Whatever is skipped leaves the later rows one level
    // higher, so a permanent line has its rows directly under the label.
    TProperties* Rows = &Properties;
    if (!WithoutMainLabel) {
        const char* Caption = Contour
                                  ? topo_line_style::Pick(MultiLines, topo_line_style::SContourOne,
                                                          topo_line_style::SContourMany)
                                  : topo_line_style::Pick(MultiLines, topo_line_style::SLabelOne,
                                                          topo_line_style::SLabelMany);
        TPropertyLabel* Label = Properties.AddLabel(Caption, Style, {TopoPropertyId(tpiLineLabel)});
        Label->SetImageIndex(MultiLines ? topo_line_style::LabelImageMany
                                        : topo_line_style::LabelImageOne);
        Label->SetDisabled(Locked);
        Rows = Label->GetSubProperties();
    }
    if (!FPermanentLine) {
        TProperty* Draw =
            Rows->AddBoolean(topo_line_style::Pick(MultiLines, topo_line_style::SDrawOne,
                                                   topo_line_style::SDrawMany),
                             FKind != tlkNone, {TopoPropertyId(tpiLineDraw)});
        Draw->SetImageIndex(topo_line_style::DrawImage);
        Draw->SetDisableCollapse(true);
        Draw->SetDisabled(Locked);
        Rows = Draw->GetSubProperties();
    }
    // With no line to describe, the draw row is the last one offered; switching it on leads to a
    // solid line through SetProperty.
    if (FKind == tlkNone)
        return;
    TProperty* SignRow = Rows->AddBoolean(
        topo_line_style::Pick(MultiLines, topo_line_style::SSignOne, topo_line_style::SSignMany),
        FKind == tlkSign, {TopoPropertyId(tpiLineSign)});
    SignRow->SetImageIndex(topo_line_style::SignImage);
    SignRow->SetDisabled(Locked);
    if (FKind == tlkSign) {
        SignRow->SetDisableCollapse(true);
        AddSignChoiceRows(*SignRow->GetSubProperties(), topo_line_style::SItem,
                          TopoPropertyId(tpiLineGroup), TopoPropertyId(tpiLineItem),
                          topo_line_style::GroupImage, topo_line_style::ItemImage, Locked);
    }
    AddColorRows(
        *Rows, TopoPropertyId(tpiLineColors),
        topo_line_style::Pick(MultiLines, topo_line_style::SColorOne, topo_line_style::SColorMany),
        Locked, topo_line_style::ColorImageBase);
    if (FKind == tlkSign) {
        AddScaleRow(*Rows, topo_line_style::SScale, TopoPropertyId(tpiLineScale),
                    topo_line_style::SizeImage, Locked);
        TProperty* Reverse = Rows->AddBoolean(topo_line_style::SReverse, FReverseDraw,
                                              {TopoPropertyId(tpiLineReverse)});
        Reverse->SetImageIndex(topo_line_style::ReverseImage);
        Reverse->SetDisabled(Locked);
    } else {
        auto Convert = [&](double V) {
            return ViewUnits ? Rows->DistanceModelToView(V) : Rows->DistanceModelToPaper(V);
        };
        const std::string Unit = ViewUnits ? Rows->DistanceUnit() : Rows->PaperUnit();
        // The id records which unit the row shows. SetProperty relies on it to choose the matching
        // conversion back to model units, so the id and Convert have to be chosen by the same
        // flag.
        TProperty* Width =
            Rows->AddDouble(Format(topo_line_style::Pick(MultiLines, topo_line_style::SWidthOne,
                                                         topo_line_style::SWidthMany),
                                   Unit),
                            Convert(FWidth),
                            DoubleRange(0, Convert(topo_line_style::MaxRowWidth),
                                        Convert(topo_line_style::RowWidthStep)),
                            {TopoPropertyId(ViewUnits ? tpiLineViewWidth : tpiLineWidth)});
        Width->SetImageIndex(topo_line_style::SizeImage);
        Width->SetDisabled(Locked);
    }
    // Only sign lines in a context of several segments get this row, but the flag outlives a
    // change of kind and DrawPolyPolyline follows it for solid lines too.
    if (MultiSegments && FKind == tlkSign) {
        TProperty* Segments = Rows->AddBoolean(topo_line_style::SBySegments, FDrawBySegments,
                                               {TopoPropertyId(tpiLineBySegments)});
        Segments->SetImageIndex(topo_line_style::BySegmentsImage);
        Segments->SetDisabled(Locked);
    }
    AddTextRows(*Rows, TopoPropertyId(tpiLineTexts), topo_line_style::SText,
                topo_line_style::STextFormat, Locked);
    AddPreviewRow(*Rows, TopoPropertyId(tpiLinePreview), tpkLines, 3, RowNumberRange(2, 10));
    // Last() is meant to be the preview row just added, so no other row may be added between these
    // two lines.
    Rows->Last()->SetDisabled(Locked);
}

bool TTopoLineStyle::SetProperty(TProperty& Prop, bool)
{
    // The base class gets the first try at the sign group, item and scale rows. Ids that match
    // nothing below end in SetColorOrTextProperty, whose result becomes the answer to the caller.
    if (SetSignChoiceProperty(Prop, TopoPropertyId(tpiLineGroup), TopoPropertyId(tpiLineItem),
                              TopoPropertyId(tpiLineScale)))
        return true;
    const std::int32_t Id = Prop.Id();
    if (Id == TopoPropertyId(tpiLineDraw)) {
        // Switching the line on gives a solid one whatever it was before: a sign line switched off
        // and on again comes back solid until the sign row is ticked.
        SetKind(Prop.AsBoolean() ? tlkSolid : tlkNone);
    } else if (Id == TopoPropertyId(tpiLineSign)) {
        // Clearing the sign row falls back to a pen line, not to no line; only the draw row can
        // remove the line.
        SetKind(Prop.AsBoolean() ? tlkSign : tlkSolid);
    } else if (Id == TopoPropertyId(tpiLineWidth)) {
        SetWidth(Prop.Owner()->DistancePaperToModel(Prop.AsDouble()));
    } else if (Id == TopoPropertyId(tpiLineViewWidth)) {
        SetWidth(Prop.Owner()->DistanceViewToModel(Prop.AsDouble()));
    } else if (Id == TopoPropertyId(tpiLineBySegments)) {
        SetDrawBySegments(Prop.AsBoolean());
    } else if (Id == TopoPropertyId(tpiLineReverse)) {
        SetReverseDraw(Prop.AsBoolean());
    } else {
        return SetColorOrTextProperty(Prop, TopoPropertyId(tpiLineColors),
                                      TopoPropertyId(tpiLineTexts));
    }
    return true;
}

void TTopoLineStyle::SaveTo(TPropertyStream& Stream, const std::string& DirName) const
{
    InStreamDirectory(Stream, DirName, true, [&] {
        TTopoSignStyle::SaveTo(Stream, DirName);
        // The last argument of each write equals the default of the matching read in LoadFrom:
        // solid, 0.2, 100, false and false. The pairs have to change together, or a value missing
        // from the stream would load as something other than what was saved.
        Stream.WriteByte("Kind", FKind, tlkSolid);
        Stream.WriteDouble("Width", FWidth, 0.2);
        Stream.WriteDouble("Scale", Scale(), 100.0);
        Stream.WriteBoolean("DrawBySegments", FDrawBySegments, false);
        Stream.WriteBoolean("ReverseDraw", FReverseDraw, false);
    });
}

void TTopoLineStyle::LoadFrom(TPropertyStream& Stream, const std::string& DirName)
{
    const bool Read = InStreamDirectory(Stream, DirName, false, [&] {
        TTopoSignStyle::LoadFrom(Stream, DirName);
        // The fields are stored directly and not through the setters, so reading them records no
        // undo steps here. StoredKind guards the cast against a byte that is not a kind.
        FKind = topo_line_style::StoredKind(Stream.ReadByte("Kind", tlkSolid));
        FWidth = Stream.ReadDouble("Width", 0.2);
        StoreScale(Stream.ReadDouble("Scale", 100.0));
        FDrawBySegments = Stream.ReadBoolean("DrawBySegments", false);
        FReverseDraw = Stream.ReadBoolean("ReverseDraw", false);
    });
    // When the directory could not be read, the older value names are tried on the same stream.
    if (!Read)
        ObsoleteLoadFrom(Stream);
}

void TTopoLineStyle::ObsoleteLoadFrom(TPropertyStream& Stream)
{
    // The default of -1 marks a missing value. Both numbers must be 0 or more for a sign line;
    // LCode 5 without LState gives a solid line. "Empty" overrides both and gives no line.
    const std::int32_t Code = Stream.ReadInteger("LCode", -1);
    const std::int32_t State = Stream.ReadInteger("LState", -1);
    if (Stream.ReadBoolean("Empty", false))
        FKind = tlkNone;
    else
        FKind = Code < 0 || State < 0 ? tlkSolid : tlkSign;
    // Missing numbers are raised to 0 so that a sign code can be formed even when the line is not
    // a sign line.
    StoreSign(MakeTopoSignCode(std::max(Code, 0), std::max(State, 0)));
    StoreColors({static_cast<TColor>(Stream.ReadInteger("Color", 0)), 0, 0, 0});
    // The defaults of this form differ from those in LoadFrom: a missing width is 0, which draws
    // with SizeFactor, and a missing "LineByLine" means drawing by segments. They must not be
    // brought into line with the newer ones.
    FWidth = Stream.ReadDouble("Width", 0.0);
    // "PLine" holds the difference from 100 percent: 0 gives 100, 25 gives 125 and -50 gives 50.
    // Converting to double before adding keeps a very large value from overflowing the integer.
    StoreScale(static_cast<double>(Stream.ReadInteger("PLine", 0)) + 100);
    FDrawBySegments = Stream.ReadBoolean("LineByLine", true);
    FReverseDraw = Stream.ReadBoolean("Reverse", false);
}

void TTopoLineStyle::SaveToStream(TStream& Stream) const
{
    // The fields carry no names, so LoadFromStream must read them in exactly this order and with
    // these types: the width as a double, but the scale as a single.
    WriteStreamVersion(Stream, TopoLineStyleVersion);
    WriteStreamByte(Stream, FKind);
    WriteStreamColors(Stream, ColorsArray());
    WriteStreamDouble(Stream, FWidth);
    WriteStreamCardinal(Stream, Sign());
    WriteStreamSingle(Stream, Scale());
    WriteStreamBoolean(Stream, FDrawBySegments);
    WriteStreamBoolean(Stream, FReverseDraw);
}

void TTopoLineStyle::LoadFromStream(TStream& Stream)
{
    std::int32_t Version = 0;
    // Version is not looked at again after this call: every version it lets through is read with
    // the same layout. A new field would need a branch on it below.
    ReadStreamVersion(Stream, Version, TopoLineStyleVersion, SLineStyleObjectName);
    // Everything is read before anything is stored, so that a short stream
    // leaves the style as it was.
    const std::uint8_t Kind = ReadStreamByte(Stream);
    const TColor4Array Stored = ReadStreamColors(Stream);
    const double Width = ReadStreamDouble(Stream);
    const TTopoSignCode StoredSign = ReadStreamCardinal(Stream);
    const float Scale = ReadStreamSingle(Stream);
    const bool BySegments = ReadStreamBoolean(Stream);
    const bool Reverse = ReadStreamBoolean(Stream);
    // From here on nothing is read from the stream any more. The values are stored without the
    // setters, and an unknown kind byte becomes a solid line.
    FKind = topo_line_style::StoredKind(Kind);
    StoreColors(Stored);
    FWidth = Width;
    StoreSign(StoredSign);
    StoreScale(Scale);
    FDrawBySegments = BySegments;
    FReverseDraw = Reverse;
}

} // namespace ovl
