#pragma once
// The design rectangle and the kinds of the figures of extended fonts.
// Design points are TSinglePoint, x to the right and y upwards from the
// symbol's insertion point; one design unit is a tenth of the symbol's size.

#include "records/GeometryArrays.h"
#include "records/PointRecords.h"

#include <cstdint>

namespace ovl {

/// A rectangle in design units; not normalised.
struct TSingleRect {
    float Left = 0.0F;
    float Top = 0.0F;
    float Right = 0.0F;
    float Bottom = 0.0F;

    /// The corner (Left, Top).
    TSinglePoint TopLeft() const { return {Left, Top}; }
    /// The corner (Right, Bottom).
    TSinglePoint BottomRight() const { return {Right, Bottom}; }

    friend bool operator==(const TSingleRect&, const TSingleRect&) = default;
};

/// The stored kind byte of a figure. Values above fkFillBezier are kept as
/// read (a figure without a body, never drawn), so the enumeration takes any
/// byte.
enum TFigureKind : std::uint8_t {
    fkPoint = 0,
    fkLine = 1,
    fkPolyline = 2,
    fkPolygon = 3,
    fkBezier = 4,
    fkRectangle = 5,
    fkFillRectangle = 6,
    fkCircle = 7,
    fkFillCircle = 8,
    fkArc = 9,
    fkPie = 10,
    fkChord = 11,
    fkChar = 12,
    fkBitmap = 13,
    fkContact = 14,
    fkTextInRect = 15,
    fkFillBezier = 16
};

/// The highest kind that has a body and is drawn.
inline constexpr std::uint8_t MaxKnownFigureKind = fkFillBezier;

/// Font styles of character and text figures, one stored byte.
enum TFigureFontStyle : std::uint8_t {
    ffsBold = 1,
    ffsItalic = 2,
    ffsUnderline = 4,
    ffsStrikeOut = 8
};

/// The Cyrillic character set, the default of every text figure.
inline constexpr std::uint8_t CyrillicCharset = 204;
/// The symbol character set: its bytes are glyph indexes, not letters.
inline constexpr std::uint8_t SymbolCharset = 2;

/// The version of the item record that the writer writes; figures are
/// written in its form.
inline constexpr std::int32_t CurrentItemVersion = 15;

} // namespace ovl
