/*
 * Traces a plan segment across the triangulation and reports where it meets nodes, ribs and
 * triangle interiors. TProfileWalk does the tracing; EnumerateProfile joins its consecutive points
 * into segments, on which MakeProfile, FindTriangles and ApplyModifier are built. GetProfile runs
 * MakeProfile for the pieces of a polyline, strings the results into parts with heights and
 * chainage, and caches them in the triangulation under a hash of the polyline. The walk decides on
 * grid coordinates, while reported points are in model units.
 */
#include "triangulation/analyses/TrnProfiles.h"

#include "base/packs/DataHash.h"
#include "geometry/primitives/PointMath.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/StringList.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ovl {

namespace {

// (B − A)·(C − A) on the grid, exact.
__int128 Dot(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C)
{
    // Widening comes before subtracting: the difference of two 32-bit values can need 33 bits, and
    // the product of two such differences no longer fits a signed 64-bit number. The result is
    // positive when B and C lie in the same general direction from A.
    return static_cast<__int128>(std::int64_t(B.FX) - A.FX) * (std::int64_t(C.FX) - A.FX) +
           static_cast<__int128>(std::int64_t(B.FY) - A.FY) * (std::int64_t(C.FY) - A.FY);
}

// The walk of one segment across the model.
class TProfileWalk {
public:
    TProfileWalk(TTriangulation& Trn, const TEnumerateProfilePointsProc& Proc)
        : FModel(Trn), FProc(Proc)
    {
    }
    void Run(const TModelPoint& Point1, const TModelPoint& Point2);

private:
    // A node at a model point that stands in no model: grid position and
    // the visible surface's height there.
    void MakeTemporary(TTrnNode& Node, const TModelPoint& At);
    void ReportNode(const TTrnNode& Node, TTrnTriangle& Triangle);
    void ReportCrossing(const TTrnNode& From, const TTrnNode& To, TTrnTriangle& Triangle,
                        int RibIndex);
    // Finds where the segment from v (outside the triangulated area, next
    // to the boundary side Side of T) enters it. False when it never does;
    // otherwise T and v are where the walk goes on.
    bool Enter(TTrnTriangle*& T, int Side, const TTrnNode*& v);
    void Walk(TTrnTriangle* T, const TTrnNode* v);
    // The neighbour across side i of T, checked to link back.
    static TTrnTriangle* Across(TTrnTriangle& T, int i);

    TTriangulation& FModel;
    // Only a reference, so the callback has to outlive the walk; EnumerateProfilePoints creates
    // and runs the walk in one expression.
    const TEnumerateProfilePointsProc& FProc;
    // FStart and FEnd hold the ends of the segment where no model node lies. They are members so
    // that pointers to them stay valid through Enter and Walk.
    TTrnNode FStart{nullptr};
    TTrnNode FEnd{nullptr};
    // Either a model node or FEnd. Run sets it before Enter and Walk, which steer by it.
    const TTrnNode* FEndNode = nullptr;
};

void TProfileWalk::MakeTemporary(TTrnNode& Node, const TModelPoint& At)
{
    Node.FX = FModel.ModelToIntX(At.X);
    Node.FY = FModel.ModelToIntY(At.Y);
    // Preset so that a point for which no height is written gets 0. Reported heights do not come
    // from here: ReportNode interpolates them in the triangle.
    double Height = 0;
    HeightAtPoint(FModel, At, Height, 0, nullptr, true);
    Node.FZ = FModel.ModelToIntZ(Height);
}

void TProfileWalk::ReportNode(const TTrnNode& Node, TTrnTriangle& Triangle)
{
    TDoublePoint3D P{FModel.GridToModelX(Node.FX), FModel.GridToModelY(Node.FY),
                     FModel.GridToModelZ(Triangle.InterpolateHeight(Node.FX, Node.FY))};
    // Corners are tested before sides, because a corner also lies on the lines of two sides and
    // would be reported as a rib point.
    for (int k = 0; k < 3; ++k)
        if (SameNodePosition(*Triangle.P[k], Node)) {
            FProc(&Triangle, P, pptNode, k);
            return;
        }
    // Side i is the one opposite corner i. Being collinear with it means lying on it only because
    // callers pass a node inside the triangle or on its border.
    for (int i = 0; i < 3; ++i)
        if (IsCollinear(*Triangle.P[NextCorner(i)], *Triangle.P[PrevCorner(i)], Node)) {
            FProc(&Triangle, P, pptRib, i);
            return;
        }
    FProc(&Triangle, P, pptInside, -1);
}

void TProfileWalk::ReportCrossing(const TTrnNode& From, const TTrnNode& To, TTrnTriangle& Triangle,
                                  int RibIndex)
{
    const TModelPoint A{FModel.GridToModelX(From.FX), FModel.GridToModelY(From.FY)};
    const TModelPoint B{FModel.GridToModelX(To.FX), FModel.GridToModelY(To.FY)};
    TDoublePoint3D P;
    // Callers have already found that the line crosses this side, so a failing intersection means
    // inconsistent data.
    if (!Triangle.RibIntersection(RibIndex, A, B, P))
        RaiseTrnInternalError();
    // A line through an end of the rib is reported as a node, with the corner's index instead of
    // the side's. The position stays the calculated one.
    for (int k : {NextCorner(RibIndex), PrevCorner(RibIndex)})
        if (IsCollinear(From, To, *Triangle.P[k])) {
            FProc(&Triangle, P, pptNode, k);
            return;
        }
    FProc(&Triangle, P, pptRib, RibIndex);
}

TTrnTriangle* TProfileWalk::Across(TTrnTriangle& T, int i)
{
    TTrnTriangle* N = T.T[i];
    // A null neighbour is a hull side and is passed on. An existing one must link back, or the
    // walk could not find its way in it.
    if (N && N->NeighbourIndex(&T) < 0)
        RaiseTrnInternalError();
    return N;
}

void TProfileWalk::Run(const TModelPoint& Point1, const TModelPoint& Point2)
{
    if (FModel.TriangleCount() == 0 || !FProc)
        return;
    // Hidden nodes count too, since the walk crosses hidden triangles and leaves it to the callers
    // to drop them.
    const TModelRect Box = BoundsRect(FModel, false, false, false, true, false, false, true);
    std::unique_ptr<TShapePolyline> Segment =
        TShapeMultipart::CreateNew<TShapePolyline>(TModelPointDynArray{Point1, Point2});
    bool Copy = false;
    TShapeFigure* Clipped = CutByRect(Segment.get(), Box, Copy, false);
    // Takes ownership only when CutByRect says it made a new figure; otherwise Segment may still
    // own it and it would be deleted twice.
    std::unique_ptr<TShapeFigure> Owned(Copy ? Clipped : nullptr);
    auto* Part = dynamic_cast<TShapeMultipart*>(Clipped);
    // A segment that misses the box, or keeps fewer than two points, gives no report.
    if (!Part || Part->PartNumber() == 0 || Part->PartPointNumber(0) < 2)
        return;
    // Cutting a straight segment by a rectangle leaves one piece at most, so the first part with
    // its two outer points is enough.
    const TModelPoint S = Part->GetPoint(0, 0);
    const TModelPoint EPos = Part->GetPoint(0, Part->PartPointNumber(0) - 1);

    // The end is settled first because each way of starting compares against it. A model node is
    // preferred to a temporary one.
    FEndNode = FModel.FindNodeInt(FModel.ModelToIntX(EPos.X), FModel.ModelToIntY(EPos.Y), false);
    if (!FEndNode) {
        MakeTemporary(FEnd, EPos);
        FEndNode = &FEnd;
    }
    if (const TTrnNode* Start =
            FModel.FindNodeInt(FModel.ModelToIntX(S.X), FModel.ModelToIntY(S.Y), false)) {
        // Two different model points can fall on the same grid position; such a segment has no
        // direction to walk in.
        if (SameNodePosition(*Start, *FEndNode))
            return;
        TTrnTriangle* T = FModel.FindTriangleInt(Start->FX, Start->FY);
        // Walk turns around the start node, so the triangle found must have it as a corner.
        const int g = T ? T->NodeIndex(Start) : -1;
        if (g < 0)
            RaiseTrnInternalError();
        ReportNode(*Start, *T);
        Walk(T, Start);
        return;
    }
    MakeTemporary(FStart, S);
    const TTrnNode* v = &FStart;
    TTrnTriangle* T = FModel.FindTriangleInt(v->FX, v->FY);
    if (!T)
        RaiseTrnInternalError();
    // For a point outside the area the triangle found does not contain it but lies next to the
    // boundary; that case is handled further down.
    if (NodeInTriangle(*v, *T)) {
        ReportNode(*v, *T);
        if (NodeInTriangle(*FEndNode, *T)) {
            ReportNode(*FEndNode, *T);
            return;
        }
        Walk(T, v);
        return;
    }
    if (SameNodePosition(*v, *FEndNode))
        return;
    int Side = -1;
    // Looks for a hull side with v on its outer side, opposite to the triangle's third corner.
    // Past a corner two sides can qualify, and the order 2, 0, 1 decides.
    for (int i : {2, 0, 1})
        if (!T->T[i] && SeparatedByLine(*T->P[NextCorner(i)], *T->P[PrevCorner(i)], *T->P[i], *v)) {
            Side = i;
            break;
        }
    if (Side < 0)
        RaiseTrnInternalError();
    // False also covers a segment that Enter has already reported to its end.
    if (Enter(T, Side, v))
        Walk(T, v);
}

bool TProfileWalk::Enter(TTrnTriangle*& T, int Side, const TTrnNode*& v)
{
    // The steps along the hull and the turns around one node are both bounded by this, so damaged
    // links end in an exception and not in an endless loop.
    const int Limit = 2 * FModel.TriangleCount();
    for (int Steps = 0;; ++Steps) {
        if (Steps > Limit)
            throw ETrnInternalError();
        TTrnNode* A = T->P[NextCorner(Side)];
        TTrnNode* B = T->P[PrevCorner(Side)];
        // The line from v to the end passes between A and B. The next test asks whether the end
        // lies beyond the side; if not, the segment stops short of the area.
        if (SeparatedByLine(*v, *FEndNode, *A, *B)) {
            if (!SeparatedByLine(*A, *B, *v, *FEndNode))
                return false;
            ReportCrossing(*v, *FEndNode, *T, Side);
            // Both points are reported here, and false keeps Run from walking on.
            if (NodeInTriangle(*FEndNode, *T)) {
                ReportNode(*FEndNode, *T);
                return false;
            }
            return true;
        }
        // Entering exactly through a boundary node: the walk goes on from
        // it when the segment goes on into the area.
        for (TTrnNode* N : {A, B})
            if (IsCollinear(*v, *FEndNode, *N)) {
                // N must lie strictly between v and the end. On one line with v at 0 and the end
                // at 10, N at 4 gives 40 and -24 and passes; N at 12 gives 120 and 24 and is
                // refused.
                if (Dot(*v, *N, *FEndNode) <= 0 || Dot(*N, *v, *FEndNode) >= 0)
                    return false;
                // Walk looks for v among the corners of T, so it has to start from the node
                // itself.
                v = N;
                ReportNode(*N, *T);
                return true;
            }
        // Along the boundary towards the line: past the end whose
        // direction from v lies between the other end and FEndNode.
        TTrnNode* Pivot = SeparatedByLine(*v, *A, *B, *FEndNode) ? A : B;
        const bool ViaA = Pivot == A;
        // Turn around the pivot away from this side to the next hull side.
        TTrnTriangle* Cur = T;
        int p = Cur->NodeIndex(Pivot);
        for (int Turn = 0;; ++Turn) {
            if (Turn > Limit)
                throw ETrnInternalError();
            // Side A–B is opposite Side; from A the turn leaves across the
            // side A–(third), from B across B–(third).
            const int Exit = ViaA ? NextCorner(p) : PrevCorner(p);
            TTrnTriangle* N = Across(*Cur, Exit);
            // Without a neighbour this is the next hull side at the pivot, and the outer loop
            // tries it.
            if (!N) {
                T = Cur;
                Side = Exit;
                break;
            }
            Cur = N;
            // Corner numbers differ from triangle to triangle, so the pivot is looked up again
            // after each step.
            p = Cur->NodeIndex(Pivot);
            if (p < 0)
                RaiseTrnInternalError();
        }
        // The boundary has turned away when v is no longer on the outer side; the segment does not
        // enter and nothing has been reported.
        if (!SeparatedByLine(*T->P[NextCorner(Side)], *T->P[PrevCorner(Side)], *T->P[Side], *v))
            return false;
    }
}

// T advances with each crossing, while v stays at the start or the last node passed. The tests
// therefore use the grid line from v to the end and not rounded crossing points, which would let
// the path drift.
void TProfileWalk::Walk(TTrnTriangle* T, const TTrnNode* v)
{
    const int Limit = 4 * FModel.TriangleCount() + 8;
    // T becomes null when the last crossing leads out over a hull side, which ends the profile
    // there.
    for (int Steps = 0; T && !SameNodePosition(*v, *FEndNode); ++Steps) {
        if (Steps > Limit)
            RaiseTrnInternalError();
        if (NodeInTriangle(*FEndNode, *T)) {
            ReportNode(*FEndNode, *T);
            return;
        }
        // The corner that coincides with v, or -1. OnLine collects other corners on the line;
        // together they choose the branch below.
        int a = -1;
        int OnLine[3];
        int OnLineCount = 0;
        for (int k = 0; k < 3; ++k) {
            if (SameNodePosition(*T->P[k], *v))
                a = k;
            else if (IsCollinear(*v, *FEndNode, *T->P[k]))
                OnLine[OnLineCount++] = k;
        }
        // Three corners on one line would be a triangle without area, which the walk cannot cross.
        if (a < 0 && OnLineCount == 3)
            RaiseTrnInternalError();
        if (a < 0 && OnLineCount == 1) {
            TTrnNode* N = T->P[OnLine[0]];
            const bool Through = SeparatedByLine(*v, *FEndNode, *T->P[NextCorner(OnLine[0])],
                                                 *T->P[PrevCorner(OnLine[0])]);
            // A node ahead on a line through the triangle is a bend of the
            // profile, wherever v lies.
            if (Through && Dot(*v, *N, *FEndNode) > 0)
                ReportNode(*N, *T);
            // N becomes the new base whether it was reported or not, so the next pass turns around
            // it in the branch for a >= 0.
            v = N;
            continue;
        }
        if (a < 0 && OnLineCount == 2) {
            TTrnNode* N1 = T->P[OnLine[0]];
            TTrnNode* N2 = T->P[OnLine[1]];
            // The line runs along a side, and the smaller projection is the nearer end. With the
            // end at 10, corners at 3 and 7 give 30 and 70, so the one at 3 is taken.
            v = Dot(*v, *N1, *FEndNode) < Dot(*v, *N2, *FEndNode) ? N1 : N2;
            continue;
        }
        if (a >= 0) {
            const int TurnLimit = FModel.TriangleCount();
            int Turns = 0;
            // Turns around v while the end lies outside the side from v to the next corner. That
            // side is opposite the previous corner, hence the index; a hull side stops the turn.
            while (IsClockwise(*v, *FEndNode, *T->P[NextCorner(a)]) && T->T[PrevCorner(a)]) {
                if (++Turns > TurnLimit)
                    RaiseTrnInternalError();
                T = Across(*T, PrevCorner(a));
                a = T->NodeIndex(v);
                if (a < 0)
                    RaiseTrnInternalError();
            }
            // The same turn the other way round, past the side from v to the previous corner. Both
            // loops share one count of turns.
            while (IsClockwise(*FEndNode, *v, *T->P[PrevCorner(a)]) && T->T[NextCorner(a)]) {
                if (++Turns > TurnLimit)
                    RaiseTrnInternalError();
                T = Across(*T, NextCorner(a));
                a = T->NodeIndex(v);
                if (a < 0)
                    RaiseTrnInternalError();
            }
            if (NodeInTriangle(*FEndNode, *T)) {
                ReportNode(*FEndNode, *T);
                return;
            }
            TTrnNode* K = T->P[NextCorner(a)];
            TTrnNode* s = T->P[PrevCorner(a)];
            bool Moved = false;
            for (TTrnNode* X : {K, s}) {
                if (!IsCollinear(*v, *FEndNode, *X) || Dot(*v, *X, *FEndNode) <= 0)
                    continue;
                if (SquaredNodeDistance(*v, *FEndNode) < SquaredNodeDistance(*FEndNode, *X))
                    return;
                // X comes before the end, so the segment follows this whole side and goes on from
                // X. With v at 0, X at 4 and the end at 10, 16 is less than 100.
                if (SquaredNodeDistance(*v, *X) < SquaredNodeDistance(*v, *FEndNode)) {
                    ReportNode(*X, *T);
                    v = X;
                    Moved = true;
                    break;
                }
                ReportNode(*FEndNode, *T);
                return;
            }
            // A continue inside the loop over K and s would only go on with that loop, so the flag
            // carries the decision out.
            if (Moved)
                continue;
            // Both tests are needed: the line must pass between K and s, and the end must lie
            // beyond the side they form.
            if (SeparatedByLine(*K, *s, *v, *FEndNode) && SeparatedByLine(*v, *FEndNode, *K, *s)) {
                ReportCrossing(*v, *FEndNode, *T, a);
                T = Across(*T, a);
                continue;
            }
            // No side or triangle at v leads on towards the end, so the profile ends at v.
            return;
        }
        // The line crosses two sides; the exit is told by the side on
        // which their shared node lies.
        int Crossed[3];
        int CrossedCount = 0;
        for (int i = 0; i < 3; ++i)
            if (SeparatedByLine(*v, *FEndNode, *T->P[NextCorner(i)], *T->P[PrevCorner(i)]))
                Crossed[CrossedCount++] = i;
        // Three corners lie on two sides of a line at most, so one pair must share a side and
        // three crossings contradict each other.
        if (CrossedCount == 3)
            RaiseTrnInternalError();
        // The line misses this triangle, so there is no side to leave by.
        if (CrossedCount < 2)
            return;
        // The side numbers add up to 3, so this is the side not crossed and also the corner the
        // crossed ones share. Sides 0 and 2 give corner 1.
        const int m = 3 - Crossed[0] - Crossed[1];
        // One of the two crossed sides is the way in. Taking the wrong one would lead the walk
        // back to where it came from.
        const int Exit = Orient(*v, *FEndNode, *T->P[m]) > 0 ? PrevCorner(m) : NextCorner(m);
        // Reported before T changes, so the point carries the triangle the segment has just passed
        // through; ReportSegment relies on that.
        ReportCrossing(*v, *FEndNode, *T, Exit);
        T = Across(*T, Exit);
    }
}

// The segment type and the sides of a pair of consecutive points.
struct TProfilePoint {
    TTrnTriangle* Triangle;
    TDoublePoint3D P;
    TProfilePointType Type;
    // A corner for pptNode, a side for pptRib, -1 for pptInside.
    int Index;
};

void ReportSegment(const TProfilePoint& Prev, TProfilePoint& Cur, const TEnumerateProfileProc& Proc)
{
    auto Side = [](const TProfilePoint& X) {
        // A node has no side of its own, so one that touches it is named: corner 0 gives side 1,
        // which joins corners 2 and 0.
        return X.Type == pptNode ? NextCorner(X.Index) : X.Index;
    };
    TProfileSegmentType Type;
    // Nodes count as rib points here; only pptInside is told apart.
    if (Prev.Type == pptInside)
        Type = Cur.Type == pptInside ? pstInside : pstInsideToRib;
    else
        Type = Cur.Type == pptInside ? pstRibToInside : pstRibToRib;
    // Proc gets changeable points, so the first is a copy. Changes to the second stay in Cur and
    // become the start of the next segment.
    TDoublePoint3D P1 = Prev.P;
    Proc(Cur.Triangle, P1, Cur.P, Type, Prev.Type == pptInside ? -1 : Side(Prev),
         Cur.Type == pptInside ? -1 : Side(Cur));
}

} // namespace

void EnumerateProfilePoints(TTriangulation& Trn, const TModelPoint& Point1,
                            const TModelPoint& Point2, const TEnumerateProfilePointsProc& Proc)
{
    TProfileWalk(Trn, Proc).Run(Point1, Point2);
}

void EnumerateProfile(TTriangulation& Trn, const TModelPoint& Point1, const TModelPoint& Point2,
                      const TEnumerateProfileProc& Proc)
{
    if (!Proc)
        return;
    bool Any = false;
    TProfilePoint Last{};
    EnumerateProfilePoints(Trn, Point1, Point2,
                           [&](TTrnTriangle* T, TDoublePoint3D& P, TProfilePointType Type, int i) {
                               TProfilePoint Cur{T, P, Type, i};
                               // The first point is only remembered, so n points give n - 1
                               // segments and a single point gives none.
                               if (Any)
                                   ReportSegment(Last, Cur, Proc);
                               Last = Cur;
                               Any = true;
                           });
}

void MakeProfile(TTriangulation& Trn, const TModelPoint& Point1, const TModelPoint& Point2,
                 TProfileSegmentProc Proc, void* Data, bool VisibleTrianglesOnly)
{
    if (!Proc)
        return;
    EnumerateProfile(Trn, Point1, Point2,
                     [&](TTrnTriangle* T, TDoublePoint3D& P1, TDoublePoint3D& P2,
                         TProfileSegmentType, int, int) {
                         // Skipping leaves a gap between the segments handed on; GetProfile
                         // recognises it by the differing points.
                         if (VisibleTrianglesOnly && !TTrnMesh::IsVisibleSurfaceTriangle(*T))
                             return;
                         Proc(P1.X, P1.Y, P1.Z, P2.X, P2.Y, P2.Z, Data);
                     });
}

void FindTriangles(TTriangulation& Trn, const TModelPoint& Point1, const TModelPoint& Point2,
                   std::vector<TTrnTriangle*>* Triangles, bool VisibleTrianglesOnly)
{
    if (!Triangles)
        return;
    // Cleared even when the line then meets no triangle, so old entries do not survive.
    Triangles->clear();
    EnumerateProfile(
        Trn, Point1, Point2,
        [&](TTrnTriangle* T, TDoublePoint3D&, TDoublePoint3D&, TProfileSegmentType, int, int) {
            // One entry per segment, in the order from Point1 to Point2.
            if (!VisibleTrianglesOnly || TTrnMesh::IsVisibleSurfaceTriangle(*T))
                Triangles->push_back(T);
        });
}

void ApplyModifier(TTriangulation& Trn, const TTrnModifier* Modifier)
{
    if (!Modifier || Modifier->Kind() == tmkIsolineLabel || Modifier->Kind() == tmkBergstrich ||
        Modifier->GetPointCount() < 2)
        return;
    for (int i = 0; i + 1 < Modifier->GetPointCount(); ++i)
        EnumerateProfile(
            Trn, Modifier->GetPoint(i), Modifier->GetPoint(i + 1),
            [&](TTrnTriangle* T, TDoublePoint3D&, TDoublePoint3D&, TProfileSegmentType, int, int) {
                if (!TTrnMesh::IsVisibleSurfaceTriangle(*T))
                    return;
                switch (Modifier->Kind()) {
                case tmkPainter:
                    T->FColor = Modifier->Color();
                    break;
                case tmkCutter:
                    // The triangle is hidden and not removed, so the neighbour links the running
                    // walk follows stay intact.
                    T->SetVisible(false);
                    break;
                case tmkNoIsoline:
                    T->SetSkipIsolines(true);
                    break;
                default:
                    break;
                }
            });
}

std::string ProfileKey(TShapeMultipart& Polyline)
{
    TMemoryStream Stream;
    // The hash covers the polyline's whole saved form, so a change in anything saved gives another
    // key.
    Polyline.SaveToStream(Stream);
    std::array<std::uint8_t, 16> Hash{};
    // Without a hash the key is empty, and GetProfile then skips the lookup.
    if (!GetStreamHash(Stream, Hash.data(), 16, 524288))
        return {};
    return GUIDToString(TGUID::FromBytes(Hash));
}

namespace {

// The chainage of every input vertex, part by part: the measures where they
// increase strictly along every part, else plan lengths run on across parts.
std::vector<std::vector<double>> Chainages(TShapeMultipart& Polyline)
{
    const int Parts = Polyline.PartNumber();
    std::vector<std::vector<double>> Result(Parts);
    const TDoubleDynMatrix* Ms = Polyline.MsRef();
    // Measures are used only if they match the points part by part and increase strictly. One part
    // that fails switches the whole polyline to lengths, so two scales are not mixed.
    bool Measured = Ms && int(Ms->size()) == Parts;
    for (int p = 0; p < Parts && Measured; ++p) {
        const auto& Row = (*Ms)[p];
        Measured = int(Row.size()) == Polyline.PartPointNumber(p);
        for (std::size_t i = 1; i < Row.size() && Measured; ++i)
            Measured = Row[i] > Row[i - 1];
    }
    // Not reset between parts: parts of length 10 and 5 give 0, 10 and then 10, 15.
    double Run = 0;
    for (int p = 0; p < Parts; ++p) {
        const int n = Polyline.PartPointNumber(p);
        for (int i = 0; i < n; ++i) {
            if (Measured) {
                Result[p].push_back((*Ms)[p][i]);
                continue;
            }
            if (i > 0)
                Run += ModelDistance(Polyline.GetPoint(p, i - 1), Polyline.GetPoint(p, i));
            Result[p].push_back(Run);
        }
    }
    return Result;
}

} // namespace

std::unique_ptr<TShapePolylineMZ> GetProfile(TTriangulation& Trn, TShapeMultipart* Polyline)
{
    if (!Trn.Built() || !Polyline || Polyline->PartNumber() == 0 ||
        Polyline->PartPointNumber(0) < 2)
        return nullptr;
    const std::string Key = ProfileKey(*Polyline);
    TStringList& Cache = Trn.ProfileCache();
    if (!Key.empty())
        if (const int Found = Cache.IndexOf(Key); Found >= 0) {
            // A hit moves to the front, where new profiles are inserted too, so the list runs from
            // the latest used to the oldest.
            Cache.Move(Found, 0);
            auto* Kept = static_cast<TShapePolylineMZ*>(Cache.Objects(0));
            // The caller gets a clone, so changing it leaves the cached profile as it was.
            return std::unique_ptr<TShapePolylineMZ>(
                static_cast<TShapePolylineMZ*>(Kept->Clone(false)));
        }

    const std::vector<std::vector<double>> Chainage = Chainages(*Polyline);
    TModelPointDynArray Points;
    TDoubleDynArray Zs;
    TDoubleDynArray Ms;
    TIntegerDynArray Parts;
    for (int p = 0; p < Polyline->PartNumber(); ++p) {
        // Reset for each input part, so its profile starts a new part even where it touches the
        // one before.
        bool HasLast = false;
        TModelPoint Last{};
        for (int i = 0; i + 1 < Polyline->PartPointNumber(p); ++i) {
            const TModelPoint P1 = Polyline->GetPoint(p, i);
            const TModelPoint P2 = Polyline->GetPoint(p, i + 1);
            const double PK1 = Chainage[p][i];
            const double PK2 = Chainage[p][i + 1];
            // Interpolating along the longer extent divides by the larger difference, and it is
            // zero only when both points coincide.
            const bool AlongX = std::abs(P2.X - P1.X) > std::abs(P2.Y - P1.Y);
            auto ChainageAt = [&](double X, double Y) {
                const double From = AlongX ? P1.X : P1.Y;
                const double To = AlongX ? P2.X : P2.Y;
                if (From == To)
                    return (PK1 + PK2) / 2;
                // From (0, 0) at 100 to (10, 4) at 120, a point with X = 5 gets 100 + 20 * 5 / 10
                // = 110.
                return PK1 + (PK2 - PK1) * ((AlongX ? X : Y) - From) / (To - From);
            };
            auto Add = [&](double X, double Y, double Z) {
                Points.push_back({X, Y});
                Zs.push_back(Z);
                Ms.push_back(ChainageAt(X, Y));
                // Needs an open part, so Segment pushes a zero count before it adds the first
                // point.
                ++Parts.back();
                Last = {X, Y};
                HasLast = true;
            };
            // MakeProfile takes a plain function and a data pointer, so the capturing lambda is
            // kept here and called back through Data.
            std::function<void(double, double, double, double, double, double)> Segment =
                [&](double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
                    // A new part opens where the segment does not continue from the last point, as
                    // after a skipped hidden triangle. Otherwise only the end is added: three
                    // adjoining segments give four points.
                    if (!HasLast || !SameModelPoint(Last, {X1, Y1})) {
                        Parts.push_back(0);
                        Add(X1, Y1, Z1);
                    }
                    Add(X2, Y2, Z2);
                };
            MakeProfile(
                Trn, P1, P2,
                [](double X1, double Y1, double Z1, double X2, double Y2, double Z2, void* Data) {
                    (*static_cast<decltype(Segment)*>(Data))(X1, Y1, Z1, X2, Y2, Z2);
                },
                &Segment, true);
        }
    }
    if (Points.size() <= 1 || Parts.empty())
        return nullptr;
    auto Result = TShapeMultipart::CreateNewMZ<TShapePolylineMZ>(Points, Parts, Zs, Ms);
    // The cache gets its own clone, as Result goes to the caller. Trimming follows the insertion,
    // so the new entry counts towards the limit.
    Cache.InsertObject(0, Key, Result->Clone(false));
    Trn.TrimProfileCache(TrnProfileCacheSize);
    return Result;
}

} // namespace ovl
