#pragma once
// The base of the figures that fill a design rectangle with something other
// than colour.

#include "exfonts/figures/LineFigure.h"

namespace ovl {

/// A rectangle figure with a content of its own; plain rectangles are
/// TLineFigure.
class TRectangleFigure : public TLineFigure {
public:
    explicit TRectangleFigure(TFigureKind Kind);

    /// Orders the corners so that Pos(0) holds the smaller x and y.
    void Normalize();
};

} // namespace ovl
