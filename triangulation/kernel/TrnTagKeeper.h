#pragma once
// The algorithms on a built model use the figures' tags as scratch storage.
// A keeper notes the tags of every triangle (and, when asked, every node) and
// writes them back when it goes, so a caller's tags survive the algorithm
// whether it ends normally or by an exception.

#include <cstdint>
#include <vector>

namespace ovl {

class TTriangulation;

class TTrnTagKeeper {
public:
    /// Notes the tags of Trn's triangles, and of its nodes with Nodes.
    explicit TTrnTagKeeper(TTriangulation& Trn, bool Nodes = false);
    /// Restores the noted tags; triangles made meanwhile get 0. Triangles and
    /// nodes must not be removed or reordered in between.
    ~TTrnTagKeeper();
    TTrnTagKeeper(const TTrnTagKeeper&) = delete;
    TTrnTagKeeper& operator=(const TTrnTagKeeper&) = delete;

private:
    TTriangulation& FTrn;
    std::vector<std::int32_t> FTriangleTags;
    std::vector<std::int32_t> FNodeTags;
};

} // namespace ovl
