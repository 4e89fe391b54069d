/*
 * Matches tags to figures by index alone: the constructor copies them into vectors in TriangleAt
 * and NodeAt order, and the destructor writes them back through the same indices.
 */
#include "triangulation/kernel/TrnTagKeeper.h"

#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <algorithm>

namespace ovl {

TTrnTagKeeper::TTrnTagKeeper(TTriangulation& Trn, bool Nodes) : FTrn(Trn)
{
    const int Triangles = Trn.TriangleCount();
    FTriangleTags.reserve(static_cast<std::size_t>(Triangles));
    for (int t = 0; t < Triangles; ++t)
        FTriangleTags.push_back(Trn.TriangleAt(t)->Tag());
    if (!Nodes)
        return;
    const TTrnNodeSet& NodeSet = Trn.GetNodes();
    FNodeTags.reserve(static_cast<std::size_t>(NodeSet.Count()));
    for (int n = 0; n < NodeSet.Count(); ++n)
        FNodeTags.push_back(NodeSet.NodeAt(n)->Tag());
}

TTrnTagKeeper::~TTrnTagKeeper()
{
    // With 10 tags saved and 12 triangles now, triangles 10 and 11 get 0.
    const auto Saved = static_cast<int>(FTriangleTags.size());
    for (int t = 0, Count = FTrn.TriangleCount(); t < Count; ++t)
        FTrn.TriangleAt(t)->SetTag(t < Saved ? FTriangleTags[static_cast<std::size_t>(t)] : 0);
    const TTrnNodeSet& NodeSet = FTrn.GetNodes();
    // Without Nodes the vector is empty, so the minimum is 0 and no node is touched.
    const int Nodes = std::min(static_cast<int>(FNodeTags.size()), NodeSet.Count());
    for (int n = 0; n < Nodes; ++n)
        NodeSet.NodeAt(n)->SetTag(FNodeTags[static_cast<std::size_t>(n)]);
}

} // namespace ovl
