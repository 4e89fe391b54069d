#pragma once
// HATCH records of DXF: their boundary paths (polylines with bulges, or
// edges of lines, arcs, elliptic arcs and splines) as loops of points.

#include "platform/drawing/DrawingEntity.h"
#include "platform/drawing/DxfGroups.h"
#include "platform/drawing/DxfTextCleanup.h"

#include <optional>

namespace ovl::dxf {

/// The hatch of record `r`; none when the record ends before its paths.
/// Raises EDrawingError, naming the line, when a path lacks a group it
/// needs or has an edge of an unknown kind.
std::optional<TDrawingHatchData> ReadHatch(const TDxfRecord& r, const TDxfEncoding& encoding);

} // namespace ovl::dxf
