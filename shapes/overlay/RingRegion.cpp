#include "shapes/overlay/RingRegion.h"

#include "geometry/primitives/Orientation.h"
#include "shapes/overlay/ScratchArena.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <memory_resource>
#include <numeric>
#include <utility>
#include <vector>

namespace ovl {
namespace {

struct TBox {
    double Xmin, Ymin, Xmax, Ymax;

    bool Meets(const TBox& B) const
    {
        return Xmin <= B.Xmax && B.Xmin <= Xmax && Ymin <= B.Ymax && B.Ymin <= Ymax;
    }
    TBox Grown(double D) const { return {Xmin - D, Ymin - D, Xmax + D, Ymax + D}; }
    void Join(const TBox& B)
    {
        Xmin = std::min(Xmin, B.Xmin);
        Ymin = std::min(Ymin, B.Ymin);
        Xmax = std::max(Xmax, B.Xmax);
        Ymax = std::max(Ymax, B.Ymax);
    }
};

TBox BoxOf(const TModelPoint& A, const TModelPoint& B)
{
    return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

/// A table of the arrangement, on the memory of its arena.
template <class T> using TTable = std::pmr::vector<T>;

/// A static tree of boxes packed by sorted tiles, for the pairs of boxes
/// that meet.
class TBoxTree {
public:
    /// The tree of Boxes, its levels on Memory.
    TBoxTree(const TTable<TBox>& Boxes, std::pmr::memory_resource* Memory) : FLevels(Memory)
    {
        TTable<TEntry> Level(Boxes.size(), Memory);
        for (std::size_t i = 0; i < Boxes.size(); ++i)
            Level[i] = {Boxes[i], static_cast<int>(i), 0};
        FLevels.push_back(std::move(Level));
        while (FLevels.back().size() > Fanout)
            FLevels.push_back(Pack(FLevels.back()));
    }

    /// Calls Visit(a, b) once for every two items whose boxes meet, walking
    /// the tree against itself.
    template <class TVisit> void Pairs(TVisit&& Visit) const
    {
        const std::size_t Top = FLevels.size() - 1;
        const TTable<TEntry>& Entries = FLevels[Top];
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
        const TTable<TEntry>& Top = FLevels.back();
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
        const TTable<TEntry>& Below = FLevels[LevelIndex - 1];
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
    static TTable<TEntry> Pack(TTable<TEntry>& Level)
    {
        const auto CenterX = [](const TEntry& E) { return E.Box.Xmin + E.Box.Xmax; };
        const auto CenterY = [](const TEntry& E) { return E.Box.Ymin + E.Box.Ymax; };
        std::sort(Level.begin(), Level.end(),
                  [&](const TEntry& L, const TEntry& R) { return CenterX(L) < CenterX(R); });
        const std::size_t Parents = (Level.size() + Fanout - 1) / Fanout;
        const auto Slices = static_cast<std::size_t>(std::ceil(std::sqrt(double(Parents))));
        const std::size_t SliceSize = Slices * Fanout;
        for (std::size_t s = 0; s < Level.size(); s += SliceSize)
            std::sort(Level.begin() + static_cast<std::ptrdiff_t>(s),
                      Level.begin() +
                          static_cast<std::ptrdiff_t>(std::min(s + SliceSize, Level.size())),
                      [&](const TEntry& L, const TEntry& R) { return CenterY(L) < CenterY(R); });
        TTable<TEntry> Up(Level.get_allocator());
        for (std::size_t i = 0; i < Level.size(); i += Fanout) {
            const std::size_t End = std::min(i + Fanout, Level.size());
            TEntry Parent{Level[i].Box, static_cast<int>(i), static_cast<int>(End - i)};
            for (std::size_t j = i + 1; j < End; ++j)
                Parent.Box.Join(Level[j].Box);
            Up.push_back(Parent);
        }
        return Up;
    }

    TTable<TTable<TEntry>> FLevels;
};

/// A monotone order of directions counter-clockwise from +x, in [0, 4).
double PseudoAngle(double DX, double DY)
{
    const double P = DX / (std::abs(DX) + std::abs(DY));
    return DY < 0 ? 3 + P : 1 - P;
}

/// The arrangement of the rings and its faces.
class TArrangement {
public:
    /// An empty arrangement for about RingPoints ring points; Precision as
    /// for TraceRingRegion.
    TArrangement(double Precision, std::size_t RingPoints)
        : FArena(ArenaSize(RingPoints)), FPrecision(Precision), FGrid(Precision / 10)
    {
        // The ring points and segments then grow only by the crossings.
        FPoints.reserve(RingPoints);
        FSegments.reserve(RingPoints);
    }

    /// Appends the rings' points, rounded, and their segments; false for a
    /// point beyond the grid. Nodes that coincide are joined while noding.
    bool AddRings(const TModelPointDynMatrix& Rings, bool Winding)
    {
        for (const TModelPointDynArray& Ring : Rings) {
            const std::size_t First = FPoints.size();
            for (const TModelPoint& P : Ring) {
                TModelPoint Q;
                if (!Rounded(P, Q))
                    return false;
                if (FPoints.size() == First || !Close(FPoints.back(), Q))
                    FPoints.push_back(Q);
            }
            while (FPoints.size() > First + 1 && Close(FPoints.back(), FPoints[First]))
                FPoints.pop_back();
            const int Count = static_cast<int>(FPoints.size() - First);
            if (Count < 2) {
                FPoints.resize(First);
                continue;
            }
            const int RingIndex = static_cast<int>(FRingWinding.size());
            FRingWinding.push_back(Winding);
            const int Base = static_cast<int>(First);
            for (int i = 0; i < Count; ++i)
                FSegments.push_back({Base + i, Base + (i + 1) % Count, RingIndex});
            FRingEnds.push_back(static_cast<int>(FSegments.size()));
        }
        return true;
    }

    /// Splits the segments where they meet and merges the pieces into edges.
    void Node()
    {
        FAlias.resize(FPoints.size());
        std::iota(FAlias.begin(), FAlias.end(), 0);
        MakeChains();
        // Where the chains are short (an outline that turns at every
        // vertex), each segment's box is read once for every chain its chain
        // meets: the boxes are worked out once. Long chains are mostly
        // halved, and their segments' boxes are seldom read.
        if (FSegments.size() < LeafSegments * FChains.size()) {
            FSegmentBoxes.reserve(FSegments.size());
            for (std::size_t s = 0; s < FSegments.size(); ++s)
                FSegmentBoxes.push_back(SegmentBox(static_cast<int>(s)));
        }
        // The chains with their boxes, read again for every pair they are in.
        TTable<TRange> Ranges(&FArena);
        Ranges.reserve(FChains.size());
        TTable<TBox> Boxes(&FArena);
        Boxes.reserve(FChains.size());
        for (const TChain& C : FChains) {
            Ranges.push_back(RangeOf(C.First, C.Last));
            Boxes.push_back(Ranges.back().Box.Grown(FPrecision));
        }
        TBoxTree(Boxes, &FArena).Pairs([&](int c, int d) {
            const TRange& RC = Ranges[static_cast<std::size_t>(c)];
            const TRange& RD = Ranges[static_cast<std::size_t>(d)];
            if (Meet(RC, RD))
                Overlap(RC, RD);
        });
        MakeEdges();
    }

    /// Traces the region's rings; false when the faces do not fit together.
    bool Trace(TModelPointDynMatrix& Result)
    {
        return MakeFaces() && ValueFaces() && TraceBoundary(Result);
    }

private:
    /// The block of the arena: what the tables of an arrangement of few
    /// crossings take, some 110 bytes per ring point, twice over. The pages
    /// it does not use are never touched and cost nothing, while glibc's
    /// allocator sets its trim threshold from the largest block freed: one
    /// of just the tables' size let it give back and fault in again, call
    /// after call, the heap that the buffer's other tables (outline, index,
    /// result) take about as much of.
    static std::size_t ArenaSize(std::size_t RingPoints) { return 4096 + 224 * RingPoints; }

    struct TSegment {
        int A, B, Ring;
    };
    struct TChain {
        int First, Last;
    };
    /// The segments First .. Last of one monotone chain and their box.
    struct TRange {
        int First, Last;
        TBox Box;
    };
    struct TSplit {
        int Segment;
        double T;
        int Node;
    };
    struct TEdge {
        int U, V;
        /// The change of winding number from the right of U -> V to its left.
        int W;
        bool Odd;
    };
    struct TLink {
        /// The range of its nodes in FLinkNodes, the first and last being
        /// branch nodes.
        int First, Count;
        /// The winding change from its right to its left, forward.
        int W;
        bool Odd;
        /// Twice the area it sweeps about FOrigin, forward.
        double Area;
    };
    /// Pieces From .. To - 1 of a link.
    struct TRun {
        int Link, From, To;
    };
    struct TValue {
        int Wind = 0;
        bool Odd = false;
        bool Known = false;
        bool Inside() const { return Wind != 0 || Odd; }
    };

    /// P on the grid; false when the grid no longer holds it exactly.
    bool Rounded(const TModelPoint& P, TModelPoint& Q) const
    {
        // Below 2^51 adding and taking away 1.5 * 2^52 rounds to the nearest
        // integer, far cheaper than a call.
        constexpr double Shift = 6755399441055744.0;
        const double X = P.X / FGrid, Y = P.Y / FGrid;
        if (!(std::abs(X) < 1e15 && std::abs(Y) < 1e15))
            return false;
        const double QX = (X + Shift) - Shift, QY = (Y + Shift) - Shift;
        Q = {QX * FGrid, QY * FGrid};
        return true;
    }
    bool Close(const TModelPoint& P, const TModelPoint& Q) const
    {
        const double DX = P.X - Q.X, DY = P.Y - Q.Y;
        return DX * DX + DY * DY <= FPrecision * FPrecision;
    }

    /// A new node at a crossing.
    int NewNode(const TModelPoint& P)
    {
        TModelPoint Q;
        if (!Rounded(P, Q))
            Q = P;
        FPoints.push_back(Q);
        FAlias.push_back(static_cast<int>(FAlias.size()));
        return static_cast<int>(FPoints.size() - 1);
    }

    /// The node that Node was joined to (itself when it was not).
    int Alias(int Node)
    {
        while (FAlias[static_cast<std::size_t>(Node)] != Node) {
            int& Up = FAlias[static_cast<std::size_t>(Node)];
            Up = FAlias[static_cast<std::size_t>(Up)];
            Node = Up;
        }
        return Node;
    }
    /// Makes two nodes one, the older one standing for both.
    void Join(int A, int B)
    {
        A = Alias(A);
        B = Alias(B);
        if (A != B)
            FAlias[static_cast<std::size_t>(std::max(A, B))] = std::min(A, B);
    }
    bool Near(int A, int B) const { return Close(PointOf(A), PointOf(B)); }

    const TModelPoint& PointOf(int Node) const { return FPoints[static_cast<std::size_t>(Node)]; }
    const TSegment& Segment(int S) const { return FSegments[static_cast<std::size_t>(S)]; }

    /// The box of the segments First .. Last of one monotone chain.
    TBox RangeBox(int First, int Last) const
    {
        return BoxOf(PointOf(Segment(First).A), PointOf(Segment(Last).B));
    }

    TBox SegmentBox(int S) const
    {
        const TSegment& G = Segment(S);
        return BoxOf(PointOf(G.A), PointOf(G.B));
    }

    void MakeChains()
    {
        const auto Quadrant = [&](const TSegment& S) {
            const TModelPoint& A = PointOf(S.A);
            const TModelPoint& B = PointOf(S.B);
            return (B.X >= A.X ? 0 : 1) | (B.Y >= A.Y ? 0 : 2);
        };
        int RingStart = 0;
        for (int End : FRingEnds) {
            int First = RingStart;
            for (int s = RingStart + 1; s <= End; ++s)
                if (s == End || Quadrant(Segment(s)) != Quadrant(Segment(First))) {
                    FChains.push_back({First, s - 1});
                    First = s;
                }
            RingStart = End;
        }
    }

    /// Below this many segments a side, ranges are searched pair by pair.
    static constexpr int LeafSegments = 8;

    TRange RangeOf(int First, int Last) const { return {First, Last, RangeBox(First, Last)}; }
    /// Whether R0's box, grown by the precision, meets R1's.
    bool Meet(const TRange& R0, const TRange& R1) const
    {
        return R0.Box.Grown(FPrecision).Meets(R1.Box);
    }

    /// Intersects the segments of R0 and R1 whose boxes, those of R0 grown by
    /// the precision, meet; Box0 and Box1 give the boxes.
    template <class TBox0, class TBox1>
    void PairsOfLeaves(const TRange& R0, const TRange& R1, const TBox0& Box0, const TBox1& Box1)
    {
        for (int S = R0.First; S <= R0.Last; ++S) {
            const TBox Grown = Box0(S).Grown(FPrecision);
            if (!Grown.Meets(R1.Box))
                continue;
            for (int T = R1.First; T <= R1.Last; ++T)
                if (Grown.Meets(Box1(T)))
                    Intersect(S, T);
        }
    }

    /// Finds the meetings of the segments of two chain ranges whose boxes
    /// meet by halving the longer range while the boxes meet. Each half's box
    /// is made once and tested before the call: most halves are far apart,
    /// and the pairs of chains run to millions of halvings.
    void Overlap(const TRange& R0, const TRange& R1)
    {
        if (R0.Last - R0.First < LeafSegments && R1.Last - R1.First < LeafSegments) {
            // Halving short ranges costs more than testing their pairs.
            if (FSegmentBoxes.empty()) {
                std::array<TBox, LeafSegments> Boxes;
                for (int T = R1.First; T <= R1.Last; ++T)
                    Boxes[static_cast<std::size_t>(T - R1.First)] = SegmentBox(T);
                PairsOfLeaves(
                    R0, R1, [&](int S) { return SegmentBox(S); },
                    [&](int T) { return Boxes[static_cast<std::size_t>(T - R1.First)]; });
            } else {
                const TBox* Table = FSegmentBoxes.data();
                const auto Box = [Table](int S) { return Table[static_cast<std::size_t>(S)]; };
                PairsOfLeaves(R0, R1, Box, Box);
            }
            return;
        }
        if (R0.Last - R0.First >= R1.Last - R1.First) {
            const int M = R0.First + (R0.Last - R0.First) / 2;
            const TRange Low = RangeOf(R0.First, M);
            if (Meet(Low, R1))
                Overlap(Low, R1);
            const TRange High = RangeOf(M + 1, R0.Last);
            if (Meet(High, R1))
                Overlap(High, R1);
        } else {
            const int M = R1.First + (R1.Last - R1.First) / 2;
            const TRange Low = RangeOf(R1.First, M);
            if (Meet(R0, Low))
                Overlap(R0, Low);
            const TRange High = RangeOf(M + 1, R1.Last);
            if (Meet(R0, High))
                Overlap(R0, High);
        }
    }

    /// Whether Q lies within the precision of A-B, strictly between its ends.
    bool OnSegment(const TModelPoint& Q, const TModelPoint& A, const TModelPoint& B) const
    {
        const double DX = B.X - A.X, DY = B.Y - A.Y;
        const double Length2 = DX * DX + DY * DY;
        const double T = (Q.X - A.X) * DX + (Q.Y - A.Y) * DY;
        if (T <= 0 || T >= Length2)
            return false;
        const double C = OrientationValue(A, B, Q);
        return C * C <= FPrecision * FPrecision * Length2;
    }

    void AddSplit(int S, int Node)
    {
        const TSegment& Seg = Segment(S);
        if (Node == Seg.A || Node == Seg.B)
            return;
        const TModelPoint& A = PointOf(Seg.A);
        const TModelPoint& B = PointOf(Seg.B);
        const TModelPoint& P = PointOf(Node);
        FSplits.push_back({S, (P.X - A.X) * (B.X - A.X) + (P.Y - A.Y) * (B.Y - A.Y), Node});
    }

    /// Whether the rounded sides SideC and SideD of two points from the line
    /// of a segment of squared length Length2 put both on one side, beyond
    /// twice the precision. Then the segment of those points keeps that far
    /// from the line and from the other segment on it: neither crosses,
    /// touches nor comes within the precision of the other. The rounding of
    /// the sides is a few units in the last place of the coordinates, far
    /// below the precision the grid allows (see Rounded), so the margin of
    /// one precision holds it.
    bool FarApart(double SideC, double SideD, double Length2) const
    {
        const double Limit = 4 * FPrecision * FPrecision * Length2;
        return (SideC > 0) == (SideD > 0) && SideC != 0 && SideD != 0 && SideC * SideC > Limit &&
               SideD * SideD > Limit;
    }

    void Intersect(int S, int T)
    {
        const TSegment& Seg0 = Segment(S);
        const TSegment& Seg1 = Segment(T);
        const int A = Seg0.A, B = Seg0.B, C = Seg1.A, D = Seg1.B;
        {
            // Most pairs whose boxes meet lie side by side: the rounded
            // sides send them away before the tests of every end.
            const TModelPoint &PA = PointOf(A), &PB = PointOf(B);
            const TModelPoint &PC = PointOf(C), &PD = PointOf(D);
            const double ABX = PB.X - PA.X, ABY = PB.Y - PA.Y;
            if (FarApart(OrientationValue(PA, PB, PC), OrientationValue(PA, PB, PD),
                         ABX * ABX + ABY * ABY))
                return;
            const double CDX = PD.X - PC.X, CDY = PD.Y - PC.Y;
            if (FarApart(OrientationValue(PC, PD, PA), OrientationValue(PC, PD, PB),
                         CDX * CDX + CDY * CDY))
                return;
        }
        bool Touch = false;
        const auto TryOn = [&](int Q, int Other, int E0, int E1) {
            if (Q != E0 && Q != E1 && OnSegment(PointOf(Q), PointOf(E0), PointOf(E1))) {
                AddSplit(Other, Q);
                Touch = true;
            }
        };
        TryOn(C, S, A, B);
        TryOn(D, S, A, B);
        TryOn(A, T, C, D);
        TryOn(B, T, C, D);
        for (int E0 : {A, B})
            for (int E1 : {C, D})
                if (E0 == E1 || Near(E0, E1)) {
                    Join(E0, E1);
                    Touch = true;
                }
        if (Touch)
            return;
        const TModelPoint &PA = PointOf(A), &PB = PointOf(B), &PC = PointOf(C), &PD = PointOf(D);
        if (Orientation(PA, PB, PC) * Orientation(PA, PB, PD) >= 0 ||
            Orientation(PC, PD, PA) * Orientation(PC, PD, PB) >= 0)
            return;
        // The exact signs decide; the rounded sides only place the point.
        const double O3 = OrientationValue(PC, PD, PA), O4 = OrientationValue(PC, PD, PB);
        const double U = CrossingFraction(O3, O4);
        const int X = NewNode({PA.X + (PB.X - PA.X) * U, PA.Y + (PB.Y - PA.Y) * U});
        AddSplit(S, X);
        AddSplit(T, X);
    }

    /// Calls Visit(From, To, Segment) for every piece of the segments
    /// between their splits, in order along each segment.
    template <class TVisit> void ForEachPiece(TVisit&& Visit)
    {
        std::size_t k = 0;
        for (std::size_t s = 0; s < FSegments.size(); ++s) {
            const TSegment& Seg = FSegments[s];
            int From = Seg.A;
            for (; k < FSplits.size() && FSplits[k].Segment == static_cast<int>(s); ++k) {
                Visit(From, FSplits[k].Node, Seg);
                From = FSplits[k].Node;
            }
            Visit(From, Seg.B, Seg);
        }
    }

    /// The pieces between the splits merged by their ends into edges.
    void MakeEdges()
    {
        std::sort(FSplits.begin(), FSplits.end(), [](const TSplit& L, const TSplit& R) {
            return L.Segment < R.Segment || (L.Segment == R.Segment && L.T < R.T);
        });
        // Ends of pieces within the precision become one node; the points of
        // a ring are that far apart already, so only split segments count.
        const auto JoinNear = [&](int From, int To) {
            if (Alias(From) != Alias(To) && Near(From, To))
                Join(From, To);
        };
        for (std::size_t k = 0; k < FSplits.size();) {
            const int S = FSplits[k].Segment;
            int From = Segment(S).A;
            for (; k < FSplits.size() && FSplits[k].Segment == S; ++k) {
                JoinNear(From, FSplits[k].Node);
                From = FSplits[k].Node;
            }
            JoinNear(From, Segment(S).B);
        }
        // Edges by their first node, each list linked through Link.
        TTable<int> Head(FPoints.size(), -1, &FArena);
        TTable<int> Link(&FArena);
        Link.reserve(FSegments.size() + FSplits.size());
        FEdges.reserve(FSegments.size() + FSplits.size());
        ForEachPiece([&](int From, int To, const TSegment& Seg) {
            From = Alias(From);
            To = Alias(To);
            if (From == To)
                return;
            const int U = std::min(From, To), V = std::max(From, To);
            int Id = Head[static_cast<std::size_t>(U)];
            while (Id >= 0 && FEdges[static_cast<std::size_t>(Id)].V != V)
                Id = Link[static_cast<std::size_t>(Id)];
            if (Id < 0) {
                Id = static_cast<int>(FEdges.size());
                FEdges.push_back({U, V, 0, false});
                Link.push_back(Head[static_cast<std::size_t>(U)]);
                Head[static_cast<std::size_t>(U)] = Id;
            }
            TEdge& E = FEdges[static_cast<std::size_t>(Id)];
            if (FRingWinding[static_cast<std::size_t>(Seg.Ring)])
                E.W += From == U ? 1 : -1;
            else
                E.Odd = !E.Odd;
        });
        std::erase_if(FEdges, [](const TEdge& E) { return E.W == 0 && !E.Odd; });
    }

    /// The links: runs of edges through nodes where only they meet, from a
    /// branch node (a crossing, a shared vertex) to the next. Along a link
    /// the winding change and the parity stay the same: what flows into a
    /// node of two edges flows out.
    void MakeLinks()
    {
        const std::size_t NodeCount = FPoints.size();
        // Edges round each node: FAround[FStart[v] .. FStart[v + 1]).
        TTable<int> Start(NodeCount + 1, 0, &FArena);
        for (const TEdge& E : FEdges) {
            ++Start[static_cast<std::size_t>(E.U) + 1];
            ++Start[static_cast<std::size_t>(E.V) + 1];
        }
        std::partial_sum(Start.begin(), Start.end(), Start.begin());
        TTable<int> Around(FEdges.size() * 2, &FArena);
        {
            TTable<int> Fill(Start.begin(), Start.end() - 1, &FArena);
            for (std::size_t e = 0; e < FEdges.size(); ++e) {
                Around[static_cast<std::size_t>(Fill[static_cast<std::size_t>(FEdges[e].U)]++)] =
                    static_cast<int>(e);
                Around[static_cast<std::size_t>(Fill[static_cast<std::size_t>(FEdges[e].V)]++)] =
                    static_cast<int>(e);
            }
        }
        const auto Degree = [&](int V) {
            return Start[static_cast<std::size_t>(V) + 1] - Start[static_cast<std::size_t>(V)];
        };
        TTable<char> Branch(NodeCount, 0, &FArena);
        for (std::size_t v = 0; v < NodeCount; ++v)
            Branch[v] = Degree(static_cast<int>(v)) != 2 && Degree(static_cast<int>(v)) > 0;
        TTable<char> Used(FEdges.size(), 0, &FArena);
        // A link holds its edges and one node more, and has one edge at least.
        FLinkNodes.reserve(FEdges.size() * 2);
        // Walks from Node along edge First to the next branch node.
        const auto Walk = [&](int Node, int First) {
            TLink Link{static_cast<int>(FLinkNodes.size()), 0, 0, false, 0};
            const TEdge& E0 = FEdges[static_cast<std::size_t>(First)];
            Link.W = E0.U == Node ? E0.W : -E0.W;
            Link.Odd = E0.Odd;
            FLinkNodes.push_back(Node);
            int Edge = First;
            while (true) {
                Used[static_cast<std::size_t>(Edge)] = 1;
                const TEdge& E = FEdges[static_cast<std::size_t>(Edge)];
                const int Next = E.U == Node ? E.V : E.U;
                Link.Area += OrientationValue(FOrigin, PointOf(Node), PointOf(Next));
                FLinkNodes.push_back(Next);
                Node = Next;
                if (Branch[static_cast<std::size_t>(Node)])
                    break;
                const int* Pair =
                    &Around[static_cast<std::size_t>(Start[static_cast<std::size_t>(Node)])];
                Edge = Pair[0] == Edge ? Pair[1] : Pair[0];
            }
            Link.Count = static_cast<int>(FLinkNodes.size()) - Link.First;
            FLinks.push_back(Link);
        };
        FOrigin = FPoints.empty() ? TModelPoint{0, 0} : FPoints.front();
        for (std::size_t v = 0; v < NodeCount; ++v)
            if (Branch[v])
                for (int k = Start[v]; k < Start[v + 1]; ++k)
                    if (!Used[static_cast<std::size_t>(Around[static_cast<std::size_t>(k)])])
                        Walk(static_cast<int>(v), Around[static_cast<std::size_t>(k)]);
        // What is left are rings through no branch node: each gets one.
        for (std::size_t e = 0; e < FEdges.size(); ++e)
            if (!Used[e]) {
                Branch[static_cast<std::size_t>(FEdges[e].U)] = 1;
                Walk(FEdges[e].U, static_cast<int>(e));
            }
    }

    const TLink& LinkOf(int H) const { return FLinks[static_cast<std::size_t>(H / 2)]; }
    /// The node at place i of a link.
    int LinkNode(const TLink& L, int i) const
    {
        return FLinkNodes[static_cast<std::size_t>(L.First + i)];
    }
    /// Half-edge 2k runs link k forward, 2k + 1 backward.
    int Origin(int H) const
    {
        const TLink& L = LinkOf(H);
        return LinkNode(L, H % 2 == 0 ? 0 : L.Count - 1);
    }
    /// The node after the origin along H.
    int Second(int H) const
    {
        const TLink& L = LinkOf(H);
        return LinkNode(L, H % 2 == 0 ? 1 : L.Count - 2);
    }
    /// The winding change from the right of half-edge H to its left.
    int WindOf(int H) const { return H % 2 == 0 ? LinkOf(H).W : -LinkOf(H).W; }
    /// The half-edge after H round the face on H's left.
    int Next(int H) const { return FNext[static_cast<std::size_t>(H)]; }

    /// Half-edges sorted round their origins, the faces on their left, and
    /// the connected parts; false when the faces do not form a plane map.
    bool MakeFaces()
    {
        MakeLinks();
        const int HalfCount = static_cast<int>(FLinks.size() * 2);
        // Half-edges by origin, counter-clockwise round it. The keys sit
        // beside each half-edge: reading them through its link at every
        // comparison cost more than the rest of the faces.
        struct TKey {
            int Origin;
            double Angle;
            int Half;
        };
        TTable<TKey> Keys(static_cast<std::size_t>(HalfCount), &FArena);
        for (int H = 0; H < HalfCount; ++H) {
            const TModelPoint& A = PointOf(Origin(H));
            const TModelPoint& B = PointOf(Second(H));
            Keys[static_cast<std::size_t>(H)] = {Origin(H), PseudoAngle(B.X - A.X, B.Y - A.Y), H};
        }
        const auto ByAngle = [](const TKey& L, const TKey& R) {
            return L.Angle < R.Angle || (L.Angle == R.Angle && L.Half < R.Half);
        };
        TTable<int> Order(static_cast<std::size_t>(HalfCount), &FArena);
        if (static_cast<std::size_t>(HalfCount) < FPoints.size() / 4) {
            // Few branch nodes among many (a smooth outline): one sort.
            std::sort(Keys.begin(), Keys.end(), [&](const TKey& L, const TKey& R) {
                return L.Origin < R.Origin || (L.Origin == R.Origin && ByAngle(L, R));
            });
        } else {
            // Nearly every node a crossing: the keys are filed by origin (a
            // node number) in one pass, and only the few round each node,
            // two to four mostly, are sorted.
            TTable<int> Start(FPoints.size() + 1, 0, &FArena);
            for (const TKey& K : Keys)
                ++Start[static_cast<std::size_t>(K.Origin) + 1];
            std::partial_sum(Start.begin(), Start.end(), Start.begin());
            TTable<TKey> Filed(Keys.size(), &FArena);
            for (const TKey& K : Keys)
                Filed[static_cast<std::size_t>(Start[static_cast<std::size_t>(K.Origin)]++)] = K;
            Keys = std::move(Filed);
        }
        FPos.assign(static_cast<std::size_t>(HalfCount), 0);
        FGroupStart.assign(static_cast<std::size_t>(HalfCount), 0);
        FGroupSize.assign(static_cast<std::size_t>(HalfCount), 0);
        for (int i = 0; i < HalfCount;) {
            int j = i;
            while (j < HalfCount && Keys[static_cast<std::size_t>(j)].Origin ==
                                        Keys[static_cast<std::size_t>(i)].Origin)
                ++j;
            if (j - i > 1)
                std::sort(Keys.begin() + i, Keys.begin() + j, ByAngle);
            for (int k = i; k < j; ++k) {
                const int Half = Keys[static_cast<std::size_t>(k)].Half;
                const auto H = static_cast<std::size_t>(Half);
                Order[static_cast<std::size_t>(k)] = Half;
                FPos[H] = k;
                FGroupStart[H] = i;
                FGroupSize[H] = j - i;
            }
            i = j;
        }
        FOrder = std::move(Order);
        FNext.resize(static_cast<std::size_t>(HalfCount));
        for (int H = 0; H < HalfCount; ++H)
            FNext[static_cast<std::size_t>(H)] = Around(H ^ 1, -1);

        FFace.assign(static_cast<std::size_t>(HalfCount), -1);
        for (int H = 0; H < HalfCount; ++H) {
            if (FFace[static_cast<std::size_t>(H)] >= 0)
                continue;
            const int Face = static_cast<int>(FFaceFirst.size());
            double Area = 0;
            // Next is a permutation: the walk comes back to H.
            for (int G = H; FFace[static_cast<std::size_t>(G)] < 0; G = Next(G)) {
                FFace[static_cast<std::size_t>(G)] = Face;
                Area += G % 2 == 0 ? LinkOf(G).Area : -LinkOf(G).Area;
            }
            FFaceFirst.push_back(H);
            FFaceArea.push_back(Area);
        }
        // Parts: faces joined across their edges. Per part nodes - edges +
        // faces must be 2, and one face, the outer one, runs clockwise.
        FFacePart.assign(FFaceFirst.size(), -1);
        TTable<int> Euler(&FArena);
        TTable<int> Stack(&FArena);
        for (std::size_t f0 = 0; f0 < FFaceFirst.size(); ++f0) {
            if (FFacePart[f0] >= 0)
                continue;
            const int Part = static_cast<int>(Euler.size());
            Euler.push_back(0);
            FOuterFace.push_back(static_cast<int>(f0));
            FLowest.push_back(Origin(FFaceFirst[f0]));
            FFacePart[f0] = Part;
            Stack.assign(1, static_cast<int>(f0));
            while (!Stack.empty()) {
                const auto Face = static_cast<std::size_t>(Stack.back());
                Stack.pop_back();
                ++Euler.back();
                int& Outer = FOuterFace.back();
                if (FFaceArea[Face] < FFaceArea[static_cast<std::size_t>(Outer)])
                    Outer = static_cast<int>(Face);
                const int First = FFaceFirst[Face];
                int H = First;
                do {
                    const auto Other =
                        static_cast<std::size_t>(FFace[static_cast<std::size_t>(H ^ 1)]);
                    if (FFacePart[Other] < 0) {
                        FFacePart[Other] = Part;
                        Stack.push_back(static_cast<int>(Other));
                    }
                    H = Next(H);
                } while (H != First);
            }
        }
        // Branch nodes count once each, at the first half-edge leaving them.
        for (int H = 0; H < HalfCount; ++H) {
            if (FPos[static_cast<std::size_t>(H)] != FGroupStart[static_cast<std::size_t>(H)])
                continue;
            ++Euler[static_cast<std::size_t>(PartOfHalf(H))];
        }
        for (std::size_t k = 0; k < FLinks.size(); ++k) {
            const TLink& L = FLinks[k];
            const auto Part = static_cast<std::size_t>(PartOfHalf(static_cast<int>(k * 2)));
            --Euler[Part];
            // The leftmost node of a part lies on one of its links.
            int& Lowest = FLowest[Part];
            for (int i = 0; i < L.Count; ++i) {
                const TModelPoint& P = PointOf(LinkNode(L, i));
                const TModelPoint& Q = PointOf(Lowest);
                if (P.X < Q.X || (P.X == Q.X && P.Y < Q.Y))
                    Lowest = LinkNode(L, i);
            }
        }
        for (std::size_t p = 0; p < Euler.size(); ++p)
            if (Euler[p] != 2 || !(FFaceArea[static_cast<std::size_t>(FOuterFace[p])] < 0))
                return false;
        return true;
    }

    /// The half-edge Step places counter-clockwise from H round its origin.
    int Around(int H, int Step) const
    {
        const auto I = static_cast<std::size_t>(H);
        const int Size = FGroupSize[I];
        const int Pos = FPos[I] - FGroupStart[I];
        return FOrder[static_cast<std::size_t>(FGroupStart[I] +
                                               ((Pos + Step) % Size + Size) % Size)];
    }

    /// The part a half-edge belongs to.
    int PartOfHalf(int H) const
    {
        return FFacePart[static_cast<std::size_t>(FFace[static_cast<std::size_t>(H)])];
    }

    /// Adds to V what the pieces From .. To - 1 of link K that cross the ray
    /// from Q towards +x (towards -x when Leftward) give Q. A closed set of
    /// links crosses the whole line as often upwards as downwards, so the
    /// crossings on the left count with the opposite signs.
    void AddCrossings(TValue& V, const TModelPoint& Q, int K, int From, int To, bool Leftward) const
    {
        const TLink& L = FLinks[static_cast<std::size_t>(K)];
        for (int i = From; i < To; ++i) {
            const TModelPoint& A = PointOf(LinkNode(L, i));
            const TModelPoint& B = PointOf(LinkNode(L, i + 1));
            const bool Up = A.Y <= Q.Y && B.Y > Q.Y;
            const bool Down = B.Y <= Q.Y && A.Y > Q.Y;
            if (!Up && !Down)
                continue;
            const int Side = Orientation(A, B, Q) * (Leftward ? -1 : 1);
            if (Up && Side > 0) {
                V.Wind += Leftward ? -L.W : L.W;
                V.Odd = V.Odd != L.Odd;
            } else if (Down && Side < 0) {
                V.Wind -= Leftward ? -L.W : L.W;
                V.Odd = V.Odd != L.Odd;
            }
        }
    }

    /// Files the links' pieces in runs of a few under a box tree, for many
    /// parts to be placed.
    void IndexPieces()
    {
        constexpr int Run = 16;
        TTable<TBox> Boxes(&FArena);
        for (std::size_t k = 0; k < FLinks.size(); ++k) {
            const TLink& L = FLinks[k];
            for (int i = 0; i + 1 < L.Count; i += Run) {
                const int To = std::min(i + Run, L.Count - 1);
                TBox Box = BoxOf(PointOf(LinkNode(L, i)), PointOf(LinkNode(L, i + 1)));
                for (int j = i + 1; j < To; ++j)
                    Box.Join(BoxOf(PointOf(LinkNode(L, j)), PointOf(LinkNode(L, j + 1))));
                FRuns.push_back({static_cast<int>(k), i, To});
                FXmin = std::min(FXmin, Box.Xmin);
                FXmax = std::max(FXmax, Box.Xmax);
                Boxes.push_back(Box);
            }
        }
        FRunTree = std::make_unique<TBoxTree>(Boxes, &FArena);
    }

    /// The winding number and parity that the links of the other parts give
    /// a point (no link of its own part passes it): the pieces crossed by
    /// a ray from Q (towards the nearer side when the pieces are filed).
    TValue ValueAt(const TModelPoint& Q, int Part) const
    {
        TValue V;
        V.Known = true;
        if (FRunTree) {
            const bool Leftward = Q.X - FXmin < FXmax - Q.X;
            const double Far = std::numeric_limits<double>::max();
            const TBox Ray = Leftward ? TBox{-Far, Q.Y, Q.X, Q.Y} : TBox{Q.X, Q.Y, Far, Q.Y};
            FRunTree->Query(Ray, [&](int r) {
                const TRun& R = FRuns[static_cast<std::size_t>(r)];
                if (PartOfHalf(R.Link * 2) != Part)
                    AddCrossings(V, Q, R.Link, R.From, R.To, Leftward);
            });
            return V;
        }
        for (std::size_t k = 0; k < FLinks.size(); ++k)
            if (PartOfHalf(static_cast<int>(k * 2)) != Part)
                AddCrossings(V, Q, static_cast<int>(k), 0, FLinks[k].Count - 1, false);
        return V;
    }

    /// The value at Q, the leftmost node of Part, from the nearest piece of
    /// another part that the ray from Q towards -x crosses: the value of the
    /// face on Q's side of it. That piece's part has its leftmost node left
    /// of Q, so with the parts placed in the order of those nodes its faces
    /// have their values. The ray grows until it reaches a crossing. false
    /// when two crossings lie within the precision of each other (where
    /// the order along the ray is not sure), or the face has no value.
    bool NearestValue(const TModelPoint& Q, int Part, TValue& V) const
    {
        const double Extent = FXmax - FXmin;
        for (double Reach = Extent / 64; Reach > 0; Reach *= 2) {
            const double From = Q.X - Reach;
            double Best = -std::numeric_limits<double>::max();
            int Face = -1;
            bool Clear = true;
            FRunTree->Query(TBox{From, Q.Y, Q.X, Q.Y}, [&](int r) {
                const TRun& R = FRuns[static_cast<std::size_t>(r)];
                if (PartOfHalf(R.Link * 2) == Part)
                    return;
                const TLink& L = FLinks[static_cast<std::size_t>(R.Link)];
                for (int i = R.From; i < R.To; ++i) {
                    const TModelPoint& A = PointOf(LinkNode(L, i));
                    const TModelPoint& B = PointOf(LinkNode(L, i + 1));
                    const bool Up = A.Y <= Q.Y && B.Y > Q.Y;
                    const bool Down = B.Y <= Q.Y && A.Y > Q.Y;
                    if (!Up && !Down)
                        continue;
                    // Left of Q: Q lies right of an upward piece, left of a
                    // downward one.
                    const int Side = Orientation(A, B, Q);
                    if (Side == 0)
                        Clear = false;
                    if (Up ? Side >= 0 : Side <= 0)
                        continue;
                    const double X = A.X + (Q.Y - A.Y) * (B.X - A.X) / (B.Y - A.Y);
                    if (X > Best + FPrecision) {
                        Best = X;
                        Face = FFace[static_cast<std::size_t>(R.Link * 2 + (Up ? 1 : 0))];
                    } else if (X >= Best - FPrecision) {
                        Clear = false;
                    }
                }
            });
            if (!Clear)
                return false;
            if (Face >= 0 && Best - FPrecision >= From) {
                V = FValues[static_cast<std::size_t>(Face)];
                return V.Known;
            }
            if (From < FXmin) {
                V = TValue{0, false, true};
                return Face < 0;
            }
        }
        return false;
    }

    /// Every face's value, walking from the outer face of each part.
    bool ValueFaces()
    {
        FValues.assign(FFaceFirst.size(), TValue{});
        // A few parts are placed faster by reading every piece.
        const bool Indexed = FOuterFace.size() > 8;
        if (Indexed)
            IndexPieces();
        // Parts from left to right, for NearestValue.
        TTable<int> Parts(FOuterFace.size(), &FArena);
        std::iota(Parts.begin(), Parts.end(), 0);
        if (Indexed)
            std::sort(Parts.begin(), Parts.end(), [&](int L, int R) {
                const TModelPoint& PL = PointOf(FLowest[static_cast<std::size_t>(L)]);
                const TModelPoint& PR = PointOf(FLowest[static_cast<std::size_t>(R)]);
                return PL.X < PR.X || (PL.X == PR.X && (PL.Y < PR.Y || (PL.Y == PR.Y && L < R)));
            });
        TTable<int> Queue(&FArena);
        for (const int p : Parts) {
            const int Outer = FOuterFace[static_cast<std::size_t>(p)];
            const TModelPoint& Q = PointOf(FLowest[static_cast<std::size_t>(p)]);
            TValue& Start = FValues[static_cast<std::size_t>(Outer)];
            if (!Indexed || !NearestValue(Q, p, Start))
                Start = ValueAt(Q, p);
            Queue.assign(1, Outer);
            while (!Queue.empty()) {
                const int Face = Queue.back();
                Queue.pop_back();
                const TValue Here = FValues[static_cast<std::size_t>(Face)];
                const int First = FFaceFirst[static_cast<std::size_t>(Face)];
                int H = First;
                do {
                    const TValue There{Here.Wind - WindOf(H), Here.Odd != LinkOf(H).Odd, true};
                    const int OtherFace = FFace[static_cast<std::size_t>(H ^ 1)];
                    TValue& Other = FValues[static_cast<std::size_t>(OtherFace)];
                    if (!Other.Known) {
                        Other = There;
                        Queue.push_back(OtherFace);
                    } else if (Other.Wind != There.Wind || Other.Odd != There.Odd) {
                        return false;
                    }
                    H = Next(H);
                } while (H != First);
            }
        }
        return true;
    }

    /// The rings of the half-edges with the region on their right.
    bool TraceBoundary(TModelPointDynMatrix& Result)
    {
        const int HalfCount = static_cast<int>(FLinks.size() * 2);
        TTable<char> Bound(static_cast<std::size_t>(HalfCount), 0, &FArena);
        for (int H = 0; H < HalfCount; ++H) {
            // The face on the left of H is outside, the one on its right inside.
            const bool Left =
                FValues[static_cast<std::size_t>(FFace[static_cast<std::size_t>(H)])].Inside();
            const bool Right =
                FValues[static_cast<std::size_t>(FFace[static_cast<std::size_t>(H ^ 1)])].Inside();
            Bound[static_cast<std::size_t>(H)] = !Left && Right;
        }
        for (int H0 = 0; H0 < HalfCount; ++H0) {
            if (Bound[static_cast<std::size_t>(H0)] != 1)
                continue;
            TModelPointDynArray Ring;
            int H = H0;
            do {
                Bound[static_cast<std::size_t>(H)] = 2;
                const TLink& L = LinkOf(H);
                for (int i = 0; i + 1 < L.Count; ++i)
                    Ring.push_back(PointOf(LinkNode(L, H % 2 == 0 ? i : L.Count - 1 - i)));
                // The next boundary half-edge counter-clockwise from H's twin
                // closes the inside sector that H opened: rings that touch
                // at a node stay apart.
                const int Twin = H ^ 1;
                const int Size = FGroupSize[static_cast<std::size_t>(Twin)];
                int Found = -1;
                for (int Step = 1; Step <= Size && Found < 0; ++Step) {
                    const int G = Around(Twin, Step);
                    if (Bound[static_cast<std::size_t>(G)] != 0)
                        Found = G;
                }
                if (Found < 0 || (Bound[static_cast<std::size_t>(Found)] == 2 && Found != H0))
                    return false;
                H = Found;
            } while (H != H0);
            Result.push_back(std::move(Ring));
        }
        for (TModelPointDynArray& Ring : Result) {
            const auto Lowest = std::min_element(Ring.begin(), Ring.end(),
                                                 [](const TModelPoint& L, const TModelPoint& R) {
                                                     return L.X < R.X || (L.X == R.X && L.Y < R.Y);
                                                 });
            std::rotate(Ring.begin(), Lowest, Ring.end());
        }
        std::sort(Result.begin(), Result.end(),
                  [](const TModelPointDynArray& L, const TModelPointDynArray& R) {
                      return L.front().X < R.front().X ||
                             (L.front().X == R.front().X && L.front().Y < R.front().Y);
                  });
        return true;
    }

    /// Holds the tables, all of them where the arrangement has few crossings.
    TScratchArena FArena;
    double FPrecision;
    double FGrid;
    /// Node positions; FAlias joins nodes that coincide (see Alias).
    TTable<TModelPoint> FPoints{&FArena};
    TTable<int> FAlias{&FArena};
    TTable<TSegment> FSegments{&FArena};
    /// Per ring: whether it counts by winding (else by parity), and the end
    /// of its segments.
    TTable<bool> FRingWinding = TTable<bool>(&FArena);
    TTable<int> FRingEnds{&FArena};
    TTable<TChain> FChains{&FArena};
    TTable<TBox> FSegmentBoxes{&FArena};
    TTable<TSplit> FSplits{&FArena};
    TTable<TEdge> FEdges{&FArena};
    /// The links' nodes, each link a range of FLinkNodes; the point areas
    /// are taken about.
    TTable<int> FLinkNodes{&FArena};
    TTable<TLink> FLinks{&FArena};
    TModelPoint FOrigin{0, 0};
    /// Half-edges sorted by origin and counter-clockwise round it: FOrder;
    /// per half-edge its place there, the start and size of its origin's
    /// run, and the next half-edge round the face on its left.
    TTable<int> FOrder{&FArena};
    TTable<int> FPos{&FArena};
    TTable<int> FGroupStart{&FArena};
    TTable<int> FGroupSize{&FArena};
    TTable<int> FNext{&FArena};
    /// Per half-edge the face on its left; per face its first half-edge,
    /// twice its area about a point and its value.
    TTable<int> FFace{&FArena};
    TTable<int> FFaceFirst{&FArena};
    TTable<double> FFaceArea{&FArena};
    TTable<TValue> FValues{&FArena};
    /// Runs of pieces under a box tree, when many parts are placed.
    TTable<TRun> FRuns{&FArena};
    std::unique_ptr<TBoxTree> FRunTree;
    double FXmin = std::numeric_limits<double>::max();
    double FXmax = -std::numeric_limits<double>::max();
    /// Per face its part (the faces joined across edges); per part its
    /// outer face and its leftmost node.
    TTable<int> FFacePart{&FArena};
    TTable<int> FOuterFace{&FArena};
    TTable<int> FLowest{&FArena};
};

} // namespace

std::optional<TModelPointDynMatrix> TraceRingRegion(const TModelPointDynMatrix& WindingRings,
                                                    const TModelPointDynMatrix& EvenOddRings,
                                                    double Precision)
{
    if (!(Precision > 0))
        return std::nullopt;
    std::size_t Count = 0;
    for (const TModelPointDynMatrix* Rings : {&WindingRings, &EvenOddRings})
        for (const TModelPointDynArray& Ring : *Rings)
            Count += Ring.size();
    TArrangement Arrangement(Precision, Count);
    if (!Arrangement.AddRings(WindingRings, true) || !Arrangement.AddRings(EvenOddRings, false))
        return std::nullopt;
    Arrangement.Node();
    TModelPointDynMatrix Result;
    if (!Arrangement.Trace(Result))
        return std::nullopt;
    return Result;
}

} // namespace ovl
