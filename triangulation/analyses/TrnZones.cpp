#include "triangulation/analyses/TrnZones.h"

#include "base/Progress.h"
#include "base/packs/LocalHeap.h"
#include "base/values/Angles.h"
#include "records/RectRecords.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/analyses/TrnProfiles.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnNodeFans.h"
#include "triangulation/kernel/TrnTagKeeper.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ovl {

namespace {

bool IsSurfaceKind(const TTrnTriangle& T)
{
    return T.Kind() == trkNormal || T.Kind() == trkEqualZ;
}

// -- Exposition zones -------------------------------------------------------------

// The class of a surface triangle: 1 flat or gentle, 2 + j for sector j of
// the sorted Delimiters (sector 0 from the last one across 0 to the first).
int ExpositionTag(const TTrnTriangle& T, const TDoubleDynArray& Delimiters, double MinSlope,
                  TSlopeMode MinSlopeMode)
{
    if (T.P[0]->FZ == T.P[1]->FZ && T.P[1]->FZ == T.P[2]->FZ)
        return 1;
    double Exposition;
    if (!T.Exposition(Exposition, MinSlope, MinSlopeMode))
        return 1;
    if (Delimiters.size() < 2)
        return 2;
    const auto Above = std::upper_bound(Delimiters.begin(), Delimiters.end(), Exposition);
    return 2 + (Above == Delimiters.end() ? 0 : static_cast<int>(Above - Delimiters.begin()));
}

// One polygon of all parts of Parts (none: an empty polygon).
std::unique_ptr<TShapeMultipart> PolygonOfParts(const TModelPointDynMatrix& Parts)
{
    return Parts.empty() ? TShapeMultipart::CreateEmpty<TShapePolygon>(0)
                         : TShapeMultipart::CreateNew<TShapePolygon>(Parts);
}

// -- Visibility --------------------------------------------------------------------

// A sight line from the observer O to a target at horizontal distance D with
// height TargetZ.
struct TSightLine {
    TDoublePoint3D O;
    double D;
    double TargetZ;
    /// Rounding allowance of a surface point against the line.
    double Tolerance;
};

// Thrown to end the walk along a sight line at the first point above it.
struct TSightBlocked {};

void CheckSightPoint(const TSightLine& S, double X, double Y, double Z)
{
    const double d = std::hypot(X - S.O.X, Y - S.O.Y);
    const double Sight = S.O.Z + d / S.D * (S.TargetZ - S.O.Z);
    if (!(Z <= Sight + S.Tolerance))
        throw TSightBlocked{};
}

void CheckSightSegment(double X1, double Y1, double Z1, double X2, double Y2, double Z2, void* Data)
{
    const auto& S = *static_cast<const TSightLine*>(Data);
    CheckSightPoint(S, X1, Y1, Z1);
    CheckSightPoint(S, X2, Y2, Z2);
}

// Whether the centroid of T can be seen from O over the visible surface. A
// target right under the observer is seen.
bool SeenFrom(TTriangulation& Trn, const TDoublePoint3D& O, const TTrnTriangle& T)
{
    // The walk runs on the grid: the target is the centroid's grid point, so
    // that the walk ends on it and not a little beyond.
    const TModelPoint C = T.ModelCentroid();
    const std::int32_t GX = Trn.ModelToIntX(C.X);
    const std::int32_t GY = Trn.ModelToIntY(C.Y);
    const TModelPoint Target{Trn.IntToModelX(GX), Trn.IntToModelY(GY)};
    const double TargetZ = Trn.GridToModelZ(T.InterpolateHeight(GX, GY));
    const double D = std::hypot(Target.X - O.X, Target.Y - O.Y);
    if (D == 0)
        return true;
    TSightLine Line{O, D, TargetZ, 1e-9 * std::max({1.0, std::fabs(O.Z), std::fabs(TargetZ)})};
    try {
        MakeProfile(Trn, {O.X, O.Y}, Target, CheckSightSegment, &Line, true);
    } catch (const TSightBlocked&) {
        return false;
    }
    return true;
}

// -- Voronoi cells ---------------------------------------------------------------

// What every cell of one call shares.
struct TVoronoiFrame {
    /// The widened model bounds the cells are cut to.
    TModelRect Rect;
    TModelPoint Centre;
    /// How far outside the outline the open side of an outline node's cell is
    /// closed.
    double R = 0;
    /// The circumcentre of triangle t at index t (the triangle's tag).
    const TModelPoint* Centres = nullptr;
};

TModelPoint Middle(const TModelPoint& A, const TModelPoint& B)
{
    return {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
}

// The point R beyond the middle of side Side of T, which lies on the model's
// outline: the side's left is outside for clockwise corners. Dir gets the way
// out.
TModelPoint BeyondSide(const TTrnTriangle& T, int Side, double R, TModelPoint& Dir)
{
    const TModelPoint E = T.Perpendicular(Side, R);
    const TModelPoint M = Middle(T.CornerPos(Side + 1), T.CornerPos(Side + 2));
    Dir = {E.X - M.X, E.Y - M.Y};
    return E;
}

void AddFanCorner(TTrnTriangle* Triangle, int NodeIndex, void* Data)
{
    static_cast<std::vector<TTrnCorner>*>(Data)->push_back({Triangle, NodeIndex});
}

// The cell of corner a of t, cut to the frame; nullptr when nothing of it lies
// inside. Fan is scratch storage.
std::unique_ptr<TShapeMultipart> VoronoiCell(TTrnTriangle* t, int a, const TVoronoiFrame& Frame,
                                             std::vector<TTrnCorner>& Fan)
{
    Fan.clear();
    bool Inner = false;
    EnumerateTrianglesForNodeInTriangle(t, a, AddFanCorner, &Fan, &Inner);
    // The enumeration turns counter-clockwise; the cell runs clockwise, as
    // outer contours do.
    TModelPointDynArray Points;
    Points.reserve(Fan.size() + 3);
    for (auto C = Fan.rbegin(); C != Fan.rend(); ++C)
        Points.push_back(Frame.Centres[C->Triangle->Tag()]);
    if (!Inner) {
        // First (counter-clockwise-most) and last triangle of the open fan;
        // their outline sides hold the node and the next or previous corner.
        const TTrnCorner First = Fan.back();
        const TTrnCorner Last = Fan.front();
        TModelPoint Dir1, Dir2;
        const TModelPoint E1 = BeyondSide(*First.Triangle, PrevCorner(First.Index), Frame.R, Dir1);
        const TModelPoint E2 = BeyondSide(*Last.Triangle, NextCorner(Last.Index), Frame.R, Dir2);
        TModelPoint Out{Dir1.X + Dir2.X, Dir1.Y + Dir2.Y};
        const double Length = std::hypot(Out.X, Out.Y);
        const double k = Length > 0 ? Frame.R / Length : 0;
        Points.push_back(E2);
        Points.push_back({Frame.Centre.X + Out.X * k, Frame.Centre.Y + Out.Y * k});
        Points.push_back(E1);
    }
    auto Cell = TShapeMultipart::CreateNew<TShapePolygon>(Points);
    bool Copy = false;
    TShapeMultipart* Cut = Cell->CutByRect(Frame.Rect, Copy, false);
    if (!Cut)
        return nullptr;
    if (!Copy)
        return Cell;
    return std::unique_ptr<TShapeMultipart>(Cut);
}

} // namespace

void BuildIsoexpos(TTriangulation& Trn, TDoubleDynArray& ExpoDelimiters,
                   TOutlinePolygonList& Isoexpos, double MinSlope, TSlopeMode MinSlopeMode)
{
    TScopedProgress Progress(100, STrnIsoexposProgress, DefaultProgressSteps, Trn.UseProgress());
    for (double& Delimiter : ExpoDelimiters)
        Delimiter = NormalizeDegrees(Delimiter);
    std::sort(ExpoDelimiters.begin(), ExpoDelimiters.end());

    TTrnTagKeeper Keeper(Trn);
    const int Count = Trn.TriangleCount();
    BeginProgressRange(0, 80);
    {
        TScopedProgress Inner(Count, "", DefaultProgressSteps, Progress.Active());
        for (int t = 0; t < Count; ++t) {
            Inner.SetPosition(t);
            TTrnTriangle* T = Trn.TriangleAt(t);
            if (IsSurfaceKind(*T))
                T->SetTag(ExpositionTag(*T, ExpoDelimiters, MinSlope, MinSlopeMode));
        }
    }
    EndProgressRange();

    TOutlinePolygonList Regions;
    std::vector<int> Tags;
    BeginProgressRange(80, 90);
    ExtractTriangles(Trn, &Regions, &Tags, false, false);
    EndProgressRange();

    const std::size_t Classes = ExpoDelimiters.size() >= 2 ? ExpoDelimiters.size() + 1 : 2;
    std::vector<TModelPointDynMatrix> Parts(Classes);
    BeginProgressRange(90, 100);
    {
        TScopedProgress Inner(static_cast<int>(Regions.size()), "", DefaultProgressSteps,
                              Progress.Active());
        for (std::size_t i = 0; i < Regions.size(); ++i) {
            Inner.SetPosition(static_cast<int>(i));
            if (Tags[i] < 1 || std::size_t(Tags[i]) > Classes)
                continue;
            const TModelPointDynMatrix& Region = Regions[i]->GetAllPoints();
            TModelPointDynMatrix& Class = Parts[std::size_t(Tags[i]) - 1];
            Class.insert(Class.end(), Region.begin(), Region.end());
        }
    }
    EndProgressRange();
    TOutlinePolygonList Result;
    Result.reserve(Classes);
    for (const TModelPointDynMatrix& Class : Parts)
        Result.push_back(PolygonOfParts(Class));
    Isoexpos = std::move(Result);
}

void BuildVisibilities(TTriangulation& Trn, const TDoublePoint3D& APos, bool ZOverSurface,
                       TOutlinePolygonList* VisibleAreas, TOutlinePolygonList* UnvisibleAreas,
                       TOutlinePolygonList* VisibleLines, TOutlinePolygonList* UnvisibleLines)
{
    if (!VisibleAreas && !UnvisibleAreas && !VisibleLines && !UnvisibleLines)
        return;
    for (TOutlinePolygonList* List : {VisibleAreas, UnvisibleAreas, VisibleLines, UnvisibleLines})
        if (List)
            List->clear();
    if (!VisibleAreas || !UnvisibleAreas)
        return;

    TTrnTagKeeper Keeper(Trn);
    const int Count = Trn.TriangleCount();
    for (int t = 0; t < Count; ++t)
        Trn.TriangleAt(t)->SetTag(1);
    double Ground = 0;
    if (!HeightAtPoint(Trn, {APos.X, APos.Y}, Ground, 0, nullptr, true))
        Ground = 0;
    const TDoublePoint3D O{APos.X, APos.Y, ZOverSurface ? APos.Z + Ground : APos.Z};
    // From below the ground nothing is seen.
    if (O.Z >= Ground) {
        TScopedProgress Progress(Count, STrnVisibilitiesProgress, DefaultProgressSteps,
                                 Trn.UseProgress());
        for (int t = 0; t < Count; ++t) {
            Progress.SetPosition(t);
            TTrnTriangle* T = Trn.TriangleAt(t);
            if (TTrnMesh::IsVisibleSurfaceTriangle(*T) && SeenFrom(Trn, O, *T))
                T->SetTag(2);
        }
    }
    TOutlinePolygonList Regions;
    std::vector<int> Tags;
    ExtractTriangles(Trn, &Regions, &Tags, false, false);
    for (std::size_t i = 0; i < Regions.size(); ++i)
        (Tags[i] == 1 ? UnvisibleAreas : VisibleAreas)->push_back(std::move(Regions[i]));
}

bool ExtractVoronoi(TTriangulation& Trn, TOutlinePolygonList* APolygons,
                    std::vector<int>* APolygonIds)
{
    if (!APolygons)
        return false;
    if (Trn.GetRibs().Count() > 0)
        throw ETrnException(STrnVoronoiHardRibs);
    APolygons->clear();
    if (APolygonIds)
        APolygonIds->clear();
    const int Count = Trn.TriangleCount();
    TScopedProgress Progress(Count, STrnVoronoiProgress, DefaultProgressSteps, Trn.UseProgress());

    TVoronoiFrame Frame;
    const TModelRect Bounds = BoundsRect(Trn, false, false, false, true, false, false, true);
    const double W = Bounds.Xmax - Bounds.Xmin;
    const double H = Bounds.Ymax - Bounds.Ymin;
    Frame.Rect = {Bounds.Xmin - W, Bounds.Ymax + H, Bounds.Xmax + W, Bounds.Ymin - H};
    Frame.Centre = Middle({Bounds.Xmin, Bounds.Ymin}, {Bounds.Xmax, Bounds.Ymax});
    Frame.R = 10 * std::max(W, H);

    TLocalHeap Heap;
    TTrnTagKeeper Keeper(Trn, true);
    auto* Centres = static_cast<TModelPoint*>(
        Heap.GetMem(static_cast<std::int32_t>(std::int64_t(Count) * sizeof(TModelPoint))));
    for (int t = 0; t < Count; ++t) {
        TTrnTriangle* T = Trn.TriangleAt(t);
        double Radius;
        T->CircumCircle(Centres[t].X, Centres[t].Y, Radius);
        T->SetTag(t);
    }
    Frame.Centres = Centres;
    TTrnNodeSet& Nodes = Trn.GetNodes();
    for (int n = 0; n < Nodes.Count(); ++n)
        Nodes.NodeAt(n)->SetTag(Nodes.NodeAt(n)->FKind == tpkExternal ? 1 : 0);

    std::vector<TTrnCorner> Fan;
    for (int t = 0; t < Count; ++t) {
        TTrnTriangle* T = Trn.TriangleAt(t);
        if (T->DeletedFlag() || !IsSurfaceKind(*T))
            continue;
        Progress.Step();
        for (int j = 0; j < 3; ++j) {
            TTrnNode* N = T->P[j];
            if (N->Tag() != 0)
                continue;
            N->SetTag(1);
            if (auto Cell = VoronoiCell(T, j, Frame, Fan)) {
                APolygons->push_back(std::move(Cell));
                if (APolygonIds)
                    APolygonIds->push_back(N->FId);
            }
        }
    }
    return true;
}

} // namespace ovl
