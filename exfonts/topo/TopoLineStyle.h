#pragma once
// The line style: how a polyline or a polygon's outline is drawn on a map:
// not at all, as a plain pen line of a width in model units, or as a line
// sign of the line-sign font along the line, whole or segment by segment and
// either way along the points. Drawn through the line-type renderer, with
// its inspector rows (for one style or a selection) and its stored forms.

#include "exfonts/topo/TopoSignStyle.h"
#include "exfonts/topo/TopoSymbolStyle.h"
#include "records/GeometryArrays.h"
#include "records/PointRecords.h"

#include <cstdint>
#include <span>

namespace ovl {

class ICoordinateConvertor;
class TCoordinateTransformator;
class TStream;
class TTopographicLines;

/// How a line style draws its line.
enum TTopoLineKind : std::uint8_t { tlkNone, tlkSolid, tlkSign };

/// Undo captions and names of the line style.
inline constexpr const char* SUndoLineKind = "Изменение способа отрисовки линии";
inline constexpr const char* SUndoLineWidth = "Изменение толщины линии";
inline constexpr const char* SUndoLineScale = "Изменение масштаба линейных знаков";
inline constexpr const char* SUndoLineBySegments = "Изменение стиля отрисовки линии отрезками";
inline constexpr const char* SUndoLineReverse = "Изменение стиля обратной отрисовки линии";
inline constexpr const char* SUndoLineSign = "Изменение вида линейных знаков";
inline constexpr const char* SUndoLineStyle = "Изменение параметров отрисовки линии";
inline constexpr const char* SLineStyleObjectName = "стиль отображения линий";
/// The highest version of the compact form.
inline constexpr std::int32_t TopoLineStyleVersion = 1;

/// A line style.
class TTopoLineStyle : public TTopoSignStyle {
public:
    static const TTopoStyleClass ClassInfo;

    /// A style with the defaults of the default line style, set silently.
    TTopoLineStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }

    /// Copies the default line style (solid, width 0.2, scale 100, sign
    /// $80000000, black) or, while the unit is not initialised, sets those.
    void SetDefaults() override;
    bool SetProperty(TProperty& Prop, bool StateClicked) override;
    /// The sign part, then "Kind", "Width", "Scale", "DrawBySegments" and
    /// "ReverseDraw", each only when not default; in directory DirName when
    /// it is not empty.
    void SaveTo(TPropertyStream& Stream, const std::string& DirName) const override;
    /// Reads what SaveTo wrote without undo; a DirName that does not open
    /// reads the older flat form from the current directory.
    void LoadFrom(TPropertyStream& Stream, const std::string& DirName) override;
    /// The older flat form: "LCode", "LState", "Empty", "Color", "Width",
    /// "PLine", "LineByLine", "Reverse"; the texts stay.
    void ObsoleteLoadFrom(TPropertyStream& Stream);
    /// The compact form: int32 version 1, byte kind, 4 int32 colours,
    /// double width, int32 sign, single scale, byte by-segments, byte
    /// reverse. No texts.
    void SaveToStream(TStream& Stream) const;
    /// Reads the compact form. A newer version raises EVersionMismatch and a
    /// short stream EReadError; the style is left as it was then.
    void LoadFromStream(TStream& Stream);

    /// The catalogue of line signs.
    const TTopographicSignSet& GetSignSet() const override;
    /// Solid: colour 0 only; sign: the sign's colours; none: no colour.
    bool IsColorUsed(int ColorIndex) const override;
    /// A horizontal line across the middle of Rect, drawn twice as large on
    /// a copy of the background and shrunk into Rect (at half strength when
    /// not Enabled).
    void PaintPreview(TCanvas& Canvas, const TRect& Rect, bool Enabled) override;

    /// Whether the inspector offers no row that switches the line off. Not
    /// stored, not recorded.
    bool PermanentLine() const { return FPermanentLine; }
    /// Setting true re-applies the kind, so a line switched off comes back
    /// as a solid one.
    void SetPermanentLine(bool Value);
    TTopoLineKind Kind() const { return FKind; }
    /// A permanent line takes tlkSolid for tlkNone; an unknown kind is
    /// ignored.
    void SetKind(TTopoLineKind Value);
    /// Pen width of a solid line in model units (not limited).
    double Width() const { return FWidth; }
    void SetWidth(double Value);
    /// Whether every segment is drawn as a line of its own.
    bool DrawBySegments() const { return FDrawBySegments; }
    void SetDrawBySegments(bool Value);
    /// Whether the line runs from the last point to the first.
    bool ReverseDraw() const { return FReverseDraw; }
    void SetReverseDraw(bool Value);

    /// Kind, sign, colour, width and size at once (one undo step).
    void SetStyle(TTopoLineKind AKind, TTopoSignCode ASign, TColor AColor, double AWidth,
                  float AScale);
    /// A line sign in AColor at AScale percent (one undo step).
    void SetSignStyle(TTopoSignCode ASign, TColor AColor, float AScale);
    /// A solid line in AColor of AWidth model units (one undo step).
    void SetSolidStyle(TColor AColor, double AWidth);
    /// No line.
    void SetNoneStyle() { SetKind(tlkNone); }
    /// Kind, colours, width, sign, size, by-segments and reverse of Source,
    /// each through its setter; texts and PermanentLine stay.
    void Assign(const TTopoLineStyle& Source);
    using TCustomTopoStyle::Assign;
    /// Carries the width through Convertor.
    void Convert(ICoordinateConvertor& Convertor);

    /// Draws one part of device points.
    void DrawPolyline(TCanvas& Canvas, std::span<const TPoint> Points, bool Closed,
                      TCoordinateTransformator& Transformator, double BaseScale,
                      TDrawContentOptions Options, bool DrawAsBezier, bool Locked);
    /// Draws the parts of device points, PartCounts giving the number of
    /// points of each, one after another in Points. Counts that run past
    /// the points draw nothing of the parts from there on. The renderer's
    /// selection colour is set for this call only.
    void DrawPolyPolyline(TCanvas& Canvas, std::span<const TPoint> Points,
                          std::span<const int> PartCounts, bool Closed,
                          TCoordinateTransformator& Transformator, double BaseScale,
                          TDrawContentOptions Options, bool DrawAsBezier, bool Locked);
    /// Draws one part of model points turned into device points.
    void DrawModelPolyline(TCanvas& Canvas, std::span<const TModelPoint> Points, bool Closed,
                           TCoordinateTransformator& Transformator, double BaseScale,
                           TDrawContentOptions Options, bool DrawAsBezier, bool Locked);
    /// Draws the parts of model points turned into device points.
    void DrawModelPolyPolyline(TCanvas& Canvas, std::span<const TModelPoint> Points,
                               std::span<const int> PartCounts, bool Closed,
                               TCoordinateTransformator& Transformator, double BaseScale,
                               TDrawContentOptions Options, bool DrawAsBezier, bool Locked);
    /// The same for parts given one array each.
    void DrawModelPolyPolyline(TCanvas& Canvas, const TModelPointDynMatrix& Parts, bool Closed,
                               TCoordinateTransformator& Transformator, double BaseScale,
                               TDrawContentOptions Options, bool DrawAsBezier, bool Locked);

    /// The inspector rows with the width in paper units (captions of an
    /// outline with Contour, plural with MultiLines; the by-segments row
    /// with MultiSegments).
    void GetProperties(TProperties& Properties, bool Contour, bool MultiLines, bool MultiSegments,
                       bool Locked, bool WithoutMainLabel, TPropertyLabelStyle Style);
    /// The same rows with the width in the view's distance units.
    void GetModelProperties(TProperties& Properties, bool Contour, bool MultiLines,
                            bool MultiSegments, bool Locked, bool WithoutMainLabel,
                            TPropertyLabelStyle Style);

protected:
    const char* SignUndoCaption() const override { return SUndoLineSign; }
    const char* ScaleUndoCaption() const override { return SUndoLineScale; }

private:
    void AddRows(TProperties& Properties, bool Contour, bool MultiLines, bool MultiSegments,
                 bool Locked, bool WithoutMainLabel, TPropertyLabelStyle Style, bool ViewUnits);

    TTopoLineKind FKind = tlkSolid;
    double FWidth = 0.2;
    bool FDrawBySegments = false;
    bool FReverseDraw = false;
    bool FPermanentLine = false;
};

} // namespace ovl
