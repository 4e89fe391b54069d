/*
 * Saves figure tags in one heap block on construction and restores them on destruction, triangles
 * first and nodes behind them.
 */
#include "triangulation/TrnTagKeeper.h"

#include "base/LocalHeap.h"
#include "triangulation/Triangulation.h"
#include "triangulation/TrnFigureSets.h"
#include "triangulation/TrnModel.h"

#include <algorithm>

namespace ovl {

TTrnTagKeeper::TTrnTagKeeper(TTriangulation& Trn, TLocalHeap& Heap, bool Nodes)
    : FTrn(Trn), FTriangleCount(Trn.TriangleCount()), FNodeCount(Nodes ? Trn.GetNodes().Count() : 0)
{
    const std::int64_t Bytes = std::int64_t(FTriangleCount + FNodeCount) * sizeof(std::int32_t);
    // The block is not released here; it belongs to the heap.
    FTags = static_cast<std::int32_t*>(Heap.GetMem(static_cast<std::int32_t>(Bytes)));
    for (int t = 0; t < FTriangleCount; ++t)
        FTags[t] = Trn.TriangleAt(t)->Tag();
    // With 100 triangles, the tag of node 3 lies at index 103.
    for (int n = 0; n < FNodeCount; ++n)
        FTags[FTriangleCount + n] = Trn.GetNodes().NodeAt(n)->Tag();
}

TTrnTagKeeper::~TTrnTagKeeper()
{
    // The analyses add or remove no figures, but a count that moved must not
    // lead outside the sets.
    const int Triangles = std::min(FTriangleCount, FTrn.TriangleCount());
    for (int t = 0; t < Triangles; ++t)
        FTrn.TriangleAt(t)->SetTag(FTags[t]);
    const int Nodes = std::min(FNodeCount, FTrn.GetNodes().Count());
    // The offset is the count noted at construction, not the clamped one, because it describes the
    // block's layout.
    for (int n = 0; n < Nodes; ++n)
        FTrn.GetNodes().NodeAt(n)->SetTag(FTags[FTriangleCount + n]);
}

} // namespace ovl
