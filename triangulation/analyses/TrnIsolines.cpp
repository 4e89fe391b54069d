#include "triangulation/analyses/TrnIsolines.h"

#include "base/Progress.h"
#include "base/packs/LocalHeap.h"
#include "geometry/primitives/SurfaceNormals.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <set>
#include <tuple>
#include <utility>

namespace ovl {

namespace {

// -- Working records ---------------------------------------------------------------------------

struct TBorderPiece;

// Where one edge meets one traced level, in grid coordinates.
struct TCrossing {
    double X;
    double Y;
    // The unfinished contour that starts or ends here (index + 1, 0 for
    // none): a crossing is shared by two triangles, so it joins at most two
    // pieces of one contour.
    std::int32_t Head;
    std::int32_t Tail;
    // Bands: the border pieces that end here and that start here (walking
    // with the eligible area on the right), and the open contour ending here
    // (index + 1, 0 for none).
    TBorderPiece* Before;
    TBorderPiece* After;
    std::int32_t Contour;
};

struct TTriangleRecord;

// The crossings of one edge, shared by its two triangles, in ascending level
// order: Items[j] is level First + j.
struct TEdgeCrossings {
    TCrossing* Items;
    // The records on both sides and the edge's index in each; Side[1] is
    // nullptr on the border.
    TTriangleRecord* Side[2];
    std::int8_t SideEdge[2];
    std::int32_t First;
    std::int32_t Count;
    // No eligible triangle lies on the other side.
    bool Border;
    // Bands: the border walk has passed the edge.
    bool Walked;

    TCrossing* At(int Level) const
    {
        const int j = Level - First;
        return j >= 0 && j < Count ? &Items[j] : nullptr;
    }
};

// Edge lists made by the first of their two triangles, waiting for the
// second: an open-addressing table keyed by the waiting triangle and the
// one that made the list. It holds only the lists across the front between
// the triangles seen and those to come, so it stays small.
class TPendingEdges {
public:
    TPendingEdges() : FSlots(256) {}
    void Put(const TTrnTriangle* Target, const TTrnTriangle* From, TEdgeCrossings* Edge)
    {
        if (2 * (FSize + 1) > FSlots.size())
            Grow();
        std::size_t i = Home(Target, From);
        while (FSlots[i].Target)
            i = (i + 1) & (FSlots.size() - 1);
        FSlots[i] = {Target, From, Edge};
        ++FSize;
    }
    // The list that From made for Target, taken out; nullptr when none.
    TEdgeCrossings* Take(const TTrnTriangle* Target, const TTrnTriangle* From)
    {
        const std::size_t Mask = FSlots.size() - 1;
        std::size_t i = Home(Target, From);
        while (FSlots[i].Target && (FSlots[i].Target != Target || FSlots[i].From != From))
            i = (i + 1) & Mask;
        if (!FSlots[i].Target)
            return nullptr;
        TEdgeCrossings* Edge = FSlots[i].Edge;
        // Backward-shift deletion keeps every probe sequence unbroken.
        for (std::size_t j = (i + 1) & Mask; FSlots[j].Target; j = (j + 1) & Mask) {
            const std::size_t k = Home(FSlots[j].Target, FSlots[j].From);
            if (((j - k) & Mask) >= ((j - i) & Mask)) {
                FSlots[i] = FSlots[j];
                i = j;
            }
        }
        FSlots[i] = {};
        --FSize;
        return Edge;
    }
    std::size_t Size() const { return FSize; }

private:
    struct TSlot {
        const TTrnTriangle* Target = nullptr;
        const TTrnTriangle* From = nullptr;
        TEdgeCrossings* Edge = nullptr;
    };
    std::size_t Home(const TTrnTriangle* Target, const TTrnTriangle* From) const
    {
        const auto Key = reinterpret_cast<std::uintptr_t>(Target) * 0x9E3779B97F4A7C15ull ^
                         reinterpret_cast<std::uintptr_t>(From);
        return static_cast<std::size_t>((Key * 0xBF58476D1CE4E5B9ull) >> 32) & (FSlots.size() - 1);
    }
    void Grow()
    {
        std::vector<TSlot> Old(FSlots.size() * 2);
        Old.swap(FSlots);
        FSize = 0;
        for (const TSlot& Slot : Old)
            if (Slot.Target)
                Put(Slot.Target, Slot.From, Slot.Edge);
    }

    std::vector<TSlot> FSlots;
    std::size_t FSize = 0;
};

// A contour while it grows: its crossings in order, higher ground on the
// left.
struct TChain {
    std::deque<TCrossing*> Crossings;
    int Level = 0;
    bool Closed = false;
    bool Alive = false;
};

// An eligible triangle's view of its edges; edge i lies opposite corner i and
// runs from P[i + 1] to P[i + 2].
struct TTriangleRecord {
    TTrnTriangle* Triangle;
    TEdgeCrossings* Edges[3];
    // Per corner: the index of the first traced level above its height.
    std::int32_t Band[3];
};

// A run of the border of the eligible area between two crossings, or a
// whole border loop without one, walked with the area on the right.
struct TBorderPiece {
    TModelPointDynArray Points;
    int Band = 0;
    // nullptr for a closed loop.
    TCrossing* From = nullptr;
    TCrossing* To = nullptr;
    bool Used = false;
};

// An open contour between two border crossings, as traced, model units.
struct TOpenContour {
    TModelPointDynArray Points;
    TCrossing* Start = nullptr;
    TCrossing* End = nullptr;
};

// Steps a progress operation in batches: one step per triangle would cost
// more than the work it reports.
class TBatchedProgress {
public:
    explicit TBatchedProgress(const TScopedProgress& Progress) : FProgress(Progress) {}
    TBatchedProgress(const TBatchedProgress&) = delete;
    TBatchedProgress& operator=(const TBatchedProgress&) = delete;
    void Step()
    {
        if (FProgress.Active() && ++FPending == 256)
            Flush();
    }
    void Flush()
    {
        if (FPending) {
            FProgress.Step(FPending);
            FPending = 0;
        }
    }

private:
    const TScopedProgress& FProgress;
    int FPending = 0;
};

bool NearlyEqual(double A, double B)
{
    const double Tolerance = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
    return std::fabs(A - B) <= Tolerance;
}

// Appends Chain to Ring: a point shared with the ring's end is taken once; a
// gap is bridged by a straight segment (as a Bezier segment for chains).
void AppendChain(TModelPointDynArray& Ring, const TModelPointDynArray& Chain, bool Bezier)
{
    if (Chain.empty())
        return;
    auto From = Chain.begin();
    if (!Ring.empty()) {
        const TModelPoint A = Ring.back();
        const TModelPoint B = Chain.front();
        if (A.X == B.X && A.Y == B.Y)
            ++From;
        else if (Bezier) {
            Ring.push_back({A.X + (B.X - A.X) / 3, A.Y + (B.Y - A.Y) / 3});
            Ring.push_back({A.X + 2 * (B.X - A.X) / 3, A.Y + 2 * (B.Y - A.Y) / 3});
        }
    }
    Ring.insert(Ring.end(), From, Chain.end());
}

// A ring is stored without repeating its first point.
void DropClosingPoint(TModelPointDynArray& Ring)
{
    if (Ring.size() > 1 && Ring.front().X == Ring.back().X && Ring.front().Y == Ring.back().Y)
        Ring.pop_back();
}

// -- The tracer --------------------------------------------------------------------------------

class TIsolineTracer {
public:
    TIsolineTracer(TTriangulation& Trn, std::vector<std::int32_t> Levels, bool BuildBands,
                   const TIsolineCurve& Curve, std::vector<TBergstrich>* IsolineLabels,
                   std::vector<TBergstrich>* Bergstrichs, double SplinePrecision)
        : FTrn(Trn), FLevels(std::move(Levels)), FBands(BuildBands), FCurve(Curve),
          FLabels(IsolineLabels), FBergstrichs(Bergstrichs), FSplinePrecision(SplinePrecision)
    {
        FHeap.SetBlockSize(1 << 18);
        FParts.resize(FLevels.size() + (FBands ? 1 : 0));
        MakeBandTable();
        if (FLabels || FBergstrichs) {
            TTrnModifierSet& Modifiers = FTrn.GetModifiers();
            for (int i = 0; i < Modifiers.Count(); ++i) {
                TTrnModifier* M = Modifiers.ModifierAt(i);
                if (M->Kind() == tmkIsolineLabel && FLabels)
                    FLabelModifiers.push_back(M);
                else if (M->Kind() == tmkBergstrich && FBergstrichs)
                    FBergstrichModifiers.push_back(M);
            }
        }
    }

    // Traces into Isolines, sized for the levels or bands.
    void Run(std::int32_t TagFilter, TIsolineList& Isolines)
    {
        const int Count = FTrn.TriangleCount();
        const TScopedProgress Scope(Count, SBuildingIsolines, DefaultProgressSteps,
                                    FTrn.UseProgress() && Count > 0);
        TBatchedProgress Progress(Scope);
        Prepare(TagFilter, Progress);
        Progress.Flush();
        if (FBands)
            MakeBorderPieces();
        for (TChain& Chain : FChains)
            if (Chain.Alive)
                Finish(Chain);
        if (FBands)
            AssembleRings();
        for (std::size_t i = 0; i < FParts.size(); ++i) {
            if (FParts[i].empty())
                continue;
            if (FBands)
                Isolines[i] = TShapeMultipart::CreateNew<TShapePolygon>(FParts[i]);
            else
                Isolines[i] = TShapeMultipart::CreateNew<TShapePolyline>(FParts[i]);
        }
    }

private:
    static constexpr int RecordsPerChunk = 4096;
    static constexpr std::int64_t BandBuckets = 4096;

    bool Smoothing() const { return FCurve.CurveKind != skLine; }

    TTriangleRecord& Record(int Index)
    {
        return FChunks[static_cast<std::size_t>(Index / RecordsPerChunk)][Index % RecordsPerChunk];
    }
    // The record of an eligible triangle; nullptr for nullptr or any other.
    TTriangleRecord* RecordOf(const TTrnTriangle* T)
    {
        const std::int32_t i = T ? T->Index() : -1;
        const std::int32_t r =
            i >= 0 && i < static_cast<int>(FRecordIndex.size()) ? FRecordIndex[std::size_t(i)] : 0;
        return r > 0 ? &Record(r - 1) : nullptr;
    }

    TModelPoint ToModel(const TCrossing& C) const
    {
        return {FTrn.GridToModelX(C.X), FTrn.GridToModelY(C.Y)};
    }
    TModelPoint ToModel(const TTrnNode& N) const
    {
        return {FTrn.GridToModelX(N.FX), FTrn.GridToModelY(N.FY)};
    }
    // Index of the first traced level above the grid height Z.
    int FirstLevelAbove(std::int32_t Z) const
    {
        if (FLevels.empty() || Z <= FLevels.front())
            return 0;
        if (Z > FLevels.back())
            return static_cast<int>(FLevels.size());
        int Band = FBandTable[std::size_t((std::int64_t(Z) - FLevels.front()) >> FBandShift)];
        while (FLevels[std::size_t(Band)] < Z)
            ++Band;
        return Band;
    }

    // The bands at the starts of buckets of grid heights over the levels'
    // span: a look-up and rarely a step instead of a binary search.
    void MakeBandTable()
    {
        if (FLevels.empty())
            return;
        const std::int64_t Span = std::int64_t(FLevels.back()) - FLevels.front() + 1;
        while ((Span >> FBandShift) >= BandBuckets)
            ++FBandShift;
        FBandTable.resize(std::size_t(Span >> FBandShift) + 1);
        std::size_t Band = 0;
        for (std::size_t b = 0; b < FBandTable.size(); ++b) {
            const std::int64_t Z = FLevels.front() + (std::int64_t(b) << FBandShift);
            while (Band < FLevels.size() && FLevels[Band] < Z)
                ++Band;
            FBandTable[b] = static_cast<int>(Band);
        }
    }

    // One pass in set order: a record for each triangle that takes part, one
    // crossing list per edge with crossings or on the border, made by the
    // first of its two triangles and found by the second in the pending
    // table, and the triangle's pieces of contour joined to the contours
    // they continue. A triangle that takes no part tells its neighbours of
    // their border itself. Triangle tags are only read.
    void Prepare(std::int32_t TagFilter, TBatchedProgress& Progress)
    {
        const int n = FTrn.TriangleCount();
        // Records that outlive their triangle's turn and the border serve
        // only the bands.
        if (FBands)
            FRecordIndex.assign(static_cast<std::size_t>(n), 0);
        FBorderMask.assign(static_cast<std::size_t>(n), 0);
        for (int ti = 0; ti < n; ++ti) {
            TTrnTriangle* T = FTrn.TriangleAt(ti);
            Progress.Step();
            if (T->DeletedFlag())
                continue;
            if (!T->Visible() || T->Kind() != trkNormal || T->SkipIsolines() ||
                (TagFilter != -1 && T->Tag() != TagFilter)) {
                MarkBorderAround(T, ti);
                continue;
            }
            TTriangleRecord* Current = &FScratch;
            if (FBands) {
                if (FCount % RecordsPerChunk == 0)
                    FChunks.push_back(static_cast<TTriangleRecord*>(FHeap.GetMem(
                        RecordsPerChunk * static_cast<std::int32_t>(sizeof(TTriangleRecord)))));
                Current = &Record(FCount);
                FRecordIndex[std::size_t(ti)] = ++FCount;
            } else
                FScratch = {};
            TTriangleRecord& Rec = *Current;
            Rec.Triangle = T;
            for (int c = 0; c < 3; ++c)
                Rec.Band[c] = FirstLevelAbove(T->P[c]->FZ);
            const std::uint8_t Mask = FBorderMask[std::size_t(ti)];
            for (int e = 0; e < 3; ++e) {
                const TTrnTriangle* Neighbour = T->T[e];
                if (!Neighbour || (Mask & (1u << e))) {
                    if (FBands || Crossed(Rec, e))
                        MakeEdge(Rec, e, true);
                } else if (!Crossed(Rec, e))
                    continue;
                else if (TEdgeCrossings* E = FPending.Take(T, Neighbour)) {
                    if (FBands) {
                        E->Side[1] = &Rec;
                        E->SideEdge[1] = std::int8_t(e);
                    }
                    Rec.Edges[e] = E;
                } else
                    FPending.Put(Neighbour, T, MakeEdge(Rec, e, false));
            }
            JoinPieces(Rec);
        }
        // A list nobody came for: a neighbour that does not see its triangle.
        if (FPending.Size() > 0)
            RaiseTrnInternalError();
    }

    // The neighbours of T, which takes no part: the earlier ones get their
    // border edge now, the later ones find it marked.
    void MarkBorderAround(const TTrnTriangle* T, int ti)
    {
        for (int e = 0; e < 3; ++e) {
            const TTrnTriangle* Neighbour = T->T[e];
            if (!Neighbour)
                continue;
            if (TEdgeCrossings* E = FPending.Take(T, Neighbour)) {
                E->Border = true;
                if (FBands)
                    FBorder.push_back(E);
                continue;
            }
            if (Neighbour->DeletedFlag())
                continue;
            const std::int32_t ni = Neighbour->Index();
            if (ni < 0 || ni >= static_cast<int>(FBorderMask.size()))
                RaiseTrnInternalError();
            if (ni < ti) {
                if (!FBands)
                    continue;
                if (const std::int32_t r = FRecordIndex[std::size_t(ni)]) {
                    TTriangleRecord& Other = Record(r - 1);
                    const int Side = SideOf(Other, T);
                    if (!Other.Edges[Side])
                        MakeEdge(Other, Side, true);
                }
            } else {
                const int Side = Neighbour->NeighbourIndex(T);
                if (Side < 0)
                    RaiseTrnInternalError();
                FBorderMask[std::size_t(ni)] |= std::uint8_t(1u << Side);
            }
        }
    }

    // The pieces of contour in the triangle of Rec, one per level between
    // its corners, each joined to the contours at its ends.
    void JoinPieces(TTriangleRecord& Rec)
    {
        const int Last = std::max({Rec.Band[0], Rec.Band[1], Rec.Band[2]});
        for (int p = std::min({Rec.Band[0], Rec.Band[1], Rec.Band[2]}); p < Last; ++p) {
            int Edge[2];
            int Found = 0;
            for (int i = 0; i < 3 && Found < 2; ++i)
                if (Crossed(Rec, i, p))
                    Edge[Found++] = i;
            if (Found != 2)
                RaiseTrnInternalError();
            // The piece runs from the first edge to the other unless the
            // ground falls along the first edge's direction.
            const int s = Edge[0];
            TCrossing* A = Rec.Edges[Edge[0]]->At(p);
            TCrossing* B = Rec.Edges[Edge[1]]->At(p);
            if (Rec.Band[PrevCorner(s)] < Rec.Band[NextCorner(s)])
                std::swap(A, B);
            Join(p, A, B);
        }
    }

    // Adds the piece From -> To of level p to the contours.
    void Join(int p, TCrossing* From, TCrossing* To)
    {
        const std::int32_t Before = From->Tail;
        const std::int32_t After = To->Head;
        From->Tail = 0;
        To->Head = 0;
        if (!Before && !After) {
            const std::int32_t c = NewChain(p);
            FChains[std::size_t(c - 1)].Crossings = {From, To};
            From->Head = c;
            To->Tail = c;
        } else if (Before && !After) {
            FChains[std::size_t(Before - 1)].Crossings.push_back(To);
            To->Tail = Before;
        } else if (!Before && After) {
            FChains[std::size_t(After - 1)].Crossings.push_front(From);
            From->Head = After;
        } else if (Before == After) {
            TChain& Chain = FChains[std::size_t(Before - 1)];
            Chain.Crossings.push_back(To);
            Chain.Closed = true;
        } else {
            // The shorter contour moves into the longer.
            TChain& First = FChains[std::size_t(Before - 1)];
            TChain& Second = FChains[std::size_t(After - 1)];
            if (First.Crossings.size() >= Second.Crossings.size()) {
                First.Crossings.insert(First.Crossings.end(), Second.Crossings.begin(),
                                       Second.Crossings.end());
                First.Crossings.back()->Tail = Before;
                FreeChain(After);
            } else {
                Second.Crossings.insert(Second.Crossings.begin(), First.Crossings.begin(),
                                        First.Crossings.end());
                Second.Crossings.front()->Head = After;
                FreeChain(Before);
            }
        }
    }

    std::int32_t NewChain(int p)
    {
        std::int32_t c;
        if (!FFreeChains.empty()) {
            c = FFreeChains.back();
            FFreeChains.pop_back();
        } else {
            FChains.emplace_back();
            c = static_cast<std::int32_t>(FChains.size());
        }
        TChain& Chain = FChains[std::size_t(c - 1)];
        Chain.Level = p;
        Chain.Closed = false;
        Chain.Alive = true;
        return c;
    }

    void FreeChain(std::int32_t c)
    {
        TChain& Chain = FChains[std::size_t(c - 1)];
        Chain.Crossings.clear();
        Chain.Alive = false;
        FFreeChains.push_back(c);
    }

    // The edge of Rec across which it sees T; ETrnInternalError when none.
    static int SideOf(const TTriangleRecord& Rec, const TTrnTriangle* T)
    {
        const int e = Rec.Triangle->NeighbourIndex(T);
        if (e < 0)
            RaiseTrnInternalError();
        return e;
    }

    // Edge e of Rec crosses a traced level (level p when p is given).
    static bool Crossed(const TTriangleRecord& Rec, int e, int p = -1)
    {
        const int A = Rec.Band[NextCorner(e)];
        const int B = Rec.Band[PrevCorner(e)];
        return p < 0 ? A != B : p >= std::min(A, B) && p < std::max(A, B);
    }

    // The crossing list of edge e of Rec; the other side joins later unless
    // it is on the border.
    TEdgeCrossings* MakeEdge(TTriangleRecord& Rec, int e, bool Border)
    {
        const int BandA = Rec.Band[NextCorner(e)];
        const int BandB = Rec.Band[PrevCorner(e)];
        const int First = std::min(BandA, BandB);
        const int Count = std::max(BandA, BandB) - First;
        TEdgeCrossings* E = NewCrossings(Count);
        E->First = First;
        // A record that lives only for its triangle's turn is not named.
        E->Side[0] = FBands ? &Rec : nullptr;
        E->SideEdge[0] = std::int8_t(e);
        E->Border = Border;
        Rec.Edges[e] = E;
        if (Border && FBands)
            FBorder.push_back(E);
        if (Count == 0)
            return E;
        const TTrnNode* A = Rec.Triangle->P[NextCorner(e)];
        const TTrnNode* B = Rec.Triangle->P[PrevCorner(e)];
        const TTrnNode* Lo = A->FZ <= B->FZ ? A : B;
        const TTrnNode* Hi = Lo == A ? B : A;
        const double dZ = double(Hi->FZ) - double(Lo->FZ);
        for (int j = 0; j < Count; ++j) {
            const double u = (double(FLevels[std::size_t(First + j)]) + 0.5 - Lo->FZ) / dZ;
            E->Items[j].X = Lo->FX + u * (double(Hi->FX) - Lo->FX);
            E->Items[j].Y = Lo->FY + u * (double(Hi->FY) - Lo->FY);
        }
        return E;
    }

    TEdgeCrossings* NewCrossings(int Count)
    {
        constexpr auto Header =
            static_cast<std::int32_t>((sizeof(TEdgeCrossings) + alignof(TCrossing) - 1) /
                                      alignof(TCrossing) * alignof(TCrossing));
        auto* Memory = static_cast<std::byte*>(
            FHeap.GetMem(Header + Count * static_cast<std::int32_t>(sizeof(TCrossing))));
        auto* E = reinterpret_cast<TEdgeCrossings*>(Memory);
        E->Count = Count;
        if (Count > 0)
            E->Items = reinterpret_cast<TCrossing*>(Memory + Header);
        return E;
    }

    // -- Contours ------------------------------------------------------------------------------

    // A finished contour goes to its level, or with bands to the rings of
    // both bands (closed) or to the pieces that rings are made of (open).
    void Finish(const TChain& Chain)
    {
        const int p = Chain.Level;
        TModelPointDynArray Points;
        Points.reserve(Chain.Crossings.size());
        for (const TCrossing* C : Chain.Crossings)
            Points.push_back(ToModel(*C));
        if (Smoothing())
            Points = Smooth(Points, Chain.Closed);
        PlaceLabels(Points, p);
        if (!FBands) {
            FParts[std::size_t(p)].push_back(std::move(Points));
        } else if (Chain.Closed) {
            // The band below has the higher ground on the ring's left, the
            // band above on its right. A chain is reversed while it still
            // ends with its first point.
            TModelPointDynArray Above(Points.rbegin(), Points.rend());
            DropClosingPoint(Points);
            DropClosingPoint(Above);
            FParts[std::size_t(p)].push_back(std::move(Points));
            FParts[std::size_t(p) + 1].push_back(std::move(Above));
        } else {
            TCrossing* Start = Chain.Crossings.front();
            TCrossing* End = Chain.Crossings.back();
            FOpen.push_back({std::move(Points), Start, End});
            const auto Index = static_cast<std::int32_t>(FOpen.size());
            if (Start->Contour || End->Contour)
                RaiseTrnInternalError();
            Start->Contour = Index;
            End->Contour = Index;
        }
    }

    // The contour as a Bezier chain; a closed one keeps its closing point so
    // that the chain reads whole as an open line too.
    TModelPointDynArray Smooth(const TModelPointDynArray& Points, bool Closed) const
    {
        if (Closed && Points.size() > 3) {
            TModelPointDynArray Ring(Points.begin(), Points.end() - 1);
            const auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(Ring);
            const auto Chain = CurveToBeziers(*Polygon, FCurve.CurveKind, FCurve.Curvature, false,
                                              nullptr, FCurve.BSplineEdge, FCurve.Tension);
            if (!Chain->PartNumber() || Chain->GetPartPoints(0).size() < 2)
                return Points;
            // A closed chain of 3n + 1 points ends exactly where it began.
            TModelPointDynArray Result = Chain->GetPartPoints(0);
            if (Result.size() % 3 == 1)
                Result.back() = Result.front();
            else
                Result.push_back(Result.front());
            return Result;
        }
        const auto Line = TShapeMultipart::CreateNew<TShapePolyline>(Points);
        const auto Chain = CurveToBeziers(*Line, FCurve.CurveKind, FCurve.Curvature, false, nullptr,
                                          FCurve.BSplineEdge, FCurve.Tension);
        // A spline too short for its kind keeps the traced points, which
        // read as straight segments.
        if (!Chain->PartNumber() || Chain->GetPartPoints(0).size() < 2)
            return Points;
        return Chain->GetPartPoints(0);
    }

    void PlaceLabels(const TModelPointDynArray& Points, int p)
    {
        if (FLabelModifiers.empty() && FBergstrichModifiers.empty())
            return;
        const auto Contour = TShapeMultipart::CreateNew<TShapePolyline>(Points);
        const int Level = p + (FBands ? 1 : 0);
        const auto Place = [&](const std::vector<TTrnModifier*>& Modifiers,
                               std::vector<TBergstrich>& Out,
                               std::set<std::pair<double, double>>& UsedPoints) {
            for (TTrnModifier* M : Modifiers)
                M->FindIntersections(
                    Contour.get(), Smoothing(),
                    [&](const TModelPoint& Point, double Angle) {
                        if (UsedPoints.insert({Point.X, Point.Y}).second)
                            Out.push_back({Point, Angle, Level});
                    },
                    false, FSplinePrecision, 0);
        };
        if (FLabels)
            Place(FLabelModifiers, *FLabels, FUsedLabelPoints);
        if (FBergstrichs)
            Place(FBergstrichModifiers, *FBergstrichs, FUsedBergstrichPoints);
    }

    // -- Bands ---------------------------------------------------------------------------------

    // The edge of the record that leaves node corner j (clockwise order).
    static int EdgeLeaving(int j) { return PrevCorner(j); }

    // The border edge that follows edge i of Rec at its end node, turning
    // round that node through eligible triangles.
    std::pair<TTriangleRecord*, int> NextBorderEdge(TTriangleRecord* Rec, int i)
    {
        const TTrnNode* Pivot = Rec->Triangle->P[PrevCorner(i)];
        int Corner = PrevCorner(i);
        for (int Steps = 0; Steps <= FCount; ++Steps) {
            const int e = EdgeLeaving(Corner);
            if (Rec->Edges[e] && Rec->Edges[e]->Border)
                return {Rec, e};
            TTriangleRecord* Next = RecordOf(Rec->Triangle->T[e]);
            if (!Next)
                RaiseTrnInternalError();
            Corner = Next->Triangle->NodeIndex(Pivot);
            if (Corner < 0)
                RaiseTrnInternalError();
            Rec = Next;
        }
        RaiseTrnInternalError();
    }

    // Cuts every border loop at its crossings into pieces, each within one
    // band; a loop without crossings is one closed piece.
    void MakeBorderPieces()
    {
        struct TStep {
            TTriangleRecord* Rec;
            int Edge;
        };
        std::vector<TStep> Loop;
        for (TEdgeCrossings* Border : FBorder) {
            if (Border->Walked)
                continue;
            TTriangleRecord* Rec = Border->Side[0];
            const int i = Border->SideEdge[0];
            Loop.clear();
            std::size_t FirstCrossed = SIZE_MAX;
            TTriangleRecord* Cur = Rec;
            int Edge = i;
            do {
                TEdgeCrossings* E = Cur->Edges[Edge];
                if (E->Walked || Loop.size() > FBorder.size())
                    RaiseTrnInternalError();
                E->Walked = true;
                if (E->Count > 0 && FirstCrossed == SIZE_MAX)
                    FirstCrossed = Loop.size();
                Loop.push_back({Cur, Edge});
                std::tie(Cur, Edge) = NextBorderEdge(Cur, Edge);
            } while (Cur != Rec || Edge != i);

            if (FirstCrossed == SIZE_MAX) {
                TBorderPiece& Piece = FPieces.emplace_back();
                for (const TStep& S : Loop)
                    Piece.Points.push_back(ToModel(*S.Rec->Triangle->P[NextCorner(S.Edge)]));
                Piece.Band = FirstLevelAbove(Loop.front().Rec->Triangle->P[NextCorner(i)]->FZ);
                continue;
            }
            std::rotate(Loop.begin(), Loop.begin() + std::ptrdiff_t(FirstCrossed), Loop.end());
            CutLoop(Loop);
        }
        for (TBorderPiece& Piece : FPieces) {
            if (!Piece.From)
                continue;
            if (!Piece.From->Before || !Piece.From->After || !Piece.To->Before || !Piece.To->After)
                RaiseTrnInternalError();
            if (std::abs(Piece.From->Before->Band - Piece.From->After->Band) != 1)
                RaiseTrnInternalError();
        }
    }

    // Loop starts with an edge that has crossings.
    template <class TLoop> void CutLoop(const TLoop& Loop)
    {
        TBorderPiece* Piece = nullptr;
        TCrossing* FirstCrossing = nullptr;
        int FirstNodeZ = 0;
        bool PassedNode = false;
        int LastLevel = 0;
        const auto Close = [&](TCrossing* C, int Level) {
            Piece->To = C;
            Piece->Points.push_back(ToModel(*C));
            Piece->Band = PassedNode ? FirstLevelAbove(FirstNodeZ) : std::max(LastLevel, Level);
            C->Before = Piece;
        };
        const auto Open = [&](TCrossing* C, int Level) {
            Piece = &FPieces.emplace_back();
            Piece->From = C;
            Piece->Points.push_back(ToModel(*C));
            C->After = Piece;
            PassedNode = false;
            LastLevel = Level;
        };
        for (const auto& S : Loop) {
            TEdgeCrossings* E = S.Rec->Edges[S.Edge];
            const TTrnNode* A = S.Rec->Triangle->P[NextCorner(S.Edge)];
            const TTrnNode* B = S.Rec->Triangle->P[PrevCorner(S.Edge)];
            if (Piece && !PassedNode) {
                FirstNodeZ = A->FZ;
                PassedNode = true;
            }
            if (Piece)
                Piece->Points.push_back(ToModel(*A));
            const bool Ascending = A->FZ < B->FZ;
            for (int j = 0; j < E->Count; ++j) {
                const int k = Ascending ? j : E->Count - 1 - j;
                TCrossing* C = &E->Items[k];
                const int Level = E->First + k;
                if (Piece)
                    Close(C, Level);
                else
                    FirstCrossing = C;
                Open(C, Level);
            }
        }
        // The last piece runs over the first edge's start node to the first
        // crossing.
        const TTrnNode* A = Loop.front().Rec->Triangle->P[NextCorner(Loop.front().Edge)];
        if (!PassedNode)
            FirstNodeZ = A->FZ;
        PassedNode = true;
        Piece->Points.push_back(ToModel(*A));
        Close(FirstCrossing, 0);
    }

    // Each ring follows pieces and open contours with its band on the right.
    void AssembleRings()
    {
        const bool Bezier = Smoothing();
        for (TBorderPiece& Start : FPieces) {
            if (Start.Used)
                continue;
            Start.Used = true;
            if (!Start.From) {
                FParts[std::size_t(Start.Band)].push_back(PieceChain(Start, Bezier));
                continue;
            }
            TModelPointDynArray Ring;
            TBorderPiece* Piece = &Start;
            for (std::size_t Steps = 0;; ++Steps) {
                if (Steps > FPieces.size())
                    RaiseTrnInternalError();
                AppendChain(Ring, PieceChain(*Piece, Bezier), Bezier);
                TCrossing* C = Piece->To;
                if (C->Contour == 0)
                    RaiseTrnInternalError();
                const TOpenContour& Contour = FOpen[std::size_t(C->Contour - 1)];
                TCrossing* Far;
                if (Contour.Start == C) {
                    AppendChain(Ring, Contour.Points, Bezier);
                    Far = Contour.End;
                } else {
                    AppendChain(Ring, {Contour.Points.rbegin(), Contour.Points.rend()}, Bezier);
                    Far = Contour.Start;
                }
                Piece = Far->After;
                if (!Piece || Piece->Band != Start.Band)
                    RaiseTrnInternalError();
                if (Piece == &Start)
                    break;
                if (Piece->Used)
                    RaiseTrnInternalError();
                Piece->Used = true;
            }
            AppendChain(Ring, {Ring.front()}, Bezier);
            DropClosingPoint(Ring);
            FParts[std::size_t(Start.Band)].push_back(std::move(Ring));
        }
    }

    // The piece's points, as a straight Bezier chain when smoothing.
    TModelPointDynArray PieceChain(const TBorderPiece& Piece, bool Bezier) const
    {
        if (!Bezier)
            return Piece.Points;
        if (Piece.From) {
            const auto Line = TShapeMultipart::CreateNew<TShapePolyline>(Piece.Points);
            return FigureToBeziers(*Line)->GetPartPoints(0);
        }
        const auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(Piece.Points);
        return FigureToBeziers(*Polygon)->GetPartPoints(0);
    }

    TTriangulation& FTrn;
    // Grid heights k of the traced levels k + 0.5, ascending and distinct.
    const std::vector<std::int32_t> FLevels;
    std::vector<int> FBandTable;
    int FBandShift = 0;
    const bool FBands;
    const TIsolineCurve FCurve;
    std::vector<TBergstrich>* FLabels;
    std::vector<TBergstrich>* FBergstrichs;
    const double FSplinePrecision;
    std::vector<TTrnModifier*> FLabelModifiers;
    std::vector<TTrnModifier*> FBergstrichModifiers;
    std::set<std::pair<double, double>> FUsedLabelPoints;
    std::set<std::pair<double, double>> FUsedBergstrichPoints;

    TLocalHeap FHeap;
    // The record of the triangle at hand when records do not outlive it.
    TTriangleRecord FScratch{};
    std::vector<TTriangleRecord*> FChunks;
    int FCount = 0;
    // Border edges in the order found.
    std::vector<TEdgeCrossings*> FBorder;
    // Record index + 1 by triangle index, 0 for a triangle that takes no part.
    std::vector<std::int32_t> FRecordIndex;
    // Bit e: edge e of the triangle of that index lies on the border.
    std::vector<std::uint8_t> FBorderMask;
    TPendingEdges FPending;
    // Contours by index - 1; freed ones are reused.
    std::deque<TChain> FChains;
    std::vector<std::int32_t> FFreeChains;
    // The parts of each level or band.
    std::vector<TModelPointDynMatrix> FParts;
    std::vector<TOpenContour> FOpen;
    std::deque<TBorderPiece> FPieces;
};

} // namespace

// -- Levels -------------------------------------------------------------------------------------

namespace {

// Sorted levels strictly inside the grid heights ZMin .. ZMax, of several on
// one grid height only the highest.
void KeepLevelsInside(const TTriangulation& Trn, TDoubleDynArray& ALevels, std::int32_t ZMin,
                      std::int32_t ZMax)
{
    const double Lowest = Trn.IntToModelZ(ZMin);
    const double Highest = Trn.IntToModelZ(ZMax);
    TDoubleDynArray Kept;
    bool HaveHigher = false;
    std::int32_t HigherK = 0;
    for (std::size_t i = ALevels.size(); i-- > 0;) {
        const double L = ALevels[i];
        if ((i > 0 && L == ALevels[i - 1]) || L <= Lowest || L >= Highest)
            continue;
        const std::int32_t k = Trn.ModelToIntZ(L);
        if ((HaveHigher && k == HigherK) || k < ZMin || k >= ZMax)
            continue;
        HaveHigher = true;
        HigherK = k;
        Kept.push_back(L);
    }
    std::reverse(Kept.begin(), Kept.end());
    ALevels = std::move(Kept);
}

void SortLevels(TDoubleDynArray& ALevels)
{
    std::erase_if(ALevels, [](double L) { return std::isnan(L); });
    std::sort(ALevels.begin(), ALevels.end());
}

} // namespace

bool ValidateLevels(TTriangulation& Trn, TDoubleDynArray& ALevels, bool MinMaxCheck)
{
    SortLevels(ALevels);
    if (!MinMaxCheck) {
        for (std::size_t i = ALevels.size(); i-- > 1;)
            if (NearlyEqual(ALevels[i], ALevels[i - 1]))
                ALevels.erase(ALevels.begin() + std::ptrdiff_t(i));
        return true;
    }
    std::int32_t ZMin = 0;
    std::int32_t ZMax = 0;
    if (!FindHeightRangeInt(Trn, ZMin, ZMax, false))
        return false;
    KeepLevelsInside(Trn, ALevels, ZMin, ZMax);
    return true;
}

// -- Contours -----------------------------------------------------------------------------------

void BuildIsolines(TTriangulation& Trn, TDoubleDynArray& ALevels, TIsolineList& Isolines,
                   bool BuildBands, const TIsolineCurve& Curve,
                   std::vector<TBergstrich>* IsolineLabels, std::vector<TBergstrich>* Bergstrichs,
                   double SplinePrecision, std::int32_t IsolineTrianglesTag)
{
    Isolines.clear();
    std::int32_t ZMin = 0;
    std::int32_t ZMax = 0;
    if (!FindHeightRangeInt(Trn, ZMin, ZMax, false))
        return;
    SortLevels(ALevels);
    KeepLevelsInside(Trn, ALevels, ZMin, ZMax);
    if (ALevels.empty() && !BuildBands)
        return;
    std::vector<std::int32_t> Traced;
    Traced.reserve(ALevels.size());
    for (double L : ALevels)
        Traced.push_back(Trn.ModelToIntZ(L));
    if (BuildBands) {
        ALevels.insert(ALevels.begin(), Trn.IntToModelZ(ZMin));
        ALevels.push_back(Trn.IntToModelZ(ZMax));
    }
    Isolines.resize(Traced.size() + (BuildBands ? 1 : 0));
    try {
        TIsolineTracer Tracer(Trn, std::move(Traced), BuildBands, Curve, IsolineLabels, Bergstrichs,
                              SplinePrecision);
        Tracer.Run(IsolineTrianglesTag, Isolines);
    } catch (...) {
        Isolines.clear();
        throw;
    }
}

std::unique_ptr<TShapePolyline> BuildIsoline(TTriangulation& Trn, double ALevel,
                                             const TIsolineCurve& Curve,
                                             std::int32_t IsolineTrianglesTag)
{
    TDoubleDynArray Levels{ALevel};
    TIsolineList Isolines;
    BuildIsolines(Trn, Levels, Isolines, false, Curve, nullptr, nullptr, 0, IsolineTrianglesTag);
    if (Isolines.size() != 1 || !Isolines[0])
        return nullptr;
    return std::unique_ptr<TShapePolyline>(static_cast<TShapePolyline*>(Isolines[0].release()));
}

namespace {

std::unique_ptr<TShapePolygon> TakeBand(TIsolineList& Bands, std::size_t Index)
{
    if (Index >= Bands.size() || !Bands[Index])
        return nullptr;
    return std::unique_ptr<TShapePolygon>(static_cast<TShapePolygon*>(Bands[Index].release()));
}

} // namespace

std::unique_ptr<TShapePolygon> BuildIsoband(TTriangulation& Trn, double ALevel1, double ALevel2,
                                            const TIsolineCurve& Curve)
{
    const double Lo = std::min(ALevel1, ALevel2);
    const double Hi = std::max(ALevel1, ALevel2);
    std::int32_t ZMin = 0;
    std::int32_t ZMax = 0;
    if (std::isnan(ALevel1) || std::isnan(ALevel2) || !FindHeightRangeInt(Trn, ZMin, ZMax, false))
        return nullptr;
    // Where a level is traced: below or above the model, or at a grid height.
    const double Below = -std::numeric_limits<double>::infinity();
    const double Above = std::numeric_limits<double>::infinity();
    const auto Traced = [&](double L) {
        if (L <= Trn.IntToModelZ(ZMin))
            return Below;
        if (L >= Trn.IntToModelZ(ZMax))
            return Above;
        const std::int32_t k = Trn.ModelToIntZ(L);
        return k < ZMin ? Below : k >= ZMax ? Above : k + 0.5;
    };
    const double TracedLo = Traced(Lo);
    // Both on one grid height, or both above or below the model: nothing
    // lies between them.
    if (TracedLo == Traced(Hi))
        return nullptr;
    TDoubleDynArray Levels{Lo, Hi};
    TIsolineList Bands;
    BuildIsolines(Trn, Levels, Bands, true, Curve, nullptr, nullptr, 0, -1);
    return TakeBand(Bands, TracedLo == Below ? 0 : 1);
}

void BuildIsobandsAboveBelow(TTriangulation& Trn, double ALevel,
                             std::unique_ptr<TShapePolygon>& Above,
                             std::unique_ptr<TShapePolygon>& Below, const TIsolineCurve& Curve)
{
    Above.reset();
    Below.reset();
    if (std::isnan(ALevel))
        return;
    TDoubleDynArray Levels{ALevel};
    TIsolineList Bands;
    BuildIsolines(Trn, Levels, Bands, true, Curve, nullptr, nullptr, 0, -1);
    if (Bands.size() == 2) {
        Below = TakeBand(Bands, 0);
        Above = TakeBand(Bands, 1);
    } else if (Bands.size() == 1) {
        if (ALevel > Levels.front())
            Below = TakeBand(Bands, 0);
        else
            Above = TakeBand(Bands, 0);
    }
}

// -- Slopes -------------------------------------------------------------------------------------

namespace {

// The node heights and the height mapping, put back on every exit.
class THeightKeeper {
public:
    explicit THeightKeeper(TTriangulation& Trn) : FTrn(Trn), FMapping(Trn)
    {
        TTrnNodeSet& Nodes = Trn.GetNodes();
        FZ.resize(static_cast<std::size_t>(Nodes.Count()));
        for (int i = 0; i < Nodes.Count(); ++i)
            FZ[std::size_t(i)] = Nodes.NodeAt(i)->FZ;
    }
    ~THeightKeeper()
    {
        TTrnNodeSet& Nodes = FTrn.GetNodes();
        const int n = std::min(Nodes.Count(), static_cast<int>(FZ.size()));
        for (int i = 0; i < n; ++i)
            Nodes.NodeAt(i)->FZ = FZ[std::size_t(i)];
        static_cast<TTrnGridMapping&>(FTrn) = FMapping;
    }
    THeightKeeper(const THeightKeeper&) = delete;
    THeightKeeper& operator=(const THeightKeeper&) = delete;

private:
    TTriangulation& FTrn;
    const TTrnGridMapping FMapping;
    std::vector<std::int32_t> FZ;
};

double MaxSlope(TSlopeMode SlopeMode)
{
    switch (SlopeMode) {
    case smRadians:
        return std::numbers::pi / 2;
    case smDegrees:
        return 90;
    case smPercents:
        return 1000;
    case smPermiles:
        return 10000;
    }
    return 90;
}

double NodeSlope(const TDoublePoint3D& Normal, TSlopeMode SlopeMode)
{
    switch (SlopeMode) {
    case smRadians:
        return NormalSlopeAngle(Normal);
    case smDegrees:
        return NormalSlopeAngle(Normal) * 180 / std::numbers::pi;
    case smPercents:
        return NormalSlopePercent(Normal, 1000);
    case smPermiles:
        return NormalSlopePercent(Normal, 1000) * 10;
    }
    return 0;
}

} // namespace

void BuildIsoslopes(TTriangulation& Trn, TDoubleDynArray& ASlopes, TIsolineList& Isoslopes,
                    TSlopeMode SlopeMode, bool BuildBands, const TIsolineCurve& Curve)
{
    const double S = MaxSlope(SlopeMode);
    const bool Integer = Trn.DataFormat() == tfInteger;
    const auto ToGrid = [&](double Slope) {
        if (!(Slope > 0))
            Slope = 0;
        Slope = std::min(Slope, S);
        return Integer ? static_cast<std::int32_t>(std::nearbyint(Slope))
                       : static_cast<std::int32_t>(std::nearbyint(Slope * 1e9 / S)) + TrnGridMin;
    };
    // Slopes by node index; a node at no triangle counts as level ground.
    TTrnNodeSet& Nodes = Trn.GetNodes();
    std::vector<std::int32_t> Slopes(static_cast<std::size_t>(Nodes.Count()), ToGrid(0));
    std::vector<bool> Seen(Slopes.size());
    for (int t = 0; t < Trn.TriangleCount(); ++t) {
        TTrnTriangle* T = Trn.TriangleAt(t);
        if (T->DeletedFlag())
            continue;
        for (int c = 0; c < 3; ++c) {
            const int Index = T->P[c]->Index();
            if (Index < 0 || Seen[std::size_t(Index)])
                continue;
            Seen[std::size_t(Index)] = true;
            const TDoublePoint3D Normal = NodeNormal(T, c, nwmSquare, 1, false);
            Slopes[std::size_t(Index)] = ToGrid(NodeSlope(Normal, SlopeMode));
        }
    }

    THeightKeeper Keeper(Trn);
    for (int i = 0; i < Nodes.Count(); ++i)
        Nodes.NodeAt(i)->FZ = Slopes[std::size_t(i)];
    if (!Integer)
        Trn.SetupZMapping(0, S);
    BuildIsolines(Trn, ASlopes, Isoslopes, BuildBands, Curve, nullptr, nullptr, 0, -1);
}

} // namespace ovl
