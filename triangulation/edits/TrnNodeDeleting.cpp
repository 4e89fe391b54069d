/*
 * Takes nodes out of a triangulation in two ways. The fragment way lists the node's fan and
 * outline, plans the ears, detaches the fan, then links new triangles to the outside neighbours
 * and repairs them. The core way reuses triangles: it flips edges at the node until its ring is
 * small, then merges or removes the rest, and deletion by a condition calls it for nodes that no
 * kept triangle uses. Throughout, side e of a triangle lies opposite corner e, and T and R are
 * indexed by side, so a link and the neighbour's back link have to change together.
 */
#include "triangulation/edits/TrnNodeDeleting.h"

#include "base/Progress.h"
#include "figures/UndoManager.h"
#include "platform/rtl/Exception.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnNodeFans.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <array>
#include <memory>

namespace ovl {

void TTrnDeletingLists::Clear()
{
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

namespace {

// The hard ribs on the edges at N of the triangles of its ring, each once.
std::vector<TTrnRib*> RibsAtNode(const std::vector<TTrnTriangle*>& Ring, const TTrnNode* N)
{
    // N must be a corner of each triangle passed in: the two sides at N are those opposite the
    // other corners. A side shared by two ring triangles turns up twice, and without the search
    // its rib would be deleted twice later.
    std::vector<TTrnRib*> Ribs;
    for (const TTrnTriangle* t : Ring) {
        const int i = t->NodeIndex(N);
        for (int e : {(i + 1) % 3, (i + 2) % 3})
            if (TTrnRib* R = t->R[e]; R && std::ranges::find(Ribs, R) == Ribs.end())
                Ribs.push_back(R);
    }
    return Ribs;
}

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
    auto IsEar = [&](int a, int b, int c) {
        if (!IsClockwise(*V[c], *V[b], *V[a]))
            return false;
        for (int k = 0; k < n; ++k)
            if (k != a && k != b && k != c && NodeInNodeTriangle(*V[k], *V[c], *V[b], *V[a]))
                return false;
        return true;
    };
    // With four nodes and both ears valid, (0, 1, 2) is clipped first, node 3 joins 0 and 2, and
    // (0, 2, 3) ends the loop: n - 2 ears. If (0, 1, 2) fails, node 3 goes on top and (1, 2, 3) is
    // tried, then (0, 1, 3).
    std::vector<int> Stack{0, 1, 2};
    int Next = 3;
    while (Stack.size() > 2) {
        const int c = Stack.back();
        Stack.pop_back();
        const int b = Stack.back();
        Stack.pop_back();
        const int a = Stack.back();
        Stack.pop_back();
        if (IsEar(a, b, c)) {
            Ears.push_back({a, b, c});
            // Node b leaves the chain and a now borders on c. Node 0 stays at the bottom and node
            // n - 1 ends on top, so the last ear has the side between these two, which
            // FillNodeHole relies on.
            Stack.push_back(a);
            Stack.push_back(c);
            if (Next < n && Stack.size() < 3)
                Stack.push_back(Next++);
        } else {
            Stack.push_back(a);
            Stack.push_back(b);
            Stack.push_back(c);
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
        // One triangle without isolines is enough for the whole patch. A colour mismatch is
        // lasting: once Color is clNone, a differing colour just sets clNone again.
        T.SkipIsolines = T.SkipIsolines || f->SkipIsolines();
        if (f->FColor != T.Color)
            T.Color = clNone;
    }
    const int n = static_cast<int>(Fan.size());
    // A kind needs the whole fan, except that external and internal triangles together give
    // external. Of four triangles, three external and one normal give trkNormal; one external, one
    // internal and two normal give trkExternal.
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
    // Chain[k] is the side from outline node k to the next node still in the chain. For a node on
    // the model's outline there is one more outline node than fan triangles, so the last entry
    // keeps its defaults: no triangle beyond and no rib.
    std::vector<TChainEdge> Chain(n);
    for (int k = 0; k < n; ++k)
        if (k < static_cast<int>(L.OuterNeighbours.size()))
            Chain[k] = {L.OuterNeighbours[k], L.OuterIndices[k], L.OuterRibs[k], false};
    std::vector<TTrnRib*> Temporary;
    auto Link = [&](TTrnTriangle& X, int e, const TChainEdge& Edge) {
        X.T[e] = Edge.Triangle;
        if (Edge.Triangle)
            Edge.Triangle->T[Edge.Index] = &X;
        TTrnRib* Rib = Edge.Rib;
        // Sides made by ears get no temporary rib and stay free to flip. A side with no triangle
        // beyond it needs none, as a flip takes two triangles.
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
        // Side 0 lies opposite V[c] and so joins a to b, side 2 joins b to c, and side 1 is the
        // new cut from a to c. The cut replaces Chain[a], where the ear on its other side finds X.
        X.P = {V[c], V[b], V[a]};
        X.SetKind(Look.Kind);
        X.SetSkipIsolines(Look.SkipIsolines);
        X.FColor = Look.Color;
        Link(X, 0, Chain[a]);
        Link(X, 2, Chain[b]);
        Chain[a] = {&X, 1, nullptr, true};
        L.NewTriangles.push_back(&X);
        Last = &X;
    }
    // The last ear is (0, b, n - 1), so its side 1 is the outline edge from the last node back to
    // node 0, which the loop has not linked to the outside.
    if (Last)
        Link(*Last, 1, Chain[n - 1]);

    // Runs after the whole hole is linked, since a flip has to update the neighbours of both
    // triangles.
    for (TTrnTriangle* X : L.NewTriangles) {
        L.FlippedPairs.clear();
        for (int k = 0; k < 3; ++k)
            if (X->T[k])
                Trn.LegalizeEdge(X, X->T[k], false, &L.FlippedPairs, RecordFlip);
    }
    L.Fragment = L.NewTriangles;
    // Flips can move a side to another new triangle, so each temporary rib is looked for on the
    // sides of all of them. The triangles on both sides let go of it before it is deleted;
    // otherwise they would point at a freed rib.
    for (TTrnRib* Rib : Temporary) {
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
    Trn.BeginNodeDeleting();
    try {
        TTrnDeletingLists& L = *Trn.DeletingLists();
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
            // Fan triangle k has the outline edge from corner (a + 2) % 3 to corner (a + 1) % 3,
            // and adds just the first of them. Five triangles round an inner node give five nodes;
            // five at a node on the model's outline give six, the last through End.
            for (std::size_t k = 0; k < L.Fan.size(); ++k) {
                const TTrnTriangle* f = L.Fan[k];
                const int a = L.FanCorners[k];
                L.Outline.push_back(f->P[(a + 2) % 3]);
            }
            const TTrnTriangle* First = L.Fan.front();
            const TTrnTriangle* Final = L.Fan.back();
            TTrnNode* End = Final->P[(L.FanCorners.back() + 1) % 3];
            if (First->P[(L.FanCorners.front() + 2) % 3] != End)
                L.Outline.push_back(End);
            // Decided before the model changes, so that a failure loses nothing.
            const std::vector<TEar> Ears = ClipEars(L.Outline);

            for (std::size_t k = 0; k < L.Fan.size(); ++k) {
                TTrnTriangle* f = L.Fan[k];
                const int a = L.FanCorners[k];
                // The side opposite the node is the part of the fan's border that outlives it. The
                // neighbour is cut loose here and FillNodeHole links it to a new triangle; with
                // fewer than three outline nodes there is none, and the null stays as the model's
                // outline.
                TTrnTriangle* O = f->T[a];
                L.OuterNeighbours.push_back(O);
                L.OuterRibs.push_back(f->R[a]);
                int j = -1;
                if (O) {
                    j = O->NeighbourIndex(f);
                    if (j < 0)
                        RaiseTrnInternalError();
                    O->T[j] = nullptr;
                }
                L.OuterIndices.push_back(j);
                f->SetDeletedFlag(true);
            }
            const TTemplate Look = FanTemplate(L.Fan);
            FillNodeHole(Trn, L, Ears, Look);

            // A deleted triangle leads a search on to a live one.
            TTrnTriangle* Live = !L.Fragment.empty() ? L.Fragment.front() : nullptr;
            for (std::size_t k = 0; k < L.Fan.size() && !Live; ++k)
                Live = L.OuterNeighbours[k];
            // The ribs ending at the node go with it: no live triangle has them.
            const std::vector<TTrnRib*> Gone = RibsAtNode(L.Fan, Triangle->P[NodeIndexInTriangle]);
            // Gone is collected before this loop because the loop empties the rib slots that
            // RibsAtNode reads.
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
            Trn.ClearHashes();
            Trn.TrimProfileCache(0);
            // The links are complete by now. The loop walks the work list itself, so the callback
            // must not delete another fragment of the same model, which would clear the list under
            // it.
            if (GetFragmentCallback)
                for (TTrnTriangle* X : L.Fragment)
                    GetFragmentCallback(X, Data);
        }
    } catch (...) {
        Trn.EndNodeDeleting();
        throw;
    }
    Trn.EndNodeDeleting();
}

namespace {

// Frees or marks what a core deletion takes out, and tells the model.
void TakeOut(TTriangulation& Trn, const std::vector<TTrnTriangle*>& Triangles,
             const std::vector<TTrnRib*>& Ribs, TTrnNode& Node, bool MarkOnly)
{
    for (TTrnRib* R : Ribs)
        if (MarkOnly)
            R->SetMarkedForDeletion(true);
        else
            Trn.DeleteRib(*R);
    for (TTrnTriangle* t : Triangles) {
        t->T = TTrnTriangleTriple{};
        t->R = TTrnRibTriple{};
        if (MarkOnly) {
            // Walks skip it until it is freed.
            t->SetDeletedFlag(true);
            t->SetMarkedForDeletion(true);
        } else {
            Trn.GetTriangles().DeleteModelFigure(*t);
        }
    }
    if (MarkOnly) {
        // Tag 0 keeps DeleteTriangles, which looks for tag 1, from trying the node again.
        Node.SetTag(0);
        Node.SetMarkedForDeletion(true);
    } else {
        Trn.GetNodes().DeleteModelFigure(Node);
    }
    Trn.ClearHashes();
    Trn.TrimProfileCache(0);
    Trn.SetModified(true);
}

// Flips the edges between neighbours of the ring away while any pair of
// them allows; the ring keeps the triangles that still have N.
void FlipRingAway(TTriangulation& Trn, std::vector<TTrnTriangle*>& Ring, const TTrnNode* N,
                  bool Closed)
{
    // Each flip takes one triangle out of the ring, so the passes come to an end. They repeat
    // because a flip reshapes the neighbouring pairs, and one that was refused before may then be
    // accepted.
    for (bool Flipped = true; Flipped;) {
        Flipped = false;
        const int Count = static_cast<int>(Ring.size());
        // A closed ring also pairs its last triangle with the first; an open one has no such pair.
        // Count is fixed for the pass while the ring shrinks, so k is compared with the fresh Size
        // below.
        for (int k = Closed ? Count - 1 : Count - 2; k >= 0; --k) {
            const int Size = static_cast<int>(Ring.size());
            // Three triangles round an inner node are the end; one is for a
            // boundary node.
            if (Size <= (Closed ? 3 : 1))
                return;
            if (k > (Closed ? Size - 1 : Size - 2))
                continue;
            const int k2 = (k + 1) % Size;
            TTrnTriangle* A = Ring[k];
            TTrnTriangle* B = Ring[k2];
            if (!Trn.FlipTriangles(A, B, true))
                continue;
            Flipped = true;
            // The flipped edge ended at N, so exactly one of the two triangles still has N, and it
            // stands for both in the ring. Any other result means that the ring was not in order
            // round the node.
            const bool AKeeps = A->NodeIndex(N) >= 0;
            if (AKeeps == (B->NodeIndex(N) >= 0))
                RaiseTrnInternalError();
            Ring[k] = AKeeps ? A : B;
            Ring.erase(Ring.begin() + k2);
        }
    }
}

// Re-points the neighbour beyond side e of From to To.
void Relink(TTrnTriangle* Outer, const TTrnTriangle* From, TTrnTriangle* To)
{
    if (!Outer)
        return;
    const int j = Outer->NeighbourIndex(From);
    if (j < 0)
        RaiseTrnInternalError();
    Outer->T[j] = To;
}

} // namespace

bool DeleteNodeCore(TTriangulation& Trn, TTrnTriangle* Triangle, int NodeIndex, bool MarkOnly,
                    std::vector<TTrnTriangle*>* WorkList)
{
    TUndoLockScope Lock(Trn.UndoManager());
    std::vector<TTrnTriangle*> Own;
    std::vector<TTrnTriangle*>& Ring = WorkList ? *WorkList : Own;
    Ring.clear();
    bool Closed = false;
    if (!EnumerateTrianglesForNodeInTriangle(
            Triangle, NodeIndex,
            [](TTrnTriangle* t, int, void* Data) {
                static_cast<std::vector<TTrnTriangle*>*>(Data)->push_back(t);
            },
            &Ring, &Closed))
        return false;
    TTrnNode& N = *Triangle->P[NodeIndex];
    FlipRingAway(Trn, Ring, &N, Closed);

    if (Closed) {
        if (Ring.size() != 3)
            return false;
        TTrnTriangle* t0 = Ring[0];
        TTrnTriangle* t1 = Ring[1];
        TTrnTriangle* t2 = Ring[2];
        const int i0 = t0->NodeIndex(&N);
        const int j1 = t1->NodeIndex(&N);
        const int j2 = t2->NodeIndex(&N);
        // Collected before the slots of t0 are overwritten, which would lose the ribs on its two
        // sides at N.
        const std::vector<TTrnRib*> Ribs = RibsAtNode(Ring, &N);
        // t0 (N, A, B) becomes (C, A, B): C is t1's far corner, the side
        // B–C comes from t2 and C–A from t1.
        TTrnNode* C = t1->P[(j1 + 1) % 3];
        TTrnTriangle* O1 = t1->T[j1];
        TTrnTriangle* O2 = t2->T[j2];
        TTrnRib* R1 = t1->R[j1];
        TTrnRib* R2 = t2->R[j2];
        t0->P[i0] = C;
        t0->T[(i0 + 1) % 3] = O2;
        t0->R[(i0 + 1) % 3] = R2;
        t0->T[(i0 + 2) % 3] = O1;
        t0->R[(i0 + 2) % 3] = R1;
        Relink(O1, t1, t0);
        Relink(O2, t2, t0);
        TakeOut(Trn, {t1, t2}, Ribs, N, MarkOnly);
        // With MarkOnly the cache is left to DeleteTriangles, which restarts it once the marked
        // figures are freed.
        if (!MarkOnly)
            Trn.StartCache(t0);
        return true;
    }

    // Checked for the whole ring before anything is unlinked. Taking out a triangle with nothing
    // beyond its outer edge would leave that edge without a triangle.
    for (const TTrnTriangle* t : Ring)
        if (!t->T[t->NodeIndex(&N)])
            return false;
    const std::vector<TTrnRib*> Ribs = RibsAtNode(Ring, &N);
    TTrnTriangle* Live = nullptr;
    for (TTrnTriangle* t : Ring) {
        TTrnTriangle* O = t->T[t->NodeIndex(&N)];
        Relink(O, t, nullptr);
        Live = O;
    }
    TakeOut(Trn, Ring, Ribs, N, MarkOnly);
    Ring.clear();
    if (!MarkOnly)
        Trn.StartCache(Live);
    return true;
}

bool DeleteNode(TTriangulation& Trn, TTrnNode* Node)
{
    if (!Node)
        return false;
    TTrnTriangle* t = Trn.FindTriangleInt(Node->FX, Node->FY);
    const int i = t ? t->NodeIndex(Node) : -1;
    return i >= 0 && DeleteNodeCore(Trn, t, i, false, nullptr);
}

bool DeleteNodeInTriangle(TTriangulation& Trn, TTrnTriangle* Triangle, int NodeIndexInTriangle)
{
    return DeleteNodeCore(Trn, Triangle, NodeIndexInTriangle, false, nullptr);
}

void DeleteTriangles(TTriangulation& Trn, TTriangleDeleteCondition TriangleDeleteCondition,
                     void* ConditionData)
{
    if (!TriangleDeleteCondition)
        throw Exception(STrnNoDeleteCondition);
    TTrnNodeSet& Nodes = Trn.GetNodes();
    // Tag 1 means removable. The next loop clears it on the corners of each live triangle that the
    // condition rejects, so a node shared by a rejected and an accepted triangle stays.
    for (int i = 0; i < Nodes.Count(); ++i)
        Nodes.NodeAt(i)->SetTag(1);
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        if (TTrnTriangle* T = Trn.TriangleAt(t);
            !T->DeletedFlag() && !TriangleDeleteCondition(T, ConditionData))
            for (TTrnNode* P : T->P)
                P->SetTag(0);
    int Count = 0;
    for (int i = 0; i < Nodes.Count(); ++i)
        Count += Nodes.NodeAt(i)->Tag() == 1;
    if (Count == 0)
        return;

    try {
        // Inside the try: the operation ends before the cache is reset.
        const TScopedProgress Progress(Count, STrnDeletingHiddenTriangles, DefaultProgressSteps,
                                       Trn.UseProgress());
        std::vector<TTrnTriangle*> WorkList;
        // Flips and merges can give an untried corner to a triangle that this pass has already
        // left behind, so passes go on until one removes nothing. Clearing the tag before the call
        // limits each node to one attempt.
        for (bool Deleted = true; Deleted;) {
            Deleted = false;
            for (int t = Trn.TriangleCount() - 1; t >= 0; --t) {
                TTrnTriangle* T = Trn.TriangleAt(t);
                // The call below can mark T itself, so its state is tested again before each
                // corner. Marking instead of freeing also keeps the index t valid during the walk.
                for (int c = 0; c < 3 && !T->IsMarkedForDeletion() && !T->DeletedFlag(); ++c) {
                    if (T->P[c]->Tag() != 1)
                        continue;
                    T->P[c]->SetTag(0);
                    Deleted = DeleteNodeCore(Trn, T, c, true, &WorkList) || Deleted;
                    Progress.Step();
                }
            }
        }
    } catch (...) {
        Trn.ResetCache();
        throw;
    }
    Trn.GetTriangles().DeleteMarkedUnrecorded();
    Trn.GetRibs().DeleteMarkedUnrecorded();
    Trn.GetNodes().DeleteMarkedUnrecorded();
    Trn.ResetCache();
    // The search restarts from the first live triangle; if none is left, the cache stays reset.
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        if (TTrnTriangle* T = Trn.TriangleAt(t); !T->DeletedFlag()) {
            Trn.StartCache(T);
            break;
        }
}

bool IsExternalOrHiddenTriangle(TTrnTriangle* Triangle, void*)
{
    return Triangle->Kind() == trkExternal || !Triangle->Visible();
}

void DeleteExternalTriangles(TTriangulation& Trn)
{
    DeleteTriangles(Trn, IsExternalOrHiddenTriangle, nullptr);
}

} // namespace ovl
