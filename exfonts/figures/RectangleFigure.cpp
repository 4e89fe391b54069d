/*
 * Orders two rectangle corners, x and y apart: (5, 1), (2, 4) become (2, 1), (5, 4).
 */
#include "exfonts/figures/RectangleFigure.h"

#include <utility>

namespace ovl {

TRectangleFigure::TRectangleFigure(TFigureKind Kind) : TLineFigure(Kind) {}

void TRectangleFigure::Normalize()
{
    TSinglePoint a = Pos(0);
    TSinglePoint b = Pos(1);
    if (a.x > b.x)
        std::swap(a.x, b.x);
    if (a.y > b.y)
        std::swap(a.y, b.y);
    SetPos(0, a);
    SetPos(1, b);
}

} // namespace ovl
