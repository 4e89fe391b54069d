#pragma once
// The analyses of a built model use the figures' tags as scratch storage.
// A keeper notes the tags of every triangle (and, when asked, every node) and
// writes them back when it goes, so a caller's tags survive the analysis
// whether it ends normally or by an exception.

#include <cstdint>

namespace ovl {

class TLocalHeap;
class TTriangulation;

class TTrnTagKeeper {
public:
    /// Notes the tags of Trn's triangles, and of its nodes with Nodes, in a
    /// piece of Heap (which outlives the keeper).
    TTrnTagKeeper(TTriangulation& Trn, TLocalHeap& Heap, bool Nodes);
    /// Restores the noted tags.
    ~TTrnTagKeeper();
    TTrnTagKeeper(const TTrnTagKeeper&) = delete;
    TTrnTagKeeper& operator=(const TTrnTagKeeper&) = delete;

private:
    TTriangulation& FTrn;
    /// The triangles' tags, then the nodes'; nullptr for none.
    std::int32_t* FTags = nullptr;
    int FTriangleCount = 0;
    int FNodeCount = 0;
};

} // namespace ovl
