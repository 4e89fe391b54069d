#pragma once
// The clipboard formats that carry font items between fonts and programs.

#include "platform/ui/ClipboardFormat.h"

#include <cstdint>

namespace ovl {

/// The names of the four formats, registered at start-up.
extern const char* const CFExFontSymbol;
extern const char* const CFExFontLine;
extern const char* const CFExFontPolygon;
/// Registered only; nothing reads or writes it yet.
extern const char* const CFExFontFiguresBlock;

/// The format that carries items of fonts of `ExFontType`: symbols (1),
/// lines (2), polygons (any other type).
TClipboardFormat ExFontClipboardFormat(std::int32_t ExFontType);

/// Whether the clipboard holds items a font of the types in `ExFontType` (a
/// bit mask) takes. The formats are looked at in the order symbol, line,
/// polygon; the first one present decides. False without a running
/// application.
bool IsExFontSymbolsInClipboard(std::int32_t ExFontType);

} // namespace ovl
