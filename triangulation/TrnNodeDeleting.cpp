/*
 * Takes a node out of a built triangulation and closes the hole with new triangles. The deletion
 * gathers the fan around the node, derives the hole's outline and chooses the ears while the model
 * is still untouched. It then detaches the fan from its neighbours, builds and repairs the new
 * triangles, and last drops the ribs and caches that still refer to the fan. The steps pass their
 * results through the triangulation's work lists, which exist while the bracket count is above 0.
 */
#include "triangulation/TrnNodeDeleting.h"

#include "triangulation/Triangulation.h"
#include "triangulation/TrnExceptions.h"
#include "triangulation/TrnNodeFans.h"
#include "triangulation/TrnPredicates.h"

#include <algorithm>
#include <array>
#include <memory>

namespace ovl {

void TTrnDeletingLists::Clear()
{
    // Clearing a vector keeps its capacity, so repeated deletions inside one bracket reuse the
    // storage.
    Fan.clear();
    FanCorners.clear();
    Fragment.clear();
    Outline.clear();
    OuterNeighbours.clear();
    OuterIndices.clear();
    OuterRibs.clear();
    NewTriangles.clear();
    FlippedPairs.clear();
}

void BeginNodeDeleting(TTriangulation& Trn)
{
    // Only the step from 0 to 1 makes the lists; a nested level shares them, so it must not rely
    // on what an outer level left there.
    if (++Trn.FDeletingCount == 1)
        Trn.FDeletingLists = std::make_unique<TTrnDeletingLists>();
}

void EndNodeDeleting(TTriangulation& Trn)
{
    if (Trn.FDeletingCount <= 0)
        return;
    if (--Trn.FDeletingCount == 0)
        Trn.FDeletingLists.reset();
    else
        Trn.FDeletingLists->Clear();
}

namespace {

using TEar = std::array<int, 3>;

// The ears (a, b, c) that clip the outline V on a stack, in order; empty
// for fewer than three nodes. ETrnInternalError when the clipping stalls,
// which leaves part of the hole unfilled.
std::vector<TEar> ClipEars(const std::vector<TTrnNode*>& V)
{
    const int n = static_cast<int>(V.size());
    std::vector<TEar> Ears;
    if (n < 3)
        return Ears;
    // The outline runs counter-clockwise, so a convex corner reads clockwise when taken backwards
    // as c, b, a. An ear must also hold no other outline node, or the new edge from a to c would
    // cut through the rest of the hole.
    auto IsEar = [&](int a, int b, int c) {
        if (!IsClockwise(*V[c], *V[b], *V[a]))
            return false;
        for (int k = 0; k < n; ++k)
            if (k != a && k != b && k != c && NodeInNodeTriangle(*V[k], *V[c], *V[b], *V[a]))
                return false;
        return true;
    };
    std::vector<int> Stack{0, 1, 2};
    int Next = 3;
    // An outline of n nodes yields n - 2 ears. For a convex outline of 4, the stack 0, 1, 2 gives
    // ear (0, 1, 2), becomes 0, 2, 3, gives ear (0, 2, 3) and ends as 0, 3.
    while (Stack.size() > 2) {
        const int c = Stack.back();
        Stack.pop_back();
        const int b = Stack.back();
        Stack.pop_back();
        const int a = Stack.back();
        Stack.pop_back();
        if (IsEar(a, b, c)) {
            Ears.push_back({a, b, c});
            Stack.push_back(a);
            Stack.push_back(c);
            if (Next < n && Stack.size() < 3)
                Stack.push_back(Next++);
        } else {
            Stack.push_back(a);
            Stack.push_back(b);
            Stack.push_back(c);
            // With no node left to push, the same three would be tested forever.
            if (Next >= n)
                RaiseTrnInternalError();
            Stack.push_back(Next++);
        }
    }
    return Ears;
}

// One side of a chain edge of the hole: the triangle beyond it and its index
// there, the rib on it, and whether an ear made it.
struct TChainEdge {
    TTrnTriangle* Triangle = nullptr;
    int Index = -1;
    TTrnRib* Rib = nullptr;
    bool FromEar = false;
};

// The look of the new triangles from the fan's.
struct TTemplate {
    TTriangleKind Kind = trkNormal;
    bool SkipIsolines = false;
    TColor Color = clNone;
};

TTemplate FanTemplate(const std::vector<TTrnTriangle*>& Fan)
{
    int External = 0, Internal = 0, EqualZ = 0;
    TTemplate T;
    T.Color = Fan.front()->FColor;
    for (const TTrnTriangle* f : Fan) {
        External += f->Kind() == trkExternal;
        Internal += f->Kind() == trkInternal;
        EqualZ += f->Kind() == trkEqualZ;
        // One triangle without isolines is enough to set the flag, and one differing colour is
        // enough to drop the colour.
        T.SkipIsolines = T.SkipIsolines || f->SkipIsolines();
        if (f->FColor != T.Color)
            T.Color = clNone;
    }
    const int n = static_cast<int>(Fan.size());
    // External and internal triangles together count as external. Other mixtures stay trkNormal,
    // for example three external triangles and one normal.
    if (External == n || (External > 0 && Internal > 0))
        T.Kind = trkExternal;
    else if (Internal == n)
        T.Kind = trkInternal;
    else if (EqualZ == n)
        T.Kind = trkEqualZ;
    return T;
}

void RecordFlip(TTrnNode* A, TTrnNode*, TTrnNode* D, void* Data, TTrnTriangle*, TTrnTriangle*,
                TTrnNode*)
{
    static_cast<std::vector<TTrnNodePair>*>(Data)->push_back({A, D});
}

// Fills the hole of L.Outline with triangles of Look into L.NewTriangles and
// repairs them; the hole's outline keeps its edges.
void FillNodeHole(TTriangulation& Trn, TTrnDeletingLists& L, const std::vector<TEar>& Ears,
                  const TTemplate& Look)
{
    const std::vector<TTrnNode*>& V = L.Outline;
    const int n = static_cast<int>(V.size());
    std::vector<TChainEdge> Chain(n);
    // An open fan has one more outline edge than triangles. That closing edge keeps the default
    // entry without neighbour or rib: 3 fan triangles on the hull give 4 nodes, and Chain[3] stays
    // empty.
    for (int k = 0; k < n; ++k)
        if (k < static_cast<int>(L.OuterNeighbours.size()))
            Chain[k] = {L.OuterNeighbours[k], L.OuterIndices[k], L.OuterRibs[k], false};
    std::vector<TTrnRib*> Temporary;
    auto Link = [&](TTrnTriangle& X, int e, const TChainEdge& Edge) {
        X.T[e] = Edge.Triangle;
        if (Edge.Triangle)
            Edge.Triangle->T[Edge.Index] = &X;
        TTrnRib* Rib = Edge.Rib;
        // Edges between ears stay soft so that the repair can flip them, and an edge with no
        // triangle beyond it has nothing to flip with.
        if (!Rib && !Edge.FromEar && Edge.Triangle) {
            // Keeps the repair from flipping the hole's outline.
            Rib = &Trn.NewRib();
            Rib->P = {X.P[(e + 1) % 3], X.P[(e + 2) % 3]};
            Temporary.push_back(Rib);
        }
        X.R[e] = Rib;
        if (Edge.Triangle)
            Edge.Triangle->R[Edge.Index] = Rib;
    };
    TTrnTriangle* Last = nullptr;
    for (const auto& [a, b, c] : Ears) {
        TTrnTriangle& X = Trn.NewTriangle();
        X.P = {V[c], V[b], V[a]};
        X.SetKind(Look.Kind);
        X.SetSkipIsolines(Look.SkipIsolines);
        X.FColor = Look.Color;
        // P[0] is V[c], so side 0 is the edge a-b held in Chain[a], and side 2 is b-c in Chain[b].
        // Side 1, the edge a-c, then replaces Chain[a] for a later ear, so the old entry must be
        // linked first.
        Link(X, 0, Chain[a]);
        Link(X, 2, Chain[b]);
        Chain[a] = {&X, 1, nullptr, true};
        L.NewTriangles.push_back(&X);
        Last = &X;
    }
    // Node 0 never leaves the bottom of the stack, so the last ear spans 0 and n - 1 and its side
    // 1 is the outline's closing edge.
    if (Last)
        Link(*Last, 1, Chain[n - 1]);

    for (TTrnTriangle* X : L.NewTriangles) {
        L.FlippedPairs.clear();
        for (int k = 0; k < 3; ++k)
            if (X->T[k])
                Trn.LegalizeEdge(X, X->T[k], false, &L.FlippedPairs, RecordFlip);
    }
    L.Fragment = L.NewTriangles;
    for (TTrnRib* Rib : Temporary) {
        // A flip can hand an outline edge to another new triangle or slot, so all of them are
        // searched. Both sides must let go of the rib before it is deleted.
        for (TTrnTriangle* X : L.NewTriangles)
            for (int k = 0; k < 3; ++k)
                if (X->R[k] == Rib) {
                    X->R[k] = nullptr;
                    if (TTrnTriangle* O = X->T[k])
                        if (const int j = O->NeighbourIndex(X); j >= 0 && O->R[j] == Rib)
                            O->R[j] = nullptr;
                }
        Trn.DeleteRib(*Rib);
    }
}

} // namespace

void DeleteNodeFragment(TTriangulation& Trn, TTrnTriangle* Triangle, int NodeIndexInTriangle,
                        TGetFragmentCallback GetFragmentCallback, void* Data)
{
    if (!Triangle || NodeIndexInTriangle < 0 || NodeIndexInTriangle > 2)
        return;
    BeginNodeDeleting(Trn);
    try {
        TTrnDeletingLists& L = *Trn.FDeletingLists;
        L.Clear();
        EnumerateTrianglesForNodeInTriangle(
            Triangle, NodeIndexInTriangle,
            [](TTrnTriangle* t, int i, void* Lists) {
                auto& W = *static_cast<TTrnDeletingLists*>(Lists);
                W.Fan.push_back(t);
                W.FanCorners.push_back(i);
            },
            &L, nullptr);
        if (!L.Fan.empty()) {
            // Corners are clockwise while the fan turns counter-clockwise, so the edge opposite
            // the node runs from corner a + 2 to corner a + 1, where the next triangle's edge
            // starts. Pushing the starts alone lists each edge once.
            for (std::size_t k = 0; k < L.Fan.size(); ++k) {
                const TTrnTriangle* f = L.Fan[k];
                const int a = L.FanCorners[k];
                L.Outline.push_back(f->P[(a + 2) % 3]);
            }
            const TTrnTriangle* First = L.Fan.front();
            const TTrnTriangle* Final = L.Fan.back();
            // In a closed fan the last edge ends at the first node, which is already listed. Thus
            // 5 triangles give 5 nodes when closed and 6 when open.
            TTrnNode* End = Final->P[(L.FanCorners.back() + 1) % 3];
            if (First->P[(L.FanCorners.front() + 2) % 3] != End)
                L.Outline.push_back(End);
            // Decided before the model changes, so that a failure loses nothing.
            const std::vector<TEar> Ears = ClipEars(L.Outline);

            for (std::size_t k = 0; k < L.Fan.size(); ++k) {
                TTrnTriangle* f = L.Fan[k];
                const int a = L.FanCorners[k];
                TTrnTriangle* O = f->T[a];
                L.OuterNeighbours.push_back(O);
                L.OuterRibs.push_back(f->R[a]);
                int j = -1;
                if (O) {
                    j = O->NeighbourIndex(f);
                    if (j < 0)
                        RaiseTrnInternalError();
                    // The fill may not replace this link: a fan of one triangle has two outline
                    // nodes and no ears, so the neighbour's side becomes hull.
                    O->T[j] = nullptr;
                }
                L.OuterIndices.push_back(j);
                f->SetDeletedFlag(true);
            }
            const TTemplate Look = FanTemplate(L.Fan);
            FillNodeHole(Trn, L, Ears, Look);

            // A deleted triangle leads a search on to a live one.
            TTrnTriangle* Live = !L.Fragment.empty() ? L.Fragment.front() : nullptr;
            // Without new triangles any outer neighbour serves; Live stays nullptr when there is
            // none.
            for (std::size_t k = 0; k < L.Fan.size() && !Live; ++k)
                Live = L.OuterNeighbours[k];
            // The ribs ending at the node go with it: no live triangle has them.
            std::vector<TTrnRib*> Gone;
            // Sides a + 1 and a + 2 meet at the node, while the rib on side a belongs to the
            // outline and is kept. Two fan triangles share an inner side, so the search keeps its
            // rib from being deleted twice.
            for (std::size_t k = 0; k < L.Fan.size(); ++k)
                for (int e : {(L.FanCorners[k] + 1) % 3, (L.FanCorners[k] + 2) % 3})
                    if (TTrnRib* R = L.Fan[k]->R[e]; R && std::ranges::find(Gone, R) == Gone.end())
                        Gone.push_back(R);
            // The fan lets go of its ribs before they are deleted, since its triangles remain in
            // the set.
            for (TTrnTriangle* f : L.Fan) {
                f->T = {Live, nullptr, nullptr};
                f->R = TTrnRibTriple{};
            }
            for (TTrnRib* R : Gone)
                Trn.DeleteRib(*R);
            // The search cache and the insertion hints may name fan triangles.
            if (Live)
                Trn.StartCache(Live);
            else
                Trn.ResetCache();
            Trn.FHashes.fill(0);
            Trn.TrimProfileCache(0);
            // The callback must not delete another node of this triangulation, as that would empty
            // L.Fragment during the loop.
            if (GetFragmentCallback)
                for (TTrnTriangle* X : L.Fragment)
                    GetFragmentCallback(X, Data);
        }
    } catch (...) {
        // Keeps the bracket count balanced when a step throws.
        EndNodeDeleting(Trn);
        throw;
    }
    EndNodeDeleting(Trn);
}

} // namespace ovl
