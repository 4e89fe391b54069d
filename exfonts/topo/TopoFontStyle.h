#pragma once
// The font style: the undoable font of map texts (face, character set, size
// in model units, colour, and bold, italic, underline, strike-out and
// outline), its inspector rows and stored forms, the measuring and wrapping
// of texts in it, a text's region on the map and its drawing at a point.

#include "controls/TextPlacement.h"
#include "controls/inspector/PropertyFlagRows.h"
#include "exfonts/topo/CustomTopoStyle.h"
#include "exfonts/topo/TopoSymbolStyle.h"
#include "platform/automation/TwinSlot.h"
#include "records/PointRecords.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <string>

namespace ovl {

class TCanvas;
class TCanvasFont;
class TCoordinateTransformator;
class TProperties;
class TStream;

/// The properties that copies, saves and loads of font and text styles can
/// leave out; the last nine belong to the text style.
enum TTextProperty : std::uint8_t {
    fpFontName,
    fpFontCharSet,
    fpFontPreview,
    fpFontColor,
    fpFontSize,
    fpFontStyle,
    fpTransparent,
    fpBackColor,
    fpTextPlacement,
    fpRotation,
    fpSkew,
    fpRatioXY,
    fpOffsetX,
    fpOffsetY,
    fpMirrored,
};
/// A set of TTextProperty, bit Ord(property).
using TTextProperties = std::uint16_t;
/// The bit of one property.
constexpr TTextProperties TextPropertyBit(TTextProperty Property)
{
    return static_cast<TTextProperties>(1u << Property);
}
/// Whether Set holds Property.
constexpr bool HasTextProperty(TTextProperties Set, TTextProperty Property)
{
    return (Set & TextPropertyBit(Property)) != 0;
}

/// Undo captions and names of the font style.
inline constexpr const char* SUndoFontName = "Изменение имени шрифта";
inline constexpr const char* SUndoFontCharset = "Изменение набора символов шрифта";
inline constexpr const char* SUndoFontSize = "Изменение размера шрифта";
inline constexpr const char* SUndoFontColor = "Изменение цвета шрифта";
inline constexpr const char* SUndoFontStyle = "Изменение стилей шрифта";
inline constexpr const char* SUndoFontBold = "Изменение стиля жирности шрифта";
inline constexpr const char* SUndoFontItalic = "Изменение стиля наклона шрифта";
inline constexpr const char* SUndoFontUnderline = "Изменение стиля подчеркивания шрифта";
inline constexpr const char* SUndoFontStrikeOut = "Изменение стиля зачёркивания шрифта";
inline constexpr const char* SUndoFontOutline = "Изменение стиля отрисовки текста контуром";
inline constexpr const char* SUndoFontParameters = "Изменение параметров шрифта";
inline constexpr const char* SFontStyleObjectName = "стиль шрифта";
/// The face that stands in for an empty name.
inline constexpr const char* DefaultTopoFontName = "Arial";
/// The highest version of the compact form.
inline constexpr std::int32_t TopoFontStyleVersion = 1;

/// A font style.
class TTopoFontStyle : public TCustomTopoStyle {
public:
    static const TTopoStyleClass ClassInfo;

    /// A style with the defaults of the default font style, set silently.
    TTopoFontStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
    ~TTopoFontStyle() override;
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }

    /// Copies the default font style ("Arial", 1.0, black, no styles,
    /// character set 1) or, while the unit is not initialised, sets those.
    void SetDefaults() override;
    /// FontName, "_", the size with one decimal and "." whatever the
    /// locale, then "_" and the letters of the styles set (Ж, К, П, З, В).
    std::string GetDescription() const override;
    bool SetProperty(TProperty& Prop, bool StateClicked) override;
    /// SaveTo with nothing left out.
    void SaveTo(TPropertyStream& Stream, const std::string& DirName) const override;
    /// LoadFrom with nothing left out.
    void LoadFrom(TPropertyStream& Stream, const std::string& DirName) override;
    /// "FontName", "FontCharset", "FontSize", "FontColor", "FontStyle", each
    /// only when not default and not named by ExceptProps; in directory
    /// DirName when it is not empty.
    virtual void SaveTo(TPropertyStream& Stream, TTextProperties ExceptProps,
                        const std::string& DirName) const;
    /// Reads what SaveTo wrote without undo, except ExceptProps; a DirName
    /// that does not open reads nothing. An empty name reads as "Arial", a
    /// size not above 0 as 1.
    virtual void LoadFrom(TPropertyStream& Stream, TTextProperties ExceptProps,
                          const std::string& DirName);
    /// The compact form: int32 version 1, the name (int32 count, the bytes
    /// in Windows-1251), byte character set, double size, int32 colour,
    /// byte styles.
    void SaveToStream(TStream& Stream) const;
    /// Reads the compact form. A newer version raises EVersionMismatch and a
    /// short stream EReadError; the style is left as it was then.
    void LoadFromStream(TStream& Stream);

    const std::string& FontName() const { return FFontName; }
    void SetFontName(const std::string& Value);
    std::uint8_t FontCharset() const { return FFontCharset; }
    void SetFontCharset(std::uint8_t Value);
    /// Character height in model units.
    double FontSize() const { return FFontSize; }
    void SetFontSize(double Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    /// The style bits (TExtendedFontStyle).
    TExtendedFontStyles FontStyle() const { return FFontStyle; }
    void SetFontStyle(TExtendedFontStyles Value);
    bool Bold() const { return HasStyle(efsBold); }
    void SetBold(bool Value) { SetStyleBit(efsBold, Value, SUndoFontBold); }
    bool Italic() const { return HasStyle(efsItalic); }
    void SetItalic(bool Value) { SetStyleBit(efsItalic, Value, SUndoFontItalic); }
    bool Underline() const { return HasStyle(efsUnderline); }
    void SetUnderline(bool Value) { SetStyleBit(efsUnderline, Value, SUndoFontUnderline); }
    bool StrikeOut() const { return HasStyle(efsStrikeOut); }
    void SetStrikeOut(bool Value) { SetStyleBit(efsStrikeOut, Value, SUndoFontStrikeOut); }
    bool Outline() const { return HasStyle(efsOutline); }
    void SetOutline(bool Value) { SetStyleBit(efsOutline, Value, SUndoFontOutline); }

    /// Name, size, colour, styles and character set (one undo step).
    void SetFontParameters(const std::string& AFontName, double ASize, TColor AColor,
                           TExtendedFontStyles AFontStyle, std::uint8_t AFontCharset);
    /// Name, character set, size, colour and styles of Source through the
    /// setters, except what ExceptProps names, as one undo step.
    virtual void Assign(const TTopoFontStyle& Source, TTextProperties ExceptProps);
    using TCustomTopoStyle::Assign;

    /// Sets Font's name, size in points (FontSize × the scale factor,
    /// rounded), character set, styles and colour.
    void PrepareFont(TCanvasFont& Font);
    /// The width of Text in model units.
    double TextWidth(const std::string& Text);
    /// Text broken into lines ("\r\n") no wider than MaxWidth model units.
    std::string WrapText(const std::string& Text, double MaxWidth);
    /// The region Text covers with its anchor at BasePoint + Offset where
    /// TextPlacement says, its height times RatioXY, slanted by Skew and
    /// turned by Rotation (radians) about the anchor.
    TModelParallelogram GetTextRegionCustom(const TModelPoint& BasePoint, const std::string& Text,
                                            const TModelPoint& Offset,
                                            TPointTextPlacement TextPlacement, double Rotation,
                                            double Skew, double RatioXY, bool Mirrored);
    /// Draws Text in its region on Canvas; a background box in BackColor
    /// unless Transparent; the selected look and a red dot at Point with
    /// dcoPaintSelected; the glyphs' outline with Outline or dcoDrawWireLine.
    void DrawAtPointCustom(TCanvas& Canvas, const TModelPoint& Point, const std::string& Text,
                           TPointTextPlacement TextPlacement, bool Transparent, TColor BackColor,
                           const TModelPoint& Offset, double Rotation, double Skew, double RatioXY,
                           bool Mirrored, TCoordinateTransformator& Transformator,
                           TDrawContentOptions Options, bool Locked);
    /// DrawAtPointCustom transparent, without offset, skew or mirroring.
    void DrawAtPointCustom(TCanvas& Canvas, const TModelPoint& Point, const std::string& Text,
                           TPointTextPlacement TextPlacement, double Rotation,
                           TCoordinateTransformator& Transformator, TDrawContentOptions Options,
                           bool Locked);

    /// The inspector rows of the font, except ExceptProps (plural captions
    /// with MultiText).
    void GetFontProperties(TProperties& Properties, bool MultiText, bool Locked,
                           bool WithoutMainLabel, TPropertyLabelStyle Style,
                           TTextProperties ExceptProps);

    /// The link to the automation twins.
    TTwinSlot& ComSlot() { return FCom; }

protected:
    /// The text routines' flag bits of the styles.
    unsigned TextFlags() const;
    /// The character height in model units with the scale factor.
    double ScaledSize();
    /// Stores the font of a stored form without undo or report; an empty
    /// name becomes "Arial" and a size not above 0 becomes 1.
    void StoreFont(const std::string& Name, std::uint8_t Charset, double Size, TColor Color,
                   TExtendedFontStyles Style);

private:
    bool HasStyle(TExtendedFontStyle Style) const
    {
        return (FFontStyle & ExtendedStyleBit(Style)) != 0;
    }
    void SetStyleBit(TExtendedFontStyle Style, bool Value, const char* Caption);

    TTwinSlot FCom;
    std::string FFontName = DefaultTopoFontName;
    std::uint8_t FFontCharset = 1;
    double FFontSize = 1;
    TColor FFontColor = clBlack;
    TExtendedFontStyles FFontStyle = 0;
};

} // namespace ovl
