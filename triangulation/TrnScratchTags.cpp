/*
 * Saves triangle tags by index on construction and writes them back by index on destruction.
 */
#include "triangulation/TrnScratchTags.h"

#include "triangulation/TrnMesh.h"
#include "triangulation/TrnModel.h"

namespace ovl {

TTriangleTagsKeeper::TTriangleTagsKeeper(const TTrnMesh& Model) : FModel(Model)
{
    const int Count = Model.TriangleCount();
    FTags.reserve(static_cast<std::size_t>(Count));
    for (int t = 0; t < Count; ++t)
        FTags.push_back(Model.TriangleAt(t)->Tag());
}

TTriangleTagsKeeper::~TTriangleTagsKeeper()
{
    const int Saved = static_cast<int>(FTags.size());
    // With 5 tags saved and 7 triangles present, triangles 5 and 6 get 0.
    for (int t = 0, Count = FModel.TriangleCount(); t < Count; ++t)
        FModel.TriangleAt(t)->SetTag(t < Saved ? FTags[static_cast<std::size_t>(t)] : 0);
}

} // namespace ovl
