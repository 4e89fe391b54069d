#include "exfonts/topo/TopographicSigns.h"

#include <exception>

namespace ovl {

TTopographicSigns::TTopographicSigns(ExFontManager& Manager)
{
    // Without the installed fonts the catalogues are empty, not broken: a
    // hive that cannot be read is no reason to refuse them.
    try {
        Manager.InitExFonts(false);
    } catch (const std::exception&) {
        // Swallowed: see above.
    }
    FSymbols = std::make_unique<TTopographicSymbols>(Manager);
    FLines = std::make_unique<TTopographicLines>(Manager);
    FFills = std::make_unique<TTopographicFills>(Manager);
}

} // namespace ovl
