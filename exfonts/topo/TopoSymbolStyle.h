#pragma once
// The point sign style: a sign of the point-sign font with its colours and
// texts, its turn and its size in percent; drawn at a model or device point
// through the symbol renderer, with its bounds, preview, inspector rows (for
// one style or a selection) and its stored forms.

#include "exfonts/topo/TopoSignStyle.h"
#include "platform/rtl/Types.h"
#include "records/PointRecords.h"

#include <cstdint>
#include <vector>

namespace ovl {

class ICoordinateConvertor;
class TCoordinateTransformator;
class TStream;
class TTopographicSymbols;

/// Whether a point sign style with a kind draws its sign.
enum TTopoSymbolKind : std::uint8_t { tskNone, tskSign };

/// How content is drawn: bits of dcoPaintSelected and dcoDrawWireLine.
using TDrawContentOptions = std::uint8_t;
inline constexpr TDrawContentOptions dcoPaintSelected = 1;
inline constexpr TDrawContentOptions dcoDrawWireLine = 2;

/// The highlight of locked objects.
inline constexpr TColor LockedObjectColor = 0x98BDFF;

/// Undo captions, captions and names of the point sign style.
inline constexpr const char* SUndoSymbolSign = "Изменение вида условного знака";
inline constexpr const char* SUndoSymbolRotation = "Изменение поворота условного знака";
inline constexpr const char* SUndoSymbolScale = SUndoSignScale;
inline constexpr const char* SUndoSymbolKind = "Изменение способа отрисовки узла";
inline constexpr const char* SUndoSymbolStyle = "Изменение параметров отрисовки узла";
inline constexpr const char* SSymbolStyleObjectName = "стиль отображения символов";
/// The highest version of the compact form.
inline constexpr std::int32_t TopoSymbolStyleVersion = 1;
/// The "unknown" rotation of a selection's common rotation.
inline constexpr double MixedRotation = 1.7e308;

/// A point sign style; always draws its sign (TTopoSymbolStyleAux adds a
/// kind that may switch it off).
class TTopoSymbolStyle : public TTopoSignStyle {
public:
    static const TTopoStyleClass ClassInfo;

    /// A style with the defaults of the default point sign style, set
    /// silently.
    TTopoSymbolStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }

    /// Whether the style has a kind (TTopoSymbolStyleAux).
    virtual bool HasKind() const { return false; }
    /// The kind; tskSign for a style without one.
    virtual TTopoSymbolKind Kind() const { return tskSign; }
    /// Sets the kind of a style that has one; nothing otherwise.
    virtual void SetKind(TTopoSymbolKind Value) {}
    /// Whether the style draws its sign.
    bool Drawn() const { return Kind() != tskNone; }

    /// Copies the default point sign style; while the unit is not
    /// initialised, sets its values (sign $80000000, black, no turn, 100 %,
    /// and kind none where the style has a kind).
    void SetDefaults() override;
    bool SetProperty(TProperty& Prop, bool StateClicked) override;
    /// In directory DirName when it is not empty: the sign part, then "Kind"
    /// (with a kind), "Rotation" and "Scale", each only when not default.
    void SaveTo(TPropertyStream& Stream, const std::string& DirName) const override;
    /// Reads what SaveTo wrote without undo; a DirName that does not open
    /// reads the older flat form from the current directory.
    void LoadFrom(TPropertyStream& Stream, const std::string& DirName) override;
    /// The older flat form: "CCode", "CState", "CCOlor", "AChar", "PChar".
    void ObsoleteLoadFrom(TPropertyStream& Stream);
    /// The compact form: int32 version 1, [byte kind], int32 sign, 4 int32
    /// colours, double rotation, single scale.
    void SaveToStream(TStream& Stream) const;
    /// Reads the compact form. A newer version raises EVersionMismatch and a
    /// short stream EReadError; the style is left as it was then.
    void LoadFromStream(TStream& Stream);

    /// The catalogue of point signs.
    const TTopographicSignSet& GetSignSet() const override;
    /// A sample in Rect: drawn twice as large on a copy of the background,
    /// shrunk into Rect (at half strength when not Enabled).
    void PaintPreview(TCanvas& Canvas, const TRect& Rect, bool Enabled) override;

    /// Rotation in radians, counter-clockwise in model coordinates.
    double Rotation() const { return FRotation; }
    void SetRotation(double Value);

    /// Sign, colours, rotation and scale of Source (and its kind when both
    /// have one) as one undo step; the texts stay.
    void Assign(const TTopoSymbolStyle& Source);
    using TCustomTopoStyle::Assign;
    /// Draws the sign ASign in AColor turned by AAngle at AScale percent, as
    /// one undo step.
    void SetStyle(TTopoSignCode ASign, TColor AColor, double AAngle, float AScale);
    /// Carries the rotation through Convertor.
    void Convert(ICoordinateConvertor& Convertor);
    /// The model rectangle the sign covers when drawn at Position; the
    /// degenerate rectangle there for no sign.
    TModelRect GetBounds(const TModelPoint& Position) const;

    /// Draws the sign at Point turned into device coordinates; Rotation is
    /// the same afterwards, also when drawing raises.
    void DrawModelPoint(TCanvas& Canvas, const TModelPoint& Point,
                        TCoordinateTransformator& Transformator, double BaseScale,
                        TDrawContentOptions Options, bool Locked);
    /// Draws the sign at the device point Point; the renderer's selection
    /// colour is set for this call only.
    void DrawPoint(TCanvas& Canvas, const TPoint& Point, TCoordinateTransformator& Transformator,
                   double BaseScale, TDrawContentOptions Options, bool Locked);

    /// The inspector rows of the style (plural captions with MultiSymbols).
    void GetProperties(TProperties& Properties, bool MultiSymbols, bool Locked,
                       bool WithoutMainLabel, TPropertyLabelStyle Style,
                       const std::string& CustomCaption, bool AppearanceOnly);
    /// The rows of a selection of styles: common values, mixed ones empty.
    static void GetSymbolsPropertyList(const std::vector<TTopoSymbolStyle*>& Symbols,
                                       TProperties& Properties);
    /// SetProperty on every style of the selection; true when any took it.
    static bool SetSymbolsProperty(const std::vector<TTopoSymbolStyle*>& Symbols, TProperty& Prop);

protected:
    const char* SignUndoCaption() const override { return SUndoSymbolSign; }
    /// Stores the kind of the stored forms without undo (styles with a kind).
    virtual void StoreKind(TTopoSymbolKind Value) {}
    /// The catalogue of point signs, typed.
    const TTopographicSymbols& Symbols() const;

private:
    double FRotation = 0;
};

} // namespace ovl
