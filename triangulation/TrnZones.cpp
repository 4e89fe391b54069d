#include "triangulation/TrnZones.h"

#include "base/LocalHeap.h"
#include "base/Progress.h"
#include "geometry/records/RectRecords.h"
#include "shapes/ShapeMultipart.h"
#include "triangulation/Triangulation.h"
#include "triangulation/TrnExceptions.h"
#include "triangulation/TrnFigureSets.h"
#include "triangulation/TrnModel.h"
#include "triangulation/TrnNodeFans.h"
#include "triangulation/TrnPicking.h"
#include "triangulation/TrnTagKeeper.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ovl {

namespace {

// A progress operation that closes on every exit; nothing when not Active.
class TProgressScope {
public:
    TProgressScope(bool Active, int Count, const std::string& Caption) : FActive(Active)
    {
        if (FActive)
            BeginProgress(Count, Caption, 150);
    }
    ~TProgressScope()
    {
        if (FActive)
            EndProgress();
    }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    bool FActive;
};

bool IsSurfaceKind(const TTrnTriangle& T)
{
    return T.Kind() == trkNormal || T.Kind() == trkEqualZ;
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
std::unique_ptr<TShapePolygon> VoronoiCell(TTrnTriangle* t, int a, const TVoronoiFrame& Frame,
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
    std::unique_ptr<TShapeMultipart> Owned(Cut);
    if (auto* Polygon = dynamic_cast<TShapePolygon*>(Owned.get())) {
        Owned.release();
        return std::unique_ptr<TShapePolygon>(Polygon);
    }
    return TShapeMultipart::CreateNew<TShapePolygon>(Owned->GetAllPoints());
}

} // namespace

bool ExtractVoronoi(TTriangulation& Trn, TShapePolygonList* APolygons,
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
    TProgressScope Progress(Trn.FUseProgress, Count, STrnVoronoiProgress);

    TVoronoiFrame Frame;
    const TModelRect Bounds = BoundsRect(Trn, false, false, false, true, false, false, true);
    const double W = Bounds.Xmax - Bounds.Xmin;
    const double H = Bounds.Ymax - Bounds.Ymin;
    Frame.Rect = {Bounds.Xmin - W, Bounds.Ymax + H, Bounds.Xmax + W, Bounds.Ymin - H};
    Frame.Centre = Middle({Bounds.Xmin, Bounds.Ymin}, {Bounds.Xmax, Bounds.Ymax});
    Frame.R = 10 * std::max(W, H);

    TLocalHeap Heap;
    TTrnTagKeeper Keeper(Trn, Heap, true);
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
        if (Trn.FUseProgress)
            StepProgress(1);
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
