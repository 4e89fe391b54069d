#pragma once
// Edits of the per-point rows a shape figure keeps beside its points
// (heights, measures, part starts): the rows are std::vector indexed by the
// figure's int indices, which callers have already checked.

#include "records/GeometryArrays.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovl::shape_detail {

/// Bytes of one point (two doubles) and of one height or measure, as the
/// figures count their memory and size their stored records.
inline constexpr std::uint32_t BytesPerPoint = 16;
inline constexpr std::uint32_t BytesPerValue = 8;
/// Bytes of one count or index slot.
inline constexpr std::uint32_t BytesPerSlot = 4;

/// An index of a row as the vectors take it; Index >= 0.
inline std::size_t At(int Index)
{
    return static_cast<std::size_t>(Index);
}

/// Removes Count values from Index on and returns them.
template <class T> std::vector<T> CutValues(std::vector<T>& Values, int Index, int Count)
{
    std::vector<T> Cut(Values.begin() + Index, Values.begin() + Index + Count);
    Values.erase(Values.begin() + Index, Values.begin() + Index + Count);
    return Cut;
}

/// Overwrites the values from Index on with From; they must fit.
template <class T> void PasteValues(std::vector<T>& Values, int Index, const std::vector<T>& From)
{
    std::copy(From.begin(), From.end(), Values.begin() + Index);
}

/// Whether Ring (of three points or more) ends on its very first point once,
/// so that closing it again would double its closing vertex. A shorter part
/// is a degenerate one that is still closed to make a contour of it. A ring
/// whose last two points are both its first is closed again: a reader takes
/// one closing vertex off, so saving what it read gives the same file again.
inline bool IsClosedRing(const TModelPointDynArray& Ring)
{
    const auto IsFirst = [&Ring](const TModelPoint& P) {
        return P.X == Ring.front().X && P.Y == Ring.front().Y;
    };
    return Ring.size() > 2 && IsFirst(Ring.back()) && !IsFirst(Ring[Ring.size() - 2]);
}

} // namespace ovl::shape_detail
