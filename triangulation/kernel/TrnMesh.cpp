/*
 * Locates points in a mesh of triangles on an integer grid, inserts nodes into it and flips edges
 * to keep it Delaunay. A search walks from neighbour to neighbour, starting at a triangle
 * remembered in a grid of cache cells or at the last insertion. An insertion splits the triangle
 * found, or fans new ones over the hull, and then hands the outer edges to the legalization.
 * Everything rests on one layout: corners run clockwise, neighbour i and rib i belong to the edge
 * opposite corner i, and neighbour links are mutual. The cache, hull hints and last insertion hold
 * plain triangle pointers and have to be reset together when the triangles are replaced.
 */
#include "triangulation/kernel/TrnMesh.h"

#include "platform/rtl/Rounding.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ovl {

namespace {

// Asks for the corners and neighbours of T (nullptr for none).
void PrefetchLinks(const TTrnTriangle* T)
{
    if (!T)
        return;
    __builtin_prefetch(&T->P);
    // Aims at the last byte of the neighbour links, so that their end is fetched too when the
    // links straddle two cache lines.
    __builtin_prefetch(reinterpret_cast<const char*>(&T->T + 1) - 1);
}

// Outer is told that its neighbour Old is now New; nothing for nullptr.
void ReplaceNeighbour(TTrnTriangle* Outer, const TTrnTriangle* Old, TTrnTriangle* New)
{
    if (!Outer)
        return;
    // Outer must still name Old at this point. A missing back link means the mesh is already
    // inconsistent, so it raises rather than guesses.
    const int i = Outer->NeighbourIndex(Old);
    if (i < 0)
        RaiseTrnInternalError();
    Outer->T[i] = New;
}

void SetCorners(TTrnTriangle& T, TTrnNode* P0, TTrnNode* P1, TTrnNode* P2)
{
    T.P = {P0, P1, P2};
}

// A node kept on its place by a flip: the triangle and index that name it now.
void FollowCorner(TTrnCorner* Cursor, TTrnNode* Node, TTrnTriangle& T1, TTrnTriangle& T2)
{
    if (!Cursor || !Node)
        return;
    // The cursor's own triangle is tried first, so it moves only when the flip took the node away.
    // After FlipQuad, A and D are in both triangles, B is in T1 alone and C in T2 alone.
    for (TTrnTriangle* T : {Cursor->Triangle, &T1, &T2}) {
        const int i = T->NodeIndex(Node);
        if (i >= 0) {
            Cursor->Triangle = T;
            Cursor->Index = i;
            return;
        }
    }
}

// The flip of the quadrilateral T1 (A, B, C) and T2 (D, C, B) with A opposite
// the common edge in T1 at K1 and D in T2 at K2: T1 becomes (A, B, D), T2
// becomes (D, C, A), the outer neighbours and ribs go with their edges.
void FlipQuad(TTrnTriangle& T1, int K1, TTrnTriangle& T2, int K2)
{
    // Everything is read before anything is written, because both triangles are rebuilt in place.
    // NextCorner(K1) is B, so slot NextCorner(K1) holds the edge C–A.
    TTrnNode* A = T1.P[K1];
    TTrnNode* B = T1.P[NextCorner(K1)];
    TTrnNode* C = T1.P[PrevCorner(K1)];
    TTrnNode* D = T2.P[K2];
    TTrnTriangle* NCA = T1.T[NextCorner(K1)];
    TTrnRib* RCA = T1.R[NextCorner(K1)];
    TTrnTriangle* NAB = T1.T[PrevCorner(K1)];
    TTrnRib* RAB = T1.R[PrevCorner(K1)];
    TTrnTriangle* NBD = T2.T[NextCorner(K2)];
    TTrnRib* RBD = T2.R[NextCorner(K2)];
    TTrnTriangle* NDC = T2.T[PrevCorner(K2)];
    TTrnRib* RDC = T2.R[PrevCorner(K2)];

    SetCorners(T1, A, B, D);
    // Slot by slot for (A, B, D): opposite A lies B–D, opposite B the new diagonal shared with T2,
    // opposite D the edge A–B.
    T1.T = {NBD, &T2, NAB};
    // The middle rib is empty because the new diagonal is a soft edge.
    T1.R = {RBD, nullptr, RAB};
    SetCorners(T2, D, C, A);
    T2.T = {NCA, &T1, NDC};
    T2.R = {RCA, nullptr, RDC};
    // Only B–D and C–A changed their triangle. The neighbours across A–B and D–C still name the
    // right one.
    ReplaceNeighbour(NBD, &T2, &T1);
    ReplaceNeighbour(NCA, &T1, &T2);
}

// Whether the common edge of the neighbours T1 and T2 (either may be
// nullptr) is soft and not locally Delaunay; K1 and K2 get its index in each.
bool IsIllegalEdge(const TTrnTriangle* T1, const TTrnTriangle* T2, int& K1, int& K2)
{
    if (!T1 || !T2)
        return false;
    // Either index is negative when the two are no longer neighbours, which happens to pairs
    // queued before other flips; such a pair counts as legal.
    K1 = T1->NeighbourIndex(T2);
    K2 = T2->NeighbourIndex(T1);
    return K1 >= 0 && K2 >= 0 && !T1->R[K1] && !IsLocallyDelaunay(*T1, K1, *T2->P[K2]);
}

} // namespace

// -- State ------------------------------------------------------------------------

void TTrnMesh::StartCache(TTrnTriangle* First)
{
    FCacheSize = TrnInitialCacheSize;
    // Every cell starts at First, so a walk has a starting triangle wherever the point lies.
    FCache.assign(std::size_t(FCacheSize) * FCacheSize, First);
    FLastInsertion = nullptr;
    FHullHints.clear();
}

void TTrnMesh::ResetCache()
{
    // With size 0, CacheCellOf gives -1: walks then start at triangle 0 and RefreshCache does
    // nothing.
    FCacheSize = 0;
    FCache.clear();
    FCache.shrink_to_fit();
    FLastInsertion = nullptr;
    FHullHints.clear();
    FHullHints.shrink_to_fit();
}

void TTrnMesh::SetCache(int Size, std::vector<TTrnTriangle*> Cells)
{
    // Cells must hold Size × Size entries, as WalkStart indexes them unchecked. Resetting first
    // also drops the last insertion and the hull hints, which may point into the previous
    // triangles.
    ResetCache();
    FCacheSize = Size;
    FCache = std::move(Cells);
}

void TTrnMesh::AdoptInsertionState(int CacheSize, std::vector<TTrnTriangle*> Cells,
                                   TTrnTriangle* LastInsertion, std::int32_t VisitStamp)
{
    // SetCache clears the last insertion, so it has to run before that is set. The stamp is
    // carried over so that new searches do not reuse a stamp already left on a triangle.
    SetCache(CacheSize, std::move(Cells));
    FLastInsertion = LastInsertion;
    FVisitStamp = VisitStamp;
}

int TTrnMesh::CacheCellOf(std::int32_t X, std::int32_t Y) const
{
    return TrnCacheCell(*this, FCacheSize, X, Y);
}

int TrnCacheCell(const TTrnGridMapping& Grid, int Size, std::int32_t X, std::int32_t Y)
{
    // No cache, no cell; the callers take -1 as that sign.
    if (Size <= 0)
        return -1;
    // Rounded to nearest with halves away from zero.
    auto DivRound = [](std::int64_t Num, std::int64_t Den) {
        // Adds half the divisor in doubled integers: 5 / 2 gives (10 + 2) / 4 = 3 and -5 / 2 gives
        // -3.
        return Num >= 0 ? (2 * Num + Den) / (2 * Den) : -((-2 * Num + Den) / (2 * Den));
    };
    // With Min 0, Max 100 and Size 10, V = 26 gives 2.6, so cell 3, and V = 100 gives 10, clamped
    // to 9. Points outside the range fall into the border cells. A range of no width puts
    // everything into cell 0.
    auto Axis = [&](std::int32_t V, std::int32_t Min, std::int32_t Max) {
        const std::int64_t Span = std::int64_t(Max) - Min;
        if (Span <= 0)
            return std::int64_t(0);
        const std::int64_t i = DivRound((std::int64_t(V) - Min) * Size, Span);
        return std::clamp<std::int64_t>(i, 0, Size - 1);
    };
    // Cells lie row by row: column plus row times Size.
    return int(Axis(X, Grid.GridHeader().MinX, Grid.GridHeader().MaxX) +
               Axis(Y, Grid.GridHeader().MinY, Grid.GridHeader().MaxY) * Size);
}

TTrnTriangle* TTrnMesh::WalkStart(int Cell)
{
    // Without a cell this reads triangle 0, so the model must have at least one; the callers test
    // that first.
    TTrnTriangle* Start = Cell >= 0 ? FCache[Cell] : TriangleAt(0);
    // A cell may still name a triangle deleted since. Its first neighbour is probably close by and
    // is tried before the scan from the start of the set, which is slow and raises when nothing is
    // alive.
    if (Start && Start->DeletedFlag()) {
        Start = Start->T[0];
        if (!Start || Start->DeletedFlag())
            Start = FirstLiveTriangle();
    }
    if (!Start)
        Start = FirstLiveTriangle();
    return Start;
}

void TTrnMesh::RefreshCache(int Cell, TTrnTriangle* Found)
{
    if (Cell < 0)
        return;
    // Cell was worked out for the present size, so it is stored before TrnGrowCache may change the
    // size and the layout.
    FCache[std::size_t(Cell)] = Found;
    TrnGrowCache(FCache, FCacheSize, TriangleCount());
}

// -- Point location ------------------------------------------------------------------

TTrnTriangle* TTrnMesh::FindTriangleInt(std::int32_t X, std::int32_t Y)
{
    return FindTriangleNear(X, Y, nullptr);
}

// Returns the triangle holding the point or, for a point outside the hull, the triangle at which
// the walk left the mesh. Callers that need containment have to test it themselves. Near is an
// optional better starting point.
TTrnTriangle* TTrnMesh::FindTriangleNear(std::int32_t X, std::int32_t Y, TTrnTriangle* Near)
{
    const int Count = TriangleCount();
    if (Count == 0)
        throw ETrnNoTriangles();
    if (DataFormat() != tfInteger &&
        (X < TrnGridMin || X > TrnGridMax || Y < TrnGridMin || Y > TrnGridMax))
        return nullptr;
    const int Cell = CacheCellOf(X, Y);
    TTrnTriangle* Current = WalkStart(Cell);
    // Points in scan order lie next to the one before, which a cell of the
    // cache, filled long ago, may not.
    if (Near && Near != Current && !Near->DeletedFlag()) {
        // Measured to one corner and in double: it merely picks the start, so an inexact distance
        // costs steps, not correctness.
        auto Distance = [X, Y](const TTrnTriangle& T) {
            const double Dx = double(T.P[0]->FX) - X;
            const double Dy = double(T.P[0]->FY) - Y;
            return Dx * Dx + Dy * Dy;
        };
        if (Distance(*Near) < Distance(*Current))
            Current = Near;
    }
    // The walk depends only on the triangle it stands in: passing more
    // triangles than there are means it goes round in a circle.
    for (int Steps = 0;; ++Steps) {
        if (Steps > Count)
            RaiseTrnInternalError();
        // Each step waits on memory: the next triangle is one of the
        // neighbours, whose corners and links are asked for while this one's
        // tests run.
        for (const TTrnTriangle* N : Current->T)
            PrefetchLinks(N);
        // Side[i]: where the point lies against the edge opposite corner i.
        const TTrnNode& A = *Current->P[0];
        const TTrnNode& B = *Current->P[1];
        const TTrnNode& C = *Current->P[2];
        // The cyclic order of the arguments gives all three tests the same sense, so one sign
        // means inside for each.
        const int Side[3] = {Orient(B.FX, B.FY, C.FX, C.FY, X, Y),
                             Orient(C.FX, C.FY, A.FX, A.FY, X, Y),
                             Orient(A.FX, A.FY, B.FX, B.FY, X, Y)};
        // Zero counts as inside: a point on an edge or a corner ends the walk in whichever
        // adjoining triangle is reached first.
        if (Side[0] <= 0 && Side[1] <= 0 && Side[2] <= 0)
            break;
        // The point leaves across an edge when it lies on the other side of
        // it than the opposite corner; every corner lies on the side of the
        // triangle's own orientation.
        const int Turn = Orient(A, B, C);
        int Exits[3];
        int ExitCount = 0;
        for (int i = 0; i < 3; ++i)
            if (Turn * Side[i] < 0)
                Exits[ExitCount++] = i;
        // No exit after the test above means a flat or counterclockwise triangle, and no proper
        // triangle has a point beyond all three edges.
        if (ExitCount == 0 || ExitCount == 3)
            RaiseTrnInternalError();
        int Exit = Exits[0];
        // Two exits mean the point lies beyond a corner. An exit with a neighbour is preferred to
        // one on the hull; if both have one, the neighbour with the nearer centroid is taken, the
        // second on a tie.
        if (ExitCount == 2) {
            TTrnTriangle* First = Current->T[Exits[0]];
            TTrnTriangle* Second = Current->T[Exits[1]];
            if (!First)
                Exit = Exits[1];
            else if (Second) {
                auto Distance = [X, Y](const TTrnTriangle& T) {
                    // Corner sums against three times the point give nine times the squared
                    // centroid distance, which compares the same and needs no division.
                    const double Dx = double(T.P[0]->FX) + T.P[1]->FX + T.P[2]->FX - 3.0 * X;
                    const double Dy = double(T.P[0]->FY) + T.P[1]->FY + T.P[2]->FY - 3.0 * Y;
                    return Dx * Dx + Dy * Dy;
                };
                if (Distance(*Second) <= Distance(*First))
                    Exit = Exits[1];
            }
        }
        TTrnTriangle* Neighbour = Current->T[Exit];
        // Reached when no exit has a neighbour, so an edge facing the point is a hull edge.
        // InsertOutside depends on this.
        if (!Neighbour)
            break;
        // A one-sided link could send the walk astray, so the way back is checked before each
        // step.
        if (Neighbour->NeighbourIndex(Current) < 0)
            RaiseTrnInternalError();
        Current = Neighbour;
    }
    // Remembered for points outside the hull as well, so the next search in this cell starts near.
    RefreshCache(Cell, Current);
    return Current;
}

// The walk for fractional grid coordinates. Unlike FindTriangleNear it leaves the cache as it is
// and does not enter deleted triangles. FallBack decides whether a point outside gives the last
// triangle reached or nullptr.
TTrnTriangle* TTrnMesh::FindTriangleGrid(double X, double Y, bool FallBack)
{
    const int Count = TriangleCount();
    if (Count == 0)
        throw ETrnNoTriangles();
    TTrnTriangle* Current = nullptr;
    // Without a cache the walk starts at the first triangle not marked for deletion; when all are
    // marked there is nothing to find.
    if (FCacheSize < 1) {
        for (int i = 0; i < Count && !Current; ++i)
            if (!TriangleAt(i)->IsMarkedForDeletion())
                Current = TriangleAt(i);
        if (!Current)
            return nullptr;
    } else {
        auto Axis = [this](double V, std::int32_t Min, std::int32_t Max) {
            const double Span = double(Max) - Min;
            // The rounding of halves may differ from TrnCacheCell, which merely moves the start.
            // NaN becomes 0 and the clamp comes before the conversion, as a double out of int's
            // range has no defined int value.
            const double Cell = Span > 0 ? std::nearbyint((V - Min) * FCacheSize / Span) : 0;
            return int(std::clamp(std::isnan(Cell) ? 0.0 : Cell, 0.0, double(FCacheSize - 1)));
        };
        Current = WalkStart(Axis(X, GridHeader().MinX, GridHeader().MaxX) +
                            Axis(Y, GridHeader().MinY, GridHeader().MaxY) * FCacheSize);
    }
    const TDoublePoint Q{X, Y};
    for (int Steps = 0;; ++Steps) {
        if (Steps > Count)
            RaiseTrnInternalError();
        if (GridPointInTriangle(Q, *Current))
            return Current;
        const TTrnNodeTriple& P = Current->P;
        // The point is known to be outside, so when neither of the first two edges separates it,
        // the third is taken without a test.
        TTrnTriangle* Neighbour = GridPointSeparatedByLine(*P[1], *P[2], *P[0], Q) ? Current->T[0]
                                  : GridPointSeparatedByLine(*P[2], *P[0], *P[1], Q)
                                      ? Current->T[1]
                                      : Current->T[2];
        if (!Neighbour || Neighbour->DeletedFlag())
            return FallBack ? Current : nullptr;
        Current = Neighbour;
    }
}

TTrnTriangle* TTrnMesh::FirstLiveTriangle() const
{
    for (int i = 0, Count = TriangleCount(); i < Count; ++i)
        if (!TriangleAt(i)->DeletedFlag())
            return TriangleAt(i);
    throw ETrnNoTriangles();
}

TTrnTriangle* TTrnMesh::GetTriangleAtPoint(const TModelPoint& Pos)
{
    if (!Built() || !InModelBox(Pos.X, Pos.Y))
        return nullptr;
    const TDoublePoint Q{ModelToGridX(Pos.X), ModelToGridY(Pos.Y)};
    TTrnTriangle* T = FindTriangleGrid(Q.X, Q.Y, false);
    return T && GridPointInTriangle(Q, *T) ? T : nullptr;
}

// With FindNearest the choice is among the corners of the triangle found, not the whole model, so
// a nearer node of a neighbouring triangle can be passed over.
TTrnNode* TTrnMesh::FindNodeInt(std::int32_t X, std::int32_t Y, bool FindNearest)
{
    if (TriangleCount() == 0)
        return nullptr;
    TTrnTriangle* T = FindTriangleInt(X, Y);
    if (!T)
        return nullptr;
    for (TTrnNode* Corner : T->P)
        if (NodeAtGridPoint(X, Y, *Corner))
            return Corner;
    if (!FindNearest)
        return nullptr;
    TTrnNode* Nearest = nullptr;
    std::int64_t Best = 0;
    for (TTrnNode* Corner : T->P) {
        const std::int64_t Dx = std::int64_t(Corner->FX) - X;
        const std::int64_t Dy = std::int64_t(Corner->FY) - Y;
        const std::int64_t D = Dx * Dx + Dy * Dy;
        // On equal distances the later corner wins.
        if (!Nearest || D <= Best) {
            Nearest = Corner;
            Best = D;
        }
    }
    return Nearest;
}

// Has no test against the model box, unlike GetNodeAtPoint, so with FindNearest a position outside
// the hull can still give a corner of the hull triangle reached.
TTrnNode* TTrnMesh::FindNodeModel(const TModelPoint& Pos, bool FindNearest)
{
    EnsureDataLoaded();
    return FindNodeInt(ModelToIntX(Pos.X), ModelToIntY(Pos.Y), FindNearest);
}

TTrnNode* TTrnMesh::GetNodeAtPoint(const TModelPoint& Pos)
{
    if (!Built() || !InModelBox(Pos.X, Pos.Y))
        return nullptr;
    // The position is rounded to the grid first, so the match is exact in grid units, not in model
    // units.
    return FindNodeInt(ModelToIntX(Pos.X), ModelToIntY(Pos.Y), false);
}

// -- Insertion --------------------------------------------------------------------------

TTrnNode* TTrnMesh::TakeCoincident(TTrnNode& Node, TTrnNode& Corner, bool AllowDuplicates)
{
    // A duplicate goes to the end of the corner's chain and becomes no corner itself. Otherwise
    // the node joins nothing and is marked by tag 2. The result is the node already in the mesh,
    // which tells the caller that Node was not inserted.
    if (AllowDuplicates) {
        TTrnNode* Last = &Corner;
        while (Last->FDuplicate)
            Last = Last->FDuplicate;
        Last->FDuplicate = &Node;
        Node.FKind = tpkDuplicate;
    } else {
        Node.SetTag(2);
    }
    return &Corner;
}

void TTrnMesh::InterpolateNodeZ(TTrnNode& Node, const TTrnTriangle& Triangle) const
{
    const double H = Triangle.InterpolateHeight(Node.FX, Node.FY);
    // NaN is replaced before the clamp, which would let it through. The clamp matters for nodes
    // outside the hull, where the height is extrapolated from the nearest hull triangle and can
    // leave the model's range.
    const double Clamped = std::clamp(std::isnan(H) ? double(GridHeader().MinZ) : H,
                                      double(GridHeader().MinZ), double(GridHeader().MaxZ));
    Node.FZ = static_cast<std::int32_t>(Round(Clamped));
}

TTrnTriangle& TTrnMesh::NewTriangleLike(const TTrnTriangle& From)
{
    TTrnTriangle& T = NewTriangle();
    // Copies the kind and the no-isolines mark, not the other option bits, so a split does not
    // pass those on.
    T.FOptions = From.FOptions & (TriangleKindMask | TriangleNoIsolines);
    T.FColor = From.FColor;
    return T;
}

// Looks for a coincident corner first, then handles a node outside the hull, then a near node, and
// finally splits an edge or the triangle. A result other than &Node is the node that took its
// place.
TTrnNode* TTrnMesh::InsertNode(TTrnNode& Node, bool AllowDuplicates, bool NoDelaunay,
                               bool InterpolateZ, std::int32_t Precision)
{
    TTrnTriangle* Located = FindTriangleNear(Node.FX, Node.FY, FLastInsertion);
    // Outside the grid range nothing is inserted, yet the result is &Node as after an insertion.
    if (!Located)
        return &Node;
    FLastInsertion = Located;
    // Must come before any split: a node on a corner would produce triangles without area.
    for (TTrnNode* Corner : Located->P)
        if (SameNodePosition(*Corner, Node))
            return TakeCoincident(Node, *Corner, AllowDuplicates);
    if (!NodeInTriangle(Node, *Located)) {
        if (InterpolateZ)
            InterpolateNodeZ(Node, *Located);
        InsertOutside(Node, *Located, NoDelaunay);
        return &Node;
    }
    // Applies to nodes inside the mesh only; one outside the hull returned above, however close to
    // a node it lies.
    if (Precision > 0)
        if (TTrnNode* Near = FindNearNode(Located, Node.FX, Node.FY, Precision))
            return TakeCoincident(Node, *Near, AllowDuplicates);
    if (InterpolateZ)
        InterpolateNodeZ(Node, *Located);
    const TTrnNodeTriple& P = Located->P;
    // The node is known to lie in the triangle, so collinear with an edge means on it. The edge
    // P0–P1 is opposite corner 2, hence the index. Splitting the interior instead would leave a
    // flat triangle.
    if (IsCollinear(*P[0], *P[1], Node))
        InsertOnEdge(Node, *Located, 2, NoDelaunay);
    else if (IsCollinear(*P[1], *P[2], Node))
        InsertOnEdge(Node, *Located, 0, NoDelaunay);
    else if (IsCollinear(*P[2], *P[0], Node))
        InsertOnEdge(Node, *Located, 1, NoDelaunay);
    else
        InsertInside(Node, *Located, NoDelaunay);
    return &Node;
}

void TTrnMesh::InsertInside(TTrnNode& Node, TTrnTriangle& Located, bool NoDelaunay)
{
    TTrnTriangle& T = Located;
    // T itself becomes one of the three parts, (P0, Node, P2), so its corners and outer neighbours
    // are read first.
    TTrnNode* P0 = T.P[0];
    TTrnNode* P1 = T.P[1];
    TTrnNode* P2 = T.P[2];
    TTrnTriangle* Outer0 = T.T[0];
    TTrnTriangle* Outer2 = T.T[2];
    TTrnTriangle& T1 = NewTriangleLike(T);
    TTrnTriangle& T2 = NewTriangleLike(T);
    SetCorners(T1, &Node, P1, P2);
    T1.T = {Outer0, &T, &T2};
    // T1 and T2 take their ribs here, before T.R is overwritten below.
    T1.R = {T.R[0], nullptr, nullptr};
    SetCorners(T2, P0, P1, &Node);
    T2.T = {&T1, &T, Outer2};
    T2.R = {nullptr, nullptr, T.R[2]};
    SetCorners(T, P0, &Node, P2);
    T.T = {&T1, T.T[1], &T2};
    T.R = {nullptr, T.R[1], nullptr};
    // The neighbour across P2–P0 needs no change, since T keeps that edge.
    ReplaceNeighbour(Outer0, &T, &T1);
    ReplaceNeighbour(Outer2, &T, &T2);
    if (NoDelaunay)
        return;
    // The spokes to the new node are fine; the three outer edges are the ones whose opposite
    // corner changed.
    LegalizeEdge(&T1, T1.T[0]);
    LegalizeEdge(&T, T.T[1]);
    LegalizeEdge(&T2, T2.T[2]);
}

// Splits the edge A–B opposite corner k, giving four triangles in place of two, or two in place of
// one when the edge is on the hull.
void TTrnMesh::InsertOnEdge(TTrnNode& Node, TTrnTriangle& Located, int k, bool NoDelaunay)
{
    TTrnTriangle& X = Located;
    TTrnNode* Pk = X.P[k];
    TTrnNode* A = X.P[NextCorner(k)];
    TTrnNode* B = X.P[PrevCorner(k)];
    TTrnTriangle* Z = X.T[k];
    TTrnRib* Rib = X.R[k];
    TTrnRib* NewPart = nullptr;
    // The old rib shrinks to Node–B, the part X and Z keep, so their links to it remain right. The
    // new part covers Node–A and goes to Y and W.
    if (Rib) {
        NewPart = &NewRib();
        NewPart->P = {&Node, A};
        NewPart->FOptions = Rib->FOptions & TrnRibSmooth;
        // Each part owns its list, so the new one gets a copy.
        if (Rib->FStructs)
            NewPart->FStructs = std::make_unique<TTrnElementList>(*Rib->FStructs);
        Rib->P = {&Node, B};
    }

    // X (Pk, A, B) keeps Pk and B; Y (A, Node, Pk) takes the edge Pk–A.
    TTrnTriangle& Y = NewTriangleLike(X);
    TTrnTriangle* OuterPkA = X.T[PrevCorner(k)];
    SetCorners(Y, A, &Node, Pk);
    // The last neighbour, across A–Node, stays empty on the hull and is filled once W exists.
    Y.T = {&X, OuterPkA, nullptr};
    // Reads the rib of Pk–A before X's slot is cleared below.
    Y.R = {nullptr, X.R[PrevCorner(k)], NewPart};
    ReplaceNeighbour(OuterPkA, &X, &Y);
    X.P[NextCorner(k)] = &Node;
    X.T[PrevCorner(k)] = &Y;
    X.R[PrevCorner(k)] = nullptr;

    TTrnTriangle* W = nullptr;
    int e = 0;
    if (Z) {
        // Z (F, B, A) keeps F and B; W (F, Node, A) takes the edge A–F.
        e = Z->NeighbourIndex(&X);
        if (e < 0)
            RaiseTrnInternalError();
        TTrnNode* F = Z->P[e];
        W = &NewTriangleLike(*Z);
        TTrnTriangle* OuterAF = Z->T[NextCorner(e)];
        SetCorners(*W, F, &Node, A);
        W->T = {&Y, OuterAF, Z};
        W->R = {NewPart, Z->R[NextCorner(e)], nullptr};
        ReplaceNeighbour(OuterAF, Z, W);
        Z->P[PrevCorner(e)] = &Node;
        Z->T[NextCorner(e)] = W;
        Z->R[NextCorner(e)] = nullptr;
        // Closes the link across A–Node that was left empty above.
        Y.T[2] = W;
    }
    if (NoDelaunay)
        return;
    // One outer edge per part, each opposite the new node.
    LegalizeEdge(&X, X.T[NextCorner(k)]);
    LegalizeEdge(&Y, Y.T[1]);
    if (Z) {
        LegalizeEdge(Z, Z->T[PrevCorner(e)]);
        LegalizeEdge(W, W->T[1]);
    }
}

void TTrnMesh::InsertOutside(TTrnNode& Node, TTrnTriangle& Located, bool NoDelaunay)
{
    const TTrnNodeTriple& P = Located.P;
    // Takes the first edge that has the node on its far side.
    const int i = SeparatedByLine(*P[1], *P[2], *P[0], Node)   ? 0
                  : SeparatedByLine(*P[2], *P[0], *P[1], Node) ? 1
                                                               : 2;
    if (Located.T[i])
        RaiseTrnInternalError();
    // The first triangle stands on the hull edge U→V of Located; the fan then
    // grows over the hull edges next to it that the node sees strictly.
    TTrnNode* U = P[NextCorner(i)];
    TTrnNode* V = P[PrevCorner(i)];
    TTrnTriangle& First = NewTriangleLike(Located);
    // The hull edge is reversed to V, U here so that the new triangle is clockwise like its
    // neighbour.
    SetCorners(First, &Node, V, U);
    First.T = {&Located, nullptr, nullptr};
    First.R = {Located.R[i], nullptr, nullptr};
    Located.T[i] = &First;

    std::vector<std::pair<TTrnTriangle*, TTrnTriangle*>>& Inner = FOutsidePairs;
    // Pairs are collected and legalized after the fan is complete, as flips in between would
    // change the hull triangles the loop is turning around.
    Inner.assign(1, {&First, &Located});
    const int Limit = TriangleCount();
    // Side 0 follows the hull from V: the next hull edge V→W is found by
    // turning around V, and the new triangle is (Node, W, V). Side 1 follows
    // it back from U: the edge Y→U gives (Node, U, Y).
    for (int Side = 0; Side < 2; ++Side) {
        TTrnTriangle* Fan = &First;
        TTrnNode* Pivot = Side == 0 ? V : U;
        for (int Guard = 0;; ++Guard) {
            if (Guard > Limit)
                RaiseTrnInternalError();
            // The triangle with the hull edge at Pivot on the far side of the
            // fan triangle's old neighbour.
            TTrnTriangle* Hull = HullTriangleAt(Pivot, Side, Fan->T[0]);
            const int j = Hull->NodeIndex(Pivot);
            const int HullEdge = TurnEdge(j, Side);
            TTrnNode* Far = Hull->P[Side == 0 ? NextCorner(j) : PrevCorner(j)];
            TTrnNode* NA = Side == 0 ? Far : Pivot;
            TTrnNode* NB = Side == 0 ? Pivot : Far;
            // Strict, so a hull edge in line with the node ends the fan instead of adding a flat
            // triangle.
            if (!IsClockwise(Node, *NA, *NB))
                break;
            // Takes its look from the hull triangle it stands on, which may differ from Located.
            TTrnTriangle& T = NewTriangleLike(*Hull);
            SetCorners(T, &Node, NA, NB);
            T.T[0] = Hull;
            T.R[0] = Hull->R[HullEdge];
            Hull->T[HullEdge] = &T;
            // The edge Node–Pivot is shared with the previous fan triangle.
            T.T[Side == 0 ? 1 : 2] = Fan;
            Fan->T[Side == 0 ? 2 : 1] = &T;
            // Both the edge to the hull and the spoke to the previous fan triangle may need a
            // flip.
            Inner.emplace_back(&T, Hull);
            Inner.emplace_back(&T, Fan);
            Fan = &T;
            Pivot = Far;
        }
    }
    if (NoDelaunay)
        return;
    // Earlier flips may have parted a pair; such a pair is passed over.
    for (auto& [T1, T2] : Inner)
        LegalizeEdge(T1, T2);
}

TTrnMesh::THullHint& TTrnMesh::HullHint(const TTrnNode* Node, int Side)
{
    // Two tables in one, one per side, made on first use. Nodes can share a slot, so a reader has
    // to compare the node stored in it.
    if (FHullHints.empty())
        FHullHints.assign(std::size_t(2) << TrnHullHintBits, THullHint{nullptr, nullptr});
    // The low bits of the address are alignment.
    const std::size_t Slot = TrnHullHintSlot(reinterpret_cast<std::uintptr_t>(Node) >> 4);
    return FHullHints[(std::size_t(Side) << TrnHullHintBits) + Slot];
}

TTrnTriangle* TTrnMesh::HullTriangleAt(TTrnNode* Pivot, int Side, TTrnTriangle* From)
{
    // A hull node's triangles form one fan with a hull edge at each end, so
    // a hint that still holds the edge is the triangle the turn would reach;
    // turning around a corner that many points joined is what it saves.
    THullHint& Hint = HullHint(Pivot, Side);
    if (Hint.Node == Pivot) {
        const int j = Hint.Triangle->NodeIndex(Pivot);
        // The hint may be out of date after flips: it counts only if the pivot is still a corner
        // and the edge is still on the hull.
        if (j >= 0 && !Hint.Triangle->T[TurnEdge(j, Side)])
            return Hint.Triangle;
    }
    const int Limit = TriangleCount();
    TTrnTriangle* Cur = From;
    for (int Steps = 1;; ++Steps) {
        if (Steps > Limit)
            RaiseTrnInternalError();
        const int j = Cur->NodeIndex(Pivot);
        if (j < 0)
            RaiseTrnInternalError();
        // Turning goes on until nothing lies across, which is the hull edge on this side. From
        // must have Pivot as a corner.
        TTrnTriangle* Across = Cur->T[TurnEdge(j, Side)];
        if (!Across)
            break;
        Cur = Across;
    }
    // Replaces whatever node held the slot before.
    Hint = {Pivot, Cur};
    return Cur;
}

// Floods from Start over neighbours whose bounding box meets the square around the point, and
// returns the nearest corner within Precision, or nullptr.
TTrnNode* TTrnMesh::FindNearNode(TTrnTriangle* Start, std::int32_t X, std::int32_t Y,
                                 std::int32_t Precision)
{
    const std::int64_t MinX = std::int64_t(X) - Precision;
    const std::int64_t MaxX = std::int64_t(X) + Precision;
    const std::int64_t MinY = std::int64_t(Y) - Precision;
    const std::int64_t MaxY = std::int64_t(Y) + Precision;
    // Squares are compared, limit included: with Precision 5 an offset of (3, 4) gives 25 and is
    // accepted.
    const std::int64_t Limit = std::int64_t(Precision) * Precision;
    auto Meets = [&](const TTrnTriangle& T) {
        const auto [X0, X1] = std::minmax({T.P[0]->FX, T.P[1]->FX, T.P[2]->FX});
        const auto [Y0, Y1] = std::minmax({T.P[0]->FY, T.P[1]->FY, T.P[2]->FY});
        return X1 >= MinX && X0 <= MaxX && Y1 >= MinY && Y0 <= MaxY;
    };
    // A fresh stamp per search marks visited triangles without clearing tags first. It overwrites
    // the triangles' tags.
    const std::int32_t Stamp = NextVisitStamp();
    TTrnNode* Best = nullptr;
    std::int64_t BestDistance = 0;
    auto Visit = [&](TTrnTriangle& T) {
        // Marked when pushed, so no triangle enters the stack twice and the flood ends.
        T.SetTag(Stamp);
        for (TTrnNode* Corner : T.P) {
            const std::int64_t Dx = std::int64_t(Corner->FX) - X;
            const std::int64_t Dy = std::int64_t(Corner->FY) - Y;
            const std::int64_t D = Dx * Dx + Dy * Dy;
            if (D <= Limit && (!Best || D < BestDistance)) {
                Best = Corner;
                BestDistance = D;
            }
        }
        FFloodStack.push_back({&T, 0});
    };
    // The stack is a member kept between searches; frames below Base are left alone.
    const std::size_t Base = FFloodStack.size();
    Visit(*Start);
    while (FFloodStack.size() > Base) {
        TFloodFrame& Frame = FFloodStack.back();
        if (Frame.Next == 3) {
            FFloodStack.pop_back();
            continue;
        }
        // Next advances before Visit, whose push may move the frames; Frame is not used after it.
        TTrnTriangle* N = Frame.Triangle->T[Frame.Next++];
        if (N && N->Tag() != Stamp && Meets(*N))
            Visit(*N);
    }
    return Best;
}

std::int32_t TTrnMesh::NextVisitStamp()
{
    // The stamps handed out start one above TrnFirstVisitStamp, whatever value was adopted.
    if (FVisitStamp < TrnFirstVisitStamp)
        FVisitStamp = TrnFirstVisitStamp;
    if (FVisitStamp == std::numeric_limits<std::int32_t>::max()) {
        // After a wrap an old stamp could pass for a visit of this search.
        for (int i = 0, Count = TriangleCount(); i < Count; ++i)
            TriangleAt(i)->SetTag(0);
        FVisitStamp = TrnFirstVisitStamp;
    }
    return ++FVisitStamp;
}

// -- Legalization and flips -----------------------------------------------------------------

bool TTrnMesh::LegalizeStep(TTrnTriangle* T1, TTrnTriangle* T2, bool SameLookOnly, void* Data,
                            TTrnFlipProc OnFlip, TTrnCorner* Cursor1, TTrnCorner* Cursor2)
{
    if (!T1 || !T2)
        return false;
    // Edges between triangles of different colour, selection, visibility or options are kept, so a
    // flip cannot blur that boundary.
    if (SameLookOnly && (T1->FColor != T2->FColor || T1->Selected() != T2->Selected() ||
                         T1->Visible() != T2->Visible() || T1->FOptions != T2->FOptions))
        return false;
    int K1 = 0;
    int K2 = 0;
    if (!IsIllegalEdge(T1, T2, K1, K2))
        return false;
    TTrnNode* A = T1->P[K1];
    TTrnNode* B = T1->P[NextCorner(K1)];
    TTrnNode* C = T1->P[PrevCorner(K1)];
    TTrnNode* D = T2->P[K2];
    // Called before the flip, so it still sees the triangles in their old shape.
    if (OnFlip)
        OnFlip(A, B, D, Data, T2, T1, C);
    // The node is read before the flip, since afterwards the same triangle and index may name
    // another one. The cast reads the link at once.
    TTrnNode* Node1 = Cursor1 && Cursor1->Triangle
                          ? static_cast<TTrnNode*>(Cursor1->Triangle->P[Cursor1->Index])
                          : nullptr;
    TTrnNode* Node2 = Cursor2 && Cursor2->Triangle
                          ? static_cast<TTrnNode*>(Cursor2->Triangle->P[Cursor2->Index])
                          : nullptr;
    FlipQuad(*T1, K1, *T2, K2);
    // A flip changes the corners of these two triangles alone; a cursor elsewhere stays valid.
    if (Cursor1 && (Cursor1->Triangle == T1 || Cursor1->Triangle == T2))
        FollowCorner(Cursor1, Node1, *T1, *T2);
    if (Cursor2 && (Cursor2->Triangle == T1 || Cursor2->Triangle == T2))
        FollowCorner(Cursor2, Node2, *T1, *T2);
    return true;
}

// Returns whether the given edge itself was flipped; when it was legal, nothing beyond it is
// looked at.
bool TTrnMesh::LegalizeEdge(TTrnTriangle* T1, TTrnTriangle* T2, bool SameLookOnly, void* Data,
                            TTrnFlipProc OnFlip, TTrnCorner* Cursor1, TTrnCorner* Cursor2)
{
    // The plain case, which every insertion of a build takes, runs its steps
    // inline.
    if (!SameLookOnly && !OnFlip && !Cursor1 && !Cursor2)
        return LegalizeWith(T1, T2, [](TTrnTriangle* X, TTrnTriangle* Y) {
            int KX = 0;
            int KY = 0;
            if (!IsIllegalEdge(X, Y, KX, KY))
                return false;
            FlipQuad(*X, KX, *Y, KY);
            return true;
        });
    return LegalizeWith(T1, T2, [&](TTrnTriangle* X, TTrnTriangle* Y) {
        return LegalizeStep(X, Y, SameLookOnly, Data, OnFlip, Cursor1, Cursor2);
    });
}

// Spreads flips depth first with a stack of its own, so a long chain does not deepen the call
// stack.
template <class TStep>
bool TTrnMesh::LegalizeWith(TTrnTriangle* T1, TTrnTriangle* T2, const TStep& FlipStep)
{
    if (!FlipStep(T1, T2))
        return false;
    // Each frame goes on with the edges across B–D and A–B of its first
    // triangle (A, B, D) and across C–A and D–C of its second (D, C, A), in
    // the order a recursion would take them.
    const std::size_t Base = FLegalizeStack.size();
    FLegalizeStack.push_back({T1, T2, 0});
    while (FLegalizeStack.size() > Base) {
        TLegalizeFrame& Frame = FLegalizeStack.back();
        if (Frame.Step == 4) {
            FLegalizeStack.pop_back();
            continue;
        }
        const int Step = Frame.Step++;
        TTrnTriangle* X = Step < 2 ? Frame.T1 : Frame.T2;
        // Steps 0 and 1 take slots 0 and 2 of the first triangle, steps 2 and 3 those of the
        // second. Slot 1 is the diagonal just made. The neighbour is read now, as deeper flips may
        // have replaced it.
        TTrnTriangle* Y = X->T[Step % 2 == 0 ? 0 : 2];
        if (FlipStep(X, Y))
            FLegalizeStack.push_back({X, Y, 0});
    }
    return true;
}

// Flips on request, without a Delaunay test. It refuses when the two are not neighbours, when a
// rib is in the way and may not go, or when the quadrilateral is not convex, where the new
// diagonal would run outside it.
bool TTrnMesh::FlipTriangles(TTrnTriangle* T1, TTrnTriangle* T2, bool DeleteRib)
{
    if (!T1 || !T2)
        return false;
    const int K1 = T1->NeighbourIndex(T2);
    const int K2 = T2->NeighbourIndex(T1);
    if (K1 < 0 || K2 < 0)
        return false;
    TTrnRib* Rib = T1->R[K1];
    if (Rib && !DeleteRib)
        return false;
    // Convexity first: a rib is only removed when the flip is made.
    if (!SeparatedByLine(*T1->P[K1], *T2->P[K2], *T1->P[NextCorner(K1)], *T1->P[PrevCorner(K1)]))
        return false;
    if (Rib) {
        // Unlinked from both sides first, so no triangle names the rib once it is deleted. The
        // parameter hides the method of the same name, hence this->.
        T1->R[K1] = nullptr;
        T2->R[K2] = nullptr;
        this->DeleteRib(*Rib);
    }
    FlipQuad(*T1, K1, *T2, K2);
    return true;
}

// Takes the quadrilateral corner by corner: 0, 1, 2 must form one triangle and 0, 2, 3 its
// neighbour. The diagonal 0–2 becomes 1–3.
bool TTrnMesh::ApplyFlipQuadrangle(const TModelPoint (&Quadrangle)[4])
{
    EnsureDataLoaded();
    TTrnNode* Nodes[4];
    // For grid steps of 0.01 both ways this allows 20 × 0.02 = 0.4 model units between a given
    // point and its node.
    const double Tolerance = 20 * (GridStepX() + GridStepY());
    for (int i = 0; i < 4; ++i) {
        Nodes[i] = FindNodeModel(Quadrangle[i], true);
        if (!Nodes[i])
            return false;
        const double Dx = IntToModelX(Nodes[i]->FX) - Quadrangle[i].X;
        const double Dy = IntToModelY(Nodes[i]->FY) - Quadrangle[i].Y;
        if (std::hypot(Dx, Dy) > Tolerance)
            return false;
    }
    TTrnTriangle* Start = FindTriangleInt(Nodes[0]->FX, Nodes[0]->FY);
    if (!Start || Start->NodeIndex(Nodes[0]) < 0)
        return false;
    const int Limit = TriangleCount();
    TTrnTriangle* Found = nullptr;
    // Turn around node 0 one way, then the other way from the start.
    for (int Way = 0; Way < 2 && !Found; ++Way) {
        // The second way matters for a node on the hull, where the first turn stops at the hull
        // edge and may miss triangles on the other side of Start.
        TTrnTriangle* Cur = Start;
        for (int Steps = 0;; ++Steps) {
            if (Steps > Limit)
                RaiseTrnInternalError();
            const int j = Cur->NodeIndex(Nodes[0]);
            if (j < 0)
                RaiseTrnInternalError();
            if (Cur->P[NextCorner(j)] == Nodes[1]) {
                Found = Cur;
                break;
            }
            TTrnTriangle* Step = Cur->T[Way == 0 ? PrevCorner(j) : NextCorner(j)];
            if (!Step)
                break;
            // A full circle has seen every triangle at node 0, so none continues to node 1.
            if (Step == Start)
                return false;
            Cur = Step;
        }
    }
    if (!Found)
        return false;
    const int j = Found->NodeIndex(Nodes[0]);
    if (j < 0 || Found->P[PrevCorner(j)] != Nodes[2])
        return false;
    // Opposite corner 1 lies the edge 0–2, the diagonal to be flipped.
    TTrnTriangle* Other = Found->T[NextCorner(j)];
    if (!Other)
        return false;
    const int e = Other->NeighbourIndex(Found);
    if (e < 0 || Other->P[e] != Nodes[3])
        return false;
    return FlipTriangles(Found, Other, false);
}

// -- Checks ---------------------------------------------------------------------------------

void TTrnMesh::CheckTriangleEdge(const TTrnTriangle& Triangle, int i) const
{
    const TTrnNodeTriple& P = Triangle.P;
    // Twice the area, positive for clockwise corners: (0,0), (0,1), (1,0) gives 1, the reverse -1.
    // 128 bits hold products of sums and differences that could exceed 64.
    __int128 Sum = 0;
    for (int k = 0; k < 3; ++k)
        Sum += static_cast<__int128>(std::int64_t(P[NextCorner(k)]->FX) - P[k]->FX) *
               (std::int64_t(P[NextCorner(k)]->FY) + P[k]->FY);
    // Duplicates hang on a chain and must not be corners.
    if (Sum <= 0 || P[i]->FKind == tpkDuplicate)
        RaiseTrnInternalError();
    const TTrnTriangle* N = Triangle.T[i];
    if (!N)
        return;
    // The neighbour must be alive, link back, lie on the other side of the edge and name its ends
    // in reverse order, as both triangles run clockwise.
    const int e = N->NeighbourIndex(&Triangle);
    if (N->DeletedFlag() || e < 0 ||
        !SeparatedByLine(*P[NextCorner(i)], *P[PrevCorner(i)], *P[i], *N->P[e]) ||
        N->P[PrevCorner(e)] != P[NextCorner(i)] || N->P[NextCorner(e)] != P[PrevCorner(i)])
        RaiseTrnInternalError();
    if (const TTrnRib* R = Triangle.R[i]) {
        // A rib may name its ends in either order, but they must be the ends of this edge.
        const bool Ends = (R->P[0] == P[NextCorner(i)] && R->P[1] == P[PrevCorner(i)]) ||
                          (R->P[0] == P[PrevCorner(i)] && R->P[1] == P[NextCorner(i)]);
        if (!N->R[e] || !Ends)
            RaiseTrnInternalError();
    }
}

bool TTrnMesh::IsVisibleSurfaceTriangle(TTrnTriangle& Triangle)
{
    // Triangles of other kinds do not count as surface, even when visible.
    return Triangle.Visible() && (Triangle.Kind() == trkNormal || Triangle.Kind() == trkEqualZ);
}

} // namespace ovl
