#pragma once
// What the extended font targets share: the font types and a list holding a
// figure of every kind.

#include "exfonts/figures/ExFontFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/FigureTypes.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/fonts/StateFactory.h"

#include <array>
#include <cstdint>

namespace ovl::fuzz {

/// Every type of extended font.
inline constexpr std::array<std::int32_t, 3> ExFontTypes = {ExFontTypeSymbols, ExFontTypeLines,
                                                            ExFontTypeFills};

/// Adds to List one figure of every kind the fonts know.
inline void AddEveryFigure(TFigures& List)
{
    for (int Kind = fkPoint; Kind <= MaxKnownFigureKind; ++Kind)
        List.AddFigure(NewFigure(static_cast<TFigureKind>(Kind)));
}

} // namespace ovl::fuzz
