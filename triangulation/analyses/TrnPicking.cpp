/*
 * Measures a triangulation and finds its elements by plan position. The hit tests share
 * CollectInRect, which gathers candidates by position or bounding box; the two point searches put
 * a square around the point, run that search once per category and then check the real distance.
 * The bounds, height and area functions walk the element sets or the triangles directly. Nothing
 * here uses a spatial index, so a query costs a pass over each category it asks for.
 */
#include "triangulation/analyses/TrnPicking.h"

#include "figures/FigurePack.h"
#include "geometry/primitives/RectMath.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace ovl {

namespace {

void Extend(TModelRect& R, const TModelPoint& P)
{
    // The lower and upper limits are tested separately, since a single point may have to set both.
    R.Xmin = std::min(R.Xmin, P.X);
    R.Xmax = std::max(R.Xmax, P.X);
    R.Ymin = std::min(R.Ymin, P.Y);
    R.Ymax = std::max(R.Ymax, P.Y);
}

// Calls Visit for every figure of Set that counts (visible, or hidden ones too).
void ForEach(const TFigureSet& Set, bool Hidden, const std::function<void(TFigure&)>& Visit)
{
    for (int i = 0; i < Set.Count(); ++i) {
        TFigure& F = *Set.GetItem(i);
        if (Hidden || F.Visible())
            Visit(F);
    }
}

bool NodeCounts(const TTrnNode& N, const TTrnPickKinds& Kinds)
{
    // Duplicate nodes are refused even with Cutted, which only lets the external ones in.
    return N.FKind != tpkDuplicate && (Kinds.Cutted || N.FKind != tpkExternal);
}

bool TriangleCounts(const TTrnTriangle& T, const TTrnPickKinds& Kinds)
{
    // Tells nothing about deletion; CollectInRect tests DeletedFlag itself.
    return Kinds.Cutted || T.Kind() == trkNormal || T.Kind() == trkEqualZ;
}

// The elements of one category that lie in or meet R, added to Items.
void CollectInRect(TTriangulation& Trn, const TModelRect& R, TFigurePack& Items,
                   const TTrnPickKinds& Kinds, TFigureFilterProc FilterProc, void* Data)
{
    // The filter is asked last, so it only sees figures that have already passed the category and
    // rectangle tests.
    const auto Take = [&](TFigure& F) {
        if (!FilterProc || FilterProc(&F, Data))
            Items.Add(&F, false);
    };
    // Comparing bounding boxes is coarse: a rib from (0, 0) to (10, 10) counts for a small
    // rectangle around (9, 1) although it runs past it. The point searches sort such candidates
    // out by distance.
    const auto Meets = [&](TFigure& F) { return ModelRectsIntersect(F.Bounds(), R, true); };
    if (Kinds.Sources)
        ForEach(Trn.GetSources(), false, [&](TFigure& F) {
            if (PointInModelRect(static_cast<TTrnSource&>(F).GetPosition(), R))
                Take(F);
        });
    // These four kinds need no test beyond visibility and bounds, so one loop serves them.
    for (const auto& [Wanted, Set] : std::array<std::pair<bool, const TFigureSet*>, 4>{
             {{Kinds.Breaks, &Trn.GetBreaks()},
              {Kinds.Areas, &Trn.GetAreas()},
              {Kinds.Flips, &Trn.GetFlips()},
              {Kinds.Modifiers, &Trn.GetModifiers()}}})
        if (Wanted)
            ForEach(*Set, false, [&](TFigure& F) {
                if (Meets(F))
                    Take(F);
            });
    if (Kinds.Nodes)
        ForEach(Trn.GetNodes(), false, [&](TFigure& F) {
            const auto& N = static_cast<TTrnNode&>(F);
            if (NodeCounts(N, Kinds) && PointInModelRect(N.ModelPos(), R))
                Take(F);
        });
    if (Kinds.Ribs)
        ForEach(Trn.GetRibs(), false, [&](TFigure& F) {
            if ((Kinds.Cutted || !static_cast<TTrnRib&>(F).CutOff()) && Meets(F))
                Take(F);
        });
    if (Kinds.Triangles)
        ForEach(Trn.GetTriangles(), false, [&](TFigure& F) {
            const auto& T = static_cast<TTrnTriangle&>(F);
            // Deleted triangles can still be in the set, so the flag is tested along with the
            // kind.
            if (!T.DeletedFlag() && TriangleCounts(T, Kinds) && Meets(F))
                Take(F);
        });
}

// The categories in the order the point pickers try them, each alone.
std::array<TTrnPickKinds, 8> PointOrder(const TTrnPickKinds& Kinds)
{
    std::array<TTrnPickKinds, 8> Order{};
    // Cutted is not a category but widens the node, rib and triangle tests, so each entry needs
    // it. An entry whose category is not wanted has no other flag set and collects nothing.
    for (TTrnPickKinds& K : Order)
        K.Cutted = Kinds.Cutted;
    // The position in the array is the priority in GetObjectAtPoint. Triangles come last, so that
    // a node or rib within reach wins over the triangle around the point.
    Order[0].Nodes = Kinds.Nodes;
    Order[1].Sources = Kinds.Sources;
    Order[2].Breaks = Kinds.Breaks;
    Order[3].Modifiers = Kinds.Modifiers;
    Order[4].Ribs = Kinds.Ribs;
    Order[5].Areas = Kinds.Areas;
    Order[6].Flips = Kinds.Flips;
    Order[7].Triangles = Kinds.Triangles;
    return Order;
}

TModelRect SquareAround(const TModelPoint& P, double Delta)
{
    // The sides are listed as left, top, right, bottom with Y pointing up. P = (10, 20) with Delta
    // 2 gives 8, 22, 12, 18.
    return {P.X - Delta, P.Y + Delta, P.X + Delta, P.Y - Delta};
}

} // namespace

TModelRect BoundsRect(TTriangulation& Trn, bool CheckSources, bool CheckLines, bool CheckAreas,
                      bool CheckNodes, bool CheckRibs, bool CheckModifiers, bool CheckHiddenObjects)
{
    // Stays as it is when no element counts, which is how a caller recognises an empty result.
    TModelRect R = EmptyModelRect;
    const bool Hidden = CheckHiddenObjects;
    if (CheckSources)
        ForEach(Trn.GetSources(), Hidden,
                [&](TFigure& F) { Extend(R, static_cast<TTrnSource&>(F).GetPosition()); });
    if (CheckLines)
        ForEach(Trn.GetBreaks(), Hidden, [&](TFigure& F) {
            const auto& L = static_cast<TTrnBreak&>(F);
            for (int i = 0; i < L.GetPointCount(); ++i)
                Extend(R, L.GetPointXY(i));
        });
    if (CheckModifiers)
        ForEach(Trn.GetModifiers(), Hidden, [&](TFigure& F) {
            for (const TModelPoint& P : static_cast<TTrnModifier&>(F).Points())
                Extend(R, P);
        });
    if (CheckAreas)
        ForEach(Trn.GetAreas(), Hidden, [&](TFigure& F) {
            const auto& A = static_cast<TTrnArea&>(F);
            for (int p = 0; p < A.GetPartNumber(); ++p)
                for (int i = 0; i < A.GetPartPointCount(p); ++i)
                    Extend(R, A.GetPointXY(p, i));
        });
    // The nodes hold the ribs' ends already.
    if (CheckNodes)
        ForEach(Trn.GetNodes(), Hidden,
                [&](TFigure& F) { Extend(R, static_cast<TTrnNode&>(F).ModelPos()); });
    else if (CheckRibs)
        ForEach(Trn.GetRibs(), Hidden, [&](TFigure& F) {
            for (const TTrnNode* N : static_cast<TTrnRib&>(F).P)
                Extend(R, N->ModelPos());
        });
    return R;
}

bool FindHeightRangeInt(TTriangulation& Trn, std::int32_t& MinZ, std::int32_t& MaxZ,
                        bool VisibleTrianglesOnly)
{
    MinZ = MaxZ = 0;
    // Tells whether a first height was taken; the zeros in MinZ and MaxZ cannot. Heights from 500
    // to 900 would otherwise give a minimum of 0.
    bool Counted = false;
    const auto Offer = [&](const TTrnNode& N) {
        if (N.FKind == tpkExternal || N.FKind == tpkDuplicate)
            return;
        MinZ = Counted ? std::min(MinZ, N.FZ) : N.FZ;
        MaxZ = Counted ? std::max(MaxZ, N.FZ) : N.FZ;
        Counted = true;
    };
    // This path does not ask for visibility and also reaches nodes that no triangle uses.
    if (!VisibleTrianglesOnly) {
        const TTrnNodeSet& Nodes = Trn.GetNodes();
        for (int i = 0; i < Nodes.Count(); ++i)
            Offer(*Nodes.NodeAt(i));
        return Counted;
    }
    // A node shared by several triangles is offered several times, which does not change a minimum
    // or maximum.
    for (int i = 0; i < Trn.TriangleCount(); ++i) {
        TTrnTriangle& T = *Trn.TriangleAt(i);
        if (!T.DeletedFlag() && TTrnMesh::IsVisibleSurfaceTriangle(T))
            for (const TTrnNode* N : T.P)
                Offer(*N);
    }
    return Counted;
}

bool FindHeightModelRange(TTriangulation& Trn, double& Min, double& Max, bool VisibleTrianglesOnly)
{
    // The range goes into locals first, so Min and Max stay untouched when nothing counts.
    std::int32_t MinZ = 0, MaxZ = 0;
    if (!FindHeightRangeInt(Trn, MinZ, MaxZ, VisibleTrianglesOnly))
        return false;
    Min = Trn.IntToModelZ(MinZ);
    Max = Trn.IntToModelZ(MaxZ);
    return true;
}

void CalcSquare(const TTrnMesh& Model, double& Flat, double& Spatial, bool UsePositiveTag)
{
    Flat = Spatial = 0;
    for (int i = 0; i < Model.TriangleCount(); ++i) {
        const TTrnTriangle& T = *Model.TriangleAt(i);
        // The tags have to be set before this call, for instance through
        // TTrnOverlayTriangulation::SetTriangleTag; zero and negative ones are left out.
        if (T.DeletedFlag() || (UsePositiveTag && T.Tag() <= 0))
            continue;
        if (T.Kind() == trkNormal) {
            Flat += T.Square();
            Spatial += T.SpaceSquare(1);
        } else if (T.Kind() == trkEqualZ) {
            // A level triangle has the same area in space as in plan, so one calculation serves
            // both sums.
            const double S = T.Square();
            Flat += S;
            Spatial += S;
        }
    }
}

void GetObjectsAtRect(TTriangulation& Trn, const TModelRect& ARect, TFigurePack& Items,
                      const TTrnPickKinds& Kinds, TFigureFilterProc FilterProc, void* Data)
{
    // Clearing here lets the point searches reuse one pack for their categories.
    Items.Clear();
    CollectInRect(Trn, ARect, Items, Kinds, FilterProc, Data);
}

TTrnFigure* GetObjectAtPoint(TTriangulation& Trn, const TModelPoint& P, double Delta,
                             const TTrnPickKinds& Kinds, TFigureFilterProc FilterProc, void* Data)
{
    const TModelRect Square = SquareAround(P, Delta);
    TFigurePack Candidates;
    // The first category with a hit ends the search, even if an element of a later category lies
    // nearer to P.
    for (const TTrnPickKinds& Kind : PointOrder(Kinds)) {
        GetObjectsAtRect(Trn, Square, Candidates, Kind, FilterProc, Data);
        TFigure* Best = nullptr;
        double BestDistance = std::numeric_limits<double>::infinity();
        for (TObject* O : Candidates) {
            auto* F = static_cast<TFigure*>(O);
            const double D = F->DistanceTo(P, Delta);
            // With equal distances the strict comparison keeps the element collected first.
            if (D < BestDistance) {
                Best = F;
                BestDistance = D;
            }
        }
        // The square reaches further than Delta at its corners: a node off by 0.9 Delta in both X
        // and Y was collected, but is about 1.27 Delta away and fails here.
        if (Best && BestDistance <= Delta)
            return static_cast<TTrnFigure*>(Best);
    }
    return nullptr;
}

void GetObjectsAtPoint(TTriangulation& Trn, const TModelPoint& P, double Delta, TFigurePack* Items,
                       const TTrnPickKinds& Kinds, TFigureFilterProc FilterProc, void* Data)
{
    if (!Items)
        return;
    const TModelRect Square = SquareAround(P, Delta);
    // A pack of its own is needed because GetObjectsAtRect clears the one it gets, while Items
    // must keep what it holds.
    TFigurePack Candidates;
    for (const TTrnPickKinds& Kind : PointOrder(Kinds)) {
        GetObjectsAtRect(Trn, Square, Candidates, Kind, FilterProc, Data);
        // The limit is strict, unlike in GetObjectAtPoint, where a distance of exactly Delta still
        // hits. With Delta 0 an element right under P is therefore not added.
        for (TObject* O : Candidates)
            if (static_cast<TFigure*>(O)->DistanceTo(P, Delta) < Delta)
                Items->Add(O, false);
    }
}

} // namespace ovl
