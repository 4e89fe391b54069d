/*
 * Works out cut and fill, either against a horizontal level or between two surfaces. Against a
 * level, each visible triangle is measured on its own and the results are summed; a series of
 * levels is handled by subtracting neighbouring sums. Between two surfaces, a third model is built
 * over their common area from the sides of both, cut where the height difference changes sign and
 * given that difference as its height, so that measuring it against level 0 gives the volumes. The
 * build steps depend on their order, and node and triangle tags serve as scratch storage, so
 * values left in them mean something only within one step.
 */
#include "triangulation/analyses/TrnVolumes.h"

#include "base/Progress.h"
#include "base/packs/LocalHeap.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/PolygonOperations.h"
#include "triangulation/analyses/TrnIsolines.h"
#include "triangulation/analyses/TrnOutlines.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/kernel/TrnTagKeeper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ovl {

namespace {

// The order is Xmin, Ymax, Xmax, Ymin, the same as for the boxes built below; Y comes with its
// maximum first.
constexpr TModelRect WholePlane{-1.7e308, 1.7e308, 1.7e308, -1.7e308};

// The precision (grid units) of the difference model: nodes of the two
// surfaces nearer than this are one.
constexpr std::int32_t DifferencePrecision = 1000;

std::unique_ptr<TShapePolygon> CopyAsPolygon(const TShapeMultipart& Figure)
{
    return TShapeMultipart::CreateNew<TShapePolygon>(Figure.GetAllPoints());
}

// A figure whose parts are all empty counts as having no points, the same as nullptr, so callers
// need one test for both.
bool HasPoints(const TShapeMultipart* Figure)
{
    if (!Figure)
        return false;
    for (const TModelPointDynArray& Part : Figure->GetAllPoints())
        if (!Part.empty())
            return true;
    return false;
}

// The height of Model's surface at Pos: the plane of the triangle there, or
// of the triangle that the probes around Pos find when Pos lies just
// outside by rounding; false when there is none.
bool SurfaceHeight(TTriangulation& Model, const TModelPoint& Pos, double& Height)
{
    // The probes' median leans to one side at the outline, where the
    // difference model has many nodes; the plane is exact.
    TTrnTriangle* T = Model.GetTriangleAtPoint(Pos);
    // The probes are asked only when no triangle is found at Pos itself. They hand back their
    // triangle in T, and its plane is then evaluated at Pos, slightly beyond the triangle's edge
    // if need be.
    if (!T && !HeightAtPoint(Model, Pos, Height, 0, &T, false))
        return false;
    if (T) {
        const double Plane = Model.GridToModelZ(
            T->InterpolateHeight(Model.ModelToGridX(Pos.X), Model.ModelToGridY(Pos.Y)));
        // A degenerate triangle can give an infinite or undefined plane; the median of the probes
        // then stands in for it, and the point fails if they find nothing either.
        if (std::isfinite(Plane))
            Height = Plane;
        else if (!HeightAtPoint(Model, Pos, Height, 0, nullptr, false))
            return false;
    }
    return true;
}

// Trn's height minus Leveling's at Pos over all their triangles; false when
// either has none there.
bool HeightDifference(TTriangulation& Trn, TTriangulation& Leveling, const TModelPoint& Pos,
                      double& D)
{
    double Ha = 0, Hb = 0;
    // D is written only when both surfaces have a height, so after false it still holds whatever
    // the caller had there.
    if (!SurfaceHeight(Trn, Pos, Ha) || !SurfaceHeight(Leveling, Pos, Hb))
        return false;
    D = Ha - Hb;
    return true;
}

// The height difference at each node of the model, by the node's tag.
struct TNodeDifference {
    // Height of the first surface minus that of the levelling one; meaningful only when Known is
    // true.
    double D;
    bool Known;
};

// The line where the difference changes sign in a triangle whose corners
// differ by D (all known): through the zero points of the sides whose ends
// have strictly opposite signs, or from the one such point to the opposite
// corner, which then lies on zero. False for any other count.
bool ZeroLine(const TTrnTriangle& T, const std::array<double, 3>& D,
              std::array<TModelPoint, 2>& Line)
{
    int Count = 0;
    for (int Side = 0; Side < 3; ++Side) {
        const int a = (Side + 1) % 3;
        const int b = (Side + 2) % 3;
        // A corner exactly on zero makes neither of its sides count. With differences 0, -1 and 3
        // only side 0 qualifies, and the line runs from there to corner 0.
        if (!((D[a] < 0 && D[b] > 0) || (D[a] > 0 && D[b] < 0)))
            continue;
        const TModelPoint P1 = T.CornerPos(a);
        const TModelPoint P2 = T.CornerPos(b);
        // Each end is weighted by the size of the other end's difference, which puts the point
        // where the linear difference is zero. For -2 at P1 and 6 at P2 the weights are 6 and 2, a
        // quarter of the way from P1. The signs differ strictly, so the divisor is above zero.
        const double W1 = std::fabs(D[b]);
        const double W2 = std::fabs(D[a]);
        if (Count < 2)
            Line[Count] = {(P1.X * W1 + P2.X * W2) / (W1 + W2),
                           (P1.Y * W1 + P2.Y * W2) / (W1 + W2)};
        // The opposite corner is entered as a provisional second end after the first crossing; a
        // second crossing overwrites it. If none follows, the signs leave zero as that corner's
        // only possible value.
        if (++Count == 1)
            Line[1] = T.CornerPos(Side);
    }
    return Count == 1 || Count == 2;
}

} // namespace

// Sums the parts of the visible normal and flat triangles below and above Level, with their areas.
// The four results are cleared first, so a model without such triangles gives zeros.
void EarthVolume(TTriangulation& Trn, double Level, double& BelowVolume, double& BelowSquare,
                 double& AboveVolume, double& AboveSquare)
{
    BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
    const int Count = Trn.TriangleCount();
    for (int t = 0; t < Count; ++t) {
        TTrnTriangle* T = Trn.TriangleAt(t);
        if (!TTrnMesh::IsVisibleSurfaceTriangle(*T))
            continue;
        // The model's own mapping: a node would look for it three times.
        std::array<TDoublePoint3D, 3> C;
        // Corners are converted to model units before measuring, so Level must be in model units
        // too.
        for (int i = 0; i < 3; ++i)
            C[i] = {Trn.IntToModelX(T->P[i]->FX), Trn.IntToModelY(T->P[i]->FY),
                    Trn.IntToModelZ(T->P[i]->FZ)};
        const TLevelVolumes V = TriangleLevelVolumes(C[0], C[1], C[2], Level);
        BelowVolume += V.BelowVolume;
        BelowSquare += V.BelowSquare;
        AboveVolume += V.AboveVolume;
        AboveSquare += V.AboveSquare;
    }
}

// Splits the volumes into zones between levels. EarthVolume gives totals beyond one level, so a
// zone is the difference of two neighbouring totals. The caller's Levels is changed: the zero
// level is appended and the list validated.
void ZeroEarthVolumes(TTriangulation& Trn, double ZeroLevel, TDoubleDynArray& Levels,
                      TDoubleDynArray& Volumes, TDoubleDynArray& Squares,
                      TVolumeType CoveringVolumeType, TVolumeType ClippingVolumeType)
{
    const double Z0 = ZeroLevel;
    Volumes.clear();
    Squares.clear();
    Levels.push_back(Z0);
    ValidateLevels(Trn, Levels, false);
    const int n = static_cast<int>(Levels.size());
    // n levels bound n + 1 zones: slot 0 lies below the lowest level, slot n above the highest,
    // and slot k between L[k - 1] and L[k].
    Volumes.assign(std::size_t(n) + 1, 0);
    Squares.assign(std::size_t(n) + 1, 0);
    const auto& L = Levels;

    // Cut: the zones above the zero level, from the top down.
    double PrevVolume = 0, PrevSquare = 0;
    // A level at or above zero fills slot i + 1, one at or below it fills slot j in the second
    // pass. With the levels ascending and zero among them once, the passes meet there and each
    // slot is written once.
    for (int i = n - 1; i >= 0 && L[i] >= Z0; --i) {
        double W, B, V, A;
        EarthVolume(Trn, L[i], W, B, V, A);
        Squares[i + 1] = A - PrevSquare;
        Volumes[i + 1] = V - PrevVolume;
        // Solid zones hold the full column down to zero instead of a slice. Take zero 0 and level
        // 10, with area 100 and volume 300 above 10, area 250 and volume 2500 above 0. The slices
        // are 300 and 2200; the solid zones are 300 + 100 * 10 = 1300 and 2200 - 10 * 100 = 1200.
        // Both pairs add up to 2500.
        if (ClippingVolumeType == vtSolid) {
            // The topmost zone has no level above it, and L[i + 1] would read past the end.
            if (i < n - 1)
                Volumes[i + 1] += (L[i] - L[i + 1]) * PrevSquare;
            Volumes[i + 1] += (A - PrevSquare) * (L[i] - Z0);
        }
        PrevVolume = V;
        PrevSquare = A;
    }
    // Fill: the zones below it, from the bottom up.
    PrevVolume = PrevSquare = 0;
    // The mirror image of the cut pass: PrevSquare is now the area below the next lower level, and
    // solid columns reach up to zero.
    for (int j = 0; j < n && L[j] <= Z0; ++j) {
        double W, B, V, A;
        EarthVolume(Trn, L[j], W, B, V, A);
        Squares[j] = B - PrevSquare;
        Volumes[j] = W - PrevVolume;
        if (CoveringVolumeType == vtSolid) {
            // The lowest zone has no level beneath it to subtract.
            if (j > 0)
                Volumes[j] += (L[j - 1] - L[j]) * PrevSquare;
            Volumes[j] += (B - PrevSquare) * (Z0 - L[j]);
        }
        PrevVolume = W;
        PrevSquare = B;
    }
}

// Answers the easy cases without a full polygon overlay: one outline inside the other, or both the
// same. nullptr means that no such case was recognised, not that the areas are disjoint;
// CommonArea then falls back on PolygonAnd.
std::unique_ptr<TShapePolygon> SimpleBorderIntersection(TShapePolygon& A, TShapePolygon& B)
{
    TIntegerDynArray PartsA, PartsB;
    const TModelPointDynArray PointsA = A.GetAllPointsFlat(&PartsA);
    const TModelPointDynArray PointsB = B.GetAllPointsFlat(&PartsB);
    if (PointsA.empty() || PointsB.empty())
        return nullptr;
    const int CountA = static_cast<int>(PartsA.size());
    const int CountB = static_cast<int>(PartsB.size());
    // Whether every vertex of each lies on the other's outline.
    const auto Coincide = [&] {
        // Both directions are needed: a triangle cut from a square can have its three corners on
        // the square's outline while the square's far corner is well away from the triangle.
        // Distances are summed, so many small deviations can exceed the limit together.
        double Sum = 0;
        for (const TModelPoint& P : PointsA)
            Sum += ContourPartsDistance(P, PointsB.data(), PartsB.data(), CountB, true);
        for (const TModelPoint& P : PointsB)
            Sum += ContourPartsDistance(P, PointsA.data(), PartsA.data(), CountA, true);
        return Sum < 0.001;
    };
    if (PolyPolylinesIntersect(PointsA.data(), PartsA.data(), CountA, true, PointsB.data(),
                               PartsB.data(), CountB, true))
        return Coincide() ? CopyAsPolygon(A) : nullptr;
    // With no crossing found, the first vertex alone decides whether one outline is taken as lying
    // inside the other.
    if (PointInPolygonParts(PointsA[0], PointsB.data(), PartsB.data(), CountB))
        return CopyAsPolygon(A);
    if (PointInPolygonParts(PointsB[0], PointsA.data(), PartsA.data(), CountA))
        return CopyAsPolygon(B);
    // One outline twice touches itself everywhere without a proper crossing.
    return Coincide() ? CopyAsPolygon(A) : nullptr;
}

// Appends the sides of Source's visible triangles to Dest as separate two-point breaks. The sides
// are collected first and written afterwards, each phase taking half of the progress range. Dest
// is not built here.
void CopyRibsAsBreaks(TTriangulation& Dest, TTriangulation& Source, const TModelRect& Rect,
                      bool CutTriangles, bool NeedProgress)
{
    const int Count = Source.TriangleCount();
    TScopedProgress Progress(2 * Count, STrnCopyRibsProgress, DefaultProgressSteps, NeedProgress);
    TTrnTagKeeper Keeper(Source);
    for (int t = 0; t < Count; ++t)
        Source.TriangleAt(t)->SetTag(0);

    // A side is taken once: its bit in the tags of both its triangles.
    std::vector<std::array<TModelPoint, 2>> Sides;
    for (int t = 0; t < Count; ++t) {
        Progress.SetPosition(t);
        TTrnTriangle* T = Source.TriangleAt(t);
        if (!TTrnMesh::IsVisibleSurfaceTriangle(*T))
            continue;
        for (int j = 0; j < 3; ++j) {
            // Bit j stands for side j. A triangle with tag 4 has had side 2 listed already from
            // its neighbour, so the shared side does not become two identical breaks.
            if (T->Tag() & (1 << j))
                continue;
            T->SetTag(T->Tag() | (1 << j));
            // The same side has its own number in the neighbour, so the bit must be looked up
            // there. A hidden neighbour is marked too, but the side has then already been taken
            // from the visible one.
            if (TTrnTriangle* N = T->T[j])
                if (const int k = N->NeighbourIndex(T); k >= 0)
                    N->SetTag(N->Tag() | (1 << k));
            // j + 2 runs up to 4, so this relies on CornerPos taking corner numbers modulo 3.
            const TModelPoint A = T->CornerPos(j + 1);
            const TModelPoint B = T->CornerPos(j + 2);
            const TModelRect Box{std::min(A.X, B.X), std::max(A.Y, B.Y), std::max(A.X, B.X),
                                 std::min(A.Y, B.Y)};
            // Only boxes are compared, so a slanting side may be taken although it misses Rect
            // itself.
            if (ModelRectsIntersect(Box, Rect, true))
                Sides.push_back({A, B});
        }
    }

    TTrnBreakSet& Breaks = Dest.GetBreaks();
    // Breaks already in Dest keep their places; the new ones start at First.
    const int First = Breaks.Count();
    Breaks.SetCount(First + static_cast<int>(Sides.size()));
    for (std::size_t s = 0; s < Sides.size(); ++s) {
        // The product needs 64 bits: 100000 triangles and 150000 sides already give 15 thousand
        // million. Without sides the loop does not run, so there is no division by zero.
        Progress.SetPosition(Count + static_cast<int>(std::int64_t(Count) * s / Sides.size()));
        TTrnBreak* Line = Breaks.BreakAt(First + static_cast<int>(s));
        // The breaks carry the plan position only, with height 0; SurfaceDifference sets the real
        // heights at the very end.
        const std::array<TDoublePoint3D, 2> Points{TDoublePoint3D{Sides[s][0].X, Sides[s][0].Y, 0},
                                                   TDoublePoint3D{Sides[s][1].X, Sides[s][1].Y, 0}};
        Line->SetAllPoints(Points);
        Line->SetCutTriangles(CutTriangles);
    }
}

// Only the polygon's bounding box limits the choice, so sides outside its outline but within the
// box come along. nullptr takes the sides of the whole surface.
void CopyRibsAsBreaksInPolygon(TTriangulation& Dest, TTriangulation& Source,
                               TShapeMultipart* Polygon, bool CutTriangles, bool NeedProgress)
{
    CopyRibsAsBreaks(Dest, Source, Polygon ? Polygon->Bounds() : WholePlane, CutTriangles,
                     NeedProgress);
}

namespace {

// The area both surfaces cover, within RegionOfInterest when given; nullptr
// when there is none. Bounds gets the box of both outlines.
std::unique_ptr<TShapeMultipart> CommonArea(TTriangulation& Trn, TTriangulation& Leveling,
                                            TShapeMultipart* RegionOfInterest, TModelRect& Bounds)
{
    const std::unique_ptr<TShapePolygon> BorderA = ExtractBorder(Trn, true);
    const std::unique_ptr<TShapePolygon> BorderB = ExtractBorder(Leveling, true);
    if (!HasPoints(BorderA.get()) || !HasPoints(BorderB.get()))
        return nullptr;
    // The quick test comes first; when it gives nothing, the general intersection decides,
    // including for outlines that do not meet.
    std::unique_ptr<TShapeMultipart> Common = SimpleBorderIntersection(*BorderA, *BorderB);
    if (!Common)
        Common =
            BorderA->PolygonAnd(BorderB.get(), DefaultNecessaryPrecision, DefaultMinimalPrecision);
    if (Common && RegionOfInterest)
        Common = Common->PolygonAnd(RegionOfInterest, DefaultNecessaryPrecision,
                                    DefaultMinimalPrecision);
    // The box covers both whole surfaces, not just the common part: sides that lie partly in the
    // common area reach beyond it, and the corners that BuildOverlay places must surround them as
    // well.
    const TModelRect A = BorderA->Bounds();
    const TModelRect B = BorderB->Bounds();
    Bounds = {std::min(A.Xmin, B.Xmin), std::max(A.Ymax, B.Ymax), std::max(A.Xmax, B.Xmax),
              std::min(A.Ymin, B.Ymin)};
    return HasPoints(Common.get()) && !IsEmptyModelRect(Bounds) ? std::move(Common) : nullptr;
}

// Builds R flat from every side of both surfaces in Common and four corners
// a tenth beyond Bounds, Common being its boundary; the input goes again.
void BuildOverlay(TTriangulation& R, TTriangulation& Trn, TTriangulation& Leveling,
                  TShapeMultipart& Common, const TModelRect& Bounds, bool ShowProgress)
{
    R.SetDataFormat(tfDouble);
    R.AddPolygonFigure(&Common, 0, true)->SetKind(takBoundary);
    BeginProgressRange(0, 5);
    CopyRibsAsBreaksInPolygon(R, Trn, &Common, false, ShowProgress);
    EndProgressRange();
    BeginProgressRange(5, 10);
    CopyRibsAsBreaksInPolygon(R, Leveling, &Common, false, ShowProgress);
    EndProgressRange();
    // The margin makes the four corners enclose both surfaces: a box 100 wide and 50 high is
    // widened by 10 at the left and right and by 5 at the top and bottom.
    const double dx = (Bounds.Xmax - Bounds.Xmin) / 10;
    const double dy = (Bounds.Ymax - Bounds.Ymin) / 10;
    for (TModelPoint Corner : {TModelPoint{Bounds.Xmin - dx, Bounds.Ymax + dy},
                               TModelPoint{Bounds.Xmax + dx, Bounds.Ymax + dy},
                               TModelPoint{Bounds.Xmin - dx, Bounds.Ymin - dy},
                               TModelPoint{Bounds.Xmax + dx, Bounds.Ymin - dy}})
        R.AddSource(Corner, 0, 0, false);
    // The precisions and the ban on duplicates have to be in place before Build. The surfaces
    // often share nearly the same nodes, and these should merge instead of leaving slivers.
    R.SetSourcePrecision(DifferencePrecision);
    R.SetCrossPrecision(DifferencePrecision);
    R.SetLinePrecision(DifferencePrecision);
    R.SetAllowNodeDuplicates(false);
    BeginProgressRange(10, 30);
    R.Build(false);
    EndProgressRange();
    R.RemoveSources();
    for (int t = 0; t < R.TriangleCount(); ++t) {
        TTrnTriangle* T = R.TriangleAt(t);
        // One corner beyond the grid limits is enough to make the triangle external, and
        // CutZeroLines then passes over it.
        for (const TTrnNode* N : T->P)
            if (N->FX < TrnGridMin || N->FX > TrnGridMax || N->FY < TrnGridMin ||
                N->FY > TrnGridMax)
                T->SetKind(trkExternal);
    }
}

// Cuts into R the lines where the difference of the surfaces changes sign.
void CutZeroLines(TTriangulation& R, TTriangulation& Trn, TTriangulation& Leveling,
                  bool ShowProgress)
{
    // The table of differences lives in this heap, so the heap must last as long as the triangles
    // below read it.
    TLocalHeap Heap;
    TTrnNodeSet& Nodes = R.GetNodes();
    auto* Differences = static_cast<TNodeDifference*>(Heap.GetMem(
        static_cast<std::int32_t>(std::int64_t(Nodes.Count()) * sizeof(TNodeDifference))));
    for (int n = 0; n < Nodes.Count(); ++n) {
        TTrnNode* N = Nodes.NodeAt(n);
        // The tag is the node's index in Differences, which is how a triangle's corners find their
        // entries. It holds only until the lines are inserted; SetDifferenceHeights therefore
        // evaluates the nodes anew.
        N->SetTag(n);
        Differences[n].Known = HeightDifference(Trn, Leveling, N->ModelPos(), Differences[n].D);
    }
    // These breaks belong to this list and not to R. WorkLines holds bare pointers to them, so the
    // list must outlive CustomBuild.
    std::vector<std::unique_ptr<TTrnBreak>> ZeroLines;
    const int Count = R.TriangleCount();
    BeginProgressRange(30, 50);
    {
        TScopedProgress Inner(Count, "", DefaultProgressSteps, ShowProgress);
        for (int t = 0; t < Count; ++t) {
            Inner.SetPosition(t);
            TTrnTriangle* T = R.TriangleAt(t);
            if (!T->Visible() || T->Kind() == trkExternal || T->Kind() == trkInternal)
                continue;
            std::array<double, 3> D{};
            bool Known = true;
            for (int i = 0; i < 3; ++i) {
                const TNodeDifference& Node = Differences[T->P[i]->Tag()];
                Known = Known && Node.Known;
                D[i] = Node.D;
            }
            std::array<TModelPoint, 2> Line;
            // One corner without a known difference rules the triangle out, since its sign there,
            // and so its zero line, is undetermined.
            if (!Known || !ZeroLine(*T, D, Line))
                continue;
            TTrnBreak& Break = *ZeroLines.emplace_back(std::make_unique<TTrnBreak>(nullptr));
            Break.SetAllPoints(Line, {});
            // The line fixes only where the cut runs; the heights along it come later from both
            // surfaces.
            Break.SetWithoutZ(true);
            Break.SetCutTriangles(true);
        }
    }
    EndProgressRange();
    std::vector<TFigure*> WorkLines;
    WorkLines.reserve(ZeroLines.size());
    for (const auto& Line : ZeroLines)
        WorkLines.push_back(Line.get());
    BeginProgressRange(50, 60);
    // Runs after the loop, so that the triangle list is not altered while it is being walked. Once
    // cut, triangles no longer straddle zero beyond the grid's precision, and SurfaceEarthVolume
    // can class each as cut or fill.
    R.CustomBuild(false, true, ShowProgress, true, true, nullptr, &WorkLines, nullptr, nullptr,
                  nullptr);
    EndProgressRange();
}

// Leaves normal only R's triangles whose centroid lies in Common, and shown
// only their nodes.
void KeepCommonArea(TTriangulation& R, TShapeMultipart& Common, bool ShowProgress)
{
    // Nodes start hidden, triangles inside show their corners, and what is still hidden at the end
    // becomes external. A node shared by an inner and an outer triangle stays visible in either
    // order, because outer triangles hide nothing.
    TTrnNodeSet& Nodes = R.GetNodes();
    for (int n = 0; n < Nodes.Count(); ++n) {
        Nodes.NodeAt(n)->FKind = tpkNormal;
        Nodes.NodeAt(n)->SetVisible(false);
    }
    const int Count = R.TriangleCount();
    BeginProgressRange(60, 70);
    {
        TScopedProgress Inner(Count, "", DefaultProgressSteps, ShowProgress);
        for (int t = 0; t < Count; ++t) {
            Inner.SetPosition(t);
            TTrnTriangle* T = R.TriangleAt(t);
            // The centroid can speak for the whole triangle because the outline of Common went
            // into the build as a boundary. The kind is set anew for each triangle, whatever the
            // earlier steps gave it.
            if (Common.IsPointInsidePolygon(T->ModelCentroid())) {
                T->SetKind(trkNormal);
                for (TTrnNode* N : T->P)
                    N->SetVisible(true);
            } else {
                T->SetKind(trkExternal);
            }
        }
    }
    EndProgressRange();
    for (int n = 0; n < Nodes.Count(); ++n)
        if (!Nodes.NodeAt(n)->Visible())
            Nodes.NodeAt(n)->FKind = tpkExternal;
}

// R's heights become the differences of the surfaces (0 where either has
// none), its height mapping their range.
void SetDifferenceHeights(TTriangulation& R, TTriangulation& Trn, TTriangulation& Leveling,
                          bool ShowProgress)
{
    TTrnNodeSet& Nodes = R.GetNodes();
    const int Count = Nodes.Count();
    // An empty range has no smallest or largest element to read below.
    if (Count == 0)
        return;
    std::vector<double> D(std::size_t(Count), 0.0);
    BeginProgressRange(70, 80);
    {
        TScopedProgress Inner(Count, "", DefaultProgressSteps, ShowProgress);
        for (int n = 0; n < Count; ++n) {
            Inner.SetPosition(n);
            if (!HeightDifference(Trn, Leveling, Nodes.NodeAt(n)->ModelPos(), D[std::size_t(n)]))
                D[std::size_t(n)] = 0;
        }
    }
    EndProgressRange();
    const auto [Min, Max] = std::minmax_element(D.begin(), D.end());
    // The mapping must be set before the heights are converted, since ModelToIntZ works through
    // it; that is why the differences are gathered first and stored in a second loop.
    R.SetupZMapping(*Min, *Max);
    for (int n = 0; n < Count; ++n)
        Nodes.NodeAt(n)->FZ = R.ModelToIntZ(D[std::size_t(n)]);
}

} // namespace

// Returns a new model, owned by the caller, whose height is Trn minus the levelling surface;
// nullptr without a levelling surface or a common area. An empty ResultClass gives a plain
// TTriangulation.
std::unique_ptr<TTriangulation> SurfaceDifference(TTriangulation& Trn,
                                                  TTriangulation* LevelingTriangulation,
                                                  TShapeMultipart* RegionOfInterest,
                                                  const TTriangulationClass& ResultClass)
{
    if (!LevelingTriangulation)
        return nullptr;
    TTriangulation& Leveling = *LevelingTriangulation;
    TScopedProgress Progress(80, STrnSurfaceDifferenceProgress, DefaultProgressSteps,
                             Trn.UseProgress());
    TModelRect Bounds;
    const std::unique_ptr<TShapeMultipart> Common =
        CommonArea(Trn, Leveling, RegionOfInterest, Bounds);
    if (!Common)
        return nullptr;
    std::unique_ptr<TTriangulation> R =
        ResultClass ? ResultClass() : std::make_unique<TTriangulation>(nullptr);
    // The order matters: the cut needs the overlay's triangles, kinds are assigned once the cut
    // has settled the triangles, and heights come last so that nodes on the zero lines get theirs
    // too.
    BuildOverlay(*R, Trn, Leveling, *Common, Bounds, Progress.Active());
    CutZeroLines(*R, Trn, Leveling, Progress.Active());
    KeepCommonArea(*R, *Common, Progress.Active());
    SetDifferenceHeights(*R, Trn, Leveling, Progress.Active());
    return R;
}

// Measures the difference model against level 0. Below means that Trn lies under the levelling
// surface, above that it lies over it. Each region pointer may be nullptr; a region that is asked
// for is emptied first and stays empty when there is nothing to measure.
void SurfaceEarthVolume(TTriangulation& Trn, TTriangulation* LevelingTriangulation,
                        double& BelowVolume, double& BelowSquare, double& AboveVolume,
                        double& AboveSquare, TShapeMultipart* RegionOfInterest,
                        std::unique_ptr<TShapeMultipart>* RegionTotal,
                        std::unique_ptr<TShapeMultipart>* RegionBelow,
                        std::unique_ptr<TShapeMultipart>* RegionAbove)
{
    BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
    for (std::unique_ptr<TShapeMultipart>* Region : {RegionTotal, RegionBelow, RegionAbove})
        if (Region)
            Region->reset();
    // Errors are let out, not swallowed: sums cut short by a failure would
    // reach the caller as the cut and fill of the whole area.
    const std::unique_ptr<TTriangulation> Diff =
        SurfaceDifference(Trn, LevelingTriangulation, RegionOfInterest);
    if (!Diff)
        return;
    const int Count = Diff->TriangleCount();
    for (int t = 0; t < Count; ++t)
        Diff->TriangleAt(t)->SetTag(0);
    // Marks the whole visible surface with tag 1 for a single outline, then clears the tags again
    // because the loop below gives 1 a different meaning.
    if (RegionTotal) {
        for (int t = 0; t < Count; ++t)
            if (TTrnTriangle* T = Diff->TriangleAt(t); TTrnMesh::IsVisibleSurfaceTriangle(*T))
                T->SetTag(1);
        *RegionTotal = ExtractPolygon(*Diff, false);
        for (int t = 0; t < Count; ++t)
            Diff->TriangleAt(t)->SetTag(0);
    }
    for (int t = 0; t < Count; ++t) {
        TTrnTriangle* T = Diff->TriangleAt(t);
        if (T->Kind() != trkNormal)
            continue;
        double Bv, Bs, Av, As;
        // Heights here are differences, so the prism between the triangle and level 0 has the
        // volume that lies between the two surfaces.
        T->PrismVolume(0, Bv, Bs, Av, As);
        BelowVolume += Bv;
        BelowSquare += Bs;
        AboveVolume += Av;
        AboveSquare += As;
        // Tag 1 is below, 2 is above. A triangle with equal volumes, such as one where the
        // surfaces coincide, goes to below; triangles of other kinds keep 0.
        T->SetTag(Av > Bv ? 2 : 1);
    }
    if (RegionBelow || RegionAbove) {
        TOutlinePolygonList Polygons;
        std::vector<int> Tags;
        ExtractTriangles(*Diff, &Polygons, &Tags, true, false);
        for (std::size_t i = 0; i < Polygons.size(); ++i) {
            // Tags[i] tells which side Polygons[i] belongs to. Outlines with another tag, or for a
            // region not asked for, stay in the list and are freed with it.
            std::unique_ptr<TShapeMultipart>* Region = Tags[i] == 1 ? RegionBelow : RegionAbove;
            if (Region && (Tags[i] == 1 || Tags[i] == 2))
                *Region = std::move(Polygons[i]);
        }
    }
}

} // namespace ovl
