/*
 * Adds to a font style what a text needs at a model point: background, placement, turn, skew,
 * vertical ratio, offset and mirroring. Edits go through setters that record undo, while the
 * loaders write the fields directly and repeat the setters' repairs of placement, skew and ratio.
 * GetTextRegion turns the fields into a parallelogram, on which bounds, hit tests and Convert are
 * built; SetTextRegion goes the other way and works the fields out from a parallelogram. The
 * inspector rows show some values inverted, in percent or in view units, and SetProperty undoes
 * exactly those conversions, so the two sides have to change together.
 */
#include "exfonts/topo/TopoTextStyle.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/Angles.h"
#include "controls/TextBlocks.h"
#include "controls/colors/ColorRefOf.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPlacementRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "exfonts/topo/TopoStyleStreams.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/Parallelograms.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Format.h"

#include <cmath>
#include <numbers>

namespace ovl {

namespace topo_text_style {

// Captions of the rows.
constexpr const char* SBackFill = "Фоновая закраска";
constexpr const char* SBackColor = "Цвет фона под текстом";
constexpr const char* SPlacement = "Размещение текста";
constexpr const char* SRotation = "Поворот текста, °";
constexpr const char* SSkew = "Скос текста, °";
constexpr const char* SRatio = "Масштаб по вертикали, %";
// Takes three texts in this order: the name of the X axis, the name of the Y axis and the
// coordinate unit.
constexpr const char* SOffset = "Смещение по %s и %s, %s";

// Images of the rows.
constexpr int RotationImage = 3121;
constexpr int SkewImage = 3122;
constexpr int RatioImage = 3123;
constexpr int BackFillImage = 3125;
constexpr int BackColorImage = 3126;
constexpr int PlacementImage = 3194;
constexpr int OffsetImage = 3195;

// The pixel test: a text this many pixels high or more is tested on its
// pixels; the colour the test bitmap is filled with.
constexpr double PixelTestHeight = 20;
constexpr TColor PixelTestBackground = 0x10000;

// Takes an int so that bytes from a stream and values from an inspector row can be tested before
// they are cast. The two named enumerators have to stay the ends of the range: a placement added
// outside them would be ignored by the setter and read back as ptpLeftTop.
bool IsPlacement(int Value)
{
    return Value >= ptpRightBottom && Value <= ptpLeftTop;
}

// A stored placement; an unknown one reads as the default.
TPointTextPlacement StoredPlacement(int Value)
{
    return IsPlacement(Value) ? static_cast<TPointTextPlacement>(Value) : ptpLeftTop;
}

// A vertical scale as the style keeps it.
double StoredRatio(double Value)
{
    // Zero is kept, a negative value becomes 0, and so does a NaN, because it fails the
    // comparison: 1.5 stays 1.5, -0.5 gives 0.
    return Value >= 0 ? Value : 0.0;
}

} // namespace topo_text_style

const TTopoStyleClass TTopoTextStyle::ClassInfo{"TTopoTextStyle", &TTopoFontStyle::ClassInfo};

TTopoTextStyle::TTopoTextStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoFontStyle(AEvents, AScaleProvider)
{
    // A virtual call made while the base constructor runs does not reach the overrides of this
    // class, so the defaults are set here, once its own fields exist.
    SetDefaultsSilently();
}

// Copies the shared default style when there is one, leaving nothing out (the 0). The test against
// this is for the default style itself: assigning it to itself would change nothing, so it takes
// the fixed values below instead.
void TTopoTextStyle::SetDefaults()
{
    if (const TTopoTextStyle* Default = FindDefaultTopoTextStyle(); Default && Default != this) {
        Assign(*Default, 0);
        return;
    }
    InUpdate(SUndoFontParameters, [&] {
        SetFontParameters(DefaultTopoFontName, 1.0, clBlack, 0, 1);
        SetTransparent(true);
        SetBackColor(clWhite);
        SetTextPlacement(ptpLeftTop);
        SetRotation(0);
        SetSkew(0);
        SetRatioXY(1);
        SetOffset({0, 0});
        SetMirrored(false);
    });
}

// Source may be a plain font style, and then just the font part is copied. ExceptProps names the
// properties that keep their present value here.
void TTopoTextStyle::Assign(const TTopoFontStyle& Source, TTextProperties ExceptProps)
{
    // One update around the setters: a copy (a Reset among them) is one
    // step to undo and one change report, not one per property.
    InUpdate(SUndoFontParameters, [&] {
        TTopoFontStyle::Assign(Source, ExceptProps);
        const auto* Text = dynamic_cast<const TTopoTextStyle*>(&Source);
        // Leaves the lambda and not Assign itself, so InUpdate still completes around the font
        // part already copied.
        if (!Text)
            return;
        if (!HasTextProperty(ExceptProps, fpTransparent))
            SetTransparent(Text->Transparent());
        if (!HasTextProperty(ExceptProps, fpBackColor))
            SetBackColor(Text->BackColor());
        if (!HasTextProperty(ExceptProps, fpTextPlacement))
            SetTextPlacement(Text->TextPlacement());
        if (!HasTextProperty(ExceptProps, fpRotation))
            SetRotation(Text->Rotation());
        if (!HasTextProperty(ExceptProps, fpSkew))
            SetSkew(Text->Skew());
        if (!HasTextProperty(ExceptProps, fpRatioXY))
            SetRatioXY(Text->RatioXY());
        // The two halves of the offset are copied separately because each has its own bit in
        // ExceptProps; SetOffset would overwrite both.
        if (!HasTextProperty(ExceptProps, fpOffsetX))
            SetOffsetX(Text->OffsetX());
        if (!HasTextProperty(ExceptProps, fpOffsetY))
            SetOffsetY(Text->OffsetY());
        if (!HasTextProperty(ExceptProps, fpMirrored))
            SetMirrored(Text->Mirrored());
    });
}

// The setters from here on follow one pattern: they hand SetUndoable the field, the value to keep,
// their own address, the recorder of the undo manager that fits the value's type, and the caption
// of the step. A new property needs a recorder of the matching type.
void TTopoTextStyle::SetTransparent(bool Value)
{
    SetUndoable(FTransparent, Value, &TTopoTextStyle::SetTransparent,
                &TUndoManager::RememberBoolean, SUndoTextTransparent);
}

void TTopoTextStyle::SetBackColor(TColor Value)
{
    SetUndoable(FBackColor, Value, &TTopoTextStyle::SetBackColor, &TUndoManager::RememberColor,
                SUndoTextBackColor);
}

// A value outside the range is ignored and the old placement stays, whereas a stored one that is
// out of range is replaced by ptpLeftTop on loading.
void TTopoTextStyle::SetTextPlacement(TPointTextPlacement Value)
{
    if (topo_text_style::IsPlacement(Value))
        SetUndoable(FTextPlacement, Value, &TTopoTextStyle::SetTextPlacement,
                    &TUndoManager::RememberByte, SUndoTextPlacement);
}

// The angle is kept as given, in radians; unlike the skew it is not normalised.
void TTopoTextStyle::SetRotation(double Value)
{
    SetUndoable(FRotation, Value, &TTopoTextStyle::SetRotation, &TUndoManager::RememberDouble,
                SUndoTextRotation);
}

// Normalised before SetUndoable sees it, so the value handed over has the same form as the field,
// which the loaders normalise too.
void TTopoTextStyle::SetSkew(double Value)
{
    SetUndoable(FSkew, NormalizeRadiansSigned(Value), &TTopoTextStyle::SetSkew,
                &TUndoManager::RememberDouble, SUndoTextSkew);
}

// A factor, not a percentage: 1 leaves the height as the font gives it, 1.5 is shown as 150 in the
// inspector. Negative values are stored as 0.
void TTopoTextStyle::SetRatioXY(double Value)
{
    SetUndoable(FRatioXY, topo_text_style::StoredRatio(Value), &TTopoTextStyle::SetRatioXY,
                &TUndoManager::RememberDouble, SUndoTextRatioXY);
}

void TTopoTextStyle::SetMirrored(bool Value)
{
    SetUndoable(FMirrored, Value, &TTopoTextStyle::SetMirrored, &TUndoManager::RememberBoolean,
                SUndoTextMirrored);
}

// Moves both coordinates as one recorded point; SetOffsetX and SetOffsetY record a single
// coordinate each.
void TTopoTextStyle::SetOffset(const TModelPoint& Value)
{
    SetUndoable(FOffset, Value, &TTopoTextStyle::SetOffset, &TUndoManager::RememberModelPoint,
                SUndoTextOffset);
}

void TTopoTextStyle::SetOffsetX(double Value)
{
    SetUndoable(FOffset.X, Value, &TTopoTextStyle::SetOffsetX, &TUndoManager::RememberDouble,
                SUndoTextOffsetX);
}

void TTopoTextStyle::SetOffsetY(double Value)
{
    SetUndoable(FOffset.Y, Value, &TTopoTextStyle::SetOffsetY, &TUndoManager::RememberDouble,
                SUndoTextOffsetY);
}

// The flag becomes a set of excluded properties: none, or the two halves of the offset, for an
// owner that does not want the offset stored with the style.
void TTopoTextStyle::SaveTo(TPropertyStream& Stream, const std::string& DirName,
                            bool SaveOffset) const
{
    SaveTo(Stream, SaveOffset ? TTextProperties{0} : TextOffsetProperties, DirName);
}

void TTopoTextStyle::LoadFrom(TPropertyStream& Stream, const std::string& DirName, bool LoadOffset)
{
    LoadFrom(Stream, LoadOffset ? TTextProperties{0} : TextOffsetProperties, DirName);
}

// The default given with each item has to equal the one LoadFrom reads it with, or a style saved
// with the default value could come back different. Excluded properties are not written at all.
void TTopoTextStyle::SaveTo(TPropertyStream& Stream, TTextProperties ExceptProps,
                            const std::string& DirName) const
{
    InStreamDirectory(Stream, DirName, true, [&] {
        // The empty name keeps the font items in the directory already entered here, beside the
        // items below; LoadFrom does the same.
        TTopoFontStyle::SaveTo(Stream, ExceptProps, "");
        if (!HasTextProperty(ExceptProps, fpTransparent))
            Stream.WriteBoolean("Transparent", FTransparent, true);
        if (!HasTextProperty(ExceptProps, fpBackColor))
            Stream.WriteInteger("BackColor", FBackColor, clWhite);
        if (!HasTextProperty(ExceptProps, fpTextPlacement))
            Stream.WriteByte("Placement", static_cast<std::uint8_t>(FTextPlacement), ptpLeftTop);
        if (!HasTextProperty(ExceptProps, fpRotation))
            Stream.WriteDouble("Rotation", FRotation, 0.0);
        if (!HasTextProperty(ExceptProps, fpSkew))
            Stream.WriteDouble("Skew", FSkew, 0.0);
        if (!HasTextProperty(ExceptProps, fpRatioXY))
            Stream.WriteDouble("RatioXY", FRatioXY, 1.0);
        if (!HasTextProperty(ExceptProps, fpOffsetX))
            Stream.WriteDouble("OffsetX", FOffset.X, 0.0);
        if (!HasTextProperty(ExceptProps, fpOffsetY))
            Stream.WriteDouble("OffsetY", FOffset.Y, 0.0);
        if (!HasTextProperty(ExceptProps, fpMirrored))
            Stream.WriteBoolean("Mirrored", FMirrored, false);
    });
}

// Writes the fields without the setters, so loading leaves no undo step for them. An excluded
// property keeps its present value, while an item absent from the stream takes the default.
void TTopoTextStyle::LoadFrom(TPropertyStream& Stream, TTextProperties ExceptProps,
                              const std::string& DirName)
{
    const bool Read = InStreamDirectory(Stream, DirName, false, [&] {
        TTopoFontStyle::LoadFrom(Stream, ExceptProps, "");
        if (!HasTextProperty(ExceptProps, fpTransparent))
            FTransparent = Stream.ReadBoolean("Transparent", true);
        if (!HasTextProperty(ExceptProps, fpBackColor))
            FBackColor = Stream.ReadInteger("BackColor", clWhite);
        // The stored byte is checked before the cast, since the field must hold a valid
        // enumerator: the setter that would otherwise refuse a bad one is bypassed here.
        if (!HasTextProperty(ExceptProps, fpTextPlacement))
            FTextPlacement =
                topo_text_style::StoredPlacement(Stream.ReadByte("Placement", ptpLeftTop));
        if (!HasTextProperty(ExceptProps, fpRotation))
            FRotation = Stream.ReadDouble("Rotation", 0.0);
        if (!HasTextProperty(ExceptProps, fpSkew))
            FSkew = NormalizeRadiansSigned(Stream.ReadDouble("Skew", 0.0));
        if (!HasTextProperty(ExceptProps, fpRatioXY))
            FRatioXY = topo_text_style::StoredRatio(Stream.ReadDouble("RatioXY", 1.0));
        if (!HasTextProperty(ExceptProps, fpOffsetX))
            FOffset.X = Stream.ReadDouble("OffsetX", 0.0);
        if (!HasTextProperty(ExceptProps, fpOffsetY))
            FOffset.Y = Stream.ReadDouble("OffsetY", 0.0);
        if (!HasTextProperty(ExceptProps, fpMirrored))
            FMirrored = Stream.ReadBoolean("Mirrored", false);
    });
    // Without a directory of that name the items are looked for in the current directory under
    // their older names.
    if (!Read)
        ObsoleteLoadFrom(Stream);
}

// Reads the older flat items, whose names and defaults differ from those of LoadFrom: here a
// missing placement means ptpLeftBottom and a missing background colour 0. Skew, ratio, offset and
// mirroring have no item in this form and stay as they are.
void TTopoTextStyle::ObsoleteLoadFrom(TPropertyStream& Stream)
{
    // The stored form of the font goes through a stream of the current
    // values, so that the font part keeps its own repairs of name and size.
    const TColor Color = Stream.ReadInteger("Color", 0);
    // Two generations of the size: "Size" is converted by the factor, so 10 becomes 6.71, and
    // "Size1" is taken as it stands. "Size" wins when both are present.
    const double Size = Stream.ItemExists("Size") ? Stream.ReadDouble("Size", 1) * 0.671
                                                  : Stream.ReadDouble("Size1", 1);
    const std::string Name = Stream.ReadString("FN", DefaultTopoFontName);
    const std::int32_t Styles = Stream.ReadInteger("FS", 0);
    const std::int32_t Charset = Stream.ReadInteger("CharSet", 204);
    TPointTextPlacement Placement = ptpLeftBottom;
    // "Align" is a code to be translated: 0 gives ptpLeftBottom, 6 gives ptpBottom, everything
    // else ptpRightBottom. "Align1" already holds a placement and just needs the range check,
    // which turns an unknown number into ptpLeftTop although a missing item means ptpLeftBottom.
    if (Stream.ItemExists("Align")) {
        const std::int32_t Align = Stream.ReadInteger("Align", 0);
        Placement = Align == 0 ? ptpLeftBottom : Align == 6 ? ptpBottom : ptpRightBottom;
    } else {
        Placement = topo_text_style::StoredPlacement(Stream.ReadInteger("Align1", ptpLeftBottom));
    }
    // "A" is in degrees and serves as the default for "TA", which is in radians. With A = 90 and
    // no "TA" the rotation is about 1.5708; with both present "TA" decides.
    const double A = Stream.ReadDouble("A", 0);
    const double Rotation = Stream.ReadDouble("TA", A * std::numbers::pi / 180);
    const bool Transparent = Stream.ReadBoolean("TranspEx2", true);
    const TColor Back = Stream.ReadInteger("BkColor", 0);
    StoreFont(Name, static_cast<std::uint8_t>(Charset), Size, Color,
              static_cast<TExtendedFontStyles>(Styles));
    FTextPlacement = Placement;
    FRotation = Rotation;
    FTransparent = Transparent;
    FBackColor = Back;
}

// The form has no item names, so the order and width of these writes are the format, and
// LoadFromStream has to match them one for one. Whether the offset follows is not recorded: the
// reader must be called with the same choice as the writer.
void TTopoTextStyle::SaveToStream(TStream& Stream, bool SaveOffset) const
{
    WriteStreamVersion(Stream, TopoTextStyleVersion);
    TTopoFontStyle::SaveToStream(Stream);
    WriteStreamBoolean(Stream, FTransparent);
    WriteStreamInteger(Stream, FBackColor);
    WriteStreamByte(Stream, static_cast<std::uint8_t>(FTextPlacement));
    WriteStreamDouble(Stream, FRotation);
    WriteStreamDouble(Stream, FSkew);
    WriteStreamDouble(Stream, FRatioXY);
    WriteStreamBoolean(Stream, FMirrored);
    if (SaveOffset) {
        WriteStreamDouble(Stream, FOffset.X);
        WriteStreamDouble(Stream, FOffset.Y);
    }
}

// Everything is read into locals before the first field is touched, so a read that raises halfway
// leaves the style unchanged. New items have to be read above StoreFont to keep this.
void TTopoTextStyle::LoadFromStream(TStream& Stream, bool LoadOffset)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, TopoTextStyleVersion, STextStyleObjectName);
    // The font is read into a scratch style first, so that a short stream
    // leaves this style as it was.
    TTopoFontStyle Font(nullptr, nullptr);
    Font.LoadFromStream(Stream);
    const bool Transparent = ReadStreamBoolean(Stream);
    const TColor Back = ReadStreamInteger(Stream);
    const std::uint8_t Placement = ReadStreamByte(Stream);
    const double Rotation = ReadStreamDouble(Stream);
    const double Skew = ReadStreamDouble(Stream);
    const double Ratio = ReadStreamDouble(Stream);
    bool Mirrored = FMirrored;
    // Streams of version 1 have no mirroring flag, and reading one would eat the first byte of
    // what follows. The style then keeps the mirroring it had.
    if (Version >= 2)
        Mirrored = ReadStreamBoolean(Stream);
    TModelPoint Offset = FOffset;
    // Has to equal the SaveOffset used for writing; otherwise two doubles are left in the stream
    // or taken from whatever comes next.
    if (LoadOffset) {
        Offset.X = ReadStreamDouble(Stream);
        Offset.Y = ReadStreamDouble(Stream);
    }
    // No reads from here on. The raw values get the same repairs as in the property stream form:
    // placement, skew and ratio are checked or normalised as they are stored.
    StoreFont(Font.FontName(), Font.FontCharset(), Font.FontSize(), Font.FontColor(),
              Font.FontStyle());
    FTransparent = Transparent;
    FBackColor = Back;
    FTextPlacement = topo_text_style::StoredPlacement(Placement);
    FRotation = Rotation;
    FSkew = NormalizeRadiansSigned(Skew);
    FRatioXY = topo_text_style::StoredRatio(Ratio);
    FMirrored = Mirrored;
    FOffset = Offset;
}

void TTopoTextStyle::DrawAtPoint(TCanvas& Canvas, const TModelPoint& Point, const std::string& Text,
                                 TCoordinateTransformator& Transformator,
                                 TDrawContentOptions Options, bool Locked)
{
    DrawAtPointCustom(Canvas, Point, Text, FTextPlacement, FTransparent, FBackColor, FOffset,
                      FRotation, FSkew, FRatioXY, FMirrored, Transformator, Options, Locked);
}

TModelParallelogram TTopoTextStyle::GetTextRegion(const TModelPoint& BasePoint,
                                                  const std::string& Text)
{
    return GetTextRegionCustom(BasePoint, Text, FOffset, FTextPlacement, FRotation, FSkew, FRatioXY,
                               false);
}

// The region may be turned or skewed, so the result is the upright rectangle around it, larger
// than the text itself. The offset can carry the text away from BasePoint, which is why a caller
// may ask for the point to be included.
TModelRect TTopoTextStyle::TextBounds(const TModelPoint& BasePoint, const std::string& Text,
                                      bool IncludeBasePoint)
{
    const TModelRect Bounds = ModelParallelogramToRect(GetTextRegion(BasePoint, Text));
    return IncludeBasePoint ? IncludeModelPoint(Bounds, BasePoint) : Bounds;
}

// The size of the text block before turn, skew and vertical ratio, none of which enters the
// measurement. ApplyRegion relies on this when it compares a wanted region with the measured size.
void TTopoTextStyle::TextSize(const std::string& Text, double& Width, double& Height)
{
    const TTextBlockSize Block =
        MeasureTextBlock(Text, FontName(), TextFlags(), FontCharset(), ScaledSize());
    Width = Block.Width;
    Height = Block.Height;
}

double TTopoTextStyle::TextWidth(const std::string& Text)
{
    double Width = 0;
    double Height = 0;
    TextSize(Text, Width, Height);
    return Width;
}

double TTopoTextStyle::TextHeight(const std::string& Text)
{
    double Width = 0;
    double Height = 0;
    TextSize(Text, Width, Height);
    return Height;
}

// Answers hit or miss rather than a true distance: InsideDistance for a hit, TextMissDistance
// otherwise. The cheap test against the region comes first and rejects most points without
// drawing. Without a Transformator the region alone decides.
double TTopoTextStyle::DistanceTo(const TModelPoint& BasePoint, const TModelPoint& MeasurePoint,
                                  const std::string& Text, TCoordinateTransformator* Transformator,
                                  double InsideDistance)
{
    if (!PointInModelParallelogram(GetTextRegion(BasePoint, Text), MeasurePoint))
        return TextMissDistance;
    // The height on screen picks the test: a size of 2.5 at a view scale of 10 is 25 pixels and is
    // tested on what is drawn, while at a scale of 4 it is 10 pixels and the whole region counts,
    // as such small letters would be hard to hit.
    if (Transformator &&
        ScaledSize() * Transformator->ViewScale() >= topo_text_style::PixelTestHeight)
        return HitsPixels(BasePoint, MeasurePoint, Text, *Transformator) ? InsideDistance
                                                                         : TextMissDistance;
    return InsideDistance;
}

// Draws the text onto a sheet of 3 by 3 pixels with the tested point in the middle and looks for
// pixels that changed. Drawing goes through DrawAtPoint, so the test follows the style's own
// background, turn and mirroring.
bool TTopoTextStyle::HitsPixels(const TModelPoint& BasePoint, const TModelPoint& MeasurePoint,
                                const std::string& Text, TCoordinateTransformator& Transformator)
{
    TBitmap Sheet(3, 3);
    TCanvas& Canvas = Sheet.Canvas();
    Canvas.Handle().SetAntialias(false);
    Canvas.Handle().FillRect(TRect{0, 0, 3, 3},
                             SolidBrush(ColorRefOf(topo_text_style::PixelTestBackground)));
    // Read back instead of compared with the constant, because a bitmap may hold a slightly
    // different colour from the one it was filled with.
    const COLORREF Reference = Canvas.Handle().GetPixel(0, 0);
    // The text is moved so that its pixel under MeasurePoint lands on (1, 1).
    const TModelPoint Centre = Transformator.PointDeviceToModel(TPoint{1, 1});
    // With the base at X = 10, the tested point at 17 and the centre of the sheet at 100, the text
    // is drawn from 93, so what lay at 17 now lies at 100.
    const TModelPoint Moved{BasePoint.X + Centre.X - MeasurePoint.X,
                            BasePoint.Y + Centre.Y - MeasurePoint.Y};
    // Options 0 and not locked: neither the selection nor the wire line drawing is asked for, so
    // the test looks at the plain text.
    DrawAtPoint(Canvas, Moved, Text, Transformator, 0, false);
    // The middle pixel and its four direct neighbours give a tolerance of one pixel; the corners
    // of the sheet are not looked at.
    for (const TPoint P : {TPoint{1, 1}, TPoint{0, 1}, TPoint{2, 1}, TPoint{1, 0}, TPoint{1, 2}})
        if (Canvas.Handle().GetPixel(P.X, P.Y) != Reference)
            return true;
    return false;
}

// An empty text has no size to compare Region with, so nothing is changed. Otherwise the setters
// called by ApplyRegion are grouped into one update.
void TTopoTextStyle::SetTextRegion(const TModelPoint& BasePoint, const std::string& Text,
                                   const TModelParallelogram& Region)
{
    if (Text.empty())
        return;
    InUpdate(SUndoTextRegion, [&] { ApplyRegion(BasePoint, Text, Region); });
}

// Finds the settings that make Text fill Region. The order matters: turn, skew, ratio and font
// size first, the offset last, because it is measured on a layout made with the new values.
void TTopoTextStyle::ApplyRegion(const TModelPoint& BasePoint, const std::string& Text,
                                 const TModelParallelogram& Region)
{
    double W0 = 0;
    double H0 = 0;
    TextSize(Text, W0, H0);
    const TParallelogramValues Values = DecomposeParallelogram(Region);
    const double Width = Values.Width;
    const double Height = Values.Height;
    SetRotation(Values.Rotation);
    SetSkew(Values.Skew);
    // W0 and H0 are divisors, and a zero Width would make K zero, which is a divisor too and would
    // give a font of size 0. In these cases size and ratio stay, and turn, skew and offset still
    // apply.
    if (W0 != 0 && Width != 0 && H0 != 0) {
        // The font size carries the width and the ratio what is left of the height. A text
        // measured as 10 by 2 for a region of 20 by 6 gives K = 2 and a ratio of (6 / 2) / 2 =
        // 1.5; the height is then 2 * 2 * 1.5 = 6.
        const double K = Width / W0;
        try {
            SetRatioXY((Height / H0) / K);
            SetFontSize(FontSize() * K);
        } catch (const std::exception&) {
            // Swallowed: a scale the setters refuse keeps the old one; the region's
            // position still applies.
        }
    }
    // The offset that puts the region's base corner where Region has it,
    // whatever the placement: the region without offset is laid out with
    // the new settings and the difference of the base corners taken.
    const TModelParallelogram Plain = GetTextRegionCustom(
        BasePoint, Text, TModelPoint{0, 0}, FTextPlacement, FRotation, FSkew, FRatioXY, false);
    // With the plain corner at (3, 4) and the wanted one at (10, 6) the offset becomes (7, 2).
    SetOffset({Region.Corners[1].X - Plain.Corners[1].X, Region.Corners[1].Y - Plain.Corners[1].Y});
}

// Carries the region of the text through Convertor and fits the style to the result. The empty
// text gets a sample letter, since SetTextRegion would ignore it and the style would stay
// unconverted.
void TTopoTextStyle::Convert(ICoordinateConvertor& Convertor, const std::string& Text)
{
    const std::string Sample = Text.empty() ? std::string("M") : Text;
    TModelParallelogram Region = GetTextRegion({0, 0}, Sample);
    // Subtracting the converted origin removes the shift, which belongs to the base point and not
    // to the style. Under a pure move by (100, 50) a corner at (3, 4) goes to (103, 54) and back
    // to (3, 4), so the style does not change.
    const TModelPoint Origin = Convertor.Convert({0, 0});
    for (TModelPoint& C : Region.Corners) {
        const TModelPoint P = Convertor.Convert(C);
        C = {P.X - Origin.X, P.Y - Origin.Y};
    }
    SetTextRegion({0, 0}, Sample, Region);
}

void TTopoTextStyle::GetTextProperties(TProperties& Properties, bool WithBackground, bool MultiText,
                                       bool Locked, bool WithoutMainLabel,
                                       TPropertyLabelStyle Style)
{
    GetFontProperties(Properties, MultiText, Locked, WithoutMainLabel, Style, 0);
    if (!WithBackground)
        return;
    TProperties* Rows = &Properties;
    // With a main label the background rows go under the row GetFontProperties has just added, so
    // no other row may be added to Properties in between.
    if (!WithoutMainLabel)
        Rows = Properties.Last()->GetSubProperties();
    // The row asks whether there is a fill, the opposite of FTransparent; SetProperty inverts the
    // answer again.
    TProperty* Fill =
        Rows->AddBoolean(topo_text_style::SBackFill, !FTransparent, {TopoPropertyId(tpiTextBack)});
    Fill->SetImageIndex(topo_text_style::BackFillImage);
    Fill->SetDisableCollapse(true);
    Fill->SetDisabled(Locked);
    // The colour row exists only while the fill is on, as a child of the fill row.
    if (FTransparent)
        return;
    TProperty* Back = Fill->GetSubProperties()->AddColor(topo_text_style::SBackColor, FBackColor,
                                                         {TopoPropertyId(tpiTextBackColor)});
    Back->SetImageIndex(topo_text_style::BackColorImage);
    Back->SetDisabled(Locked);
}

// Placement, turn and skew are offered just for a text set at a point; the vertical ratio is shown
// in both cases and the offset on request.
void TTopoTextStyle::GetGeometryProperties(TProperties& Properties, bool TextAtPoint,
                                           bool WithOffsets, bool Locked)
{
    if (TextAtPoint) {
        TProperty* Placement = Properties.AddPointText(topo_text_style::SPlacement, FTextPlacement,
                                                       {TopoPropertyId(tpiTextPlacement)});
        Placement->SetImageIndex(topo_text_style::PlacementImage);
        Placement->SetDisabled(Locked);
        TProperty* Turn = Properties.AddAngle(topo_text_style::SRotation, FRotation,
                                              {TopoPropertyId(tpiTextRotation)});
        Turn->SetImageIndex(topo_text_style::RotationImage);
        Turn->SetDisabled(Locked);
        TProperty* Slant =
            Properties.AddAngle(topo_text_style::SSkew, FSkew, apDegreesMinutesSeconds, ar89_89,
                                aoRightCCW, {TopoPropertyId(tpiTextSkew)});
        Slant->SetImageIndex(topo_text_style::SkewImage);
        Slant->SetDisabled(Locked);
    }
    // Shown in percent: a ratio of 1.5 appears as 150, and the range from 0 to 10000 stands for
    // factors from 0 to 100.
    TProperty* Ratio =
        Properties.AddDouble(topo_text_style::SRatio, FRatioXY * 100, DoubleRange(0, 10000, 1),
                             {TopoPropertyId(tpiTextRatio)});
    Ratio->SetImageIndex(topo_text_style::RatioImage);
    Ratio->SetDisabled(Locked);
    if (!WithOffsets)
        return;
    // The offset is kept in model units and shown in view units, together with the view length of
    // one model unit; SetProperty converts the edited point back.
    TProperty* Shift =
        Properties.AddPoint(Format(topo_text_style::SOffset, Properties.AxisX(), Properties.AxisY(),
                                   Properties.CoordinateUnit()),
                            TViewPoint{Properties.DistanceModelToView(FOffset.X),
                                       Properties.DistanceModelToView(FOffset.Y)},
                            Properties.DistanceModelToView(1), {TopoPropertyId(tpiTextOffset)});
    Shift->SetImageIndex(topo_text_style::OffsetImage);
    Shift->SetDisabled(Locked);
}

// Finds the property by the id its row was given and returns true when it was taken. Ids not
// listed here go to the font style. A placement or offset row of an unexpected type changes
// nothing and returns false.
bool TTopoTextStyle::SetProperty(TProperty& Prop, bool StateClicked)
{
    const std::int32_t Id = Prop.Id();
    if (Id == TopoPropertyId(tpiTextBack)) {
        SetTransparent(!Prop.AsBoolean());
    } else if (Id == TopoPropertyId(tpiTextBackColor)) {
        SetBackColor(static_cast<TColor>(Prop.AsInteger()));
    } else if (Id == TopoPropertyId(tpiTextPlacement)) {
        auto* Row = dynamic_cast<TPropertyPointText*>(&Prop);
        if (!Row)
            return false;
        // A mixed selection's placement is not one of the nine: kept.
        if (topo_text_style::IsPlacement(Row->Placement()))
            SetTextPlacement(static_cast<TPointTextPlacement>(Row->Placement()));
    } else if (Id == TopoPropertyId(tpiTextRotation)) {
        SetRotation(Prop.AsDouble());
    } else if (Id == TopoPropertyId(tpiTextSkew)) {
        SetSkew(Prop.AsDouble());
    } else if (Id == TopoPropertyId(tpiTextRatio)) {
        SetRatioXY(Prop.AsDouble() / 100);
    } else if (Id == TopoPropertyId(tpiTextOffset)) {
        auto* Point = dynamic_cast<TPropertyPoint*>(&Prop);
        if (!Point)
            return false;
        const TProperties& Owner = *Prop.Owner();
        // SetupPoint gets the present offset in the row's view units as the point to work from.
        // Its result is complete before either setter runs, so storing X cannot influence the Y
        // that follows.
        const TViewPoint Edited = Point->SetupPoint(
            TViewPoint{Owner.DistanceModelToView(FOffset.X), Owner.DistanceModelToView(FOffset.Y)});
        SetOffsetX(Owner.DistanceViewToModel(Edited.X));
        SetOffsetY(Owner.DistanceViewToModel(Edited.Y));
    } else {
        return TTopoFontStyle::SetProperty(Prop, StateClicked);
    }
    return true;
}

} // namespace ovl
