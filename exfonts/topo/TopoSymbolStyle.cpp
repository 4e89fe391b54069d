/*
 * Draws, measures, edits and stores the style of a point sign, adding a rotation and, where the
 * style has one, a kind (drawn or not) to the sign, colours, size and texts of the base. Edits go
 * through setters, grouped by InUpdate where several belong together, while the loaders store
 * kind, rotation and size directly. For drawing and for bounds the catalogue fills a fresh
 * TExDrawParams that is handed to the renderer. The inspector rows carry the unit's ids, by which
 * SetProperty leads a changed row back to its setter.
 */
#include "exfonts/topo/TopoSymbolStyle.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/Angles.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/SymbolRenderer.h"
#include "exfonts/topo/TopoStyleStreams.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "exfonts/topo/TopographicSigns.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

// Captions of the rows, singular and plural.
constexpr const char* SLabelOne = "Оформление узла";
constexpr const char* SLabelMany = "Оформление узлов";
constexpr const char* SDrawOne = "Рисовать условный знак";
constexpr const char* SDrawMany = "Рисовать условные знаки";
constexpr const char* SSignOne = "Тип знака";
constexpr const char* SSignMany = "Тип знаков";
constexpr const char* SColorOne = "Цвет условного знака";
constexpr const char* SColorMany = "Цвет условных знаков";
constexpr const char* SRotationOne = "Поворот знака, °";
constexpr const char* SRotationMany = "Поворот знаков, °";
constexpr const char* SScaleOne = "Масштаб знака, %";
constexpr const char* SScaleMany = "Масштаб знаков, %";
constexpr const char* SText = "Строка в знаке";
constexpr const char* STextFormat = "Строка в знаке №%d";

// Images of the rows.
constexpr int LabelImageOne = 3088;
constexpr int LabelImageMany = 3089;
constexpr int GroupImage = 3090;
constexpr int DrawImage = 3091;
constexpr int SignImage = 3092;
constexpr int RotationImage = 3093;
constexpr int ScaleImage = 3094;
constexpr int ColorImageBase = 3035;

const char* Pick(bool Many, const char* One, const char* Several)
{
    return Many ? Several : One;
}

} // namespace

const TTopoStyleClass TTopoSymbolStyle::ClassInfo{"TTopoSymbolStyle", &TTopoSignStyle::ClassInfo};

TTopoSymbolStyle::TTopoSymbolStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoSignStyle(AEvents, AScaleProvider)
{
    SetDefaultsSilently();
}

// Copies the unit's default style, or sets the built-in values when there is none to copy. The
// second way is also the one taken while Initialize constructs the default.
void TTopoSymbolStyle::SetDefaults()
{
    // The default must not copy itself: that would leave its values as they are instead of
    // resetting them. The cast makes both pointers the same type for the comparison.
    if (const TTopoSymbolStyleAux* Default = FindDefaultTopoSymbolStyle();
        Default && static_cast<const TTopoSymbolStyle*>(Default) != this) {
        Assign(*static_cast<const TTopoSymbolStyle*>(Default));
        return;
    }
    // The default style itself, or no unit: the values it holds.
    InUpdate(SUndoSymbolStyle, [&] {
        // The same values that Initialize gives the default style, so a style starts alike with or
        // without the unit; change both places together.
        SetKind(tskNone);
        SetSign(FirstTopoSign);
        for (int i = 0; i < 4; ++i)
            SetColors(i, clBlack);
        SetRotation(0);
        SetScale(100);
    });
}

const TTopographicSignSet& TTopoSymbolStyle::GetSignSet() const
{
    return Symbols();
}

// The first use may build the catalogue holder; while the unit is not initialised this raises, and
// so do drawing a sign and GetBounds.
const TTopographicSymbols& TTopoSymbolStyle::Symbols() const
{
    return TopographicSigns().Symbols();
}

// Value is in radians, as the conversion in DrawPoint shows, and is not reduced to one turn here.
void TTopoSymbolStyle::SetRotation(double Value)
{
    SetUndoable(FRotation, Value, &TTopoSymbolStyle::SetRotation, &TUndoManager::RememberDouble,
                SUndoSymbolRotation);
}

void TTopoSymbolStyle::Assign(const TTopoSymbolStyle& Source)
{
    InUpdate(SUndoSymbolStyle, [&] {
        // The kind is copied only between two styles that both have one; otherwise this style
        // keeps its own state.
        if (HasKind() && Source.HasKind())
            SetKind(Source.Kind());
        SetRotation(Source.Rotation());
        AssignSignLook(Source);
    });
}

// Also switches the sign on: the kind becomes tskSign whatever it was, so a caller that wants it
// hidden sets tskNone afterwards.
void TTopoSymbolStyle::SetStyle(TTopoSignCode ASign, TColor AColor, double AAngle, float AScale)
{
    InUpdate(SUndoSymbolStyle, [&] {
        SetKind(tskSign);
        SetRotation(AAngle);
        SetSignLook(ASign, AColor, AScale);
    });
}

// The rotation is a direction in the coordinate system being left, so it is turned along with it;
// sign, colours and size stay as they are.
void TTopoSymbolStyle::Convert(ICoordinateConvertor& Convertor)
{
    SetRotation(ConvertDirection(Convertor, FRotation));
}

// The rectangle around the sign at Position, in model units with Y growing upwards. When the
// catalogue cannot prepare the sign, it shrinks to the point itself.
TModelRect TTopoSymbolStyle::GetBounds(const TModelPoint& Position) const
{
    // A record of its own, as for drawing.
    TExDrawParams DR;
    InitExDrawParams(DR);
    const TTopographicSymbols& Set = Symbols();
    if (!Set.PrepareDrawRecord(Sign(), static_cast<float>(FRotation), ColorsArray(), DR, 0,
                               GetDrawTexts()))
        return {Position.X, Position.Y, Position.X, Position.Y};
    TRect B;
    GetExSymbolBoundsRect(Set.Manager(), Set.ExFont(), DR, 1.0, B);
    const double F = Factor();
    // Each side is measured outwards from Position, and fabs keeps it so whatever sign the
    // renderer's bounds carry. With Scale 200 (F = 2) and B.Right = 30 the right edge lies 2 * 30
    // * 0.1 = 6 units from Position. The 0.1 is the same factor DrawPoint uses, so the two must
    // change together.
    return {Position.X - std::fabs(F * B.Left * 0.1), Position.Y + std::fabs(F * B.Top * 0.1),
            Position.X + std::fabs(F * B.Right * 0.1), Position.Y - std::fabs(F * B.Bottom * 0.1)};
}

void TTopoSymbolStyle::DrawModelPoint(TCanvas& Canvas, const TModelPoint& Point,
                                      TCoordinateTransformator& Transformator, double BaseScale,
                                      TDrawContentOptions Options, bool Locked)
{
    // The turn on the device holds for this drawing only.
    const TScopeExit restore([this, Kept = FRotation] { FRotation = Kept; });
    // Written straight into the field, since SetRotation is the undoable setter and this is no
    // edit; DrawPoint reads the device angle from there.
    FRotation = Transformator.RotationModelToDevice(Point, FRotation);
    // A mirrored view reflects the angle about 45 degrees: 30 degrees becomes 60, 0 becomes 90 and
    // 45 stays.
    if (Transformator.IsMirror())
        FRotation = std::numbers::pi / 2 - FRotation;
    const TPoint Device = Transformator.PointModelToDevice(Point);
    DrawPoint(Canvas, Device, Transformator, BaseScale, Options, Locked);
}

// Draws at a device point, taking FRotation as the device angle. DrawModelPoint converts it
// beforehand; PaintPreview calls this directly and so shows the stored angle.
void TTopoSymbolStyle::DrawPoint(TCanvas& Canvas, const TPoint& Point,
                                 TCoordinateTransformator& Transformator, double BaseScale,
                                 TDrawContentOptions Options, bool Locked)
{
    if (!Drawn())
        return;
    // Matters only for a selected sign: a locked object is highlighted in its own colour instead
    // of the flash colour.
    const TColor Highlight = Locked ? LockedObjectColor : GetFlashColor();
    const bool Selected = (Options & dcoPaintSelected) != 0;
    // Wire drawing replaces the sign by a plain square in colour 0 and needs no catalogue.
    if (Options & dcoDrawWireLine) {
        Canvas.Pen().SetStyle(psClear);
        Canvas.Brush().SetStyle(bsSolid);
        // At least 1, so that the square does not vanish in a strongly reduced view. With N = 5, H
        // is 2 and a point at X = 100 gives a square from 98 to 103, its highlight from 96 to 105.
        const int N = std::max<int>(1, static_cast<int>(Round(Transformator.SizeFactor())));
        const int H = N / 2;
        // The highlight goes first; the smaller square then covers its middle and leaves a frame.
        if (Selected) {
            Canvas.Brush().SetColor(ColorToRGB(Highlight));
            Canvas.Rectangle(Point.X - H - 2, Point.Y - H - 2, Point.X - H + N + 2,
                             Point.Y - H + N + 2);
        }
        Canvas.Brush().SetColor(ColorToRGB(Color()));
        Canvas.Rectangle(Point.X - H, Point.Y - H, Point.X - H + N, Point.Y - H + N);
        return;
    }
    // Each draw fills a record of its own rather than one the whole process
    // shares: views drawing on their own threads, or a sign drawn while
    // another is, would otherwise overwrite each other's record.
    TExDrawParams DR;
    InitExDrawParams(DR);
    const TTopographicSymbols& Set = Symbols();
    if (!Set.PrepareDrawRecord(Sign(), static_cast<float>(FRotation), ColorsArray(), DR, BaseScale,
                               GetDrawTexts()))
        return;
    // The user's size enters here and not in DR.Size, which stays 10 for all signs. With ViewScale
    // 2 and Scale 150 the product is 2 * 0.1 * 1.5 = 0.3, times ScaleFactor().
    const double DeviceScale = Transformator.ViewScale() * 0.1 * Factor() * ScaleFactor();
    DR.Size = 10.0F;
    // The renderer's record takes degrees, so pi / 2 becomes 90. Set after PrepareDrawRecord,
    // which gets the angle in radians, so that this value is the one drawn with.
    DR.Rotation = static_cast<float>(FRotation * DegreesPerRadian);
    // The selection colour is the renderer's state: set for this sign only,
    // so that whatever is drawn next keeps its own.
    const TColor Previous = SetExSelectionColor(Highlight);
    const TScopeExit restore([Previous] { SetExSelectionColor(Previous); });
    DrawExSymbol(Canvas.Handle(), Set.Manager(), Set.ExFont(), Point.X, Point.Y, DR, Selected,
                 DeviceScale, false, 1.0, false);
}

// Draws the sign in the middle of the enlarged picture, which is taken to start at 0, 0: a BigRect
// of 400 by 200 puts it at 200, 100. Options 0 means neither wire drawing nor selection; a style
// that is not drawn leaves only the background.
void TTopoSymbolStyle::PaintPreview(TCanvas& Canvas, const TRect& Rect, bool Enabled)
{
    PaintEnlargedPreview(
        Canvas, Rect, Enabled, tpkSymbols, 20,
        [this](TCanvas& Big, const TRect& BigRect, TCoordinateTransformator& View) {
            DrawPoint(Big, TPoint{BigRect.Right / 2, BigRect.Bottom / 2}, View, 500.0, 0, false);
        });
}

// Builds the rows as a nest: Rows points first at Properties, then at the rows under the label,
// then at those under the check box, and later rows go wherever it points. Without a label or a
// kind that level is simply skipped.
void TTopoSymbolStyle::GetProperties(TProperties& Properties, bool MultiSymbols, bool Locked,
                                     bool WithoutMainLabel, TPropertyLabelStyle Style,
                                     const std::string& CustomCaption, bool AppearanceOnly)
{
    TProperties* Rows = &Properties;
    if (!WithoutMainLabel) {
        const std::string Caption =
            !CustomCaption.empty() ? CustomCaption : Pick(MultiSymbols, SLabelOne, SLabelMany);
        TPropertyLabel* Label =
            Properties.AddLabel(Caption, Style, {TopoPropertyId(tpiSymbolLabel)});
        Label->SetImageIndex(MultiSymbols ? LabelImageMany : LabelImageOne);
        Label->SetDisabled(Locked);
        Rows = Label->GetSubProperties();
    }
    if (HasKind()) {
        TProperty* Draw = Rows->AddBoolean(Pick(MultiSymbols, SDrawOne, SDrawMany), Drawn(),
                                           {TopoPropertyId(tpiSymbolDraw)});
        Draw->SetImageIndex(DrawImage);
        Draw->SetDisableCollapse(true);
        Draw->SetDisabled(Locked);
        // A sign that is switched off shows the check box alone.
        if (!Drawn())
            return;
        Rows = Draw->GetSubProperties();
    }
    // AppearanceOnly leaves out the choice of group and sign but keeps colours, rotation, size,
    // texts and preview.
    if (!AppearanceOnly) {
        AddSignChoiceRows(*Rows, Pick(MultiSymbols, SSignOne, SSignMany),
                          TopoPropertyId(tpiSymbolGroup), TopoPropertyId(tpiSymbolSign), GroupImage,
                          SignImage, Locked);
    }
    AddColorRows(*Rows, TopoPropertyId(tpiSymbolColors), Pick(MultiSymbols, SColorOne, SColorMany),
                 Locked, ColorImageBase);
    TProperty* Angle = Rows->AddAngle(Pick(MultiSymbols, SRotationOne, SRotationMany), FRotation,
                                      {TopoPropertyId(tpiSymbolRotation)});
    Angle->SetImageIndex(RotationImage);
    Angle->SetDisabled(Locked);
    AddScaleRow(*Rows, Pick(MultiSymbols, SScaleOne, SScaleMany), TopoPropertyId(tpiSymbolScale),
                ScaleImage, Locked);
    AddTextRows(*Rows, TopoPropertyId(tpiSymbolTexts), SText, STextFormat, Locked);
    AddPreviewRow(*Rows, TopoPropertyId(tpiSymbolPreview), tpkSymbols, 3, RowNumberRange(2, 10));
    // AddPreviewRow takes no lock flag, so the row is locked here as the last one added; nothing
    // may be added in between.
    Rows->Last()->SetDisabled(Locked);
}

// The counterpart of GetProperties: finds the setter by the row's id. False means that the row
// belongs to none of the style's values, so the caller can offer it elsewhere.
bool TTopoSymbolStyle::SetProperty(TProperty& Prop, bool)
{
    if (SetSignChoiceProperty(Prop, TopoPropertyId(tpiSymbolGroup), TopoPropertyId(tpiSymbolSign),
                              TopoPropertyId(tpiSymbolScale)))
        return true;
    const std::int32_t Id = Prop.Id();
    if (Id == TopoPropertyId(tpiSymbolDraw)) {
        SetKind(Prop.AsBoolean() ? tskSign : tskNone);
    } else if (Id == TopoPropertyId(tpiSymbolRotation)) {
        SetRotation(Prop.AsDouble());
    } else {
        return SetColorOrTextProperty(Prop, TopoPropertyId(tpiSymbolColors),
                                      TopoPropertyId(tpiSymbolTexts));
    }
    return true;
}

// Builds one set of rows for several styles. Each value starts as the first style's and turns into
// a "mixed" mark as soon as another differs: -1 for colours, group and sign, MixedRotation for the
// angle, 0 for the size. An empty list adds no rows.
void TTopoSymbolStyle::GetSymbolsPropertyList(const std::vector<TTopoSymbolStyle*>& Symbols,
                                              TProperties& Properties)
{
    if (Symbols.empty())
        return;
    const bool One = Symbols.size() == 1;
    TPropertyLabel* Label =
        Properties.AddLabel(One ? SLabelOne : SLabelMany, {TopoPropertyId(tpiSymbolLabel)});
    TProperties& Rows = *Label->GetSubProperties();

    const TTopoSymbolStyle& First = *Symbols.front();
    bool Drawn = false;
    bool NotDrawn = false;
    std::array<bool, 4> Used{};
    std::array<TColor, 4> Colour{};
    for (int i = 0; i < 4; ++i)
        Colour[static_cast<std::size_t>(i)] = First.IsColorUsed(i) ? First.Colors(i) : -1;
    double Rotation = First.Rotation();
    int Group = First.SignGroup();
    int Item = First.SignItem();
    float Scale = First.Scale();
    for (const TTopoSymbolStyle* S : Symbols) {
        Drawn = Drawn || S->Drawn();
        NotDrawn = NotDrawn || !S->Drawn();
        for (int i = 0; i < 4; ++i) {
            const auto I = static_cast<std::size_t>(i);
            const bool Uses = S->IsColorUsed(i);
            Used[I] = Used[I] || Uses;
            // Here -1 means both "not used" and "differs". If one sign has colour 1 red and
            // another does not use it, the result is -1, yet Used keeps the row visible. Once -1,
            // the entry stays so for the rest of the loop.
            if ((Uses ? S->Colors(i) : -1) != Colour[I])
                Colour[I] = -1;
        }
        if (S->Rotation() != Rotation)
            Rotation = MixedRotation;
        if (S->SignGroup() != Group)
            Group = -1;
        if (S->SignItem() != Item)
            Item = -1;
        // Sizes are kept within 1 to 10000, so 0 cannot be a real one.
        if (S->Scale() != Scale)
            Scale = 0;
    }

    Rows.AddBoolean(One ? SDrawOne : SDrawMany,
                    Drawn && NotDrawn ? cbGrayed
                    : Drawn           ? cbChecked
                                      : cbUnchecked,
                    {TopoPropertyId(tpiSymbolDraw)});
    // Details appear only when all the styles are drawn. With two of three drawn the box is grayed
    // and the list ends here.
    if (!Drawn || NotDrawn)
        return;
    const TTopographicSymbols& Set = First.Symbols();
    Rows.AddIntCombo(SSignGroupRow, Group, Set.Groups(), {TopoPropertyId(tpiSymbolGroup)});
    Rows.AddIntCombo(SSignOne, Item, Set.GetSignNames(Group), {TopoPropertyId(tpiSymbolSign)});
    // K numbers the visible rows, while the id keeps the colour index. If colours 0 and 2 are
    // used, the second row is captioned №2 but carries index 2, which counts from 0.
    int K = 0;
    for (int i = 0; i < 4; ++i) {
        if (!Used[static_cast<std::size_t>(i)])
            continue;
        ++K;
        std::string Caption = One ? SColorOne : SColorMany;
        if (K > 1)
            Caption += " №" + std::to_string(K);
        Rows.AddColor(Caption, Colour[static_cast<std::size_t>(i)],
                      {TopoPropertyId(tpiSymbolColors), i});
    }
    TPropertyAngle* Angle = Rows.AddAngle(SRotationOne, Rotation == MixedRotation ? 0 : Rotation,
                                          {TopoPropertyId(tpiSymbolRotation)});
    // Differing angles show as an empty row; the 0 passed above is not a common value.
    if (Rotation == MixedRotation) {
        Angle->SetAllowNone(true);
        Angle->SetNone(true);
    }
    TPropertyDouble* Size =
        Rows.AddDouble(One ? SScaleOne : SScaleMany, Scale, DoubleRange(1, 10000, 1),
                       {TopoPropertyId(tpiSymbolScale)});
    if (Scale == 0) {
        Size->SetAllowNone(true);
        Size->SetNone(true);
    }
}

bool TTopoSymbolStyle::SetSymbolsProperty(const std::vector<TTopoSymbolStyle*>& Symbols,
                                          TProperty& Prop)
{
    bool Handled = false;
    // The call stands left of || on purpose: the other way round, the first style that handles the
    // row would keep the rest from being changed.
    for (TTopoSymbolStyle* S : Symbols)
        Handled = S->SetProperty(Prop, false) || Handled;
    return Handled;
}

// The defaults given here must equal those in LoadFrom, since a value equal to its default is left
// out and comes back only through the default on reading.
void TTopoSymbolStyle::SaveTo(TPropertyStream& Stream, const std::string& DirName) const
{
    InStreamDirectory(Stream, DirName, true, [&] {
        TTopoSignStyle::SaveTo(Stream, DirName);
        if (HasKind())
            Stream.WriteByte("Kind", Kind(), tskNone);
        Stream.WriteDouble("Rotation", FRotation, 0.0);
        Stream.WriteDouble("Scale", Scale(), 100.0);
    });
}

// Restores the style without undo steps for kind, rotation and size. If directory DirName is
// missing, the older keys are read from the current directory; with an empty DirName that never
// happens, because no directory has to be opened.
void TTopoSymbolStyle::LoadFrom(TPropertyStream& Stream, const std::string& DirName)
{
    const bool Found = InStreamDirectory(Stream, DirName, false, [&] {
        TTopoSignStyle::LoadFrom(Stream, DirName);
        // Any stored number other than tskNone counts as tskSign, so no unknown kind gets in.
        if (HasKind())
            StoreKind(Stream.ReadByte("Kind", tskNone) == tskNone ? tskNone : tskSign);
        FRotation = Stream.ReadDouble("Rotation", 0.0);
        StoreScale(Stream.ReadDouble("Scale", 100.0));
    });
    if (!Found)
        ObsoleteLoadFrom(Stream);
}

void TTopoSymbolStyle::ObsoleteLoadFrom(TPropertyStream& Stream)
{
    // The default -1 marks a missing key. The sign counts as drawn only when both numbers are
    // there and not negative; with CCode 5 and no CState the kind is tskNone and the code is made
    // from 5 and 0.
    const std::int32_t CCode = Stream.ReadInteger("CCode", -1);
    const std::int32_t CState = Stream.ReadInteger("CState", -1);
    if (HasKind())
        StoreKind(CCode >= 0 && CState >= 0 ? tskSign : tskNone);
    StoreSign(MakeTopoSignCode(std::max(CCode, 0), std::max(CState, 0)));
    StoreColors({static_cast<TColor>(Stream.ReadInteger("CCOlor", 0)), 0, 0, 0});
    FRotation = Stream.ReadDouble("AChar", 0.0);
    // The number stored is the difference from 100 percent: 50 gives 150, -30 gives 70, and a
    // missing key gives 100. Adding in double keeps a huge number from overflowing before
    // StoreScale limits it.
    StoreScale(static_cast<double>(Stream.ReadInteger("PChar", 0)) + 100);
}

// The compact form has no names, so the order and width of the fields are the format, and
// LoadFromStream must match it. Nothing in the stream tells whether the kind byte is there: writer
// and reader must agree on HasKind. Texts are not part of this form.
void TTopoSymbolStyle::SaveToStream(TStream& Stream) const
{
    WriteStreamVersion(Stream, TopoSymbolStyleVersion);
    if (HasKind())
        WriteStreamByte(Stream, Kind());
    WriteStreamCardinal(Stream, Sign());
    WriteStreamColors(Stream, ColorsArray());
    WriteStreamDouble(Stream, FRotation);
    WriteStreamSingle(Stream, Scale());
}

void TTopoSymbolStyle::LoadFromStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, TopoSymbolStyleVersion, SSymbolStyleObjectName);
    // Everything is read before anything is stored, so that a short stream
    // leaves the style as it was.
    const std::uint8_t StoredKind = HasKind() ? ReadStreamByte(Stream) : std::uint8_t(tskSign);
    const TTopoSignCode StoredSign = ReadStreamCardinal(Stream);
    const TColor4Array StoredColors = ReadStreamColors(Stream);
    const double StoredRotation = ReadStreamDouble(Stream);
    const float Scale = ReadStreamSingle(Stream);
    // From here on nothing more is read; the values are stored directly, without undo steps.
    if (HasKind())
        StoreKind(StoredKind == tskNone ? tskNone : tskSign);
    StoreSign(StoredSign);
    StoreColors(StoredColors);
    FRotation = StoredRotation;
    // StoreScale limits what the stream held: 0 becomes 1 and NaN becomes 100.
    StoreScale(Scale);
}

} // namespace ovl
