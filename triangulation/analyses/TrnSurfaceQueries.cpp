#include "triangulation/analyses/TrnSurfaceQueries.h"

#include "base/Log.h"
#include "geometry/primitives/SurfaceNormals.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnMesh.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnNodeFans.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <utility>

namespace ovl {

namespace {

// The side of t that the walk around corner a crosses next: forwards (towards
// the side joining c and P[a+2]) or backwards. Nullptr where the fan ends.
const TTrnTriangle* FanStep(const TTrnTriangle& t, int Side, bool IgnoreSmooth)
{
    const TTrnTriangle* u = t.T[Side];
    if (!u)
        return nullptr;
    if (!IgnoreSmooth)
        if (const TTrnRib* R = t.R[Side]; R && !R->Smooth())
            return nullptr;
    return u;
}

double FanWeight(const TTrnTriangle& t, int a, TNodeWeightMode WeightMode, double ZStretching)
{
    switch (WeightMode) {
    case nwmAngle:
        return t.SpaceAngle(a, ZStretching);
    case nwmLengths: {
        const double L = t.SpaceRibLength(a, ZStretching);
        const double p = t.SpacePerimeter(ZStretching) / 2;
        return std::log(p / (p - L)) * (2 * t.SpaceSquare(ZStretching) / L);
    }
    case nwmReverse: {
        const double A1 = t.SpaceAngle(a, ZStretching);
        const double A2 = t.SpaceAngle((a + 2) % 3, ZStretching);
        return std::sin(A2) * (std::cos(A2) - std::cos(A2 + A1)) * t.SpaceRibLength(a, ZStretching);
    }
    case nwmRootCos:
        return std::sqrt(1 - std::cos(t.SpaceAngle(a, ZStretching)));
    default:
        return t.SpaceSquare(ZStretching);
    }
}

bool LocateForNormal(TTrnMesh& Model, const TModelPoint& Pos, TTrnTriangle*& Found)
{
    Found = nullptr;
    if (!Model.InModelBox(Pos.X, Pos.Y))
        return false;
    const std::int32_t X = Model.ModelToIntX(Pos.X);
    const std::int32_t Y = Model.ModelToIntY(Pos.Y);
    Found = Model.FindTriangleInt(X, Y);
    // The walk ends at the hull for a point beyond it, where there is no
    // surface to ask.
    return Found && (Found->Kind() == trkNormal || Found->Kind() == trkEqualZ) &&
           GridXYInTriangle(X, Y, *Found);
}

// The grid point lies strictly inside the triangle, the only one that holds it.
bool StrictlyInside(std::int32_t X, std::int32_t Y, const TTrnTriangle& T)
{
    const TTrnNode& A = *T.P[0];
    const TTrnNode& B = *T.P[1];
    const TTrnNode& C = *T.P[2];
    return Orient(A.FX, A.FY, B.FX, B.FY, X, Y) < 0 && Orient(B.FX, B.FY, C.FX, C.FY, X, Y) < 0 &&
           Orient(C.FX, C.FY, A.FX, A.FY, X, Y) < 0;
}

// One probe of HeightAtPoint. Near (may be nullptr) is a triangle that an
// earlier probe found: probes a step apart mostly fall into it, and then it
// is the triangle the walk would find.
bool ProbeHeight(TTrnMesh& Model, double& Height, TTrnTriangle*& Triangle, double X, double Y,
                 double DefaultHeight, bool OnlyVisibleTriangles, TTrnTriangle* Near)
{
    Height = DefaultHeight;
    Triangle = nullptr;
    try {
        // Integer models have no model box of their own: their grid extent
        // serves, as it does for the normals.
        if (!Model.InModelBox(X, Y))
            return false;
        const std::int32_t GX = Model.ModelToIntX(X);
        const std::int32_t GY = Model.ModelToIntY(Y);
        Triangle = Near && StrictlyInside(GX, GY, *Near) ? Near : Model.FindTriangleInt(GX, GY);
        if (!Triangle || (OnlyVisibleTriangles && !TTrnMesh::IsVisibleSurfaceTriangle(*Triangle)) ||
            !GridXYInTriangle(GX, GY, *Triangle))
            return false;
        Height = Model.GridToModelZ(
            Triangle->InterpolateHeight(Model.ModelToGridX(X), Model.ModelToGridY(Y)));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The weighted mean normal of the fan of NodeNormal; none for a fan without
// weight (all its triangles degenerate), which has no normal to give.
std::optional<TDoublePoint3D> FanNormal(const TTrnTriangle& Triangle, int NodeIndex,
                                        TNodeWeightMode WeightMode, double ZStretching,
                                        bool IgnoreSmooth)
{
    TDoublePoint3D Result{0, 0, 0};
    const TTrnNode* c = Triangle.P[NodeIndex];
    // Rewind to one end of the fan (or all the way round).
    const TTrnTriangle* t = &Triangle;
    int a = NodeIndex;
    for (int Steps = 0;; ++Steps) {
        if (Steps > MaxTrnFanSteps)
            RaiseTrnInternalError();
        const TTrnTriangle* u = FanStep(*t, (a + 1) % 3, IgnoreSmooth);
        if (!u)
            break;
        a = TrnCornerOf(*u, c);
        t = u;
        if (t == &Triangle)
            break;
    }
    // Accumulate the other way round.
    const TTrnTriangle* First = t;
    double SumW = 0;
    for (int Steps = 0;; ++Steps) {
        if (Steps > MaxTrnFanSteps)
            RaiseTrnInternalError();
        const TDoublePoint3D n = t->Normal(true, ZStretching);
        const double w = FanWeight(*t, a, WeightMode, ZStretching);
        SumW += w;
        Result = {Result.X + w * n.X, Result.Y + w * n.Y, Result.Z + w * n.Z};
        const TTrnTriangle* u = FanStep(*t, (a + 2) % 3, IgnoreSmooth);
        if (!u)
            break;
        a = TrnCornerOf(*u, c);
        t = u;
        if (t == First)
            break;
    }
    if (SumW == 0 || !std::isfinite(SumW))
        return std::nullopt;
    return TDoublePoint3D{Result.X / SumW, Result.Y / SumW, Result.Z / SumW};
}

} // namespace

TDoublePoint3D NodeNormal(const TTrnTriangle* Triangle, int NodeIndex, TNodeWeightMode WeightMode,
                          double ZStretching, bool IgnoreSmooth)
{
    if (!Triangle)
        return {0, 0, 0};
    return FanNormal(*Triangle, NodeIndex, WeightMode, ZStretching, IgnoreSmooth)
        .value_or(TDoublePoint3D{0, 0, 0});
}

bool NormalAtPoint(TTrnMesh& Model, const TModelPoint& Pos, TNodeWeightMode WeightMode,
                   TDoublePoint3D& Normal)
{
    Normal = {0, 0, 0};
    // The mapping is read first: a model waiting for its file reads it now,
    // and a file that fails raises as any reader of the model does.
    Model.EnsureDataLoaded();
    try {
        TTrnTriangle* T = nullptr;
        if (!LocateForNormal(Model, Pos, T))
            return false;
        double W0 = 0, W1 = 0, W2 = 0;
        T->InterpolateWeights(Model.ModelToGridX(Pos.X), Model.ModelToGridY(Pos.Y), W0, W1, W2);
        const std::array<double, 3> W{W0, W1, W2};
        TDoublePoint3D Sum{0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            // A corner without a normal leaves the blend undefined, not flat.
            const std::optional<TDoublePoint3D> N = FanNormal(*T, i, WeightMode, 1, false);
            if (!N)
                return false;
            Sum = {Sum.X + W[i] * N->X, Sum.Y + W[i] * N->Y, Sum.Z + W[i] * N->Z};
        }
        Normal = Sum;
        return true;
    } catch (const std::exception&) {
        // False tells the caller the surface has no normal here.
        Normal = {0, 0, 0};
        return false;
    }
}

bool SlopeAtPoint(TTrnMesh& Model, const TModelPoint& Pos, TSlopeMode SlopeMode,
                  TNodeWeightMode WeightMode, double& Slope)
{
    Slope = 0;
    TDoublePoint3D Normal;
    if (!NormalAtPoint(Model, Pos, WeightMode, Normal))
        return false;
    Slope = NormalSlope(Normal, SlopeMode);
    return true;
}

bool ExpositionAtPoint(TTrnMesh& Model, const TModelPoint& Pos, double MinSlope,
                       TSlopeMode MinSlopeMode, TNodeWeightMode WeightMode, double& Exposition)
{
    Exposition = 0;
    TDoublePoint3D Normal;
    if (!NormalAtPoint(Model, Pos, WeightMode, Normal))
        return false;
    if (NormalSlope(Normal, MinSlopeMode) <= std::max(MinSlope, 0.0))
        return false;
    Exposition = NormalExposition(Normal);
    return true;
}

bool HeightAtPoint(TTrnMesh& Model, const TModelPoint& Pos, double& Height, double DefaultHeight,
                   TTrnTriangle** Triangle, bool OnlyVisibleTriangles)
{
    Height = DefaultHeight;
    Model.EnsureDataLoaded();
    const double dX = (Model.GridHeader().ModelMaxX - Model.GridHeader().ModelOrgX) * 1e-8;
    const double dY = (Model.GridHeader().ModelMaxY - Model.GridHeader().ModelOrgY) * 1e-8;
    static constexpr std::array<std::pair<int, int>, 9> Offsets{
        {{0, 0}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}}};
    std::array<std::pair<double, TTrnTriangle*>, 9> Hits{};
    int Count = 0;
    TTrnTriangle* Near = nullptr;
    for (const auto& [kx, ky] : Offsets) {
        double H = 0;
        TTrnTriangle* T = nullptr;
        if (ProbeHeight(Model, H, T, Pos.X + kx * dX, Pos.Y + ky * dY, 0, OnlyVisibleTriangles,
                        Near))
            Hits[static_cast<std::size_t>(Count++)] = {H, T};
        if (T)
            Near = T;
    }
    if (Count == 0)
        return false;
    // A stable insertion sort: equal heights keep the triangle of the earlier
    // probe, and nine entries need no buffer.
    for (int i = 1; i < Count; ++i)
        for (int j = i; j > 0 && Hits[j].first < Hits[j - 1].first; --j)
            std::swap(Hits[j], Hits[j - 1]);
    const auto& Median = Hits[static_cast<std::size_t>(Count / 2)];
    Height = Median.first;
    if (Triangle)
        *Triangle = Median.second;
    return true;
}

bool Verify(const TTrnMesh& Model, bool RaiseException)
{
    try {
        for (int k = 0; k < Model.TriangleCount(); ++k) {
            const TTrnTriangle& T = *Model.TriangleAt(k);
            if (T.DeletedFlag())
                continue;
            if (!T.P[0] || !T.P[1] || !T.P[2])
                RaiseTrnInternalError();
            for (int i = 0; i < 3; ++i) {
                Model.CheckTriangleEdge(T, i);
                // One neighbour on one side, and one rib object shared by both.
                const TTrnTriangle* N = T.T[i];
                if (N && (std::count(N->T.begin(), N->T.end(), &T) != 1 ||
                          (T.R[i] && N->R[N->NeighbourIndex(&T)] != T.R[i])))
                    RaiseTrnInternalError();
            }
        }
        // Every rib lies on the side of a triangle.
        if (Model.RibCount() > 0) {
            std::unordered_set<const TTrnRib*> OnSides;
            for (int k = 0; k < Model.TriangleCount(); ++k) {
                const TTrnTriangle& T = *Model.TriangleAt(k);
                if (!T.DeletedFlag())
                    for (int i = 0; i < 3; ++i)
                        if (T.R[i])
                            OnSides.insert(T.R[i]);
            }
            for (int r = 0; r < Model.RibCount(); ++r)
                if (!OnSides.count(Model.RibAt(r)))
                    RaiseTrnInternalError();
        }
    } catch (const Exception& E) {
        if (RaiseException)
            throw;
        // A library routine shows no window: the caller decides what the
        // user sees, and the log keeps the finding.
        WriteToLog(E.Message(), lpNone);
        return false;
    }
    return true;
}

} // namespace ovl
