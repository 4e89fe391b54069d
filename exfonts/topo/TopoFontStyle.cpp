/*
 * Keeps the look of a text (font name, charset, size, colour and style bits), stores and loads it,
 * and measures and draws text with it. Edits go through the setters, which record undo, and
 * whole-style changes wrap those setters in one update. Loading writes the fields directly,
 * without the setters. Measuring and drawing start from the size multiplied by the current scale
 * factor: the text is laid out as a parallelogram in model space, converted to surface coordinates
 * and drawn there. Inspector rows built from the fields carry ids by which edited values find
 * their way back to the setters.
 */
#include "exfonts/topo/TopoFontStyle.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/Colors.h"
#include "controls/TextBlocks.h"
#include "controls/TextDrawing.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyFontRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "exfonts/topo/TopoStyleStreams.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/DialogService.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovl {

namespace topo_font_style {

// Captions of the rows.
constexpr const char* SLabelOne = "Оформление текста";
constexpr const char* SLabelMany = "Оформление текстов";
constexpr const char* SName = "Имя шрифта";
constexpr const char* SCharset = "Набор символов шрифта";
constexpr const char* SPreview = "Предварительный просмотр";
constexpr const char* SChangeSample = "Изменить текст...";
constexpr const char* SSampleCaption = "Изменение примера текста";
constexpr const char* SSamplePrompt = "Строка примера:";
constexpr const char* SColor = "Цвет символов";
constexpr const char* SStyle = "Стиль шрифта";
// The %s takes the paper unit of the row list, filled in by GetFontProperties.
constexpr const char* SSize = "Размер символов, %s";

// Images of the rows.
constexpr int LabelImage = 3117;
constexpr int NameImage = 3118;
constexpr int StyleImage = 3119;
constexpr int SizeImage = 3120;
constexpr int CharsetImage = 3124;
constexpr int ColorImage = 3035;
constexpr int PreviewImage = 135;
constexpr int ChangeSampleImage = 610;

// The letters of the style bits in the description, bold first.
constexpr std::array<const char*, 5> StyleLetters = {"Ж", "К", "П", "З", "В"};

// A name as the style keeps it after loading.
std::string StoredName(std::string Name)
{
    // The loading paths apply this; SetFontName passes its value on as given.
    return Name.empty() ? std::string(DefaultTopoFontName) : Name;
}

// A size as the style keeps it after loading.
double StoredSize(double Size)
{
    // The test is written as "greater than zero" so that NaN fails it too: 0, -3 and NaN all
    // become 1.0, while 0.05 stays as it is.
    return Size > 0 ? Size : 1.0;
}

} // namespace topo_font_style

// Just the address of the parent's record is taken, so the order in which the two static objects
// are initialised does not matter here.
const TTopoStyleClass TTopoFontStyle::ClassInfo{"TTopoFontStyle", &TCustomTopoStyle::ClassInfo};

TTopoFontStyle::TTopoFontStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TCustomTopoStyle(AEvents, AScaleProvider)
{
    // Done in this constructor's body because the fields exist by now and virtual calls reach this
    // class's overrides; from the base constructor they would not.
    SetDefaultsSilently();
}

TTopoFontStyle::~TTopoFontStyle()
{
    // Has to run here and not in the base destructor: by then the fields of this class are gone
    // and its overrides are no longer reached.
    BeforeDestruction();
}

void TTopoFontStyle::SetDefaults()
{
    // The default style may be asked for its own defaults, and it cannot copy itself; it then
    // takes the constants below, as any style does when no default style is found.
    if (const TTopoFontStyle* Default = FindDefaultTopoFontStyle(); Default && Default != this) {
        Assign(*Default, 0);
        return;
    }
    // Name, size, style bits and charset repeat the fallbacks used in SaveTo and LoadFrom; change
    // them together.
    SetFontParameters(DefaultTopoFontName, 1.0, clBlack, 0, 1);
}

// Builds name, size with one decimal, then the style letters: Arial at 2.54, bold and italic,
// gives "Arial_2.5_ЖК", and without style bits "Arial_2.5". Colour and charset are left out and
// the size is rounded, so different styles can share a description; it cannot serve as a key.
std::string TTopoFontStyle::GetDescription() const
{
    std::string Letters;
    // The enum value is also the index into StyleLetters, so both must keep the same order, and a
    // style added to the enum needs a letter there.
    for (int s = efsBold; s <= efsOutline; ++s)
        if (HasStyle(static_cast<TExtendedFontStyle>(s)))
            Letters += topo_font_style::StyleLetters[static_cast<std::size_t>(s)];
    if (!Letters.empty())
        Letters.insert(0, "_");
    // The number is written with "." whatever the locale, so that the same
    // style is described the same everywhere.
    std::string Result = Format("%s_%.1f%s", FFontName, FFontSize, Letters);
    std::replace(Result.begin(), Result.end(), ',', '.');
    return Result;
}

// This setter and the next four hand SetUndoable the field, the new value, their own address for
// putting the old value back, and the undo manager's method for that type of value. A new property
// needs a matching Remember method.
void TTopoFontStyle::SetFontName(const std::string& Value)
{
    SetUndoable(FFontName, Value, &TTopoFontStyle::SetFontName, &TUndoManager::RememberString,
                SUndoFontName);
}

void TTopoFontStyle::SetFontCharset(std::uint8_t Value)
{
    SetUndoable(FFontCharset, Value, &TTopoFontStyle::SetFontCharset,
                &TUndoManager::RememberFontCharset, SUndoFontCharset);
}

void TTopoFontStyle::SetFontSize(double Value)
{
    SetUndoable(FFontSize, Value, &TTopoFontStyle::SetFontSize, &TUndoManager::RememberDouble,
                SUndoFontSize);
}

void TTopoFontStyle::SetFontColor(TColor Value)
{
    SetUndoable(FFontColor, Value, &TTopoFontStyle::SetFontColor, &TUndoManager::RememberColor,
                SUndoFontColor);
}

// Replaces the whole set of bits as one value; SetStyleBit changes a single bit and records just
// that one.
void TTopoFontStyle::SetFontStyle(TExtendedFontStyles Value)
{
    SetUndoable(FFontStyle, Value, &TTopoFontStyle::SetFontStyle, &TUndoManager::RememberByte,
                SUndoFontStyle);
}

// Switches one style bit. The undo action calls this same method with the old value, so undoing
// passes through the same recording path. That action holds this object and the Caption pointer,
// not a copy of the text, so both must stay valid as long as the undo step can run.
void TTopoFontStyle::SetStyleBit(TExtendedFontStyle Style, bool Value, const char* Caption)
{
    // Beyond this point the bit is known to differ from Value, which is why !Value can be recorded
    // as the old state.
    if (HasStyle(Style) == Value)
        return;
    ChangeRecorded(
        Caption,
        [&](TUndoManager& Undo) {
            Undo.RememberBoolean(
                !Value, [this, Style, Caption](bool Old) { SetStyleBit(Style, Old, Caption); },
                Caption);
        },
        [&] {
            // The complement is computed as an int, hence the cast back to the set's type before
            // masking. Other bits are untouched in both branches.
            if (Value)
                FFontStyle |= ExtendedStyleBit(Style);
            else
                FFontStyle &= static_cast<TExtendedFontStyles>(~ExtendedStyleBit(Style));
        });
}

void TTopoFontStyle::SetFontParameters(const std::string& AFontName, double ASize, TColor AColor,
                                       TExtendedFontStyles AFontStyle, std::uint8_t AFontCharset)
{
    InUpdate(SUndoFontParameters, [&] {
        SetFontName(AFontName);
        SetFontSize(ASize);
        SetFontColor(AColor);
        SetFontStyle(AFontStyle);
        SetFontCharset(AFontCharset);
    });
}

// Properties named in ExceptProps keep this style's own values; 0 copies all five.
void TTopoFontStyle::Assign(const TTopoFontStyle& Source, TTextProperties ExceptProps)
{
    // One update around the setters: a copy (a Reset among them) is one
    // step to undo and one change report, not one per property.
    InUpdate(SUndoFontParameters, [&] {
        if (!HasTextProperty(ExceptProps, fpFontName))
            SetFontName(Source.FontName());
        if (!HasTextProperty(ExceptProps, fpFontCharSet))
            SetFontCharset(Source.FontCharset());
        if (!HasTextProperty(ExceptProps, fpFontSize))
            SetFontSize(Source.FontSize());
        if (!HasTextProperty(ExceptProps, fpFontColor))
            SetFontColor(Source.FontColor());
        if (!HasTextProperty(ExceptProps, fpFontStyle))
            SetFontStyle(Source.FontStyle());
    });
}

void TTopoFontStyle::SaveTo(TPropertyStream& Stream, const std::string& DirName) const
{
    SaveTo(Stream, 0, DirName);
}

void TTopoFontStyle::LoadFrom(TPropertyStream& Stream, const std::string& DirName)
{
    LoadFrom(Stream, 0, DirName);
}

// Each value is written with its default, and LoadFrom passes the same default when reading. The
// pairs must agree, or a value left out as default would come back as something else. Excluded
// properties are not written at all.
void TTopoFontStyle::SaveTo(TPropertyStream& Stream, TTextProperties ExceptProps,
                            const std::string& DirName) const
{
    InStreamDirectory(Stream, DirName, true, [&] {
        if (!HasTextProperty(ExceptProps, fpFontName))
            Stream.WriteString("FontName", FFontName, DefaultTopoFontName);
        if (!HasTextProperty(ExceptProps, fpFontCharSet))
            Stream.WriteByte("FontCharset", FFontCharset, 1);
        if (!HasTextProperty(ExceptProps, fpFontSize))
            Stream.WriteDouble("FontSize", FFontSize, 1.0);
        if (!HasTextProperty(ExceptProps, fpFontColor))
            Stream.WriteInteger("FontColor", FFontColor, 0);
        if (!HasTextProperty(ExceptProps, fpFontStyle))
            Stream.WriteByte("FontStyle", FFontStyle, 0);
    });
}

// Fills the fields without the setters, so nothing is recorded for undo. A property in ExceptProps
// keeps its current value, whereas one that is merely absent from the stream falls back to its
// default.
void TTopoFontStyle::LoadFrom(TPropertyStream& Stream, TTextProperties ExceptProps,
                              const std::string& DirName)
{
    InStreamDirectory(Stream, DirName, false, [&] {
        if (!HasTextProperty(ExceptProps, fpFontName))
            FFontName =
                topo_font_style::StoredName(Stream.ReadString("FontName", DefaultTopoFontName));
        if (!HasTextProperty(ExceptProps, fpFontCharSet))
            FFontCharset = Stream.ReadByte("FontCharset", 1);
        if (!HasTextProperty(ExceptProps, fpFontSize))
            FFontSize = topo_font_style::StoredSize(Stream.ReadDouble("FontSize", 1.0));
        if (!HasTextProperty(ExceptProps, fpFontColor))
            FFontColor = Stream.ReadInteger("FontColor", 0);
        if (!HasTextProperty(ExceptProps, fpFontStyle))
            FFontStyle = Stream.ReadByte("FontStyle", 0);
    });
}

// The values carry no names, so their order and types are the format: version, name, charset,
// size, colour, style bits. LoadFromStream must read them in exactly this sequence, and a change
// of layout needs a new version number.
void TTopoFontStyle::SaveToStream(TStream& Stream) const
{
    WriteStreamVersion(Stream, TopoFontStyleVersion);
    WriteStreamString(Stream, FFontName);
    WriteStreamByte(Stream, FFontCharset);
    WriteStreamDouble(Stream, FFontSize);
    WriteStreamInteger(Stream, FFontColor);
    WriteStreamByte(Stream, FFontStyle);
}

void TTopoFontStyle::LoadFromStream(TStream& Stream)
{
    std::int32_t Version = 0;
    // Passes the highest version this code can read and the object name for the message. Version
    // is not consulted afterwards: accepted versions are all read with the same layout.
    ReadStreamVersion(Stream, Version, TopoFontStyleVersion, SFontStyleObjectName);
    // Everything is read before anything is stored, so that a short stream
    // leaves the style as it was.
    const std::string Name = ReadStreamString(Stream);
    const std::uint8_t Charset = ReadStreamByte(Stream);
    const double Size = ReadStreamDouble(Stream);
    const TColor Color = ReadStreamInteger(Stream);
    const std::uint8_t Style = ReadStreamByte(Stream);
    StoreFont(Name, Charset, Size, Color, Style);
}

// Takes values already read in full and applies the same replacements as LoadFrom: an empty name
// becomes the default, a size not above zero becomes 1.0.
void TTopoFontStyle::StoreFont(const std::string& Name, std::uint8_t Charset, double Size,
                               TColor Color, TExtendedFontStyles Style)
{
    FFontName = topo_font_style::StoredName(Name);
    FFontCharset = Charset;
    FFontSize = topo_font_style::StoredSize(Size);
    FFontColor = Color;
    FFontStyle = Style;
}

// Masks without any mapping, so the style bits must have the same values as the tff flags;
// PrepareFont further relies on them matching TFontStyles. Bold with outline yields tffBold alone.
unsigned TTopoFontStyle::TextFlags() const
{
    // Outline is drawn, not a face of the font.
    return FFontStyle & (tffBold | tffItalic | tffUnderline | tffStrikeOut);
}

// The common size for measuring, wrapping and the canvas font: 2.5 at a scale factor of 4 gives
// 10. Using FFontSize directly in one of these would make them disagree as soon as the factor is
// not 1.
double TTopoFontStyle::ScaledSize()
{
    return FFontSize * ScaleFactor();
}

void TTopoFontStyle::PrepareFont(TCanvasFont& Font)
{
    Font.SetName(FFontName);
    // The canvas font takes whole sizes, so 10.4 becomes 10 here, while the measuring methods work
    // with the unrounded size.
    Font.SetSize(static_cast<int>(Round(ScaledSize())));
    Font.SetCharset(FFontCharset);
    Font.SetStyle(static_cast<TFontStyles>(TextFlags()));
    Font.SetColor(ColorToRGB(FFontColor));
}

double TTopoFontStyle::TextWidth(const std::string& Text)
{
    return GetTextBlockWidth(Text, FFontName, TextFlags(), FFontCharset, ScaledSize());
}

// Lines are measured at the scaled size, so MaxWidth must be given in scaled units too, not in the
// paper units of FontSize.
std::string TTopoFontStyle::WrapText(const std::string& Text, double MaxWidth)
{
    return WrapTextToWidth(Text, FFontName, TextFlags(), MaxWidth, ScaledSize(), FFontCharset);
}

// Offset is added to BasePoint along the model axes and is not itself turned by Rotation: the text
// turns, its shift does not.
TModelParallelogram
TTopoFontStyle::GetTextRegionCustom(const TModelPoint& BasePoint, const std::string& Text,
                                    const TModelPoint& Offset, TPointTextPlacement TextPlacement,
                                    double Rotation, double Skew, double RatioXY, bool Mirrored)
{
    // The vertical scale stretches the height: the block is measured, its
    // height scaled, and the parallelogram laid out from that.
    TTextBlockSize Block =
        MeasureTextBlock(Text, FFontName, TextFlags(), FFontCharset, ScaledSize());
    // Affects the height alone: a block 40 wide and 10 high with a ratio of 1.5 becomes 40 by 15.
    Block.Height *= RatioXY;
    return TextParallelogramOfBlock({BasePoint.X + Offset.X, BasePoint.Y + Offset.Y}, Block,
                                    Mirrored, 1.0, Skew, TextPlacement, Rotation);
}

// Paints in a fixed order: background box, text, then the marker of a selected text, each over the
// one before. Wire drawing skips the background and reduces the letters to outlines.
void TTopoFontStyle::DrawAtPointCustom(TCanvas& Canvas, const TModelPoint& Point,
                                       const std::string& Text, TPointTextPlacement TextPlacement,
                                       bool Transparent, TColor BackColor,
                                       const TModelPoint& Offset, double Rotation, double Skew,
                                       double RatioXY, bool Mirrored,
                                       TCoordinateTransformator& Transformator,
                                       TDrawContentOptions Options, bool Locked)
{
    const bool Wire = (Options & dcoDrawWireLine) != 0;
    const bool Selected = (Options & dcoPaintSelected) != 0;
    PrepareFont(Canvas.Font());
    // Changes to the canvas's font, pen and brush remain after the call, so a caller drawing on
    // must set its own. What is selected directly into the device context below is put back.
    Canvas.Pen().SetMode(pmCopy);
    Canvas.Pen().SetWidth(1);
    const TModelParallelogram Region =
        GetTextRegionCustom(Point, Text, Offset, TextPlacement, Rotation, Skew, RatioXY, Mirrored);
    // Three consecutive corners fix a parallelogram; they stay fractional, and the text is drawn
    // from these unrounded values.
    std::array<TSurfacePoint, 3> Corners{};
    Transformator.ModelToSurface(3, Region.Corners.data(), Corners.data());
    TDeviceContext& DC = Canvas.Handle();
    if (!Transparent && !Wire) {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(ColorToRGB(BackColor));
        // The corner opposite Corners[1]: from (0,0), (10,0), (10,5) it comes out as (0,5). This
        // holds for turned and skewed text as well.
        const TSurfacePoint Fourth{Corners[0].X + Corners[2].X - Corners[1].X,
                                   Corners[0].Y + Corners[2].Y - Corners[1].Y};
        // The points go round the edge in order; swapping two neighbours would make the polygon
        // cross itself.
        const std::array<TPoint, 4> Box{
            TPoint{static_cast<int>(Round(Corners[0].X)), static_cast<int>(Round(Corners[0].Y))},
            TPoint{static_cast<int>(Round(Corners[1].X)), static_cast<int>(Round(Corners[1].Y))},
            TPoint{static_cast<int>(Round(Corners[2].X)), static_cast<int>(Round(Corners[2].Y))},
            TPoint{static_cast<int>(Round(Fourth.X)), static_cast<int>(Round(Fourth.Y))}};
        // A null pen keeps a border from being drawn round the background. The brush is taken from
        // the canvas, so its style and colour must be set before this.
        const TLogPen OldPen = DC.SelectPen(NullPen());
        const TLogBrush OldBrush = DC.SelectBrush(Canvas.Brush().LogBrush());
        DC.Polygon(Box);
        DC.SelectBrush(OldBrush);
        DC.SelectPen(OldPen);
    } else {
        Canvas.Brush().SetStyle(bsClear);
    }
    // Size is not set here, unlike in the inspector preview: the scaled size has already gone into
    // the corners.
    TTextDrawStyle Style;
    Style.Face = FFontName;
    Style.Flags = TextFlags();
    Style.Charset = FFontCharset;
    Style.Placement = TextPlacement;
    Style.Halo = Selected;
    Style.HaloColor = Locked ? LockedObjectColor : GetFlashColor();
    Style.OutlineOnly = Outline() || Wire;
    // The device context's previous text colour is kept and restored after drawing, so later
    // output is not tinted by this style.
    const COLORREF OldText = DC.SetTextColor(ColorToRGB(FFontColor));
    DrawTextInParallelogram(DC, Corners, Text, Style);
    DC.SetTextColor(OldText);
    if (!Selected)
        return;
    // The point the text belongs to, before its offset.
    const TPoint At = Transformator.PointModelToDevice(Point);
    Canvas.Pen().SetStyle(psClear);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clRed);
    // The right and bottom bounds are exclusive, hence +3 against -2: for At.X = 100 the box
    // covers columns 98 to 102, centred on the point.
    Canvas.Ellipse(At.X - 2, At.Y - 2, At.X + 3, At.Y + 3);
}

void TTopoFontStyle::DrawAtPointCustom(TCanvas& Canvas, const TModelPoint& Point,
                                       const std::string& Text, TPointTextPlacement TextPlacement,
                                       double Rotation, TCoordinateTransformator& Transformator,
                                       TDrawContentOptions Options, bool Locked)
{
    // Plain case of the full method: no offset, skew or mirroring, and a height ratio of 1. The
    // black background colour has no effect because Transparent is true.
    DrawAtPointCustom(Canvas, Point, Text, TextPlacement, true, clBlack, TModelPoint{0, 0},
                      Rotation, 0, 1, false, Transformator, Options, Locked);
}

// Builds the rows from the current values. The id given to each editable row is what SetProperty
// matches, so a new row needs a branch there. ExceptProps leaves rows out, and Locked shows them
// disabled.
void TTopoFontStyle::GetFontProperties(TProperties& Properties, bool MultiText, bool Locked,
                                       bool WithoutMainLabel, TPropertyLabelStyle Style,
                                       TTextProperties ExceptProps)
{
    // Rows go straight into the caller's list, or under the heading when there is one.
    TProperties* Rows = &Properties;
    if (!WithoutMainLabel) {
        TPropertyLabel* Label = Properties.AddLabel(MultiText ? topo_font_style::SLabelMany
                                                              : topo_font_style::SLabelOne,
                                                    Style, {TopoPropertyId(tpiFontLabel)});
        Label->SetImageIndex(topo_font_style::LabelImage);
        Label->SetDisabled(Locked);
        Rows = Label->GetSubProperties();
    }
    // Charset and preview are children of the name row, so excluding fpFontName removes them too.
    if (!HasTextProperty(ExceptProps, fpFontName)) {
        TProperty* Name =
            Rows->AddFontName(topo_font_style::SName, FFontName, {TopoPropertyId(tpiFontName)});
        Name->SetImageIndex(topo_font_style::NameImage);
        Name->SetDisabled(Locked);
        Name->SetExpandedDefault(false);
        TProperties& Sub = *Name->GetSubProperties();
        if (!HasTextProperty(ExceptProps, fpFontCharSet)) {
            TProperty* Charset = Sub.AddFontCharset(topo_font_style::SCharset, FFontName,
                                                    FFontCharset, {TopoPropertyId(tpiFontCharset)});
            Charset->SetImageIndex(topo_font_style::CharsetImage);
            Charset->SetDisabled(Locked);
        }
        if (!HasTextProperty(ExceptProps, fpFontPreview)) {
            // Copies for the paint callback, which runs later and must not depend on this style
            // still existing or being unchanged. The preview therefore shows the font as it was
            // when the rows were built.
            const std::string Face = FFontName;
            const std::uint8_t Set = FFontCharset;
            TPropertyCustom* Preview = Sub.AddCustom(
                topo_font_style::SPreview, 2, RowNumberRange(1, 10),
                [Face, Set](TProperty* Prop, TCanvas& Canvas, const TRect& Rect, unsigned) {
                    // The size follows the row: 34 pixels high gives 32 * 72 / 96 = 24 points. The
                    // lower bound of 1 pixel keeps the size positive in a very low row.
                    TTextDrawStyle Sample;
                    Sample.Face = Face;
                    Sample.Charset = Set;
                    Sample.Placement = ptpLeftTop;
                    // Points at 96 dpi: the row's height less 2 pixels.
                    Sample.Size = std::max(1, Rect.Bottom - Rect.Top - 2) * 72.0 / 96.0;
                    TDeviceContext& DC = Canvas.Handle();
                    // Saving and restoring the whole state undoes the clipping, text colour and
                    // background mode together; a clip left behind would cut off whatever is drawn
                    // next.
                    const int Saved = DC.SaveDC();
                    DC.IntersectClipRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
                    DC.SetTextColor(ColorToRGB(Prop->Disabled() ? clSilver : clBlack));
                    DC.SetBkMode(TRANSPARENT);
                    DrawTextAtPoint(DC, TPoint{Rect.Left + 1, Rect.Top + 1}, TopoFontSampleText(),
                                    Sample);
                    DC.RestoreDC(Saved);
                },
                {TopoPropertyId(tpiFontPreview)});
            Preview->SetImageIndex(topo_font_style::PreviewImage);
            Preview->SetDisabled(Locked);
            Preview->AddMenu()->AddVerb(topo_font_style::SChangeSample,
                                        topo_font_style::ChangeSampleImage,
                                        [](TProperty* Prop, TPropertyVerbEvent*) {
                                            // Edits a copy, so cancelling the dialog leaves the
                                            // sample as it was. The sample text is shared rather
                                            // than part of a style: a new one appears in other
                                            // font previews when they are next painted, and no
                                            // undo is recorded here.
                                            std::string Text = TopoFontSampleText();
                                            if (!InputQuery(topo_font_style::SSampleCaption,
                                                            topo_font_style::SSamplePrompt, Text))
                                                return;
                                            TopoFontSampleText() = Text;
                                            if (Prop)
                                                Prop->Invalidate();
                                        });
        }
    }
    if (!HasTextProperty(ExceptProps, fpFontColor)) {
        TProperty* Colour =
            Rows->AddColor(topo_font_style::SColor, FFontColor, {TopoPropertyId(tpiFontColor)});
        Colour->SetImageIndex(topo_font_style::ColorImage);
        Colour->SetDisabled(Locked);
    }
    if (!HasTextProperty(ExceptProps, fpFontStyle)) {
        TProperty* Styles =
            Rows->AddFontStyle(topo_font_style::SStyle, FFontStyle, {TopoPropertyId(tpiFontStyle)});
        Styles->SetImageIndex(topo_font_style::StyleImage);
        Styles->SetDisabled(Locked);
    }
    if (!HasTextProperty(ExceptProps, fpFontSize)) {
        // The row shows the unscaled size in paper units and offers 0.1 to 10000; the scale factor
        // comes in later, through ScaledSize.
        TProperty* Size =
            Rows->AddDouble(Format(topo_font_style::SSize, Rows->PaperUnit()), FFontSize,
                            DoubleRange(0.1, 10000, 0.1), {TopoPropertyId(tpiFontSize)});
        Size->SetImageIndex(topo_font_style::SizeImage);
        Size->SetDisabled(Locked);
    }
}

// Routes an edited row to its setter, so the edit is recorded for undo like any other. Returns
// false, changing nothing, for an id that is not handled here or a row of an unexpected type.
bool TTopoFontStyle::SetProperty(TProperty& Prop, bool)
{
    const std::int32_t Id = Prop.Id();
    if (Id == TopoPropertyId(tpiFontName)) {
        SetFontName(Prop.AsString());
    } else if (Id == TopoPropertyId(tpiFontCharset)) {
        auto* Row = dynamic_cast<TPropertyFontCharset*>(&Prop);
        if (!Row)
            return false;
        SetFontCharset(Row->FontCharset());
    } else if (Id == TopoPropertyId(tpiFontColor)) {
        SetFontColor(static_cast<TColor>(Prop.AsInteger()));
    } else if (Id == TopoPropertyId(tpiFontSize)) {
        SetFontSize(Prop.AsDouble());
    } else if (Id == TopoPropertyId(tpiFontStyle)) {
        auto* Row = dynamic_cast<TPropertyFontStyle*>(&Prop);
        if (!Row)
            return false;
        // The row receives the current bits and returns the set to store, which goes in as one
        // change.
        SetFontStyle(Row->SetupStyle(FFontStyle));
    } else {
        return false;
    }
    return true;
}

} // namespace ovl
