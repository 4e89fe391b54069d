/*
 * Supplies the distances by which the nearest search chooses between the neighbours of a missing
 * value, and copies between packs and vectors.
 */
#include "base/packs/NumberPacks.h"

#include <cmath>

namespace ovl {

double TIntegerPack::ValueDistance(const void* A, const void* B) const
{
    // Widened before subtracting: INT32_MIN against INT32_MAX gives 4294967295, which does not fit
    // 32 bits.
    return std::fabs(static_cast<double>(Load(A)) - static_cast<double>(Load(B)));
}

void TIntegerPack::ValuesToList(std::vector<std::intptr_t>& L) const
{
    L.clear();
    L.reserve(static_cast<std::size_t>(Count()));
    for (std::int32_t V : *this)
        L.push_back(V);
}

double TInt64Pack::ValueDistance(const void* A, const void* B) const
{
    return std::fabs(static_cast<double>(Load(A)) - static_cast<double>(Load(B)));
}

double TDoublePack::ValueDistance(const void* A, const void* B) const
{
    const double VA = Load(A);
    const double VB = Load(B);
    const bool NanA = std::isnan(VA);
    const bool NanB = std::isnan(VB);
    // Subtracting NaN gives NaN, which cannot be ranked. For 5 between 3 and NaN the distances are
    // 2 and infinity, so 3 is nearest.
    if (NanA || NanB)
        return NanA && NanB ? 0.0 : HUGE_VAL;
    return std::fabs(VA - VB);
}

void TPointerPack::AddFromList(const std::vector<void*>& List, bool AllowDuplicates)
{
    for (void* P : List)
        Add(P, AllowDuplicates);
}

void TPointerPack::ValuesToList(std::vector<void*>& L) const
{
    L.clear();
    L.reserve(static_cast<std::size_t>(Count()));
    for (void* P : *this)
        L.push_back(P);
}

} // namespace ovl
