#pragma once
// The triangles' tags kept aside while an algorithm uses them as scratch.

#include <cstdint>
#include <vector>

namespace ovl {

class TTrnMesh;

/// Notes the tag of every triangle of a model and puts the tags back when it
/// goes, on every exit; triangles made meanwhile get 0. The model must not
/// lose or reorder triangles in between.
class TTriangleTagsKeeper {
public:
    explicit TTriangleTagsKeeper(const TTrnMesh& Model);
    ~TTriangleTagsKeeper();
    TTriangleTagsKeeper(const TTriangleTagsKeeper&) = delete;
    TTriangleTagsKeeper& operator=(const TTriangleTagsKeeper&) = delete;

private:
    const TTrnMesh& FModel;
    std::vector<std::int32_t> FTags;
};

} // namespace ovl
