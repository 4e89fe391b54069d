#pragma once
// The figure unit's start-up: its table of inspector row ids and the
// companion class of the base figure.

#include <array>
#include <cstdint>

namespace ovl {

class TProgramUnits;

/// Number of row ids the figure unit takes.
inline constexpr int FigurePropertyIdCount = 112;
/// The row ids that the figure classes give their inspector rows.
using TFigurePropertyIds = std::array<std::int32_t, FigurePropertyIdCount>;

/// The running program's table; all 0 until its unit was initialised, or
/// when no program runs.
const TFigurePropertyIds& FigurePropertyIds();

/// Adds the figure unit: its initialisation takes the 112 ids from
/// NewPropertyId into the program's FigurePropertyIds, in table order, and
/// registers TFigureGui for TFigure.
void AddFiguresUnit(TProgramUnits& Program);

} // namespace ovl
