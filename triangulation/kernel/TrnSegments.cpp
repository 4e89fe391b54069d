/*
 * Turns the contours of areas and breaklines into queued node-to-node segments and draws each as
 * hard ribs in the triangulation. InsertSegment walks from one end to the other: it marks edges
 * already on the line, and where triangles lie across it, it collects the crossed edges and bends,
 * flips or cuts. Bends and cuts put their pieces back into FQueue1, so ProcessQueues loops until
 * that queue is empty. The F-fields for the line, elements and smoothness describe the segment
 * under insertion and must be set before Defer or MarkHardRib runs; the work lists hold one
 * stretch between two nodes on the line.
 */
#include "triangulation/kernel/TrnSegments.h"

#include "base/packs/LocalHeap.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>

namespace ovl {

namespace {

// The triangle's corner at the position of N; -1 when there is none.
int CornerAt(const TTrnTriangle& T, const TTrnNode& N)
{
    for (int i = 0; i < 3; ++i)
        if (SameNodePosition(*T.P[i], N))
            return i;
    return -1;
}

} // namespace

// -- Queueing -------------------------------------------------------------------------

TTrnSegmentInserter::TTrnSegmentInserter(TTriangulation& Model, TLocalHeap& Heap, bool NoDelaunay)
    : FModel(Model), FHeap(Heap), FNoDelaunay(NoDelaunay)
{
}

// The record is raw heap memory and no constructor runs, so a field added to TTrnSegment has to be
// assigned here as well.
TTrnSegment* TTrnSegmentInserter::NewSegment(TTrnFigure* const* Structs, int StructCount,
                                             TTrnNode* A, TTrnNode* B, bool Smooth,
                                             bool CutTriangles, TTrnTriangle* Hint)
{
    if (!A || !B || A == B)
        return nullptr;
    if (SameNodePosition(*A, *B))
        RaiseTrnInternalError();
    auto* S = static_cast<TTrnSegment*>(FHeap.GetMem(sizeof(TTrnSegment)));
    // Both directions of a segment give the same First and Second, which lets the queue recognise
    // equal records. With ends (5,9) and (5,2) the X values tie, 2 < 9 decides, and (5,2) becomes
    // First whichever way round they were passed.
    const bool Ordered = A->FX < B->FX || (A->FX == B->FX && A->FY < B->FY);
    S->First = Ordered ? A : B;
    S->Second = Ordered ? B : A;
    S->CutTriangles = CutTriangles;
    S->Smooth = Smooth;
    S->StructCount = std::max(StructCount, 0);
    S->Structs = nullptr;
    S->Hint = Hint;
    S->SquaredLength = SquaredNodeDistance(*S->First, *S->Second);
    S->LineFirst = S->First;
    S->LineSecond = S->Second;
    if (S->StructCount > 0) {
        // The list is copied because the caller's may not last: CutCrossings passes the list of a
        // rib it deletes right afterwards.
        S->Structs = static_cast<TTrnFigure**>(
            FHeap.GetMem(static_cast<std::int32_t>(sizeof(TTrnFigure*) * S->StructCount)));
        std::memcpy(S->Structs, Structs, sizeof(TTrnFigure*) * S->StructCount);
    }
    return S;
}

void TTrnSegmentInserter::AddSegment(TTrnFigure* const* Structs, int StructCount, TTrnNode* A,
                                     TTrnNode* B, bool WithoutZ, bool Smooth, bool CutTriangles,
                                     TTrnTriangle* Hint)
{
    if (TTrnSegment* S = NewSegment(Structs, StructCount, A, B, Smooth, CutTriangles, Hint))
        (WithoutZ ? FQueue2 : FQueue1).Add(S);
}

void TTrnSegmentInserter::ReserveQueues(int Count, int CountWithoutZ)
{
    FQueue1.Reserve(Count);
    FQueue2.Reserve(CountWithoutZ);
}

void TTrnSegmentInserter::AddAreaSegments(TTrnArea& Area, bool AllRibHard)
{
    TTrnFigure* Self = &Area;
    const bool WithoutZ = !TrnAreaKindHasZ(Area.GetKind());
    const bool Cut = AllRibHard || Area.CutTriangles();
    for (int p = 0; p < Area.GetPartNumber(); ++p) {
        const int n = Area.GetPartPointCount(p);
        if (n <= 2)
            continue;
        // Each part starts without a hint; from then on the triangle found for one vertex is where
        // the search for the next begins.
        TTrnTriangle* Hint = nullptr;
        TTrnNode* First = NodeAt(Area.GetPointXY(p, 0), Hint);
        TTrnNode* Last = First;
        for (int i = 1; i < n; ++i) {
            TTrnNode* Node = NodeAt(Area.GetPointXY(p, i), Hint);
            // A vertex without a node makes Node nullptr, and AddSegment then queues nothing. Both
            // segments meeting there are dropped, and the gap is not bridged: with no node at
            // vertex 1, neither 0–1 nor 1–2 is queued, and no 0–2 takes their place.
            AddSegment(&Self, 1, Last, Node, WithoutZ, Area.Smooth(), Cut, Hint);
            Last = Node;
        }
        // Closes the contour. Nothing is queued when Last already is First, as when a part repeats
        // its first point at the end.
        AddSegment(&Self, 1, Last, First, WithoutZ, Area.Smooth(), Cut, Hint);
    }
}

void TTrnSegmentInserter::AddBreakSegments(TTrnBreak& Line, bool AllRibHard)
{
    TTrnFigure* Self = &Line;
    const bool Cut = AllRibHard || Line.CutTriangles();
    // All points in one read: each read alone looks up the line's owner.
    TModelPointDynArray Points;
    Line.GetAllPoints(Points, nullptr);
    const std::size_t n = Points.size();
    if (n <= 1)
        return;
    TTrnTriangle* Hint = nullptr;
    TTrnNode* Last = NodeAt(Points[0], Hint);
    for (std::size_t i = 1; i < n; ++i) {
        TTrnNode* Node = NodeAt(Points[i], Hint);
        AddSegment(&Self, 1, Last, Node, Line.WithoutZ(), Line.Smooth(), Cut, Hint);
        Last = Node;
    }
}

int TTrnSegmentInserter::QueuedCount() const
{
    return FQueue1.Count() + FQueue2.Count();
}

void TTrnSegmentInserter::ProcessQueues(const std::function<void()>& Step)
{
    // Both stages drain FQueue1, because deferred pieces and the halves of cut ribs go there. The
    // second queue is therefore moved over once the first has run empty; only the entries move,
    // the records stay in the heap.
    for (int Stage = 0; Stage < 2; ++Stage) {
        if (Stage == 1) {
            FQueue1.Clear();
            FQueue1.AddDistinct(FQueue2);
            FQueue2.Clear();
        }
        // A hundred tries per segment, whether queued at the start or cut
        // off by a bend or a crossing: sources beside a breakline cut it into
        // as many pieces. Pieces count up to four per node, so a runaway
        // still ends.
        std::int64_t Limit = 100 * std::int64_t(FQueue1.Count());
        std::int64_t Pieces = 0;
        int Lowest = FQueue1.Count();
        while (!FQueue1.IsEmpty()) {
            // With one segment queued the limit starts at 100 and each take lowers it by one, so
            // 99 takes pass and the next one throws unless pieces have raised it.
            if (Limit <= 1)
                throw ETrnInsertingSegmentsInfiniteLoop();
            --Limit;
            TTrnSegment* S = FQueue1.TakeFirst();
            const int Before = FQueue1.Count();
            InsertSegment(S->First, S->Second, S->StructCount, S->Smooth, S->CutTriangles,
                          S->Structs, S->Hint, S->LineFirst, S->LineSecond);
            // Counts what the insertion added to the queue, cut down to what is left of four
            // pieces per node. If 10 segments remain after the take and 13 after the insertion,
            // Cut is 3 and the limit grows by 300.
            const std::int64_t Cut = std::min<std::int64_t>(
                FQueue1.Count() - Before, 4 * std::int64_t(FModel.GetNodes().Count()) - Pieces);
            if (Cut > 0) {
                Pieces += Cut;
                Limit += 100 * Cut;
            }
            // Pieces put back do not count as progress. A take lowers the count by one at most, so
            // a stage that runs to its end calls Step exactly as often as it had segments at its
            // start.
            if (FQueue1.Count() < Lowest) {
                Lowest = FQueue1.Count();
                if (Step)
                    Step();
            }
        }
    }
}

void TTrnSegmentInserter::Defer(TTrnNode* A, TTrnNode* B)
{
    const bool Ignore = FModel.IgnoreRibSourceLines();
    // Pieces never cut triangles, even when their parent did: the plain edges they still cross are
    // flipped away. NewSegment returns nullptr when both ends are one node, as when two crossings
    // share a node, and that piece is dropped.
    TTrnSegment* S = NewSegment(FStructs, Ignore ? 0 : FStructCount, A, B, FSmooth, false, nullptr);
    if (!S)
        return;
    // A piece keeps to the line of the segment it was cut from.
    S->LineFirst = const_cast<TTrnNode*>(FLine[0]);
    S->LineSecond = const_cast<TTrnNode*>(FLine[1]);
    FQueue1.Add(S);
}

// -- Insertion ----------------------------------------------------------------------------

TTrnNode* TTrnSegmentInserter::NodeAt(const TModelPoint& Pos, TTrnTriangle*& Hint)
{
    const std::int32_t X = FModel.ModelToIntX(Pos.X);
    const std::int32_t Y = FModel.ModelToIntY(Pos.Y);
    // Hint moves on even when no corner matches, so the next search still starts from the triangle
    // found here.
    Hint = FModel.FindTriangleFrom(X, Y, Hint);
    if (Hint)
        for (TTrnNode* Corner : Hint->P)
            if (NodeAtGridPoint(X, Y, *Corner))
                return Corner;
    return nullptr;
}

void TTrnSegmentInserter::Locate(TTrnNode*& P, TTrnTriangle*& T, int& a)
{
    // T is only a place to start from. The corner is matched by position, and P is replaced by the
    // node the triangle holds, so later comparisons by pointer work.
    T = FModel.FindTriangleFrom(P->FX, P->FY, T);
    a = T ? CornerAt(*T, *P) : -1;
    if (a < 0)
        RaiseTrnInternalError();
    P = T->P[a];
}

void TTrnSegmentInserter::TurnTowards(const TTrnNode& O, TTrnTriangle*& T, int& a) const
{
    // P stays the pivot: T and a change together, and a is looked up again in each new triangle.
    // Either loop stops at the border of the triangulation, and the check at the end raises if O
    // is still outside the wedge.
    TTrnNode* P = T->P[a];
    const int Limit = FModel.TriangleCount();
    int Steps = 0;
    // O left of P→P[a+1]: over the edge P–P[a+1], which lies opposite P[a+2].
    while (IsClockwise(*P, O, *T->P[NextCorner(a)]) && T->T[PrevCorner(a)]) {
        if (++Steps > Limit)
            RaiseTrnInternalError();
        T = T->T[PrevCorner(a)];
        a = T->NodeIndex(P);
        if (a < 0)
            RaiseTrnInternalError();
    }
    while (IsClockwise(O, *P, *T->P[PrevCorner(a)]) && T->T[NextCorner(a)]) {
        if (++Steps > Limit)
            RaiseTrnInternalError();
        T = T->T[NextCorner(a)];
        a = T->NodeIndex(P);
        if (a < 0)
            RaiseTrnInternalError();
    }
    if (IsClockwise(*P, O, *T->P[NextCorner(a)]) || IsClockwise(O, *P, *T->P[PrevCorner(a)]))
        RaiseTrnInternalError();
}

TTrnNode* TTrnSegmentInserter::WalkCavity(TTrnNode& P, const TTrnNode& O, TTrnTriangle& T, int a,
                                          bool CutTriangles)
{
    FCrossPairs.clear();
    FEdges.clear();
    // The chains run along both sides of P→O: left (IsClockwise(O, P, H))
    // and right, each from P to the node where the walk meets the line.
    FLeft.assign({&P, T.P[NextCorner(a)]});
    FRight.assign({&P, T.P[PrevCorner(a)]});
    TTrnTriangle* Cur = &T;
    int e = a;
    const int Limit = FModel.TriangleCount();
    for (int Steps = 0;; ++Steps) {
        if (Steps > Limit)
            RaiseTrnInternalError();
        TTrnNode* L = FLeft.back();
        TTrnNode* R = FRight.back();
        FCrossPairs.push_back({L, R});
        // In cut mode every crossed edge is listed, otherwise only those carrying a rib. An empty
        // FEdges thus tells InsertSegment that the stretch can be flipped in.
        if (CutTriangles || Cur->R[e])
            FEdges.push_back({Cur->R[e], L, R, Cur, e});
        TTrnTriangle* Nx = Cur->T[e];
        if (!Nx)
            RaiseTrnInternalError();
        const int f = Nx->NeighbourIndex(Cur);
        if (f < 0)
            RaiseTrnInternalError();
        // H is the corner beyond the crossed edge L–R. If it lies left of the line it replaces L,
        // and the line leaves through H–R, the edge opposite L, hence e = iL; on the right it is
        // the mirror image.
        TTrnNode* H = Nx->P[f];
        const int iL = Nx->NodeIndex(L);
        const int iR = Nx->NodeIndex(R);
        if (iL < 0 || iR < 0)
            RaiseTrnInternalError();
        if (IsCollinear(P, O, *H)) {
            FLeft.push_back(H);
            FRight.push_back(H);
            return H;
        }
        if (IsClockwise(O, P, *H)) {
            FLeft.push_back(H);
            e = iL;
        } else {
            FRight.push_back(H);
            e = iR;
        }
        Cur = Nx;
    }
}

TTrnNode* TTrnSegmentInserter::NearNode(const TTrnNode& P, const TTrnNode& U) const
{
    const std::int64_t Precision = FModel.LinePrecision();
    const std::int64_t Precision2 = Precision * Precision;
    // Distances are measured from the whole structural segment: a node
    // within the precision of a piece that already bends may lie twice as
    // far from the line itself.
    const TTrnNode& L0 = *FLine[0];
    const TTrnNode& L1 = *FLine[1];
    const double Ux = double(L1.FX) - L0.FX;
    const double Uy = double(L1.FY) - L0.FY;
    const double Length = std::hypot(Ux, Uy);
    TTrnNode* Best = nullptr;
    double BestDistance = double(Precision);
    // The first and last entry of each chain are P and U themselves, so only the nodes between
    // them are candidates.
    for (const std::vector<TTrnNode*>* Chain : {&FLeft, &FRight})
        for (std::size_t i = 1; i + 1 < Chain->size(); ++i) {
            TTrnNode* V = (*Chain)[i];
            // Positive when V lies inside the circle with diameter P–U, so a bend never doubles
            // back. For P (0,0) and U (10,0), V (5,1) gives 25 - 1 = 24 and passes, while V (1,4)
            // gives 9 - 16 = -7 and does not. Differences of 32-bit coordinates can reach almost
            // 2^32, so their products need more than 64 bits.
            const __int128 Dot =
                static_cast<__int128>(std::int64_t(V->FX) - P.FX) * (std::int64_t(U.FX) - V->FX) +
                static_cast<__int128>(std::int64_t(V->FY) - P.FY) * (std::int64_t(U.FY) - V->FY);
            if (Dot <= 0 || SquaredNodeDistance(*V, P) <= Precision2 ||
                SquaredNodeDistance(*V, U) <= Precision2)
                continue;
            // The cross product over the length is the distance from the line. For a line
            // (0,0)–(10,0) and V (5,2) it is 20 / 10 = 2. The comparison is strict: a node exactly
            // at the precision is not taken, and of equally near ones the first found stays.
            const double Distance =
                std::abs((double(V->FX) - L0.FX) * Uy - (double(V->FY) - L0.FY) * Ux) / Length;
            if (Distance < BestDistance) {
                Best = V;
                BestDistance = Distance;
            }
        }
    return Best;
}

void TTrnSegmentInserter::InsertSegment(TTrnNode* A, TTrnNode* B, int StructCount, bool Smooth,
                                        bool CutTriangles, TTrnFigure* const* Structs,
                                        TTrnTriangle* Hint, TTrnNode* LineFirst,
                                        TTrnNode* LineSecond)
{
    FLine[0] = LineFirst && LineSecond ? LineFirst : A;
    FLine[1] = LineFirst && LineSecond ? LineSecond : B;
    // Only the pointer is kept, so the caller's list must last until the insertion returns.
    FStructs = Structs;
    FStructCount = StructCount;
    FSmooth = Smooth;
    TTrnNode* P = A;
    TTrnNode* O = B;
    TTrnTriangle* T = Hint;
    int a = -1;
    Locate(P, T, a);
    const std::int64_t Precision = FModel.LinePrecision();
    const int Limit = FModel.TriangleCount() + 2;
    for (int Steps = 0; !SameNodePosition(*P, *O); ++Steps) {
        if (Steps > Limit)
            RaiseTrnInternalError();
        TurnTowards(*O, T, a);
        TTrnNode* N1 = T->P[NextCorner(a)];
        TTrnNode* N2 = T->P[PrevCorner(a)];
        // The edge P–N1 already runs along the line and lies opposite the previous corner. N1 is a
        // corner of the same triangle, so the walk goes on from it without a new Locate.
        if (IsCollinear(*P, *O, *N1)) {
            MarkHardRib(*T, PrevCorner(a));
            P = N1;
            a = NextCorner(a);
            continue;
        }
        if (IsCollinear(*P, *O, *N2)) {
            MarkHardRib(*T, NextCorner(a));
            P = N2;
            a = PrevCorner(a);
            continue;
        }
        if (!SeparatedByLine(*P, *O, *N1, *N2))
            RaiseTrnInternalError();
        TTrnNode* U = WalkCavity(*P, *O, *T, a, CutTriangles);
        TTrnNode* Bend = nullptr;
        // Bends are looked for only on stretches longer than four times the precision: at a
        // precision of 5 the squared length must exceed 400, a length of 20. A precision of 0
        // turns bending off.
        if (Precision > 0 && SquaredNodeDistance(*P, *U) > 16 * Precision * Precision)
            Bend = NearNode(*P, *U);
        // A bend leaves the triangles of this stretch as they are; its two halves wait in the
        // queue while the walk goes on from U.
        if (Bend) {
            Defer(P, Bend);
            Defer(Bend, U);
        } else if (FEdges.empty()) {
            FlipIn(*P, *U);
        } else {
            CutCrossings(*P, *U);
        }
        P = U;
        // Flips and new nodes may have changed the triangles around U, so the walk looks up its
        // triangle again.
        Locate(P, T, a);
    }
}

bool TTrnSegmentInserter::FindEdge(TTrnNode& A, TTrnNode& B, TTrnTriangle*& T, int& k)
{
    T = FModel.FindTriangleFrom(A.FX, A.FY, T);
    int a = T ? T->NodeIndex(&A) : -1;
    if (a < 0)
        RaiseTrnInternalError();
    // Turn around A one way, then the other way from the start.
    TTrnTriangle* Start = T;
    const int StartIndex = a;
    const int Limit = FModel.TriangleCount();
    // One way round is not enough for a node on the border, where the turn stops at the missing
    // neighbour; the second way covers the triangles on the other side of the start.
    for (int Way = 0; Way < 2; ++Way) {
        T = Start;
        a = StartIndex;
        for (int Steps = 0;; ++Steps) {
            if (Steps > Limit)
                RaiseTrnInternalError();
            if (T->P[NextCorner(a)] == &B) {
                k = PrevCorner(a);
                return true;
            }
            if (T->P[PrevCorner(a)] == &B) {
                k = NextCorner(a);
                return true;
            }
            TTrnTriangle* Step = T->T[Way == 0 ? PrevCorner(a) : NextCorner(a)];
            if (!Step || Step == Start)
                break;
            T = Step;
            a = T->NodeIndex(&A);
            if (a < 0)
                RaiseTrnInternalError();
        }
    }
    return false;
}

void TTrnSegmentInserter::FlipIn(TTrnNode& P, TTrnNode& U)
{
    // Flips the crossed edges away one by one (an edge whose quadrilateral
    // is not convex waits for its turn again) until P–U is an edge; then the
    // new edges are legalized, the hard rib P–U staying.
    std::deque<TTrnNodePair>& Crossing = FCrossing;
    // Edges are kept as node pairs, since each flip changes triangles and would outdate a triangle
    // and index. FindEdge looks the pair up again when its turn comes.
    Crossing.assign(FCrossPairs.begin(), FCrossPairs.end());
    std::vector<TTrnNodePair>& Made = FMade;
    Made.clear();
    const std::int64_t Size = std::int64_t(Crossing.size());
    // Bounds the retries of edges that cannot be flipped yet: 3 crossed edges allow 16 * 9 + 1024
    // = 1168 turns.
    std::int64_t Limit = 16 * Size * Size + 1024;
    TTrnTriangle* T1 = nullptr;
    int k1 = 0;
    while (!Crossing.empty()) {
        if (--Limit < 0)
            RaiseTrnInternalError();
        const TTrnNodePair E = Crossing.front();
        Crossing.pop_front();
        if (!FindEdge(*E[0], *E[1], T1, k1))
            RaiseTrnInternalError();
        TTrnTriangle* T2 = T1->T[k1];
        if (!CanFlipTriangles(T1, T2)) {
            Crossing.push_back(E);
            continue;
        }
        // The corners facing the edge are the ends of the diagonal that replaces it, so they are
        // read before the flip. If that diagonal still crosses P–U, it joins the queue in its
        // turn.
        TTrnNode* C = T1->P[k1];
        TTrnNode* D = T2->P[T2->NeighbourIndex(T1)];
        if (!FModel.FlipTriangles(T1, T2, false))
            RaiseTrnInternalError();
        if (SeparatedByLine(P, U, *C, *D))
            Crossing.push_back({C, D});
        else
            Made.push_back({C, D});
    }
    if (!FindEdge(P, U, T1, k1))
        RaiseTrnInternalError();
    MarkHardRib(*T1, k1);
    if (FNoDelaunay)
        return;
    // Legalizing one edge may flip away another in the list; FindEdge then returns false and that
    // edge is skipped.
    for (const TTrnNodePair& E : Made)
        if (FindEdge(*E[0], *E[1], T1, k1))
            FModel.LegalizeEdge(T1, T1->T[k1]);
}

void TTrnSegmentInserter::CutCrossings(TTrnNode& P, TTrnNode& U)
{
    bool Ribs = false;
    for (const TCrossedEdge& E : FEdges)
        Ribs = Ribs || E.Rib;
    // Thrown before this stretch is touched, so its ribs and triangles are still whole.
    if (Ribs && FModel.ForbidStructCross())
        throw ETrnStructCross();
    // Ribs are detached from both sides before the first node goes in, because inserting nodes
    // changes the triangles that the listed edges refer to. The rib objects live on until their
    // ends and elements have been queued again below.
    for (const TCrossedEdge& E : FEdges)
        if (E.Rib) {
            TTrnTriangle* Other = E.Triangle->T[E.Index];
            E.Triangle->R[E.Index] = nullptr;
            if (Other)
                if (const int k = Other->NeighbourIndex(E.Triangle); k >= 0)
                    Other->R[k] = nullptr;
        }
    TTrnNode* Last = &P;
    for (const TCrossedEdge& E : FEdges) {
        const TIntegerPoint3D X =
            SegmentLineCrossing({E.A->FX, E.A->FY, E.A->FZ}, {E.B->FX, E.B->FY, E.B->FZ}, P, U);
        // A node already standing at the crossing's grid point is used again, such as one made for
        // the edge before when both crossings round to the same point.
        TTrnTriangle* At = FModel.FindTriangleInt(X.X, X.Y);
        TTrnNode* Node = nullptr;
        if (At)
            for (TTrnNode* Corner : At->P)
                if (NodeAtGridPoint(X.X, X.Y, *Corner))
                    Node = Corner;
        if (!Node) {
            TTrnNode& New = FModel.NewNode();
            New.FX = X.X;
            New.FY = X.Y;
            New.FZ = X.Z;
            New.FKind = tpkCross;
            New.SetTag(-1);
            Node = FModel.InsertNode(New, false, FNoDelaunay, true, FModel.CrossPrecision());
            // InsertNode may answer with another node than the one offered; the unused one is then
            // removed from the model.
            if (Node != &New)
                FModel.GetNodes().DeleteModelFigure(New);
        }
        Defer(Last, Node);
        if (TTrnRib* Rib = E.Rib) {
            const int Count = Rib->StructCount();
            TTrnFigure* const* Structs = Count ? Rib->FStructs->data() : nullptr;
            // The halves of the crossed rib keep its own elements and smoothness, not those of the
            // segment under insertion. They are queued as whole segments, so any bend in them is
            // measured from the half itself.
            AddSegment(Structs, Count, Rib->P[0], Node, false, Rib->Smooth(), false);
            AddSegment(Structs, Count, Rib->P[1], Node, false, Rib->Smooth(), false);
            FModel.DeleteRib(*Rib);
        }
        Last = Node;
    }
    // The last piece ends at U: two separate crossings X1 and X2 give P–X1, X1–X2 and X2–U.
    Defer(Last, &U);
}

void TTrnSegmentInserter::MarkHardRib(TTrnTriangle& Triangle, int i)
{
    TTrnRib* Rib = Triangle.R[i];
    if (!Rib) {
        Rib = &FModel.NewRib();
        Rib->P = {Triangle.P[NextCorner(i)], Triangle.P[PrevCorner(i)]};
        // Only a new rib takes the segment's smoothness; one already on the edge keeps its own.
        if (FSmooth)
            Rib->FOptions |= TrnRibSmooth;
        Triangle.R[i] = Rib;
    }
    if (FStructCount > 0 && !FModel.IgnoreRibSourceLines()) {
        TTrnElementList& List = Rib->NeedStructs();
        for (int s = 0; s < FStructCount; ++s) {
            // An element already in the list is taken out, a new one put in: a rib with elements A
            // and B marked for B and C ends with A and C. The rib stays on the edge even when its
            // list becomes empty.
            auto It = std::find(List.begin(), List.end(), FStructs[s]);
            if (It != List.end())
                List.erase(It);
            else
                List.push_back(FStructs[s]);
        }
    }
    // Both triangles at an edge must point to the same rib, since WalkCavity reads it from
    // whichever side it comes. A border edge has no second side to set.
    if (TTrnTriangle* N = Triangle.T[i]) {
        const int k = N->NeighbourIndex(&Triangle);
        if (k < 0)
            RaiseTrnInternalError();
        N->R[k] = Rib;
    }
}

} // namespace ovl
