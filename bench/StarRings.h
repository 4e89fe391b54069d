#pragma once
// The rings that the geometry benchmarks share: a ragged star (edges of
// every length and direction) and a smooth wavy circle.

#include "records/GeometryArrays.h"

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <utility>

namespace ovl::bench {

enum TStarShape { Ragged, Smooth };

/// An open ring of n points about the origin, counter-clockwise and simple:
/// every ray from the centre crosses it once. Made once per shape and size.
inline const TModelPointDynArray& StarRing(TStarShape Shape, int n)
{
    static std::map<std::pair<int, int>, TModelPointDynArray> Cache;
    auto [It, Fresh] = Cache.try_emplace({int(Shape), n});
    if (Fresh) {
        std::mt19937 Random(42);
        std::uniform_real_distribution<double> Radius(800, 1000);
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            const double r = Shape == Ragged ? Radius(Random) : 1000 + 50 * std::sin(7 * a);
            It->second.push_back({r * std::cos(a), r * std::sin(a)});
        }
    }
    return It->second;
}

} // namespace ovl::bench
