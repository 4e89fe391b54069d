#pragma once
// Making the states of font items of a font type, and reading one state
// record.

#include "exfonts/fonts/CustomSymbol.h"

#include <cstdint>
#include <memory>

namespace ovl {

/// The font type of point symbols; their states are TSymbol.
inline constexpr std::int32_t ExFontTypeSymbols = 1;
/// The font type of line types; their states are TLine.
inline constexpr std::int32_t ExFontTypeLines = 2;
/// The font type of fills; their states are TPolygon (as for any type other
/// than the two above, when reading).
inline constexpr std::int32_t ExFontTypeFills = 4;

/// A new empty state of the class for `ExFontType` (TSymbol for 1, TLine for
/// 2, TPolygon for any other value) belonging to `AExfontItem`.
std::unique_ptr<TCustomSymbol> NewState(std::int32_t ExFontType, TCustomExFontItem* AExfontItem);

/// Reads one state record of item version `Version` for a font of
/// `ExFontType`. Raises EExFontReadError naming the state record when it is
/// cut or holds a bad figure list; nothing is kept of it then.
std::unique_ptr<TCustomSymbol> LoadStateFromStream(TCustomExFontItem* AExfontItem, TStream& S,
                                                   std::int32_t Version, std::int32_t ExFontType);

} // namespace ovl
