#pragma once
// Making figures of a kind, and reading one figure record.

#include "exfonts/ExFontFigure.h"

#include <cstdint>
#include <memory>

namespace ovl {

class TStream;

/// A new figure of `Kind` with the defaults of its class: TPointFigure,
/// TLineFigure, TPolyLineFigure, TCircleFigure, TArcFigure, TCharFigure,
/// TBitmapFigure or TRectangleTextFigure by the kind; a kind above
/// MaxKnownFigureKind makes a TBitmapFigure that keeps it.
std::unique_ptr<TExFontFigure> NewFigure(TFigureKind Kind);

/// Reads one figure record of item version `Version` (kind byte first).
/// Raises EExFontReadError naming the figure's kind when the record is cut or
/// holds a count its bytes cannot hold; nothing is kept of it then.
std::unique_ptr<TExFontFigure> LoadFigureFromStream(TStream& S, std::int32_t Version);

} // namespace ovl
