#pragma once
// A built model of random points for the triangulation's benchmarks: the four
// corners of the grid box and PointCount - 4 random grid points with random
// heights, inserted one by one (about twice as many triangles as points),
// over a model box from Lower to Extent in plan and 0 to Extent in height.

#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <cstdint>
#include <memory>
#include <random>
#include <utility>

namespace ovl::bench {

inline std::unique_ptr<TTriangulation> RandomTrnModel(int PointCount, double Extent,
                                                      std::uint64_t Seed, double Lower = 0)
{
    auto T = std::make_unique<TTriangulation>(nullptr);
    TTrnInputBox Box;
    Box.MinX = Box.MinY = Lower;
    Box.MaxX = Box.MaxY = Box.MaxZ = Extent;
    Box.HasZ = true;
    T->SetupMapping(Box);
    T->SetUseProgress(false);
    std::mt19937_64 Random(Seed);
    std::uniform_int_distribution<std::int32_t> Any(TrnGridMin, TrnGridMax);
    auto Node = [&](std::int32_t X, std::int32_t Y) -> TTrnNode& {
        TTrnNode& N = T->NewNode();
        N.FX = X;
        N.FY = Y;
        N.FZ = Any(Random);
        return N;
    };
    TTrnNode* U = &Node(TrnGridMin, TrnGridMin);
    TTrnNode* V = &Node(TrnGridMax, TrnGridMin);
    TTrnNode* W = &Node(TrnGridMax, TrnGridMax);
    if (!IsClockwise(*U, *V, *W))
        std::swap(V, W);
    TTrnTriangle& First = T->NewTriangle();
    First.P = {U, V, W};
    T->StartCache(&First);
    T->InsertNode(Node(TrnGridMin, TrnGridMax), false, false, false, 0);
    for (int i = 4; i < PointCount; ++i)
        T->InsertNode(Node(Any(Random), Any(Random)), false, false, false, 0);
    T->SetBuilt(true);
    return T;
}

} // namespace ovl::bench
