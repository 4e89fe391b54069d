#include "triangulation/kernel/TrnPlainMesh.h"

#include "platform/rtl/Rounding.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnMesh.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovl {

namespace {

int PlainNeighbourIndex(const TTrnPlainTriangle& T, std::int32_t Neighbour)
{
    return T.T[0] == Neighbour ? 0 : T.T[1] == Neighbour ? 1 : T.T[2] == Neighbour ? 2 : -1;
}

int PlainNodeIndex(const TTrnPlainTriangle& T, std::int32_t Node)
{
    return T.P[0] == Node ? 0 : T.P[1] == Node ? 1 : T.P[2] == Node ? 2 : -1;
}

// Orient for two nodes of the mesh and a point of its extent. A model's
// positions differ by less than 2^31 on each axis (the extent a build
// checks), so each product of differences fits in 62 bits and their
// difference in 64: the 128-bit products of the general Orient are not
// needed on the walk, which asks this three times a step.
int GridOrient(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t cx,
               std::int32_t cy)
{
    const std::int64_t L = (std::int64_t(bx) - ax) * (std::int64_t(cy) - ay);
    const std::int64_t R = (std::int64_t(cx) - ax) * (std::int64_t(by) - ay);
    return (L > R) - (L < R);
}

} // namespace

TTrnPlainMesh::TTrnPlainMesh(const TTrnGridMapping& Grid, std::int32_t VisitStamp,
                             std::span<TTrnPlainTriangle> Records)
    : FGrid(Grid), FRecords(Records), FVisitStamp(VisitStamp)
{
}

void TTrnPlainMesh::ReserveNodes(std::size_t Count, TTrnBuildArena& Arena)
{
    FNodes = Arena.Take<TPosition>(Count);
    FHeights = Arena.Take<std::int32_t>(Count);
    FNodeCount = 0;
}

int TTrnPlainMesh::Orient(std::int32_t A, std::int32_t B, std::int32_t C) const
{
    const TPosition& a = Position(A);
    const TPosition& b = Position(B);
    const TPosition& c = Position(C);
    return GridOrient(a.X, a.Y, b.X, b.Y, c.X, c.Y);
}

// Inline, as ReplaceNeighbour: every insertion asks for both a few times.
[[gnu::always_inline]] inline std::int32_t TTrnPlainMesh::NewTriangle()
{
    // Fewer than two triangles per node: the records never run out.
    if (std::size_t(FTriangleCount) >= FRecords.size())
        RaiseTrnInternalError();
    const std::int32_t Index = FTriangleCount;
    ++FTriangleCount;
    if (!FStamps.empty())
        FStamps.push_back(0);
    Triangle(Index) = {{-1, -1, -1}, {-1, -1, -1}};
    return Index;
}

void TTrnPlainMesh::RenumberNodes(std::span<const std::int32_t> Numbers)
{
    for (std::int32_t t = 0; t < FTriangleCount; ++t)
        for (std::int32_t& Corner : Triangle(t).P)
            Corner = Numbers[std::size_t(Corner)];
}

void TTrnPlainMesh::Start(int A, int B, int C)
{
    const std::int32_t First = NewTriangle();
    Triangle(First).P = {A, B, C};
    FCacheSize = TrnInitialCacheSize;
    FCache.assign(std::size_t(FCacheSize) * FCacheSize, First);
    FCells = TTrnCellLocator(FGrid, FCacheSize);
    FLastInsertion = -1;
    FHullHints.clear();
}

// -- Point location ---------------------------------------------------------------

void TTrnPlainMesh::RefreshCache(int Cell, std::int32_t Found)
{
    if (Cell < 0)
        return;
    FCache[std::size_t(Cell)] = Found;
    if (TrnCacheGrows(FCacheSize, FTriangleCount)) {
        TrnGrowCache(FCache, FCacheSize, FTriangleCount);
        FCells = TTrnCellLocator(FGrid, FCacheSize);
    }
}

TTrnPlainMesh::TLocation TTrnPlainMesh::Locate(std::int32_t X, std::int32_t Y)
{
    const int Count = FTriangleCount;
    if (Count == 0)
        throw ETrnNoTriangles();
    if (FGrid.DataFormat() != tfInteger &&
        (X < TrnGridMin || X > TrnGridMax || Y < TrnGridMin || Y > TrnGridMax))
        return {-1, {}};
    const int Cell = FCells.CellOf(X, Y);
    std::int32_t Current = Cell >= 0 ? FCache[std::size_t(Cell)] : 0;
    if (FLastInsertion >= 0 && FLastInsertion != Current) {
        auto Distance = [&](std::int32_t T) {
            const TPosition& P0 = Position(Triangle(T).P[0]);
            const double Dx = double(P0.X) - X;
            const double Dy = double(P0.Y) - Y;
            return Dx * Dx + Dy * Dy;
        };
        if (Distance(FLastInsertion) < Distance(Current))
            Current = FLastInsertion;
    }
    // The edge of Current the walk came in through; -1 at the start. The
    // point lies strictly beyond that edge as the triangle before saw it,
    // so strictly on this one's inner side: the exact test of the same line
    // with its ends swapped is not asked again.
    int Came = -1;
    std::array<int, 3> Side{};
    for (int Steps = 0;; ++Steps) {
        if (Steps > Count)
            RaiseTrnInternalError();
        const TTrnPlainTriangle& T = Triangle(Current);
        // The next record is one of the neighbours: asked for while this
        // one's tests run.
        for (const std::int32_t N : T.T)
            if (N >= 0)
                __builtin_prefetch(&Triangle(N));
        const TPosition& A = Position(T.P[0]);
        const TPosition& B = Position(T.P[1]);
        const TPosition& C = Position(T.P[2]);
        Side[0] = Came == 0 ? -1 : GridOrient(B.X, B.Y, C.X, C.Y, X, Y);
        Side[1] = Came == 1 ? -1 : GridOrient(C.X, C.Y, A.X, A.Y, X, Y);
        Side[2] = Came == 2 ? -1 : GridOrient(A.X, A.Y, B.X, B.Y, X, Y);
        if (Side[0] <= 0 && Side[1] <= 0 && Side[2] <= 0)
            break;
        // Every triangle of the mesh turns clockwise (the first one is made
        // so and each insertion and flip keeps it): the exits are the edges
        // the point lies strictly beyond, and a point cannot lie beyond all
        // three.
        int Exits[3];
        int ExitCount = 0;
        for (int i = 0; i < 3; ++i)
            if (Side[std::size_t(i)] > 0)
                Exits[ExitCount++] = i;
        if (ExitCount == 3)
            RaiseTrnInternalError();
        int Exit = Exits[0];
        if (ExitCount == 2) {
            const std::int32_t First = T.T[Exits[0]];
            const std::int32_t Second = T.T[Exits[1]];
            if (First < 0)
                Exit = Exits[1];
            else if (Second >= 0) {
                auto Distance = [&](std::int32_t Index) {
                    const TTrnPlainTriangle& N = Triangle(Index);
                    const TPosition& N0 = Position(N.P[0]);
                    const TPosition& N1 = Position(N.P[1]);
                    const TPosition& N2 = Position(N.P[2]);
                    const double Dx = double(N0.X) + N1.X + N2.X - 3.0 * X;
                    const double Dy = double(N0.Y) + N1.Y + N2.Y - 3.0 * Y;
                    return Dx * Dx + Dy * Dy;
                };
                if (Distance(Second) <= Distance(First))
                    Exit = Exits[1];
            }
        }
        const std::int32_t Neighbour = T.T[Exit];
        if (Neighbour < 0)
            break;
        Came = PlainNeighbourIndex(Triangle(Neighbour), Current);
        if (Came < 0)
            RaiseTrnInternalError();
        Current = Neighbour;
    }
    RefreshCache(Cell, Current);
    return {Current, Side};
}

// -- Insertion -------------------------------------------------------------------------

void TTrnPlainMesh::InterpolateZ(std::int32_t Node, std::int32_t Located)
{
    const TTrnPlainTriangle& T = Triangle(Located);
    std::array<TIntegerPoint3D, 3> Corners;
    for (int i = 0; i < 3; ++i)
        Corners[std::size_t(i)] = {Position(T.P[i]).X, Position(T.P[i]).Y, NodeZ(T.P[i])};
    const TPosition& N = Position(Node);
    const double H = TTrnTriangle::PlaneHeight(Corners, N.X, N.Y);
    const double Clamped =
        std::clamp(std::isnan(H) ? double(FGrid.GridHeader().MinZ) : H,
                   double(FGrid.GridHeader().MinZ), double(FGrid.GridHeader().MaxZ));
    FHeights[std::size_t(Node)] = static_cast<std::int32_t>(Round(Clamped));
}

TTrnPlainInsertion TTrnPlainMesh::Insert(int Index, bool NoDelaunay, bool InterpolateZ,
                                         std::int32_t Precision)
{
    const std::int32_t Node = Index;
    const TPosition At = Position(Node);
    const TLocation Found = Locate(At.X, At.Y);
    const std::int32_t Located = Found.Triangle;
    if (Located < 0)
        return {tpoNotPlaced, -1};
    FLastInsertion = Located;
    const TTrnPlainTriangle& L = Triangle(Located);
    for (std::int32_t Corner : L.P)
        if (Position(Corner).X == At.X && Position(Corner).Y == At.Y)
            return {tpoCoincident, Corner};
    // Side[i]: the node against the edge opposite corner i, as the walk
    // tested it last.
    const std::array<int, 3>& Side = Found.Side;
    if (!(Side[2] <= 0 && Side[0] <= 0 && Side[1] <= 0)) {
        if (InterpolateZ)
            this->InterpolateZ(Node, Located);
        InsertOutside(Node, Located, NoDelaunay);
        return {tpoInserted, -1};
    }
    if (Precision > 0)
        if (const std::int32_t Near = FindNearNode(Located, At.X, At.Y, Precision); Near >= 0)
            return {tpoCoincident, Near};
    if (InterpolateZ)
        this->InterpolateZ(Node, Located);
    if (Side[2] == 0)
        InsertOnEdge(Node, Located, 2, NoDelaunay);
    else if (Side[0] == 0)
        InsertOnEdge(Node, Located, 0, NoDelaunay);
    else if (Side[1] == 0)
        InsertOnEdge(Node, Located, 1, NoDelaunay);
    else
        InsertInside(Node, Located, NoDelaunay);
    return {tpoInserted, -1};
}

[[gnu::always_inline]] inline void
TTrnPlainMesh::ReplaceNeighbour(std::int32_t Outer, std::int32_t Old, std::int32_t New)
{
    if (Outer < 0)
        return;
    TTrnPlainTriangle& T = Triangle(Outer);
    const int i = PlainNeighbourIndex(T, Old);
    if (i < 0)
        RaiseTrnInternalError();
    T.T[std::size_t(i)] = New;
}

void TTrnPlainMesh::InsertInside(std::int32_t Node, std::int32_t Located, bool NoDelaunay)
{
    const std::int32_t T1 = NewTriangle();
    const std::int32_t T2 = NewTriangle();
    TTrnPlainTriangle& T = Triangle(Located);
    const std::int32_t P0 = T.P[0];
    const std::int32_t P1 = T.P[1];
    const std::int32_t P2 = T.P[2];
    const std::int32_t Outer0 = T.T[0];
    const std::int32_t Outer2 = T.T[2];
    Triangle(T1) = {{Node, P1, P2}, {Outer0, Located, T2}};
    Triangle(T2) = {{P0, P1, Node}, {T1, Located, Outer2}};
    T.P = {P0, Node, P2};
    T.T = {T1, T.T[1], T2};
    ReplaceNeighbour(Outer0, Located, T1);
    ReplaceNeighbour(Outer2, Located, T2);
    if (NoDelaunay)
        return;
    LegalizeEdge(T1, 0, true);
    LegalizeEdge(Located, 1, true);
    LegalizeEdge(T2, 2, true);
}

void TTrnPlainMesh::InsertOnEdge(std::int32_t Node, std::int32_t Located, int k, bool NoDelaunay)
{
    const std::int32_t X = Located;
    const std::int32_t Y = NewTriangle();
    TTrnPlainTriangle& XT = Triangle(X);
    const std::int32_t Pk = XT.P[std::size_t(k)];
    const std::int32_t A = XT.P[std::size_t(NextCorner(k))];
    const std::int32_t Z = XT.T[std::size_t(k)];

    // X (Pk, A, B) keeps Pk and B; Y (A, Node, Pk) takes the edge Pk–A.
    const std::int32_t OuterPkA = XT.T[std::size_t(PrevCorner(k))];
    Triangle(Y) = {{A, Node, Pk}, {X, OuterPkA, -1}};
    ReplaceNeighbour(OuterPkA, X, Y);
    XT.P[std::size_t(NextCorner(k))] = Node;
    XT.T[std::size_t(PrevCorner(k))] = Y;

    std::int32_t W = -1;
    int e = 0;
    if (Z >= 0) {
        // Z (F, B, A) keeps F and B; W (F, Node, A) takes the edge A–F.
        e = PlainNeighbourIndex(Triangle(Z), X);
        if (e < 0)
            RaiseTrnInternalError();
        W = NewTriangle();
        TTrnPlainTriangle& ZT = Triangle(Z);
        const std::int32_t F = ZT.P[std::size_t(e)];
        const std::int32_t OuterAF = ZT.T[std::size_t(NextCorner(e))];
        Triangle(W) = {{F, Node, A}, {Y, OuterAF, Z}};
        ReplaceNeighbour(OuterAF, Z, W);
        ZT.P[std::size_t(PrevCorner(e))] = Node;
        ZT.T[std::size_t(NextCorner(e))] = W;
        Triangle(Y).T[2] = W;
    }
    if (NoDelaunay)
        return;
    LegalizeEdge(X, NextCorner(k), true);
    LegalizeEdge(Y, 1, true);
    if (Z >= 0) {
        LegalizeEdge(Z, PrevCorner(e), true);
        LegalizeEdge(W, 1, true);
    }
}

void TTrnPlainMesh::InsertOutside(std::int32_t Node, std::int32_t Located, bool NoDelaunay)
{
    const std::array<std::int32_t, 3> P = Triangle(Located).P;
    auto Separated = [this](std::int32_t N, std::int32_t A, std::int32_t B, std::int32_t C) {
        return Orient(N, A, B) * Orient(N, A, C) < 0;
    };
    const int i = Separated(P[1], P[2], P[0], Node) ? 0 : Separated(P[2], P[0], P[1], Node) ? 1 : 2;
    if (Triangle(Located).T[std::size_t(i)] >= 0)
        RaiseTrnInternalError();
    const std::int32_t U = P[std::size_t(NextCorner(i))];
    const std::int32_t V = P[std::size_t(PrevCorner(i))];
    const std::int32_t First = NewTriangle();
    Triangle(First) = {{Node, V, U}, {Located, -1, -1}};
    Triangle(Located).T[std::size_t(i)] = First;

    std::vector<std::pair<std::int32_t, std::int32_t>>& Inner = FOutsidePairs;
    Inner.assign(1, {First, Located});
    const int Limit = FTriangleCount;
    for (int Side = 0; Side < 2; ++Side) {
        std::int32_t Fan = First;
        std::int32_t Pivot = Side == 0 ? V : U;
        for (int Guard = 0;; ++Guard) {
            if (Guard > Limit)
                RaiseTrnInternalError();
            const std::int32_t Hull = HullTriangleAt(Pivot, Side, Triangle(Fan).T[0]);
            const TTrnPlainTriangle& H = Triangle(Hull);
            const int j = PlainNodeIndex(H, Pivot);
            const int HullEdge = TurnEdge(j, Side);
            const std::int32_t Far = H.P[std::size_t(Side == 0 ? NextCorner(j) : PrevCorner(j))];
            const std::int32_t NA = Side == 0 ? Far : Pivot;
            const std::int32_t NB = Side == 0 ? Pivot : Far;
            if (!(Orient(Node, NA, NB) < 0))
                break;
            const std::int32_t T = NewTriangle();
            TTrnPlainTriangle& New = Triangle(T);
            New = {{Node, NA, NB}, {Hull, -1, -1}};
            Triangle(Hull).T[std::size_t(HullEdge)] = T;
            New.T[Side == 0 ? 1 : 2] = Fan;
            Triangle(Fan).T[Side == 0 ? 2 : 1] = T;
            Inner.emplace_back(T, Hull);
            Inner.emplace_back(T, Fan);
            Fan = T;
            Pivot = Far;
        }
    }
    if (NoDelaunay)
        return;
    // Beyond the hull the new node's edges need not be Delaunay.
    for (const auto& [T1, T2] : Inner)
        if (const int K1 = PlainNeighbourIndex(Triangle(T1), T2); K1 >= 0)
            LegalizeEdge(T1, K1, false);
}

TTrnPlainMesh::THullHint& TTrnPlainMesh::HullHint(std::int32_t Node, int Side)
{
    if (FHullHints.empty())
        FHullHints.assign(std::size_t(2) << TrnHullHintBits, THullHint{-1, -1});
    const std::size_t Slot = TrnHullHintSlot(std::uint32_t(Node));
    return FHullHints[(std::size_t(Side) << TrnHullHintBits) + Slot];
}

std::int32_t TTrnPlainMesh::HullTriangleAt(std::int32_t Pivot, int Side, std::int32_t From)
{
    // The hull edge at a node is unique: a hint that still holds it answers
    // what the turn would find.
    THullHint& Hint = HullHint(Pivot, Side);
    if (Hint.Node == Pivot) {
        const TTrnPlainTriangle& T = Triangle(Hint.Triangle);
        const int j = PlainNodeIndex(T, Pivot);
        if (j >= 0 && T.T[std::size_t(TurnEdge(j, Side))] < 0)
            return Hint.Triangle;
    }
    const int Limit = FTriangleCount;
    std::int32_t Cur = From;
    for (int Steps = 1;; ++Steps) {
        if (Steps > Limit || Cur < 0)
            RaiseTrnInternalError();
        const TTrnPlainTriangle& T = Triangle(Cur);
        const int j = PlainNodeIndex(T, Pivot);
        if (j < 0)
            RaiseTrnInternalError();
        const std::int32_t Across = T.T[std::size_t(TurnEdge(j, Side))];
        if (Across < 0)
            break;
        Cur = Across;
    }
    Hint = {Pivot, Cur};
    return Cur;
}

std::int32_t TTrnPlainMesh::NextVisitStamp()
{
    if (FStamps.empty())
        FStamps.assign(std::size_t(FTriangleCount), 0);
    if (FVisitStamp < TrnFirstVisitStamp)
        FVisitStamp = TrnFirstVisitStamp;
    if (FVisitStamp == std::numeric_limits<std::int32_t>::max()) {
        std::fill(FStamps.begin(), FStamps.end(), 0);
        FVisitStamp = TrnFirstVisitStamp;
    }
    return ++FVisitStamp;
}

std::int32_t TTrnPlainMesh::FindNearNode(std::int32_t Start, std::int32_t X, std::int32_t Y,
                                         std::int32_t Precision)
{
    const std::int64_t MinX = std::int64_t(X) - Precision;
    const std::int64_t MaxX = std::int64_t(X) + Precision;
    const std::int64_t MinY = std::int64_t(Y) - Precision;
    const std::int64_t MaxY = std::int64_t(Y) + Precision;
    const std::int64_t Limit = std::int64_t(Precision) * Precision;
    auto Meets = [&](const TTrnPlainTriangle& T) {
        const TPosition& A = Position(T.P[0]);
        const TPosition& B = Position(T.P[1]);
        const TPosition& C = Position(T.P[2]);
        const auto [X0, X1] = std::minmax({A.X, B.X, C.X});
        const auto [Y0, Y1] = std::minmax({A.Y, B.Y, C.Y});
        return X1 >= MinX && X0 <= MaxX && Y1 >= MinY && Y0 <= MaxY;
    };
    const std::int32_t Stamp = NextVisitStamp();
    std::int32_t Best = -1;
    std::int64_t BestDistance = 0;
    auto Visit = [&](std::int32_t T) {
        FStamps[std::size_t(T)] = Stamp;
        for (std::int32_t Corner : Triangle(T).P) {
            const std::int64_t Dx = std::int64_t(Position(Corner).X) - X;
            const std::int64_t Dy = std::int64_t(Position(Corner).Y) - Y;
            const std::int64_t D = Dx * Dx + Dy * Dy;
            if (D <= Limit && (Best < 0 || D < BestDistance)) {
                Best = Corner;
                BestDistance = D;
            }
        }
        FFloodStack.push_back({T, 0});
    };
    const std::size_t Base = FFloodStack.size();
    Visit(Start);
    while (FFloodStack.size() > Base) {
        TFloodFrame& Frame = FFloodStack.back();
        if (Frame.Next == 3) {
            FFloodStack.pop_back();
            continue;
        }
        const std::int32_t N = Triangle(Frame.Triangle).T[std::size_t(Frame.Next++)];
        if (N >= 0 && FStamps[std::size_t(N)] != Stamp && Meets(Triangle(N)))
            Visit(N);
    }
    return Best;
}

// -- Legalization ----------------------------------------------------------------------

// The steps of a flip are inline in LegalizeEdge, which runs them about nine
// times for every node: as calls, their entries and exits took a fifth of the
// legalization's instructions.

[[gnu::always_inline]] inline bool TTrnPlainMesh::IsIllegalEdge(std::int32_t T1, int K1,
                                                                int& K2) const
{
    const TTrnPlainTriangle& A = Triangle(T1);
    const std::int32_t T2 = A.T[std::size_t(K1)];
    if (T2 < 0)
        return false;
    const TTrnPlainTriangle& B = Triangle(T2);
    K2 = PlainNeighbourIndex(B, T1);
    if (K2 < 0)
        return false;
    const TPosition& PA = Position(A.P[std::size_t(K1)]);
    const TPosition& PB = Position(A.P[std::size_t(NextCorner(K1))]);
    const TPosition& PC = Position(A.P[std::size_t(PrevCorner(K1))]);
    const TPosition& PD = Position(B.P[std::size_t(K2)]);
    return !IsLocallyDelaunay(PA.X, PA.Y, PB.X, PB.Y, PC.X, PC.Y, PD.X, PD.Y);
}

[[gnu::always_inline]] inline void TTrnPlainMesh::FlipQuad(std::int32_t T1, int K1, std::int32_t T2,
                                                           int K2)
{
    TTrnPlainTriangle& X = Triangle(T1);
    TTrnPlainTriangle& Y = Triangle(T2);
    const std::int32_t A = X.P[std::size_t(K1)];
    const std::int32_t B = X.P[std::size_t(NextCorner(K1))];
    const std::int32_t C = X.P[std::size_t(PrevCorner(K1))];
    const std::int32_t D = Y.P[std::size_t(K2)];
    const std::int32_t NCA = X.T[std::size_t(NextCorner(K1))];
    const std::int32_t NAB = X.T[std::size_t(PrevCorner(K1))];
    const std::int32_t NBD = Y.T[std::size_t(NextCorner(K2))];
    const std::int32_t NDC = Y.T[std::size_t(PrevCorner(K2))];
    X = {{A, B, D}, {NBD, T2, NAB}};
    Y = {{D, C, A}, {NCA, T1, NDC}};
    ReplaceNeighbour(NBD, T2, T1);
    ReplaceNeighbour(NCA, T1, T2);
}

[[gnu::always_inline]] inline bool TTrnPlainMesh::FlipStep(std::int32_t T1, int K1)
{
    int K2 = 0;
    if (!IsIllegalEdge(T1, K1, K2))
        return false;
    // As for K1 in LegalizeEdge: a copy of the flip for each index.
    const std::int32_t T2 = Triangle(T1).T[std::size_t(K1)];
    if (K2 == 0)
        FlipQuad(T1, K1, T2, 0);
    else if (K2 == 1)
        FlipQuad(T1, K1, T2, 1);
    else
        FlipQuad(T1, K1, T2, 2);
    return true;
}

void TTrnPlainMesh::LegalizeEdge(std::int32_t T1, int K1, bool ApexInserted)
{
    // The edges a recursion would test, depth first: after a flip, the two
    // edges of each new triangle away from the flipped one, those across
    // from the apex first (edge 0 of the first triangle, edge 2 of the
    // second), then those at it. A node put into a Delaunay mesh has only
    // Delaunay edges (each has an empty circle), and an edge with an empty
    // circle is legal in any mesh, so the edges at the apex would find
    // nothing to flip and are left out: the flips, and so the mesh, are the
    // same. The edge tested next is kept out of the stack: each flip's first
    // is tested at once.
    const std::size_t Base = FLegalizeStack.size();
    std::int32_t X = T1;
    int K = K1;
    for (;;) {
        // Each edge index its own copy of the inline test: the corners
        // around it are then known without a branch.
        if (K == 0 ? FlipStep(X, 0) : K == 2 ? FlipStep(X, 2) : FlipStep(X, 1)) {
            // A flip leaves its pair as (A, B, D) and (D, C, A), each with
            // the other across edge 1.
            const std::int32_t Y = Triangle(X).T[1];
            FLegalizeStack.push_back({Y, 2});
            if (!ApexInserted) {
                FLegalizeStack.push_back({Y, 0});
                FLegalizeStack.push_back({X, 2});
            }
            K = 0;
            continue;
        }
        if (FLegalizeStack.size() == Base)
            return;
        X = FLegalizeStack.back().Triangle;
        K = FLegalizeStack.back().Edge;
        FLegalizeStack.pop_back();
    }
}

} // namespace ovl
