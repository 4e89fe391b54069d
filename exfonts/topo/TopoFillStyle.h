#pragma once
// The fill style: how the inside of a polygon is painted on a map: not at
// all, in a background colour, with a fill sign of the fill-sign font on a
// transparent background, or with a fill sign over the background colour.
// Drawn through the device context (solid) or the fill renderer (signs),
// with its inspector rows and its stored forms.

#include "exfonts/topo/TopoSignStyle.h"
#include "records/GeometryArrays.h"
#include "records/PointRecords.h"

#include <cstdint>
#include <span>

namespace ovl {

class TCoordinateTransformator;
class TStream;

/// How a fill style fills.
enum TTopoFillKind : std::uint8_t { tfkNone, tfkSolid, tfkSign, tfkSignOverSolid };

/// Undo captions and names of the fill style.
inline constexpr const char* SUndoFillKind = "Изменение способа заливки";
inline constexpr const char* SUndoFillBackColor = "Изменение цвета фона заливки";
inline constexpr const char* SUndoFillScale = "Изменение масштаба знаков заливки";
inline constexpr const char* SUndoFillOffset = "Изменение смещения заливки";
inline constexpr const char* SUndoFillOffsetX = "Изменение смещения заливки по горизонтали";
inline constexpr const char* SUndoFillOffsetY = "Изменение смещения заливки по вертикали";
inline constexpr const char* SUndoFillStyle = "Изменение параметров заливки";
inline constexpr const char* SFillStyleObjectName = "стиль отображения заливок";
/// The highest version of the compact form (2 added the offset).
inline constexpr std::int32_t TopoFillStyleVersion = 2;
/// The default background colour.
inline constexpr TColor DefaultFillBackColor = 0xC0C0C0;

/// A fill style.
class TTopoFillStyle : public TTopoSignStyle {
public:
    static const TTopoStyleClass ClassInfo;

    /// A style with the defaults of the default fill style, set silently.
    TTopoFillStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }

    /// Copies the default fill style (solid, back colour $C0C0C0, scale
    /// 100, no offset, sign $80000000, black) or, while the unit is not
    /// initialised, sets those.
    void SetDefaults() override;
    bool SetProperty(TProperty& Prop, bool StateClicked) override;
    /// The sign part, then "Kind", "BackColor", "Scale", "OffsetX" and
    /// "OffsetY", each only when not default; in directory DirName when it
    /// is not empty.
    void SaveTo(TPropertyStream& Stream, const std::string& DirName) const override;
    /// Reads what SaveTo wrote without undo; a DirName that does not open
    /// reads the older flat form from the current directory.
    void LoadFrom(TPropertyStream& Stream, const std::string& DirName) override;
    /// The older flat form: "FCode", "FState", "BStyle", "TranspEx2",
    /// "BColor", "FColor" (swapped for sign fills), "PFill"; the offset and
    /// the texts stay.
    void ObsoleteLoadFrom(TPropertyStream& Stream);
    /// The compact form: int32 version 2, byte kind, int32 sign, 4 int32
    /// colours, int32 back colour, single scale, double offset X and Y.
    void SaveToStream(TStream& Stream) const;
    /// Reads versions 1 (without the offset, which stays) and 2. A newer
    /// version raises EVersionMismatch and a short stream EReadError; the
    /// style is left as it was then.
    void LoadFromStream(TStream& Stream);

    /// The catalogue of fill signs.
    const TTopographicSignSet& GetSignSet() const override;
    /// The four corners of Rect filled, drawn twice as large on a copy of
    /// the background and shrunk into Rect (at half strength when not
    /// Enabled).
    void PaintPreview(TCanvas& Canvas, const TRect& Rect, bool Enabled) override;

    TTopoFillKind Kind() const { return FKind; }
    /// An unknown kind is ignored.
    void SetKind(TTopoFillKind Value);
    /// The background colour of solid fills and under signs.
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    /// Shift of the pattern's origin in model units.
    const TModelPoint& Offset() const { return FOffset; }
    void SetOffset(const TModelPoint& Value);
    double OffsetX() const { return FOffset.X; }
    void SetOffsetX(double Value);
    double OffsetY() const { return FOffset.Y; }
    void SetOffsetY(double Value);
    /// Whether the background is left as it is (no fill, or a sign alone).
    bool Transparent() const { return FKind == tfkNone || FKind == tfkSign; }
    /// Changes the kind to the one with this transparency and the same
    /// SignFill.
    void SetTransparent(bool Value);
    /// Whether a fill sign is drawn.
    bool SignFill() const { return FKind == tfkSign || FKind == tfkSignOverSolid; }
    /// Changes the kind to the one with this SignFill and the same
    /// transparency.
    void SetSignFill(bool Value);
    bool IsNone() const { return FKind == tfkNone; }
    /// Whether the sign brings its own background colour (a sign the font
    /// lacks counts as bringing one); false for fills without a sign.
    bool IsFixedBackColor() const;
    /// The sign's own background colour when IsFixedBackColor (white when
    /// the font gives none), else BackColor.
    TColor GetFixedBackColor() const;

    /// Kind, sign, back colour, sign colour and size at once (one step).
    void SetStyle(TTopoFillKind AKind, TTopoSignCode ASign, TColor ABackColor, TColor ASignColor,
                  float AScale);
    /// A fill sign alone (one step).
    void SetSignStyle(TTopoSignCode ASign, TColor ASignColor, float AScale);
    /// A fill sign over ABackColor (one step).
    void SetSignOverSolidStyle(TTopoSignCode ASign, TColor ABackColor, TColor ASignColor,
                               float AScale);
    /// A solid fill in ABackColor (one step).
    void SetSolidStyle(TColor ABackColor);
    /// No fill (one step, captioned as the other whole-style setters).
    void SetNoneStyle();
    /// Kind, colours, back colour, sign, size and offset of Source, each
    /// through its setter, as one step; the texts stay.
    void Assign(const TTopoFillStyle& Source);
    using TCustomTopoStyle::Assign;

    /// Fills one ring of device points. Transformator may be null: then the
    /// view scale is 1 and the canvas's clip rectangle bounds the work.
    void DrawPolygon(TCanvas& Canvas, std::span<const TPoint> Points,
                     TCoordinateTransformator* Transformator, double BaseScale, bool DrawAsBezier);
    /// Fills the rings of device points, PartCounts giving the points of
    /// each, as one polygon set. A solid fill leaves the canvas with a clear
    /// pen and its brush; the renderer's fill origin is set for this call
    /// only.
    void DrawPolyPolygon(TCanvas& Canvas, std::span<const TPoint> Points,
                         std::span<const int> PartCounts, TCoordinateTransformator* Transformator,
                         double BaseScale, bool DrawAsBezier);
    /// Fills one ring of model points turned into device points.
    void DrawModelPolygon(TCanvas& Canvas, std::span<const TModelPoint> Points,
                          TCoordinateTransformator& Transformator, double BaseScale,
                          bool DrawAsBezier);
    /// Fills the rings of model points turned into device points.
    void DrawModelPolyPolygon(TCanvas& Canvas, std::span<const TModelPoint> Points,
                              std::span<const int> PartCounts,
                              TCoordinateTransformator& Transformator, double BaseScale,
                              bool DrawAsBezier);
    /// The same for rings given one array each.
    void DrawModelPolyPolygon(TCanvas& Canvas, const TModelPointDynMatrix& Parts,
                              TCoordinateTransformator& Transformator, double BaseScale,
                              bool DrawAsBezier);

    /// The inspector rows (plural captions with MultiFills).
    void GetProperties(TProperties& Properties, bool MultiFills, bool Locked, bool WithoutMainLabel,
                       TPropertyLabelStyle Style);

protected:
    const char* SignUndoCaption() const override { return SUndoSignKindFill; }
    const char* ScaleUndoCaption() const override { return SUndoFillScale; }

private:
    void AddSignRows(TProperties& Rows, bool Locked);
    void AddBackRows(TProperties& Rows, bool Locked);
    void DrawSignFill(TCanvas& Canvas, std::span<const TPoint> Points,
                      std::span<const int> PartCounts, TCoordinateTransformator* Transformator,
                      double BaseScale, bool DrawAsBezier);

    TTopoFillKind FKind = tfkSolid;
    TColor FBackColor = DefaultFillBackColor;
    TModelPoint FOffset{0, 0};
};

} // namespace ovl
