#pragma once
// The signs of the three built-in sets that need no font file: 25 point
// symbols (handle -2), 24 line types (handle -1) and 9 fills (handle -3),
// drawn from code; and what the font queries report about them.

#include "exfonts/fonts/ExDrawParams.h"
#include "exfonts/fonts/ExFontItemCaps.h"
#include "platform/rtl/Types.h"

#include <span>

namespace ovl {

class TDeviceContext;

/// The number of built-in point symbols, line types and fills.
inline constexpr int BuiltInSymbolCount = 25;
inline constexpr int BuiltInLineCount = 24;
inline constexpr int BuiltInFillCount = 9;

/// The caps of built-in symbol `Sign` (AdjustColors and Radius; the rest 0).
/// Signs outside 0 to 24 get the caps of the last rows of the table.
void GetBuiltInSymbolCaps(int Sign, TExFontItemCaps& Caps);
/// The caps of built-in line type `Sign`.
void GetBuiltInLineCaps(int Sign, TExFontItemCaps& Caps);
/// The caps of built-in fill `Sign`.
void GetBuiltInFillCaps(int Sign, TExFontItemCaps& Caps);

/// Draws built-in symbol Params.SignIndex (0 to 24; others draw nothing) at
/// the pixel (X, Y) with pens `PenWidth` pixels wide (-1: round(DS)).
void DrawBuiltInSymbol(TDeviceContext& DC, int X, int Y, int PenWidth, double DS, bool Selected,
                       const TExDrawParams& Params);

/// Draws built-in line type Params.SignIndex (0 to 23; others draw nothing)
/// along the device polyline `Points` (a cubic Bezier chain when `Bezier`)
/// at `Q` pixels per design unit, in passes of widening pens and dashes.
void DrawBuiltInLine(TDeviceContext& DC, std::span<const TPoint> Points, bool Bezier, bool Closed,
                     double Q, bool Selected, const TExDrawParams& Params);

} // namespace ovl
