#include "figures/RectTreePacker.h"

#include "figures/RectNodeLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

using namespace rect_tree_layout;

namespace {

// Where a side pair stands along its axis for packing: its centre, taken
// by halves so that it never overflows; a NaN centre (a NaN side, or sides
// at opposite infinities) sorts last, so that the order stays strict.
inline double PackKey(double Min, double Max)
{
    const double Centre = Min * 0.5 + Max * 0.5;
    return std::isnan(Centre) ? std::numeric_limits<double>::infinity() : Centre;
}

// Orders Items[Low, High) so that each of Cuts[CutLow, CutHigh) (ascending
// positions strictly inside the range) has no item after it that Less puts
// before an item ahead of it: the runs between the cuts hold what a full
// sort would put there, in a time that grows with the log of the runs, not
// of the items.
template <class TItem, class TLess>
void PartitionAt(std::vector<TItem>& Items, std::size_t Low, std::size_t High,
                 const std::vector<std::size_t>& Cuts, std::size_t CutLow, std::size_t CutHigh,
                 const TLess& Less)
{
    while (CutLow < CutHigh) {
        const std::size_t Middle = CutLow + (CutHigh - CutLow) / 2;
        const std::size_t Cut = Cuts[Middle];
        std::nth_element(Items.begin() + std::ptrdiff_t(Low), Items.begin() + std::ptrdiff_t(Cut),
                         Items.begin() + std::ptrdiff_t(High), Less);
        PartitionAt(Items, Low, Cut, Cuts, CutLow, Middle, Less);
        Low = Cut;
        CutLow = Middle + 1;
    }
}

// First entry of node Index of Nodes nodes that share Count entries as
// evenly as they can.
inline std::size_t NodeStart(std::size_t Count, std::size_t Nodes, std::size_t Index)
{
    return static_cast<std::size_t>(std::uint64_t(Count) * Index / Nodes);
}

} // namespace

TRectNode* TRectTreePacker::Pack(std::vector<TEntry>& Entries, int& Height)
{
    // The entries are ordered by their keys alone, small records that move
    // and compare faster than the entries would.
    struct TKeyed {
        double Key;
        std::uint32_t Index;
    };
    const auto ByKey = [](const TKeyed& A, const TKeyed& B) { return A.Key < B.Key; };
    std::vector<TKeyed> Keys;
    std::vector<TEntry> Sliced, Next;
    std::vector<std::size_t> Cuts;
    int Level = 1;
    for (;;) {
        const std::size_t Count = Entries.size();
        if (Count <= std::size_t(RectNodeMaxItems)) {
            TRectNode* Root = FNodes.NewNode(Level);
            FillNode(Root, Level, Entries.data(), int(Count));
            Height = Level;
            return Root;
        }
        // Nodes as full as the entries allow, which leaves each more than
        // half full; the slices along X are about as many as the nodes in
        // one slice, so that the nodes come out near square.
        const std::size_t Nodes = (Count + RectNodeMaxItems - 1) / RectNodeMaxItems;
        const auto Slices = static_cast<std::size_t>(std::ceil(std::sqrt(double(Nodes))));
        Keys.resize(Count);
        for (std::size_t i = 0; i < Count; ++i)
            Keys[i] = {PackKey(Entries[i].Rect.Xmin, Entries[i].Rect.Xmax), std::uint32_t(i)};
        Cuts.clear();
        for (std::size_t S = 1; S < Slices; ++S)
            Cuts.push_back(NodeStart(Count, Nodes, Nodes * S / Slices));
        PartitionAt(Keys, 0, Count, Cuts, 0, Cuts.size(), ByKey);
        // The entries move once into the slices' order, so that the work on
        // each slice reads memory of its own, which the cache holds.
        Sliced.resize(Count);
        for (std::size_t i = 0; i < Count; ++i)
            Sliced[i] = Entries[Keys[i].Index];
        Next.clear();
        Next.reserve(Nodes);
        for (std::size_t S = 0; S < Slices; ++S) {
            const std::size_t FirstNode = Nodes * S / Slices, EndNode = Nodes * (S + 1) / Slices;
            const std::size_t First = NodeStart(Count, Nodes, FirstNode);
            const std::size_t End = NodeStart(Count, Nodes, EndNode);
            for (std::size_t i = First; i < End; ++i)
                Keys[i] = {PackKey(Sliced[i].Rect.Ymin, Sliced[i].Rect.Ymax), std::uint32_t(i)};
            Cuts.clear();
            for (std::size_t N = FirstNode + 1; N < EndNode; ++N)
                Cuts.push_back(NodeStart(Count, Nodes, N));
            PartitionAt(Keys, First, End, Cuts, 0, Cuts.size(), ByKey);
            TEntry Group[RectNodeMaxItems];
            for (std::size_t N = FirstNode; N < EndNode; ++N) {
                const std::size_t From = NodeStart(Count, Nodes, N);
                const int Size = int(NodeStart(Count, Nodes, N + 1) - From);
                for (int i = 0; i < Size; ++i)
                    Group[i] = Sliced[Keys[From + std::size_t(i)].Index];
                TRectNode* Node = FNodes.NewNode(Level);
                FillNode(Node, Level, Group, Size);
                Next.push_back({Node->BoundsRect, Node});
            }
        }
        Entries.swap(Next);
        ++Level;
    }
}

void TRectTreePacker::FillNode(TRectNode* Node, int Level, const TEntry* Entries, int Count)
{
    TModelRect Rects[RectNodeSearchLanes];
    TModelRect Bounds = EmptyModelRect;
    for (int i = 0; i < Count; ++i) {
        Node->Items[i] = Entries[i].Item;
        Rects[i] = Entries[i].Rect;
        Bounds = UnionModelRect(Bounds, BoundsPart(Rects[i]));
        if (Level > 1) {
            ChildAt(Node, i)->Parent = Node;
            StoreChildBounds(ChildBounds(Node), i, Rects[i]);
        }
    }
    Node->ItemCount = Count;
    Reframe(Node, Rects, Count);
    Node->BoundsRect = Bounds;
}

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
