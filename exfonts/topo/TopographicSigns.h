#pragma once
// The holder of the three sign catalogues of the program, made on first
// use over the font list of the topographic signs unit.

#include "exfonts/topo/TopographicLines.h"
#include "exfonts/topo/TopographicSymbols.h"

#include <memory>

namespace ovl {

/// The catalogues of point, line and fill signs.
class TTopographicSigns {
public:
    /// Lists the installed fonts when Manager's list is still empty (errors
    /// not shown), then makes the catalogues of point, line and fill signs
    /// in this order. Manager must outlive the holder.
    explicit TTopographicSigns(ExFontManager& Manager);

    const TTopographicSymbols& Symbols() const { return *FSymbols; }
    TTopographicSymbols& Symbols() { return *FSymbols; }
    const TTopographicLines& Lines() const { return *FLines; }
    TTopographicLines& Lines() { return *FLines; }
    const TTopographicFills& Fills() const { return *FFills; }
    TTopographicFills& Fills() { return *FFills; }

private:
    std::unique_ptr<TTopographicSymbols> FSymbols;
    std::unique_ptr<TTopographicLines> FLines;
    std::unique_ptr<TTopographicFills> FFills;
};

/// The program's holder, made on the first call over the unit's font list
/// and kept until the unit is finalised; raises Exception while the unit is
/// not initialised.
TTopographicSigns& TopographicSigns();

} // namespace ovl
