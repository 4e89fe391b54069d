#pragma once
// Paths as device contexts keep them: integer device points with PT_* types.

#include "platform/gdi/DeviceContext.h"

#include <optional>
#include <span>
#include <vector>

class QPainterPath;

namespace ovl {

/// True when types form figures: each a move followed by line pieces and Bezier
/// pieces in threes; the close flag only on line and Bezier points.
bool ValidPathTypes(std::span<const uint8_t> types);

/// Replaces every Bezier piece by line pieces within a quarter pixel of the curve.
void FlattenPathPoints(std::vector<TPoint>& points, std::vector<uint8_t>& types);

/// The path as a Qt path (figures with the close flag are closed).
QPainterPath ToPainterPath(std::span<const TPoint> points, std::span<const uint8_t> types);

/// Appends a Qt path's figures as rounded points with PT_* types; a figure that
/// Qt closed gets the close flag.
void AppendPainterPath(const QPainterPath& path, std::vector<TPoint>& points,
                       std::vector<uint8_t>& types);

/// The area of a path (closed or not: every figure counts as closed).
TRegion PathRegion(std::span<const TPoint> points, std::span<const uint8_t> types, int fillMode);

/// The ellipse in box (right and bottom exclusive) as one closed Bezier figure.
void EllipsePathPoints(const TRect& box, std::vector<TPoint>& points, std::vector<uint8_t>& types);

/// An arc, pie or chord (kind) of the ellipse in box as path figures.
void ArcPathPoints(TDrawCall::TKind kind, const TRect& box, TPoint start, TPoint end,
                   int arcDirection, std::vector<TPoint>& points, std::vector<uint8_t>& types);

/// The same arc, pie or chord as a Qt path in floating device coordinates.
QPainterPath ArcPainterPath(TDrawCall::TKind kind, const TRect& box, TPoint start, TPoint end,
                            int arcDirection);

} // namespace ovl
