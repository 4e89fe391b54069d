#pragma once
// The base of the figures of extended fonts: the kind and the colour and pen
// of a figure, and the record form every figure shares.

#include "base/values/Colors.h"
#include "exfonts/figures/FigureTypes.h"
#include "platform/automation/TwinSlot.h"

#include <cstddef>
#include <cstdint>

namespace ovl {

class TFigureRecord;
class TStream;

/// AdjustColor of a figure drawn in its own FixedColor; 0 to 3 pick a
/// replaceable colour of the drawing parameters, 8 and 9 mark construction
/// lines.
inline constexpr std::uint8_t FixedAdjustColor = 255;

/// One figure of a symbol state. Made of a kind by NewFigure and owned by its
/// figure list; the kind never changes.
class TExFontFigure {
public:
    virtual ~TExFontFigure();
    TExFontFigure(const TExFontFigure&) = delete;
    TExFontFigure& operator=(const TExFontFigure&) = delete;

    /// The stored kind byte (values above MaxKnownFigureKind are kept as read).
    TFigureKind FigureKind() const { return FFigureKind; }
    /// Colour selection: 0 to 3 a replaceable colour, 8 and 9 construction
    /// lines, FixedAdjustColor the figure's FixedColor. Default 0.
    std::uint8_t AdjustColor() const { return FAdjustColor; }
    void SetAdjustColor(std::uint8_t Value) { FAdjustColor = Value; }
    /// The colour used when AdjustColor is FixedAdjustColor. Default black.
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value) { FFixedColor = Value; }
    /// Pen width in units of the caller's device scale (not of the symbol
    /// size), 0 to 255. Default 1.
    float PenWidth() const { return FPenWidth; }
    void SetPenWidth(float Value) { FPenWidth = Value; }
    /// The slot of the figure's automation twins (not owned).
    TTwinSlot& ComSlot() { return FCom; }

    /// Writes the record of the figure in the current form: the 10-byte
    /// header, then the body of its kind.
    void SaveToStream(TStream& S);
    /// Reads the record of item version `Version` after its kind byte (which
    /// the caller read to make the figure). Raises EReadError or
    /// EExFontReadError; the figure is then half read and must be dropped.
    void LoadFromStream(TStream& S, std::int32_t Version);

protected:
    explicit TExFontFigure(TFigureKind Kind);

    /// Writes the body of the kind in the current form: its fields go into
    /// R after the header already there; a body with parts of varying size
    /// writes R to S before them. The caller writes what R holds at the end.
    /// Not const: a figure may normalise itself first.
    virtual void SaveBody(TStream& S, TFigureRecord& R) = 0;
    /// Bytes of the fixed-size fields the body starts with in the form of
    /// item version `Version`; they are read with the header in one call.
    virtual std::size_t FixedBodySize(std::int32_t Version) const = 0;
    /// Reads the body of the kind in the form of item version `Version`: the
    /// fixed fields from R (FixedBodySize bytes), the rest from S.
    virtual void LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version) = 0;

private:
    TTwinSlot FCom;
    TFigureKind FFigureKind;
    std::uint8_t FAdjustColor = 0;
    TColor FFixedColor = clBlack;
    float FPenWidth = 1.0F;
};

} // namespace ovl
