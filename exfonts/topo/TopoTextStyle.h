#pragma once
// The text style: a map text placed at a point: the font style plus the
// text's placement about its base point, turn, slant, vertical scale,
// offset, mirroring and background box. It measures texts, gives their
// region and bounds, tells whether a point hits a text, turns a region back
// into its settings, converts through a convertor, draws, and offers its
// text and geometry rows.

#include "exfonts/topo/TopoFontStyle.h"

namespace ovl {

class ICoordinateConvertor;

/// Undo captions and names of the text style.
inline constexpr const char* SUndoTextRotation = "Изменение угла поворота текста";
inline constexpr const char* SUndoTextSkew = "Изменение угла наклона текста";
inline constexpr const char* SUndoTextRatioXY = "Изменение масштаба текста по вертикали";
inline constexpr const char* SUndoTextMirrored = "Изменение зеркальности текста";
inline constexpr const char* SUndoTextOffset = "Изменение смещения текста";
inline constexpr const char* SUndoTextOffsetX = "Изменение смещения текста по горизонтали";
inline constexpr const char* SUndoTextOffsetY = "Изменение смещения текста по вертикали";
inline constexpr const char* SUndoTextBackColor = "Изменение цвета фона под текстом";
inline constexpr const char* SUndoTextPlacement = "Изменение размещение текста";
inline constexpr const char* SUndoTextTransparent = "Изменение прозрачности фона под текстом";
inline constexpr const char* SUndoTextRegion = "Изменение положения текста";
inline constexpr const char* STextStyleObjectName = "стиль отображения текстов";
/// The highest version of the compact form (2 added the mirroring).
inline constexpr std::int32_t TopoTextStyleVersion = 2;
/// The undefined distance of DistanceTo.
inline constexpr double TextMissDistance = 1.7e308;
/// The properties of the offset, which stored forms may leave out.
inline constexpr TTextProperties TextOffsetProperties =
    TextPropertyBit(fpOffsetX) | TextPropertyBit(fpOffsetY);

/// A text style.
class TTopoTextStyle : public TTopoFontStyle {
public:
    static const TTopoStyleClass ClassInfo;

    /// A style with the defaults of the default text style, set silently.
    TTopoTextStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }

    /// Copies the default text style (the font defaults, transparent, white
    /// background, placement left top, no turn, slant or offset, vertical
    /// scale 1, not mirrored) or, while the unit is not initialised, sets
    /// those.
    void SetDefaults() override;
    bool SetProperty(TProperty& Prop, bool StateClicked) override;
    using TTopoFontStyle::LoadFrom;
    using TTopoFontStyle::SaveTo;
    /// SaveTo with the offset only when SaveOffset.
    void SaveTo(TPropertyStream& Stream, const std::string& DirName, bool SaveOffset) const;
    /// LoadFrom with the offset only when LoadOffset.
    void LoadFrom(TPropertyStream& Stream, const std::string& DirName, bool LoadOffset);
    /// The font items, then "Transparent", "BackColor", "Placement",
    /// "Rotation", "Skew", "RatioXY", "OffsetX", "OffsetY", "Mirrored", each
    /// only when not default and not named by ExceptProps.
    void SaveTo(TPropertyStream& Stream, TTextProperties ExceptProps,
                const std::string& DirName) const override;
    /// Reads what SaveTo wrote without undo; a DirName that does not open
    /// reads the older flat form from the current directory.
    void LoadFrom(TPropertyStream& Stream, TTextProperties ExceptProps,
                  const std::string& DirName) override;
    /// The older flat form: "Color", "Size" (× 0.671) or "Size1", "FN",
    /// "FS", "CharSet", "Align" or "Align1", "A" or "TA", "TranspEx2",
    /// "BkColor". Slant, vertical scale, offset and mirroring stay.
    void ObsoleteLoadFrom(TPropertyStream& Stream);
    /// The compact form: int32 version 2, the font's compact form, byte
    /// transparent, int32 back colour, byte placement, doubles rotation,
    /// slant and vertical scale, byte mirrored, and the offset's two doubles
    /// when SaveOffset. Whether the offset follows is not recorded: stored
    /// documents hold the form so, and readers pass the writer's flag.
    void SaveToStream(TStream& Stream, bool SaveOffset) const;
    /// Reads versions 1 (without the mirroring, which stays) and 2, the
    /// offset when LoadOffset. A newer version raises EVersionMismatch and a
    /// short stream EReadError; the style is left as it was then.
    void LoadFromStream(TStream& Stream, bool LoadOffset);

    /// The font part and, from a text style, every text setting but those
    /// named by ExceptProps, as one undo step.
    void Assign(const TTopoFontStyle& Source, TTextProperties ExceptProps) override;
    using TTopoFontStyle::Assign;

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TPointTextPlacement TextPlacement() const { return FTextPlacement; }
    /// A value outside the nine placements keeps the old one.
    void SetTextPlacement(TPointTextPlacement Value);
    /// Turn in radians, counter-clockwise.
    double Rotation() const { return FRotation; }
    void SetRotation(double Value);
    /// Slant in radians, in (-π, π].
    double Skew() const { return FSkew; }
    /// Stores Value brought into (-π, π].
    void SetSkew(double Value);
    /// Vertical scale, not below 0.
    double RatioXY() const { return FRatioXY; }
    /// Stores 0 for a negative value or NaN.
    void SetRatioXY(double Value);
    bool Mirrored() const { return FMirrored; }
    void SetMirrored(bool Value);
    const TModelPoint& Offset() const { return FOffset; }
    void SetOffset(const TModelPoint& Value);
    double OffsetX() const { return FOffset.X; }
    void SetOffsetX(double Value);
    double OffsetY() const { return FOffset.Y; }
    void SetOffsetY(double Value);

    /// Draws Text at Point with the style's settings.
    void DrawAtPoint(TCanvas& Canvas, const TModelPoint& Point, const std::string& Text,
                     TCoordinateTransformator& Transformator, TDrawContentOptions Options,
                     bool Locked);
    /// The region Text covers at BasePoint (not mirrored).
    TModelParallelogram GetTextRegion(const TModelPoint& BasePoint, const std::string& Text);
    /// The bounds of the region, with BasePoint when IncludeBasePoint.
    TModelRect TextBounds(const TModelPoint& BasePoint, const std::string& Text,
                          bool IncludeBasePoint);
    /// Width and height of Text in model units (lines stack).
    void TextSize(const std::string& Text, double& Width, double& Height);
    double TextWidth(const std::string& Text);
    double TextHeight(const std::string& Text);
    /// InsideDistance when MeasurePoint hits the text at BasePoint, else
    /// TextMissDistance. Outside the region it misses; a text of 20 pixels
    /// or more drawn through Transformator is tested on its pixels; any
    /// other point inside the region hits. Transformator may be null.
    double DistanceTo(const TModelPoint& BasePoint, const TModelPoint& MeasurePoint,
                      const std::string& Text, TCoordinateTransformator* Transformator,
                      double InsideDistance);
    /// Sets offset, turn, slant, vertical scale and size so that
    /// GetTextRegion(BasePoint, Text) gives Region (one undo step); nothing
    /// for an empty Text. A region or text of no size keeps the scale and
    /// the size.
    void SetTextRegion(const TModelPoint& BasePoint, const std::string& Text,
                       const TModelParallelogram& Region);
    /// Carries the text's geometry (of Text, "M" when empty) through
    /// Convertor.
    void Convert(ICoordinateConvertor& Convertor, const std::string& Text);

    /// The font rows and, WithBackground, the background rows.
    void GetTextProperties(TProperties& Properties, bool WithBackground, bool MultiText,
                           bool Locked, bool WithoutMainLabel, TPropertyLabelStyle Style);
    /// Placement, turn and slant (TextAtPoint), the vertical scale, and the
    /// offset in view units (WithOffsets).
    void GetGeometryProperties(TProperties& Properties, bool TextAtPoint, bool WithOffsets,
                               bool Locked);

private:
    /// The settings of Region for Text, with the offset that puts the
    /// region at BasePoint, stored through the setters.
    void ApplyRegion(const TModelPoint& BasePoint, const std::string& Text,
                     const TModelParallelogram& Region);
    /// Whether the text drawn through Transformator covers MeasurePoint's
    /// pixel or one beside it.
    bool HitsPixels(const TModelPoint& BasePoint, const TModelPoint& MeasurePoint,
                    const std::string& Text, TCoordinateTransformator& Transformator);

    double FRotation = 0;
    double FSkew = 0;
    double FRatioXY = 1;
    bool FTransparent = true;
    TColor FBackColor = clWhite;
    TPointTextPlacement FTextPlacement = ptpLeftTop;
    TModelPoint FOffset{0, 0};
    bool FMirrored = false;
};

} // namespace ovl
