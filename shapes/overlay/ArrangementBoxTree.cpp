/*
 * Builds the tree from the bottom up: level 0 holds one entry per box with the index of its item,
 * and Pack groups the entries of a level under parents until at most Fanout remain on top. Packing
 * sorts a level in place and parents refer to their children by position, so a level must keep its
 * order once its parents exist.
 */
#include "shapes/overlay/ArrangementBoxTree.h"

#include <cmath>
#include <utility>

namespace ovl {

TBoxTree::TBoxTree(const TArenaTable<TBox>& Boxes, std::pmr::memory_resource* Memory)
    : FLevels(Memory)
{
    TArenaTable<TEntry> Level(Boxes.size(), Memory);
    for (std::size_t i = 0; i < Boxes.size(); ++i)
        Level[i] = {Boxes[i], static_cast<int>(i), 0};
    FLevels.push_back(std::move(Level));
    while (FLevels.back().size() > Fanout)
        FLevels.push_back(Pack(FLevels.back()));
}

auto TBoxTree::Pack(TArenaTable<TEntry>& Level) -> TArenaTable<TEntry>
{
    // Twice the centre, which sorts the same as the centre itself.
    const auto CenterX = [](const TEntry& E) { return E.Box.Xmin + E.Box.Xmax; };
    const auto CenterY = [](const TEntry& E) { return E.Box.Ymin + E.Box.Ymax; };
    std::sort(Level.begin(), Level.end(),
              [&](const TEntry& L, const TEntry& R) { return CenterX(L) < CenterX(R); });
    const std::size_t Parents = (Level.size() + Fanout - 1) / Fanout;
    // For 100 entries there are 13 parents, so 4 slices of up to 32 entries.
    const auto Slices = static_cast<std::size_t>(std::ceil(std::sqrt(double(Parents))));
    const std::size_t SliceSize = Slices * Fanout;
    for (std::size_t s = 0; s < Level.size(); s += SliceSize)
        std::sort(Level.begin() + static_cast<std::ptrdiff_t>(s),
                  Level.begin() +
                      static_cast<std::ptrdiff_t>(std::min(s + SliceSize, Level.size())),
                  [&](const TEntry& L, const TEntry& R) { return CenterY(L) < CenterY(R); });
    TArenaTable<TEntry> Up(Level.get_allocator());
    for (std::size_t i = 0; i < Level.size(); i += Fanout) {
        const std::size_t End = std::min(i + Fanout, Level.size());
        TEntry Parent{Level[i].Box, static_cast<int>(i), static_cast<int>(End - i)};
        for (std::size_t j = i + 1; j < End; ++j)
            Parent.Box.Join(Level[j].Box);
        Up.push_back(Parent);
    }
    return Up;
}

} // namespace ovl
