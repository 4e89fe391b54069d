/*
 * Keeps the width, colour, end mark and mark size of an arrow, and connects them with undo,
 * storage and the inspector. AddArrowRows shows the values under row ids, SetProperty finds the
 * setter by the same ids, and the setters record the old value through SetUndoable. Storage is
 * split: width, colour and kind go through SaveTo and LoadFrom, the mark size through
 * SaveGeometryTo and LoadGeometryFrom. The number of a mark kind is also its place among the
 * captions, images and combo items, so these orders must change together.
 */
#include "exfonts/topo/TopoArrowStyle.h"

#include "base/streams/PropertyStream.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "exfonts/topo/TopoStyleStreams.h"
#include "figures/UndoManager.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

constexpr const char* SLineColor = "Цвет линии";
constexpr const char* SLineWidth = "Толщина линии, %s";
constexpr const char* SArrowNotchKind = "Тип окончания";
constexpr const char* SArrowNotchSize = "Размер окончания";

constexpr int LineColorImage = 3035;
constexpr int LineWidthImage = 3100;
constexpr int NotchKindImage = 3351;
constexpr int NotchSizeImage = 3342;

// These values serve SetBuiltInDefaults and are also passed as defaults to both the writing and
// the reading calls, which must agree on them.
constexpr double DefaultLineWidth = 0.2;
constexpr TColor DefaultLineColor = 0;
constexpr double DefaultNotchSize = 1.0;

// The captions both combos share from the second kind on.
constexpr std::array<const char*, NotchKindCount - 1> SNotchMarks = {
    "Стрелка короткая (сплошная)",
    "Стрелка короткая (полусплошная)",
    "Стрелка короткая (только линии)",
    "Стрелка нормальная (сплошная)",
    "Стрелка нормальная (полусплошная)",
    "Стрелка нормальная (только линии)",
    "Стрелка длинная (сплошная)",
    "Стрелка длинная (полусплошная)",
    "Стрелка длинная (только линии)",
    "Кружок (сплошной)",
    "Кружок (с белой заливкой)",
    "Ромбик (сплошной)",
    "Ромбик (с белой заливкой)",
    "Штрих прямой",
    "Штрих обратный",
};

// Puts the caller's own text at 0 and shifts the shared captions up by one, so SNotchMarks[0]
// becomes the caption of kind 1.
std::array<std::string, NotchKindCount> NotchCaptions(const char* NoMark)
{
    std::array<std::string, NotchKindCount> Result;
    Result[0] = NoMark;
    for (std::size_t i = 0; i < SNotchMarks.size(); ++i)
        Result[i + 1] = SNotchMarks[i];
    return Result;
}

// Relies on the kinds' images lying one after another in the order of TNotchKind: kind 3 gets
// NotchKindFirstImage + 3.
std::array<int, NotchKindCount> NotchImages()
{
    std::array<int, NotchKindCount> Result{};
    for (int i = 0; i < NotchKindCount; ++i)
        Result[static_cast<std::size_t>(i)] = NotchKindFirstImage + i;
    return Result;
}

} // namespace

const std::array<std::string, NotchKindCount>& ArrowNotchCaptions()
{
    // Built once, on the first call; the returned reference stays valid until the program ends.
    static const std::array<std::string, NotchKindCount> Captions = NotchCaptions("Нет окончания");
    return Captions;
}

const std::array<std::string, NotchKindCount>& DimensionNotchCaptions()
{
    static const std::array<std::string, NotchKindCount> Captions = NotchCaptions("Нет засечек");
    return Captions;
}

const TTopoStyleClass TTopoArrowStyle::ClassInfo{"TTopoArrowStyle", &TCustomTopoStyle::ClassInfo};

TTopoArrowStyle::TTopoArrowStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TCustomTopoStyle(AEvents, AScaleProvider)
{
    // Called here and not in the base constructor, where SetDefaults is still pure virtual.
    SetDefaultsSilently();
}

TTopoArrowStyle::~TTopoArrowStyle() = default;

const TTopoArrowStyle* TTopoArrowStyle::DefaultStyle() const
{
    return FindDefaultTopoArrowStyle();
}

void TTopoArrowStyle::SetDefaults()
{
    // The shared default style may itself be the one being reset. It then has nothing to copy from
    // and takes the built-in values, as happens when no default style is found.
    if (const TTopoArrowStyle* Default = DefaultStyle(); Default && Default != this) {
        Assign(Default);
        return;
    }
    SetBuiltInDefaults();
}

void TTopoArrowStyle::SetBuiltInDefaults()
{
    SetLineWidth(DefaultLineWidth);
    SetLineColor(DefaultLineColor);
    SetNotchKind(nkArrowNormalSolid);
    SetNotchSize(DefaultNotchSize);
}

std::string TTopoArrowStyle::GetDescription() const
{
    return SArrowStyleDescription;
}

// The setter hands itself to SetUndoable, so undo restores the old width through this same method.
// An equal value or one that is not a number changes nothing.
void TTopoArrowStyle::SetLineWidth(double Value)
{
    SetUndoable(FLineWidth, Value, &TTopoArrowStyle::SetLineWidth, &TUndoManager::RememberDouble,
                SUndoArrowLineWidth);
}

void TTopoArrowStyle::SetLineColor(TColor Value)
{
    SetUndoable(FLineColor, Value, &TTopoArrowStyle::SetLineColor, &TUndoManager::RememberColor,
                SUndoArrowLineColor);
}

void TTopoArrowStyle::SetNotchKind(TNotchKind Value)
{
    // The old kind is remembered as a byte and cast back to TNotchKind when undo calls the setter.
    SetUndoable(FNotchKind, Value, &TTopoArrowStyle::SetNotchKind, &TUndoManager::RememberByte,
                SUndoArrowNotchKind);
}

void TTopoArrowStyle::SetNotchSize(double Value)
{
    SetUndoable(FNotchSize, Value, &TTopoArrowStyle::SetNotchSize, &TUndoManager::RememberDouble,
                SUndoArrowNotchSize);
}

// Combo items are numbered like the kinds, so with 16 kinds items 0 to 15 are taken; 16, like -1,
// leaves the kind as it was.
void TTopoArrowStyle::SetNotchKindItem(int Item)
{
    // A combo without a selection answers -1: no kind to take.
    if (Item >= 0 && Item < NotchKindCount)
        SetNotchKind(static_cast<TNotchKind>(Item));
}

// Copies through the setters, so each value that differs becomes an undoable change and equal ones
// are skipped. Unlike SaveTo, it includes the mark size. A null Source leaves the style untouched.
void TTopoArrowStyle::Assign(const TTopoArrowStyle* Source)
{
    if (!Source)
        return;
    SetLineWidth(Source->LineWidth());
    SetLineColor(Source->LineColor());
    SetNotchKind(Source->NotchKind());
    SetNotchSize(Source->NotchSize());
}

// Writes no mark size; a caller that wants it stored must also call SaveGeometryTo.
void TTopoArrowStyle::SaveTo(TPropertyStream& Stream, const std::string& DirName) const
{
    InStreamDirectory(Stream, DirName, true, [&] { SaveAppearanceTo(Stream); });
}

void TTopoArrowStyle::LoadFrom(TPropertyStream& Stream, const std::string& DirName)
{
    InStreamDirectory(Stream, DirName, false, [&] { LoadAppearanceFrom(Stream); });
}

void TTopoArrowStyle::SaveAppearanceTo(TPropertyStream& Stream) const
{
    Stream.WriteDouble("LineWidth", FLineWidth, DefaultLineWidth);
    Stream.WriteInteger("LineColor", static_cast<std::int32_t>(FLineColor),
                        static_cast<std::int32_t>(DefaultLineColor));
    Stream.WriteByte("NotchKind", FNotchKind, nkArrowNormalSolid);
}

void TTopoArrowStyle::LoadAppearanceFrom(TPropertyStream& Stream)
{
    // All three values are read before the first field is set, so a read that raises leaves the
    // style as it was. The fields are then set directly, which records no undo step and reports no
    // change.
    const double Width = Stream.ReadDouble("LineWidth", DefaultLineWidth);
    const auto Color = static_cast<TColor>(
        Stream.ReadInteger("LineColor", static_cast<std::int32_t>(DefaultLineColor)));
    const auto Kind = static_cast<TNotchKind>(Stream.ReadByte("NotchKind", nkArrowNormalSolid));
    FLineWidth = Width;
    FLineColor = Color;
    FNotchKind = Kind;
}

void TTopoArrowStyle::SaveGeometryTo(TPropertyStream& Stream) const
{
    Stream.WriteDouble("NotchSize", FNotchSize, DefaultNotchSize);
}

void TTopoArrowStyle::LoadGeometryFrom(TPropertyStream& Stream)
{
    // Goes through the setter, so a size that is not a number leaves the present one in place.
    SetNotchSize(Stream.ReadDouble("NotchSize", DefaultNotchSize));
}

// Takes the mark captions and two row captions as parameters, so that another style can show the
// same rows in its own words. Locked disables the rows but still shows their values.
void TTopoArrowStyle::AddArrowRows(TProperties& Rows, bool Locked,
                                   const std::array<std::string, NotchKindCount>& NotchCaptions,
                                   const char* KindCaption, const char* SizeCaption)
{
    TProperty* Color = Rows.AddColor(SLineColor, FLineColor, {TopoPropertyId(tpiArrowColor)});
    Color->SetImageIndex(LineColorImage);
    Color->SetDisabled(Locked);
    // Both styles show the width as stored: it is kept in paper units.
    TProperty* Width = Rows.AddDouble(Format(SLineWidth, Rows.PaperUnit()), FLineWidth,
                                      DoubleRange(0, 10, 0.1), {TopoPropertyId(tpiArrowWidth)});
    Width->SetImageIndex(LineWidthImage);
    Width->SetDisabled(Locked);
    static const std::array<int, NotchKindCount> Images = NotchImages();
    TProperty* Kind = Rows.AddIntComboImages(KindCaption, FNotchKind, NotchCaptions, Images,
                                             {TopoPropertyId(tpiArrowNotchKind)});
    Kind->SetImageIndex(NotchKindImage);
    Kind->SetDisabled(Locked);
    // Without an end mark there is no size to edit, so the row is left out; FNotchSize itself
    // keeps its value.
    if (FNotchKind == nkNone)
        return;
    TProperty* Size = Kind->GetSubProperties()->AddDouble(
        SizeCaption, FNotchSize, DoubleRange(0, 10, 0.1), {TopoPropertyId(tpiArrowNotchSize)});
    Size->SetImageIndex(NotchSizeImage);
    Size->SetDisabled(Locked);
}

void TTopoArrowStyle::GetProperties(TProperties& AProperties, bool Locked)
{
    AddArrowRows(AProperties, Locked, ArrowNotchCaptions(), SArrowNotchKind, SArrowNotchSize);
}

// True means that the row id was one of the four, not that a value changed: a kind row answering
// -1 also returns true. The ids must match those given in AddArrowRows, or an edit would be
// refused with false.
bool TTopoArrowStyle::SetProperty(TProperty& Prop, bool)
{
    const std::int32_t Id = Prop.Id();
    if (Id == TopoPropertyId(tpiArrowColor))
        SetLineColor(static_cast<TColor>(Prop.AsInteger()));
    else if (Id == TopoPropertyId(tpiArrowWidth))
        SetLineWidth(Prop.AsDouble());
    else if (Id == TopoPropertyId(tpiArrowNotchKind))
        SetNotchKindItem(Prop.AsInteger());
    else if (Id == TopoPropertyId(tpiArrowNotchSize))
        SetNotchSize(Prop.AsDouble());
    else
        return false;
    return true;
}

} // namespace ovl
