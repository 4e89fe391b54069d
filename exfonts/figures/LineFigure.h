#pragma once
// Figures given by two design points: segments and axis-parallel rectangles.

#include "exfonts/figures/ExFontFigure.h"

#include <array>

namespace ovl {

/// A segment (fkLine) from Pos(0) to Pos(1), or the outline (fkRectangle) or
/// filling (fkFillRectangle) of the rectangle with those opposite corners.
class TLineFigure : public TExFontFigure {
public:
    explicit TLineFigure(TFigureKind Kind);

    /// Point `Index` (0 the start or first corner, 1 the end or second).
    TSinglePoint Pos(int Index) const { return FPos.at(Index); }
    void SetPos(int Index, TSinglePoint Value) { FPos.at(Index) = Value; }

protected:
    void SaveBody(TStream& S, TFigureRecord& R) override;
    std::size_t FixedBodySize(std::int32_t Version) const override;
    void LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version) override;

private:
    std::array<TSinglePoint, 2> FPos{};
};

} // namespace ovl
