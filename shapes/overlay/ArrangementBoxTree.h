#pragma once
// Boxes and a static tree of boxes, for the planar arrangement of rings
// (see RingRegion.h): the pairs of monotone chains that may cross, and the
// runs of pieces a ray meets.

#include "records/GeometryArrays.h"

#include <algorithm>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace ovl {

/// A table of an arrangement, on the memory of its arena.
template <class T> using TArenaTable = std::pmr::vector<T>;

/// An axis-aligned box, in model units; empty boxes are not made.
struct TBox {
    double Xmin, Ymin, Xmax, Ymax;

    /// Whether the boxes share a point (their edges included).
    bool Meets(const TBox& B) const
    {
        return Xmin <= B.Xmax && B.Xmin <= Xmax && Ymin <= B.Ymax && B.Ymin <= Ymax;
    }
    /// The box grown by D (model units, >= 0) on every side.
    TBox Grown(double D) const { return {Xmin - D, Ymin - D, Xmax + D, Ymax + D}; }
    /// Grows the box to hold B as well.
    void Join(const TBox& B)
    {
        Xmin = std::min(Xmin, B.Xmin);
        Ymin = std::min(Ymin, B.Ymin);
        Xmax = std::max(Xmax, B.Xmax);
        Ymax = std::max(Ymax, B.Ymax);
    }
};

/// The box of the segment A-B.
inline TBox BoxOf(const TModelPoint& A, const TModelPoint& B)
{
    return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

/// A static tree of boxes packed by sorted tiles, for the pairs of boxes
/// that meet.
class TBoxTree {
public:
    /// The tree of Boxes, its levels on Memory.
    TBoxTree(const TArenaTable<TBox>& Boxes, std::pmr::memory_resource* Memory);

    /// Calls Visit(a, b) once for every two items whose boxes meet, walking
    /// the tree against itself.
    template <class TVisit> void Pairs(TVisit&& Visit) const
    {
        const std::size_t Top = FLevels.size() - 1;
        const TArenaTable<TEntry>& Entries = FLevels[Top];
        for (std::size_t i = 0; i < Entries.size(); ++i)
            for (std::size_t j = i; j < Entries.size(); ++j) {
                if (!Entries[i].Box.Meets(Entries[j].Box))
                    continue;
                if (Top > 0)
                    PairsOf(Top, i, j, Visit);
                else if (i != j)
                    Visit(Entries[i].First, Entries[j].First);
            }
    }

    /// Calls Visit(item) for every box that meets R.
    template <class TVisit> void Query(const TBox& R, TVisit&& Visit) const
    {
        const TArenaTable<TEntry>& Top = FLevels.back();
        for (std::size_t i = 0; i < Top.size(); ++i)
            Descend(FLevels.size() - 1, i, R, Visit);
    }

private:
    static constexpr std::size_t Fanout = 8;

    /// A box with its item (level 0) or its children in the level below.
    struct TEntry {
        TBox Box;
        int First;
        int Count;
    };

    /// Visits the pairs of items under entries A and B of a level above the
    /// items (whose boxes meet) that meet. The children's boxes are tested
    /// here, before any call: most pairs of neighbours do not meet.
    template <class TVisit>
    void PairsOf(std::size_t LevelIndex, std::size_t A, std::size_t B, TVisit& Visit) const
    {
        const TEntry& EA = FLevels[LevelIndex][A];
        const TEntry& EB = FLevels[LevelIndex][B];
        const TArenaTable<TEntry>& Below = FLevels[LevelIndex - 1];
        for (int a = 0; a < EA.Count; ++a) {
            const auto CA = static_cast<std::size_t>(EA.First + a);
            for (int b = A == B ? a : 0; b < EB.Count; ++b) {
                const auto CB = static_cast<std::size_t>(EB.First + b);
                if (!Below[CA].Box.Meets(Below[CB].Box))
                    continue;
                if (LevelIndex > 1)
                    PairsOf(LevelIndex - 1, CA, CB, Visit);
                else if (CA != CB)
                    Visit(Below[CA].First, Below[CB].First);
            }
        }
    }

    template <class TVisit>
    void Descend(std::size_t LevelIndex, std::size_t Index, const TBox& R, TVisit& Visit) const
    {
        const TEntry& E = FLevels[LevelIndex][Index];
        if (!E.Box.Meets(R))
            return;
        if (LevelIndex == 0) {
            Visit(E.First);
            return;
        }
        for (int c = 0; c < E.Count; ++c)
            Descend(LevelIndex - 1, static_cast<std::size_t>(E.First + c), R, Visit);
    }

    /// Sorts Level in tiles (by x, then by y within a slice) and makes one
    /// parent per Fanout neighbours.
    static TArenaTable<TEntry> Pack(TArenaTable<TEntry>& Level);

    TArenaTable<TArenaTable<TEntry>> FLevels;
};

} // namespace ovl
