#pragma once
// Tolerant rounding, floating modulo, range clamps, exchanges, the undefined
// extended value and list shuffling.

#include "records/GeometryArrays.h"

#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace ovl {

/// Floor of x nudged by a relative 1e-14 toward the next integer, so that a
/// value a rounding error below an integer floors to it.
double FloorTolerant(double x);
/// Ceil of x nudged by a relative 1e-14 toward the next lower integer.
double CeilTolerant(double x);
/// value - divisor*floor(value/divisor): the remainder with the sign of the
/// divisor. NaN for a zero divisor.
double FloatModulo(double value, double divisor);
/// Length of the longest segment over all parts (closing segments included
/// when closed); 0 when there is none.
double MaxSegmentLength(const TModelPointDynMatrix& parts, bool closed);
/// Clamps v into [min(a, b), max(a, b)]; false when it had to.
bool ForceDoubleInRange(double& v, double a, double b);
bool ForceIntegerInRange(int& v, int a, int b);
inline void ExchangeIntegers(int& a, int& b)
{
    std::swap(a, b);
}
inline void ExchangeDoubles(double& a, double& b)
{
    std::swap(a, b);
}
inline void ExchangePointers(void*& a, void*& b)
{
    std::swap(a, b);
}
inline void ExchangeModelPoints(TModelPoint& a, TModelPoint& b)
{
    std::swap(a, b);
}
/// Undefined value of extended precision.
inline constexpr long double UndefinedExtended = 1.1e4932L;
/// x is NaN or the same as UndefinedExtended within a relative 1e-16.
bool IsUndefinedExtended(long double x);

/// Exchanges each item i in order with a random item j != i (j taken from the
/// generator, moved one on when it equals i). Lists of fewer than 3 items are
/// left as they are.
template <class T, class Generator> void ShuffleList(std::vector<T>& list, Generator& generator)
{
    const std::size_t n = list.size();
    if (n < 3)
        return;
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = pick(generator);
        if (j == i)
            j = (j + 1) % n;
        std::swap(list[i], list[j]);
    }
}

} // namespace ovl
