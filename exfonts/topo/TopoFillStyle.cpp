/*
 * Fills polygons with a flat colour, with a pattern of topographic signs, or with the pattern over
 * the colour, and keeps the settings that decide which. FKind combines two independent switches,
 * transparent background and sign fill: the inspector edits the switches, the drawing goes by the
 * kind. Edits pass through undoable setters, grouped by InUpdate where several belong together,
 * while the load methods store directly. Model points are converted to device points by the
 * transformator and reach DrawPolyPolygon, which takes the flat or the sign route. Sign, sign
 * colours, scale and texts are handled through the base class.
 */
#include "exfonts/topo/TopoFillStyle.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/Colors.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/render/FillRenderer.h"
#include "exfonts/topo/TopoStyleStreams.h"
#include "exfonts/topo/TopographicSigns.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"
#include "shapes/render/DrawingPrimitives.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovl {

namespace topo_fill_style {

// Captions of the rows.
constexpr const char* SLabelOne = "Оформление заливки";
constexpr const char* SLabelMany = "Оформление заливок";
constexpr const char* SSigns = "Условные знаки";
constexpr const char* SItem = "Тип знаков";
constexpr const char* SSignColor = "Цвет знаков";
constexpr const char* SScale = "Масштаб знаков, %";
constexpr const char* SText = "Строка в заливке";
constexpr const char* STextFormat = "Строка в заливке №%d";
// Filled in AddSignRows with the names of the two axes and the paper unit, in this order.
constexpr const char* SOffset = "Смещение по %s и %s, %s";
constexpr const char* SBackFill = "Фоновая закраска";
constexpr const char* SBackColor = "Цвет фона";

// Images of the rows.
constexpr int LabelImage = 3105;
constexpr int GroupImage = 3106;
constexpr int ItemImage = 3107;
constexpr int SignsImage = 3108;
constexpr int ScaleImage = 3109;
constexpr int BackFillImage = 3110;
constexpr int BackColorImage = 3111;
constexpr int ColorImageBase = 3112;
constexpr int OffsetImage = 3341;

// A stored kind byte; an unknown one reads as a solid fill, which shows the
// area rather than losing it.
TTopoFillKind StoredKind(std::uint8_t Value)
{
    // Takes tfkSignOverSolid as the highest ordinal, as SetKind does. A kind added behind it would
    // be turned away in both places until both tests are moved.
    return Value <= tfkSignOverSolid ? static_cast<TTopoFillKind>(Value) : tfkSolid;
}

// The kind with the given transparency and sign fill.
TTopoFillKind KindOf(bool Transparent, bool SignFill)
{
    // Covers the four combinations, so flipping one switch and back returns to the starting kind:
    // tfkSign without its signs is tfkNone, and with them again tfkSign.
    if (SignFill)
        return Transparent ? tfkSign : tfkSignOverSolid;
    return Transparent ? tfkNone : tfkSolid;
}

} // namespace topo_fill_style

const TTopoStyleClass TTopoFillStyle::ClassInfo{"TTopoFillStyle", &TTopoSignStyle::ClassInfo};

TTopoFillStyle::TTopoFillStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoSignStyle(AEvents, AScaleProvider)
{
    // The base constructor cannot reach this class's SetDefaults, as virtual calls made there stop
    // at the base; the fill's own defaults are therefore set here.
    SetDefaultsSilently();
}

void TTopoFillStyle::SetDefaults()
{
    // Without the comparison with this, the default style would be copied onto itself and would
    // not return to the built-in values.
    if (const TTopoFillStyle* Default = FindDefaultTopoFillStyle(); Default && Default != this) {
        Assign(*Default);
        return;
    }
    // The default style itself, or no unit: the values it holds.
    InUpdate(SUndoFillStyle, [&] {
        // 100 is the scale in percent, the same value the streams use as default. SetStyle opens
        // an update of its own inside this one, so InUpdate has to allow nesting.
        SetStyle(tfkSolid, FirstTopoSign, DefaultFillBackColor, clBlack, 100);
        SetOffset({0, 0});
    });
}

// Makes the fill signs the set that this class's sign codes refer to. DrawSignFill fetches the
// same set directly, so the two must be changed together.
const TTopographicSignSet& TTopoFillStyle::GetSignSet() const
{
    return TopographicSigns().Fills();
}

void TTopoFillStyle::SetKind(TTopoFillKind Value)
{
    // An unknown kind is ignored here and the current one stays, whereas StoredKind turns an
    // unknown byte from a stream into a solid fill.
    if (Value <= tfkSignOverSolid)
        SetUndoable(FKind, Value, &TTopoFillStyle::SetKind, &TUndoManager::RememberByte,
                    SUndoFillKind);
}

void TTopoFillStyle::SetBackColor(TColor Value)
{
    SetUndoable(FBackColor, Value, &TTopoFillStyle::SetBackColor, &TUndoManager::RememberColor,
                SUndoFillBackColor);
}

void TTopoFillStyle::SetOffset(const TModelPoint& Value)
{
    SetUndoable(FOffset, Value, &TTopoFillStyle::SetOffset, &TUndoManager::RememberModelPoint,
                SUndoFillOffset);
}

// Changes one coordinate of the offset that SetOffset replaces as a whole, with an undo caption of
// its own.
void TTopoFillStyle::SetOffsetX(double Value)
{
    SetUndoable(FOffset.X, Value, &TTopoFillStyle::SetOffsetX, &TUndoManager::RememberDouble,
                SUndoFillOffsetX);
}

void TTopoFillStyle::SetOffsetY(double Value)
{
    SetUndoable(FOffset.Y, Value, &TTopoFillStyle::SetOffsetY, &TUndoManager::RememberDouble,
                SUndoFillOffsetY);
}

void TTopoFillStyle::SetTransparent(bool Value)
{
    // The other switch is read from the current kind and carried over: a solid fill made
    // transparent becomes tfkNone, a sign over solid becomes tfkSign.
    if (Transparent() != Value)
        SetKind(topo_fill_style::KindOf(Value, SignFill()));
}

void TTopoFillStyle::SetSignFill(bool Value)
{
    // Switching the signs on keeps the background as it was: tfkNone becomes tfkSign and tfkSolid
    // becomes tfkSignOverSolid.
    if (SignFill() != Value)
        SetKind(topo_fill_style::KindOf(Transparent(), Value));
}

bool TTopoFillStyle::IsFixedBackColor() const
{
    // A flat or empty fill shows no sign that could bring its own background, so the sign set is
    // not asked, even though a sign code is still stored.
    if (!SignFill())
        return false;
    const TTopographicSignSet& Set = GetSignSet();
    return IsExSymbolFixedBackColor(Set.Manager(), Set.ExFont(), SignGroup(), SignItem(), 0);
}

TColor TTopoFillStyle::GetFixedBackColor() const
{
    // Callers need not test first: where the sign fixes no background, the style's own colour is
    // the answer.
    if (!IsFixedBackColor())
        return FBackColor;
    const TTopographicSignSet& Set = GetSignSet();
    TColor Color = clWhite;
    // White is set again on failure so that the result does not depend on what the failed call
    // left in Color.
    if (!GetExSymbolFixedBackColor(Set.Manager(), Set.ExFont(), SignGroup(), SignItem(), Color, 0))
        Color = clWhite;
    return Color;
}

void TTopoFillStyle::SetStyle(TTopoFillKind AKind, TTopoSignCode ASign, TColor ABackColor,
                              TColor ASignColor, float AScale)
{
    // Kind, colours, sign and scale change as one step. The offset is not part of it, which is why
    // SetDefaults sets it separately.
    InUpdate(SUndoFillStyle, [&] {
        SetKind(AKind);
        SetBackColor(ABackColor);
        SetSignLook(ASign, ASignColor, AScale);
    });
}

void TTopoFillStyle::SetSignStyle(TTopoSignCode ASign, TColor ASignColor, float AScale)
{
    // The background colour is left stored though this kind does not paint it, so it is there
    // again when the background is switched back on.
    InUpdate(SUndoFillStyle, [&] {
        SetKind(tfkSign);
        SetSignLook(ASign, ASignColor, AScale);
    });
}

void TTopoFillStyle::SetSignOverSolidStyle(TTopoSignCode ASign, TColor ABackColor,
                                           TColor ASignColor, float AScale)
{
    InUpdate(SUndoFillStyle, [&] {
        SetKind(tfkSignOverSolid);
        SetBackColor(ABackColor);
        SetSignLook(ASign, ASignColor, AScale);
    });
}

void TTopoFillStyle::SetSolidStyle(TColor ABackColor)
{
    // The sign, its colours and its scale stay stored, ready for a later SetSignFill(true).
    InUpdate(SUndoFillStyle, [&] {
        SetKind(tfkSolid);
        SetBackColor(ABackColor);
    });
}

void TTopoFillStyle::SetNoneStyle()
{
    // Touches the kind alone; colours, sign and offset survive an empty fill.
    InUpdate(SUndoFillStyle, [&] { SetKind(tfkNone); });
}

void TTopoFillStyle::Assign(const TTopoFillStyle& Source)
{
    // One update around the setters: a copy (a Reset among them) is one
    // step to undo and one change report, not one per property.
    InUpdate(SUndoFillStyle, [&] {
        SetKind(Source.Kind());
        SetBackColor(Source.BackColor());
        AssignSignLook(Source);
        SetOffset(Source.Offset());
    });
}

void TTopoFillStyle::DrawPolygon(TCanvas& Canvas, std::span<const TPoint> Points,
                                 TCoordinateTransformator* Transformator, double BaseScale,
                                 bool DrawAsBezier)
{
    // Treats the points as a single ring, so four corners become the part counts {4} and the
    // polygon shares the route of the multi-ring call.
    const std::array<int, 1> Count{static_cast<int>(Points.size())};
    DrawPolyPolygon(Canvas, Points, Count, Transformator, BaseScale, DrawAsBezier);
}

void TTopoFillStyle::DrawPolyPolygon(TCanvas& Canvas, std::span<const TPoint> Points,
                                     std::span<const int> PartCounts,
                                     TCoordinateTransformator* Transformator, double BaseScale,
                                     bool DrawAsBezier)
{
    // FKind alone selects the route; Transformator and BaseScale matter just to the sign fills.
    switch (FKind) {
    case tfkSolid:
        // The pen is cleared so that the area gets no outline. Pen and brush are not put back
        // afterwards, so a caller that goes on drawing has to set its own.
        Canvas.Pen().SetStyle(psClear);
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(FBackColor);
        // The same points mean different shapes: here they are read as Bezier contours, in the
        // other branch as corners joined by straight edges.
        if (DrawAsBezier)
            PolyBezierContours(Canvas.Handle(), Points, PartCounts, PathFill);
        else
            Canvas.PolyPolygon(Points, PartCounts);
        return;
    case tfkSign:
    case tfkSignOverSolid:
        DrawSignFill(Canvas, Points, PartCounts, Transformator, BaseScale, DrawAsBezier);
        return;
    // Reached by tfkNone, which paints nothing and leaves the canvas settings alone.
    default:
        return;
    }
}

void TTopoFillStyle::DrawSignFill(TCanvas& Canvas, std::span<const TPoint> Points,
                                  std::span<const int> PartCounts,
                                  TCoordinateTransformator* Transformator, double BaseScale,
                                  bool DrawAsBezier)
{
    // Only the rings the points reach are filled.
    std::size_t Total = 0;
    std::size_t Rings = 0;
    // Stops at the first ring that is negative or runs past the points. With counts {4, 5, 6} and
    // 10 points, the rings of 4 and 5 are taken, 15 would exceed 10, and Total ends at 9 with
    // Rings at 2. The sign is tested before the cast, because a negative count would turn into a
    // huge unsigned number and could wrap the sum.
    for (const int C : PartCounts) {
        if (C < 0 || Total + static_cast<std::size_t>(C) > Points.size())
            break;
        Total += static_cast<std::size_t>(C);
        ++Rings;
    }
    // Two points or fewer enclose no area. The test looks at the sum over the rings, not at each
    // ring.
    if (Total <= 2)
        return;
    // Both spans are cut to the accepted rings, so the counts add up to exactly the number of
    // points handed to the renderer.
    const std::span<const TPoint> Used = Points.first(Total);
    const std::span<const int> Counts = PartCounts.first(Rings);

    const TTopographicFills& Fills = TopographicSigns().Fills();
    // A record of its own rather than one the whole process shares: it is
    // filled whole for every draw, and a draw nested in another keeps it.
    TExDrawParams DR;
    InitExDrawParams(DR);
    Fills.PrepareDrawRecord(Sign(), ColorsArray(), DR, BaseScale, GetDrawTexts());
    // Set after PrepareDrawRecord, so that these two values hold whatever it has put into the
    // record.
    DR.Size = 10.0F;
    DR.BackColor = FBackColor;
    // Without a transformator the points are drawn at scale 1 and clipped to the canvas; with one,
    // its view scale and device rectangle are used.
    const double ViewScale = Transformator ? Transformator->ViewScale() : 1.0;
    const TRect Clip = Transformator ? Transformator->DeviceRect() : Canvas.ClipRect();
    // The pattern grows with the view. With Factor() and ScaleFactor() both at 1, a view scale of
    // 2 gives 0.2.
    const double DS = Factor() * 0.1 * ViewScale * ScaleFactor();
    // The pattern is anchored to the upper left corner of the figure's bounds and so moves along
    // with the figure. With Left at 100, a view scale of 2 and an X offset of 3.2, the origin's X
    // is 100 + Round(6.4) = 106.
    const TRect Bounds = DevicePointsBounds(Used.data(), static_cast<int>(Used.size()));
    // The offset is added in device axes, so a positive Y moves the pattern
    // down: stored documents are drawn that way.
    const TPoint Origin{Bounds.Left + static_cast<int>(Round(ViewScale * FOffset.X)),
                        Bounds.Top + static_cast<int>(Round(ViewScale * FOffset.Y))};
    // The background is left unpainted for tfkSign alone; tfkSignOverSolid has the renderer use
    // the BackColor set above.
    TExFillOptions Options;
    Options.Transparent = FKind == tfkSign;
    // The origin is the renderer's state: set for this fill only, so that
    // whatever is filled next keeps its own.
    const TPoint Previous = SetExFillOrigin(Origin);
    // Created right after the origin is set and before any drawing, so the former origin returns
    // even when the drawing throws. Previous is captured by value.
    const TScopeExit restore([Previous] { SetExFillOrigin(Previous); });
    (DrawAsBezier ? DrawExBezierPolygon : DrawExPolygon)(Canvas.Handle(), Fills.Manager(),
                                                         Fills.ExFont(), Used, Counts, DR, false,
                                                         DS, Clip, false, 0, &Bounds, Options);
}

void TTopoFillStyle::DrawModelPolygon(TCanvas& Canvas, std::span<const TModelPoint> Points,
                                      TCoordinateTransformator& Transformator, double BaseScale,
                                      bool DrawAsBezier)
{
    // Tested before the conversion, which would be wasted work for a fill that draws nothing.
    if (FKind == tfkNone)
        return;
    // Filled in by the call below. The device points are neither copied nor freed here, just
    // passed on at once.
    const TPoint* Device = nullptr;
    int Count = 0;
    Transformator.PolygonModelToDevice(Points, Device, Count, 0);
    DrawPolygon(Canvas, std::span<const TPoint>(Device, static_cast<std::size_t>(Count)),
                &Transformator, BaseScale, DrawAsBezier);
}

void TTopoFillStyle::DrawModelPolyPolygon(TCanvas& Canvas, std::span<const TModelPoint> Points,
                                          std::span<const int> PartCounts,
                                          TCoordinateTransformator& Transformator, double BaseScale,
                                          bool DrawAsBezier)
{
    if (FKind == tfkNone)
        return;
    // The conversion also returns the counts, since a ring may have a different number of points
    // in device form. The number of rings is still taken from PartCounts, so one count per input
    // ring is relied upon.
    const TPoint* Device = nullptr;
    const int* Counts = nullptr;
    int Count = 0;
    Transformator.PolygonModelToDevice(Points, PartCounts, Device, Counts, Count, 0);
    DrawPolyPolygon(Canvas, std::span<const TPoint>(Device, static_cast<std::size_t>(Count)),
                    std::span<const int>(Counts, PartCounts.size()), &Transformator, BaseScale,
                    DrawAsBezier);
}

void TTopoFillStyle::DrawModelPolyPolygon(TCanvas& Canvas, const TModelPointDynMatrix& Parts,
                                          TCoordinateTransformator& Transformator, double BaseScale,
                                          bool DrawAsBezier)
{
    // Same route as the overload above, with the rings given as the rows of a matrix: Parts.size()
    // is the number of rings.
    if (FKind == tfkNone)
        return;
    const TPoint* Device = nullptr;
    const int* Counts = nullptr;
    int Count = 0;
    Transformator.PolygonModelToDevice(Parts, Device, Counts, Count, 0);
    DrawPolyPolygon(Canvas, std::span<const TPoint>(Device, static_cast<std::size_t>(Count)),
                    std::span<const int>(Counts, Parts.size()), &Transformator, BaseScale,
                    DrawAsBezier);
}

void TTopoFillStyle::PaintPreview(TCanvas& Canvas, const TRect& Rect, bool Enabled)
{
    // The lambda receives an enlarged canvas, its rectangle and a matching transformator, and
    // draws through DrawPolygon, so the preview takes the same route as real figures.
    PaintEnlargedPreview(
        Canvas, Rect, Enabled, tpkFills, 40,
        [this](TCanvas& Big, const TRect& BigRect, TCoordinateTransformator& View) {
            // The corners begin at 0, 0 and not at the rectangle's own left and top, which relies
            // on BigRect starting at the origin.
            const std::array<TPoint, 4> Corners{TPoint{0, 0}, TPoint{BigRect.Right, 0},
                                                TPoint{BigRect.Right, BigRect.Bottom},
                                                TPoint{0, BigRect.Bottom}};
            DrawPolygon(Big, Corners, &View, 500.0, false);
        });
}

void TTopoFillStyle::GetProperties(TProperties& Properties, bool MultiFills, bool Locked,
                                   bool WithoutMainLabel, TPropertyLabelStyle Style)
{
    // Points at the list the rows go into: the caller's own, or the label's sub-list once a label
    // has been added.
    TProperties* Rows = &Properties;
    if (!WithoutMainLabel) {
        TPropertyLabel* Label = Properties.AddLabel(MultiFills ? topo_fill_style::SLabelMany
                                                               : topo_fill_style::SLabelOne,
                                                    Style, {TopoPropertyId(tpiFillLabel)});
        Label->SetImageIndex(topo_fill_style::LabelImage);
        Label->SetDisabled(Locked);
        Rows = Label->GetSubProperties();
    }
    AddSignRows(*Rows, Locked);
    AddBackRows(*Rows, Locked);
    // An empty fill has nothing to preview. The sign and background rows are already in place by
    // then, so the fill can still be switched on.
    if (FKind == tfkNone)
        return;
    AddPreviewRow(*Rows, TopoPropertyId(tpiFillPreview), tpkFills, 3, RowNumberRange(2, 10));
    // Last() is the preview row just added, so no other row may be added between these two calls.
    Rows->Last()->SetDisabled(Locked);
}

void TTopoFillStyle::AddSignRows(TProperties& Rows, bool Locked)
{
    TProperty* Signs =
        Rows.AddBoolean(topo_fill_style::SSigns, SignFill(), {TopoPropertyId(tpiFillSigns)});
    Signs->SetImageIndex(topo_fill_style::SignsImage);
    Signs->SetDisabled(Locked);
    // The switch itself is shown in either state; the rows that describe the signs follow only
    // while signs are on.
    if (!SignFill())
        return;
    Signs->SetDisableCollapse(true);
    TProperties& Sub = *Signs->GetSubProperties();
    AddSignChoiceRows(Sub, topo_fill_style::SItem, TopoPropertyId(tpiFillGroup),
                      TopoPropertyId(tpiFillItem), topo_fill_style::GroupImage,
                      topo_fill_style::ItemImage, Locked);
    AddColorRows(Sub, TopoPropertyId(tpiFillColors), topo_fill_style::SSignColor, Locked,
                 topo_fill_style::ColorImageBase);
    AddScaleRow(Sub, topo_fill_style::SScale, TopoPropertyId(tpiFillScale),
                topo_fill_style::ScaleImage, Locked);
    AddTextRows(Sub, TopoPropertyId(tpiFillTexts), topo_fill_style::SText,
                topo_fill_style::STextFormat, Locked);
    // FOffset is held in model units and shown in paper units. SetProperty makes the opposite
    // conversion, so the two have to match.
    TProperty* Shift = Sub.AddPoint(
        Format(topo_fill_style::SOffset, Sub.AxisX(), Sub.AxisY(), Sub.PaperUnit()),
        TViewPoint{Sub.DistanceModelToPaper(FOffset.X), Sub.DistanceModelToPaper(FOffset.Y)},
        Sub.DistanceModelToPaper(0.1), {TopoPropertyId(tpiFillOffset)});
    Shift->SetImageIndex(topo_fill_style::OffsetImage);
    Shift->SetDisabled(Locked);
}

void TTopoFillStyle::AddBackRows(TProperties& Rows, bool Locked)
{
    // A sign with its own background leaves nothing to switch, so a single read-only colour row
    // replaces the switch and its sub-row.
    if (IsFixedBackColor()) {
        TProperty* Back = Rows.AddColor(topo_fill_style::SBackColor, FBackColor,
                                        {TopoPropertyId(tpiFillBackColor)});
        Back->SetImageIndex(topo_fill_style::BackColorImage);
        Back->SetReadOnly(true);
        Back->SetDisabled(Locked);
        return;
    }
    // The row asks the opposite of what the style stores: ticked means not transparent.
    // SetProperty negates the value again.
    TProperty* Fill =
        Rows.AddBoolean(topo_fill_style::SBackFill, !Transparent(), {TopoPropertyId(tpiFillBack)});
    Fill->SetImageIndex(topo_fill_style::BackFillImage);
    Fill->SetDisableCollapse(true);
    Fill->SetDisabled(Locked);
    if (Transparent())
        return;
    TProperty* Back = Fill->GetSubProperties()->AddColor(topo_fill_style::SBackColor, FBackColor,
                                                         {TopoPropertyId(tpiFillBackColor)});
    Back->SetImageIndex(topo_fill_style::BackColorImage);
    Back->SetDisabled(Locked);
}

bool TTopoFillStyle::SetProperty(TProperty& Prop, bool)
{
    // The sign choice and scale ids are offered to the base helper first; the chain below handles
    // what it does not accept.
    if (SetSignChoiceProperty(Prop, TopoPropertyId(tpiFillGroup), TopoPropertyId(tpiFillItem),
                              TopoPropertyId(tpiFillScale)))
        return true;
    const std::int32_t Id = Prop.Id();
    if (Id == TopoPropertyId(tpiFillSigns)) {
        SetSignFill(Prop.AsBoolean());
    } else if (Id == TopoPropertyId(tpiFillBack)) {
        SetTransparent(!Prop.AsBoolean());
    } else if (Id == TopoPropertyId(tpiFillBackColor)) {
        const auto Colour = static_cast<TColor>(Prop.AsInteger());
        // Choosing "no colour" switches the background off instead of storing clNone, so the
        // former colour is kept for when it is switched on again.
        if (Colour == clNone)
            SetTransparent(true);
        else
            SetBackColor(Colour);
    } else if (Id == TopoPropertyId(tpiFillOffset)) {
        // SetupPoint belongs to point rows. A row of another type under this id is reported as not
        // handled and the offset stays.
        auto* Point = dynamic_cast<TPropertyPoint*>(&Prop);
        if (!Point)
            return false;
        const TProperties& Owner = *Prop.Owner();
        // The edit starts from the current offset in paper units, as the row shows it, and the
        // result goes back to model units. Both coordinates are set in one call and so make one
        // undo step.
        const TViewPoint Edited = Point->SetupPoint(TViewPoint{
            Owner.DistanceModelToPaper(FOffset.X), Owner.DistanceModelToPaper(FOffset.Y)});
        SetOffset({Owner.DistancePaperToModel(Edited.X), Owner.DistancePaperToModel(Edited.Y)});
    } else {
        // What remains is a sign colour, a text or a foreign id; the helper's answer tells the
        // caller which ids were not handled.
        return SetColorOrTextProperty(Prop, TopoPropertyId(tpiFillColors),
                                      TopoPropertyId(tpiFillTexts));
    }
    return true;
}

void TTopoFillStyle::SaveTo(TPropertyStream& Stream, const std::string& DirName) const
{
    InStreamDirectory(Stream, DirName, true, [&] {
        // The base part is called with the same DirName from inside the directory. LoadFrom nests
        // in the same way, and the two must agree for saved files to stay readable.
        TTopoSignStyle::SaveTo(Stream, DirName);
        // The last argument of each write is the value LoadFrom assumes for a missing item, so the
        // two lists of defaults have to be kept equal.
        Stream.WriteByte("Kind", FKind, tfkSolid);
        Stream.WriteInteger("BackColor", FBackColor, DefaultFillBackColor);
        Stream.WriteDouble("Scale", Scale(), 100.0);
        Stream.WriteDouble("OffsetX", FOffset.X, 0.0);
        Stream.WriteDouble("OffsetY", FOffset.Y, 0.0);
    });
}

void TTopoFillStyle::LoadFrom(TPropertyStream& Stream, const std::string& DirName)
{
    // Fields are stored directly, without the setters and their undo steps. The result tells
    // whether the directory could be entered.
    const bool Read = InStreamDirectory(Stream, DirName, false, [&] {
        TTopoSignStyle::LoadFrom(Stream, DirName);
        FKind = topo_fill_style::StoredKind(Stream.ReadByte("Kind", tfkSolid));
        FBackColor = Stream.ReadInteger("BackColor", DefaultFillBackColor);
        StoreScale(Stream.ReadDouble("Scale", 100.0));
        FOffset.X = Stream.ReadDouble("OffsetX", 0.0);
        FOffset.Y = Stream.ReadDouble("OffsetY", 0.0);
    });
    // With no such directory the items are looked for under their older names, in the stream's
    // current directory.
    if (!Read)
        ObsoleteLoadFrom(Stream);
}

void TTopoFillStyle::ObsoleteLoadFrom(TPropertyStream& Stream)
{
    // -1 marks a missing item, which tells a flat fill from one with a sign whose code or state is
    // 0.
    const std::int32_t Code = Stream.ReadInteger("FCode", -1);
    const std::int32_t State = Stream.ReadInteger("FState", -1);
    // Unless both code and state are present the fill is flat: solid when "BStyle" is 0 or
    // missing, otherwise none.
    if (Code < 0 || State < 0)
        FKind = Stream.ReadInteger("BStyle", 0) == 0 ? tfkSolid : tfkNone;
    else
        FKind = Stream.ReadBoolean("TranspEx2", false) ? tfkSign : tfkSignOverSolid;
    // Raises the -1 of a missing item to 0, so a flat fill gets the sign code made of 0 and 0
    // instead of one built from negative parts.
    StoreSign(MakeTopoSignCode(std::max(Code, 0), std::max(State, 0)));
    TColor Back = Stream.ReadInteger("BColor", 0);
    TColor Fore = Stream.ReadInteger("FColor", DefaultFillBackColor);
    // In this layout a flat fill has its colour in "BColor", while a sign fill has the sign's
    // colour there and the background in "FColor". SignFill() reads FKind, so the kind must be
    // settled before this point.
    if (SignFill())
        std::swap(Back, Fore);
    FBackColor = Back;
    // The layout knows one sign colour; the other three are set to 0.
    StoreColors({Fore, 0, 0, 0});
    // "PFill" holds the difference from 100 percent: -25 loads as a scale of 75, and a missing
    // item as 100.
    StoreScale(static_cast<double>(Stream.ReadInteger("PFill", 0)) + 100);
}

void TTopoFillStyle::SaveToStream(TStream& Stream) const
{
    // The fields carry no names, so LoadFromStream must read them in exactly this order and with
    // these types. A new field needs a higher version and a matching test there.
    WriteStreamVersion(Stream, TopoFillStyleVersion);
    WriteStreamByte(Stream, FKind);
    WriteStreamCardinal(Stream, Sign());
    WriteStreamColors(Stream, ColorsArray());
    WriteStreamInteger(Stream, FBackColor);
    WriteStreamSingle(Stream, Scale());
    WriteStreamDouble(Stream, FOffset.X);
    WriteStreamDouble(Stream, FOffset.Y);
}

void TTopoFillStyle::LoadFromStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, TopoFillStyleVersion, SFillStyleObjectName);
    // Everything is read before anything is stored, so that a short stream
    // leaves the style as it was.
    const std::uint8_t Kind = ReadStreamByte(Stream);
    const TTopoSignCode StoredSign = ReadStreamCardinal(Stream);
    const TColor4Array Stored = ReadStreamColors(Stream);
    const TColor Back = ReadStreamInteger(Stream);
    const float Scale = ReadStreamSingle(Stream);
    // Streams before version 2 hold no offset; the one the style already has is then kept, not
    // reset to zero.
    TModelPoint Offset = FOffset;
    if (Version >= 2) {
        Offset.X = ReadStreamDouble(Stream);
        Offset.Y = ReadStreamDouble(Stream);
    }
    // Stored without undo steps, as in LoadFrom; an unknown kind byte becomes a solid fill and
    // does not fail the load.
    FKind = topo_fill_style::StoredKind(Kind);
    StoreSign(StoredSign);
    StoreColors(Stored);
    FBackColor = Back;
    StoreScale(Scale);
    FOffset = Offset;
}

} // namespace ovl
