#pragma once
// Making figures of a kind, and reading one figure record.

#include "exfonts/figures/ExFontFigure.h"

#include <cstdint>
#include <memory>
#include <memory_resource>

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

/// Ends a figure: one of the heap (InPool false) is freed, one made in a pool
/// is only destroyed, its memory staying with the pool's owner.
struct TFigureDeleter {
    bool InPool = false;
    void operator()(TExFontFigure* Figure) const;
};
/// A figure of the heap or of a pool, ended as it was made.
using TPooledFigure = std::unique_ptr<TExFontFigure, TFigureDeleter>;

/// LoadFigureFromStream with the figure made in `Pool`, which must outlive
/// it (a list's pool: the list owns both).
TPooledFigure LoadFigureFromStream(TStream& S, std::int32_t Version,
                                   std::pmr::memory_resource& Pool);

} // namespace ovl
