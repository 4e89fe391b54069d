#pragma once
// Fixed arrays, dynamic arrays and matrices of the geometry records.
//
// A TModelPointDynArray is one part of a polyline or polygon; a
// TModelPointDynMatrix holds one array per part. Where routines take points
// and part counts, the points of all parts lie one after another in one array
// and a parallel integer array gives the point count of each part.

#include "records/CurveRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

using TDouble4Array = std::array<double, 4>;
using TPoint4Array = std::array<TPoint, 4>;
using TModelPoint4Array = std::array<TModelPoint, 4>;
/// Four corners in ring order.
using TModelQuadrangle = std::array<TModelPoint, 4>;
using TDoublePoint3D4Array = std::array<TDoublePoint3D, 4>;

using TByteDynArray = std::vector<std::uint8_t>;
using TSingleDynArray = std::vector<float>;
using TDoubleDynArray = std::vector<double>;
using TStringDynArray = std::vector<std::string>;
using TIntegerDynArray = std::vector<std::int32_t>;
using TCardinalDynArray = std::vector<std::uint32_t>;
/// Wide characters, as the platform's Char.
using TCharDynArray = std::vector<char16_t>;
using TAnsiCharDynArray = std::vector<char>;
/// Bytes rather than std::vector<bool>, so that elements are addressable.
using TBooleanDynArray = std::vector<std::uint8_t>;
/// Colours (red in the low byte).
using TColorDynArray = std::vector<std::int32_t>;
using TPointDynArray = std::vector<TPoint>;
using TSinglePointDynArray = std::vector<TSinglePoint>;
using TDoublePointDynArray = std::vector<TDoublePoint>;
using TSurfacePointDynArray = std::vector<TSurfacePoint>;
using TFlatPointDynArray = std::vector<TFlatPoint>;
using TModelPointDynArray = std::vector<TModelPoint>;
using TDoublePoint3DDynArray = std::vector<TDoublePoint3D>;
using TModelSegmentDynArray = std::vector<TModelSegment>;
using TModelEllipseArcDynArray = std::vector<TModelEllipseArc>;
using TClothoidPartDynArray = std::vector<TClothoidPart>;
using TAdjustPointDynArray = std::vector<TAdjustPoint>;

using TByteDynMatrix = std::vector<TByteDynArray>;
using TSingleDynMatrix = std::vector<TSingleDynArray>;
using TDoubleDynMatrix = std::vector<TDoubleDynArray>;
using TStringDynMatrix = std::vector<TStringDynArray>;
using TCharDynMatrix = std::vector<TCharDynArray>;
using TBooleanDynMatrix = std::vector<TBooleanDynArray>;
using TIntegerDynMatrix = std::vector<TIntegerDynArray>;
using TCardinalDynMatrix = std::vector<TCardinalDynArray>;
using TColorDynMatrix = std::vector<TColorDynArray>;
using TPointDynMatrix = std::vector<TPointDynArray>;
using TSurfacePointDynMatrix = std::vector<TSurfacePointDynArray>;
using TModelPointDynMatrix = std::vector<TModelPointDynArray>;
using TDoublePoint3DDynMatrix = std::vector<TDoublePoint3DDynArray>;

} // namespace ovl
