// Copies of a model cut to a rectangle or to polygons, the closing of a
// copy's outline, the areas inside polygons and the incremental boundary.

#include "triangulation/edits/TrnCutting.h"

#include "base/Progress.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/Parallelograms.h"
#include "geometry/primitives/RectMath.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/PolygonOperations.h"
#include "triangulation/analyses/TrnOutlines.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/edits/TrnNodeDeleting.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <numbers>
#include <optional>
#include <vector>

namespace ovl {

namespace {

/// How far outside the rectangle a corner still counts as in it.
constexpr double RectTolerance = 1e-7;

std::unique_ptr<TTriangulation> NewResult(const TTriangulationClass& ResultClass)
{
    std::unique_ptr<TTriangulation> Result;
    if (ResultClass)
        Result = ResultClass();
    if (!Result)
        Result = std::make_unique<TTriangulation>(nullptr);
    return Result;
}

// The node's plan position in the model units of Mapping (the node's own
// lookup of its owner costs more than the arithmetic).
TModelPoint ModelPosIn(const TTrnGridMapping& Mapping, const TTrnNode& N)
{
    return {Mapping.IntToModelX(N.FX), Mapping.IntToModelY(N.FY)};
}

// Whether the triangle touches the rectangle: a corner near it, an edge
// crossing a side, or the rectangle lying inside the triangle.
bool TouchesRect(const TTrnGridMapping& Mapping, const TTrnTriangle& T, const TModelRect& Rect)
{
    const TModelPoint C[3] = {ModelPosIn(Mapping, *T.P[0]), ModelPosIn(Mapping, *T.P[1]),
                              ModelPosIn(Mapping, *T.P[2])};
    for (const TModelPoint& P : C)
        if (PointNearModelRect(P, Rect, RectTolerance))
            return true;
    for (int i = 0; i < 3; ++i)
        if (SegmentCrossesRect(C[i], C[NextCorner(i)], Rect))
            return true;
    // A rectangle within one triangle has no corner near it and is crossed
    // by no edge; the triangle then holds the rectangle's corners.
    const TModelPoint R = ModelRectTopLeft(Rect);
    auto Side = [&](const TModelPoint& A, const TModelPoint& B) {
        return (B.X - A.X) * (R.Y - A.Y) - (B.Y - A.Y) * (R.X - A.X);
    };
    return Side(C[0], C[1]) <= 0 && Side(C[1], C[2]) <= 0 && Side(C[2], C[0]) <= 0;
}

// Whether the closed segments A–B and C–D share a point.
bool SegmentsMeet(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C, const TTrnNode& D)
{
    const int o1 = Orient(A, B, C), o2 = Orient(A, B, D);
    const int o3 = Orient(C, D, A), o4 = Orient(C, D, B);
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    auto On = [](const TTrnNode& P, const TTrnNode& Q, const TTrnNode& R) {
        return std::min(P.FX, Q.FX) <= R.FX && R.FX <= std::max(P.FX, Q.FX) &&
               std::min(P.FY, Q.FY) <= R.FY && R.FY <= std::max(P.FY, Q.FY);
    };
    return (o1 == 0 && On(A, B, C)) || (o2 == 0 && On(A, B, D)) || (o3 == 0 && On(C, D, A)) ||
           (o4 == 0 && On(C, D, B));
}

// The angle (0 .. 2 pi) turned counter-clockwise from the direction
// From→To1 to the direction From→To2.
double TurnLeft(const TTrnNode& From, const TTrnNode& To1, const TTrnNode& To2)
{
    const double A1 = std::atan2(double(To1.FY) - From.FY, double(To1.FX) - From.FX);
    const double A2 = std::atan2(double(To2.FY) - From.FY, double(To2.FX) - From.FX);
    const double Turn = A2 - A1;
    return Turn < 0 ? Turn + 2 * std::numbers::pi : Turn;
}

// The outlines of a model as rings of directed edges (model on the right)
// that lose their dents to new triangles. Separate pieces are joined first
// by bridges along the convex hull: pairs of edges without a triangle that
// the first triangle made on either side takes over.
class TOutlineCloser {
public:
    explicit TOutlineCloser(TTriangulation& Trn) : FTrn(Trn) {}
    void Run();

private:
    struct TEdge {
        /// The triangle on the right and the edge's index in it; nullptr
        /// for a bridge that has no triangle on either side yet.
        TTrnTriangle* T;
        int I;
        TTrnNode* From;
        TTrnNode* To;
        int Prev = -1;
        int Next = -1;
        /// The other half of a bridge; -1 for an outline edge.
        int Twin = -1;
        bool Alive = true;
    };
    void Collect();
    /// Cuts every ear it can find, the pending corners first.
    void CutEars(std::vector<int> Pending);
    /// Fills the dent at the end of edge E when it is one; true when it did.
    bool TryEar(int E);
    /// No outline node in the clockwise triangle C, B, A but its corners, and
    /// no outline edge meeting A–C but those at A or C.
    bool EarIsEmpty(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C) const;
    /// New rests on edge E across its corner Corner.
    void Attach(TTrnTriangle& New, int Corner, int E);
    /// Joins two rings by a bridge between consecutive hull nodes of
    /// different rings; false when the hull meets one ring only.
    bool Bridge();
    /// The alive edge that ends at Node where the direction to Toward
    /// leaves the node on the open side; -1 when none does.
    int Corner(const TTrnNode* Node, const TTrnNode& Toward) const;
    int AddEdge(TTrnTriangle* T, int I, TTrnNode* From, TTrnNode* To);

    TTriangulation& FTrn;
    std::vector<TEdge> FEdges;
};

int TOutlineCloser::AddEdge(TTrnTriangle* T, int I, TTrnNode* From, TTrnNode* To)
{
    FEdges.push_back({T, I, From, To});
    return int(FEdges.size()) - 1;
}

void TOutlineCloser::Collect()
{
    const int Count = FTrn.TriangleCount();
    for (int t = 0; t < Count; ++t) {
        TTrnTriangle* T = FTrn.TriangleAt(t);
        if (T->DeletedFlag())
            continue;
        for (int i = 0; i < 3; ++i)
            if (!T->T[i])
                AddEdge(T, i, T->P[NextCorner(i)], T->P[PrevCorner(i)]);
    }
    // Where several outlines meet at a node, an outline goes on with the
    // edge that leaves the node first clockwise from the way back: the
    // outlines then keep the open side on their left through the node.
    std::vector<std::pair<const TTrnNode*, int>> Leaving;
    Leaving.reserve(FEdges.size());
    for (int k = 0; k < int(FEdges.size()); ++k)
        Leaving.emplace_back(FEdges[k].From, k);
    std::sort(Leaving.begin(), Leaving.end());
    for (int k = 0; k < int(FEdges.size()); ++k) {
        const TTrnNode* B = FEdges[k].To;
        auto First = std::lower_bound(Leaving.begin(), Leaving.end(), std::make_pair(B, -1));
        int Best = -1;
        double BestTurn = 0;
        for (auto It = First; It != Leaving.end() && It->first == B; ++It) {
            double Turn =
                2 * std::numbers::pi - TurnLeft(*B, *FEdges[k].From, *FEdges[It->second].To);
            if (Best < 0 || Turn < BestTurn) {
                Best = It->second;
                BestTurn = Turn;
            }
        }
        if (Best < 0)
            throw ETrnInternalError();
        FEdges[k].Next = Best;
        FEdges[Best].Prev = k;
    }
}

bool TOutlineCloser::EarIsEmpty(const TTrnNode& A, const TTrnNode& B, const TTrnNode& C) const
{
    for (const TEdge& E : FEdges) {
        if (!E.Alive)
            continue;
        const TTrnNode& U = *E.From;
        const TTrnNode& V = *E.To;
        if (&U != &A && &U != &B && &U != &C && NodeInNodeTriangle(U, C, B, A))
            return false;
        const bool AtEnds = &U == &A || &U == &C || &V == &A || &V == &C;
        if (!AtEnds && SegmentsMeet(A, C, U, V))
            return false;
    }
    return true;
}

void TOutlineCloser::Attach(TTrnTriangle& New, int Corner, int e)
{
    TEdge& E = FEdges[e];
    if (E.T) {
        New.T[Corner] = E.T;
        New.R[Corner] = E.T->R[E.I];
        E.T->T[E.I] = &New;
    } else if (E.Twin >= 0) {
        // The first triangle on a bridge: the other half now lies on it.
        TEdge& Twin = FEdges[E.Twin];
        Twin.T = &New;
        Twin.I = Corner;
        Twin.Twin = -1;
    }
}

bool TOutlineCloser::TryEar(int e1)
{
    if (!FEdges[e1].Alive)
        return false;
    const int e2 = FEdges[e1].Next;
    if (e2 == e1 || FEdges[e2].Next == e1)
        return false;
    TTrnNode* A = FEdges[e1].From;
    TTrnNode* B = FEdges[e1].To;
    TTrnNode* C = FEdges[e2].To;
    if (Orient(*A, *B, *C) <= 0 || !EarIsEmpty(*A, *B, *C))
        return false;
    TTrnTriangle& New = FTrn.NewTriangle();
    New.P = {C, B, A};
    New.SetKind(trkExternal);
    New.SetVisible(false);
    Attach(New, 0, e1);
    Attach(New, 2, e2);
    FEdges[e1].Alive = FEdges[e2].Alive = false;
    const int e0 = FEdges[e1].Prev;
    const int e3 = FEdges[e2].Next;
    if (e3 == e0) {
        // The last three edges of a ring: the new edge A–C is e0's own.
        Attach(New, 1, e0);
        FEdges[e0].Alive = false;
        return true;
    }
    const int n = AddEdge(&New, 1, A, C);
    FEdges[n].Prev = e0;
    FEdges[n].Next = e3;
    FEdges[e0].Next = n;
    FEdges[e3].Prev = n;
    return true;
}

void TOutlineCloser::CutEars(std::vector<int> Pending)
{
    // Each edge stands for the corner at its end; a new triangle changes
    // the corners at its two outer nodes only.
    while (!Pending.empty()) {
        const int e = Pending.back();
        Pending.pop_back();
        if (!FEdges[e].Alive)
            continue;
        const int Before = FEdges[e].Prev;
        if (!TryEar(e))
            continue;
        if (FEdges[Before].Alive) {
            Pending.push_back(int(FEdges.size()) - 1);
            Pending.push_back(Before);
        }
    }
}

int TOutlineCloser::Corner(const TTrnNode* Node, const TTrnNode& Toward) const
{
    for (int k = 0; k < int(FEdges.size()); ++k) {
        const TEdge& In = FEdges[k];
        if (!In.Alive || In.To != Node)
            continue;
        const TTrnNode& Out = *FEdges[In.Next].To;
        // The open side runs counter-clockwise from the way out to the way in.
        const double Open = TurnLeft(*Node, Out, *In.From);
        const double Turn = TurnLeft(*Node, Out, Toward);
        if (Turn > 0 && Turn < Open)
            return k;
    }
    return -1;
}

bool TOutlineCloser::Bridge()
{
    // Ring numbers by node.
    std::vector<std::pair<const TTrnNode*, int>> RingOf;
    std::vector<int> Ring(FEdges.size(), -1);
    int Rings = 0;
    for (int k = 0; k < int(FEdges.size()); ++k) {
        if (!FEdges[k].Alive || Ring[k] >= 0)
            continue;
        for (int e = k; Ring[e] < 0; e = FEdges[e].Next) {
            Ring[e] = Rings;
            RingOf.emplace_back(FEdges[e].From, Rings);
        }
        ++Rings;
    }
    if (Rings < 2)
        return false;
    std::sort(RingOf.begin(), RingOf.end());
    auto RingAt = [&](const TTrnNode* N) {
        return std::lower_bound(RingOf.begin(), RingOf.end(), std::make_pair(N, -1))->second;
    };

    // The hull with the nodes on its sides, so that no node lies on a bridge.
    std::vector<const TTrnNode*> Nodes;
    for (const auto& [N, R] : RingOf)
        Nodes.push_back(N);
    std::sort(Nodes.begin(), Nodes.end(), [](const TTrnNode* A, const TTrnNode* B) {
        return std::make_pair(A->FX, A->FY) < std::make_pair(B->FX, B->FY);
    });
    Nodes.erase(std::unique(Nodes.begin(), Nodes.end()), Nodes.end());
    std::vector<const TTrnNode*> Hull;
    for (int Pass = 0; Pass < 2; ++Pass) {
        const std::size_t Base = Hull.size();
        for (const TTrnNode* N : Nodes) {
            while (Hull.size() >= Base + 2 && Orient(*Hull[Hull.size() - 2], *Hull.back(), *N) > 0)
                Hull.pop_back();
            Hull.push_back(N);
        }
        Hull.pop_back();
        std::reverse(Nodes.begin(), Nodes.end());
    }
    for (std::size_t h = 0; h < Hull.size(); ++h) {
        const TTrnNode* P = Hull[h];
        const TTrnNode* Q = Hull[(h + 1) % Hull.size()];
        if (RingAt(P) == RingAt(Q))
            continue;
        const int InP = Corner(P, *Q);
        const int InQ = Corner(Q, *P);
        if (InP < 0 || InQ < 0)
            continue;
        const int OutP = FEdges[InP].Next;
        const int OutQ = FEdges[InQ].Next;
        auto* NP = const_cast<TTrnNode*>(P);
        auto* NQ = const_cast<TTrnNode*>(Q);
        const int PQ = AddEdge(nullptr, -1, NP, NQ);
        const int QP = AddEdge(nullptr, -1, NQ, NP);
        FEdges[PQ].Twin = QP;
        FEdges[QP].Twin = PQ;
        auto Link = [this](int A, int B) {
            FEdges[A].Next = B;
            FEdges[B].Prev = A;
        };
        Link(InP, PQ);
        Link(PQ, OutQ);
        Link(InQ, QP);
        Link(QP, OutP);
        return true;
    }
    return false;
}

void TOutlineCloser::Run()
{
    Collect();
    std::vector<int> Pending(FEdges.size());
    for (int k = 0; k < int(Pending.size()); ++k)
        Pending[k] = int(Pending.size()) - 1 - k;
    CutEars(std::move(Pending));
    while (Bridge()) {
        Pending.clear();
        for (int k = int(FEdges.size()) - 1; k >= 0; --k)
            if (FEdges[k].Alive)
                Pending.push_back(k);
        CutEars(std::move(Pending));
    }
}

} // namespace

// -- Copies ------------------------------------------------------------------------------

std::unique_ptr<TTriangulation> CopyTrianglesInRect(TTriangulation& Trn, const TModelRect& Rect,
                                                    const TTriangulationClass& ResultClass,
                                                    bool CloseHull)
{
    const int Count = Trn.TriangleCount();
    if (Count == 0)
        throw Exception(STrnCutEmptyModel);
    if (IsEmptyModelRect(Rect))
        throw Exception(STrnCutEmptyRect);
    std::unique_ptr<TTriangulation> Result = NewResult(ResultClass);
    Result->SetDataFormat(Trn.DataFormat());
    // One grid for both: the same grid point is the same model point.
    Result->SetGridHeader(Trn.GridHeader());

    TTrnNodeSet& Nodes = Trn.GetNodes();
    TTrnRibSet& Ribs = Trn.GetRibs();
    const TScopedProgress Progress(5 * std::int64_t(Count) + Ribs.Count() + Nodes.Count(),
                                   STrnCutCopying, DefaultProgressSteps, Trn.UseProgress());
    std::vector<TTrnTriangle*> Taken;
    for (int t = 0; t < Count; ++t) {
        TTrnTriangle* T = Trn.TriangleAt(t);
        T->SetTag(-1);
        if (!T->DeletedFlag() && TouchesRect(Trn, *T, Rect)) {
            T->SetTag(int(Taken.size()));
            Taken.push_back(T);
        }
        Progress.Step();
    }
    if (Taken.empty())
        return nullptr;

    // Tags: -1 not wanted, -2 wanted, else the index of the copy.
    for (int i = 0; i < Nodes.Count(); ++i)
        Nodes.NodeAt(i)->SetTag(-1);
    for (int r = 0; r < Ribs.Count(); ++r)
        Ribs.RibAt(r)->SetTag(-1);
    for (TTrnTriangle* T : Taken) {
        for (int i = 0; i < 3; ++i) {
            T->P[i]->SetTag(-2);
            if (TTrnRib* Rib = T->R[i])
                Rib->SetTag(-2);
        }
        Progress.Step();
    }
    // The figures of the copy report to their sets once, at the end.
    std::optional<TTrnModelUpdate> Update(std::in_place, *Result, STrnCutCopying);
    std::vector<TTrnNode*> NewNodes;
    for (int i = 0; i < Nodes.Count(); ++i) {
        TTrnNode* N = Nodes.NodeAt(i);
        if (N->Tag() == -2) {
            TTrnNode& Copy = Result->NewNode();
            Copy.FX = N->FX;
            Copy.FY = N->FY;
            Copy.FZ = N->FZ;
            Copy.FKind = N->FKind;
            Copy.FId = N->FId;
            N->SetTag(int(NewNodes.size()));
            NewNodes.push_back(&Copy);
        }
        Progress.Step();
    }
    std::vector<TTrnRib*> NewRibs;
    for (int r = 0; r < Ribs.Count(); ++r) {
        TTrnRib* Rib = Ribs.RibAt(r);
        if (Rib->Tag() == -2) {
            TTrnRib& Copy = Result->NewRib();
            Copy.P = {NewNodes[Rib->P[0]->Tag()], NewNodes[Rib->P[1]->Tag()]};
            Copy.FOptions = Rib->FOptions;
            Rib->SetTag(int(NewRibs.size()));
            NewRibs.push_back(&Copy);
        }
        Progress.Step();
    }
    std::vector<TTrnTriangle*> NewTriangles;
    NewTriangles.reserve(Taken.size());
    for (TTrnTriangle* T : Taken) {
        TTrnTriangle& Copy = Result->NewTriangle();
        for (int i = 0; i < 3; ++i) {
            Copy.P[i] = NewNodes[T->P[i]->Tag()];
            if (TTrnRib* Rib = T->R[i])
                Copy.R[i] = NewRibs[Rib->Tag()];
        }
        Copy.FColor = T->FColor;
        Copy.FOptions = T->FOptions;
        if (!T->Visible())
            Copy.SetVisible(false);
        NewTriangles.push_back(&Copy);
        Progress.Step();
    }
    for (std::size_t k = 0; k < Taken.size(); ++k) {
        for (int i = 0; i < 3; ++i)
            if (TTrnTriangle* N = Taken[k]->T[i]; N && N->Tag() >= 0)
                NewTriangles[k]->T[i] = NewTriangles[N->Tag()];
        Progress.Step();
    }
    Result->SetBuilt(true);
    Result->StartCache(NewTriangles.front());
    if (CloseHull)
        CloseToConvexHull(*Result);
    Update.reset();
    return Result;
}

void CloseToConvexHull(TTriangulation& Trn)
{
    TTrnModelUpdate Update(Trn, STrnCutCopying);
    TOutlineCloser(Trn).Run();
}

// -- Cuts by polygons -------------------------------------------------------------------

namespace {

// Whether P lies within Tolerance of an edge of the closed rings; only the
// edges whose box, widened by Tolerance, holds P are measured.
bool NearRings(const TModelPoint& P, const TModelPointDynMatrix& Rings, double Tolerance)
{
    for (const TModelPointDynArray& Ring : Rings)
        for (std::size_t i = 0, n = Ring.size(); i < n; ++i) {
            const TModelPoint& A = Ring[i];
            const TModelPoint& B = Ring[i + 1 == n ? 0 : i + 1];
            if (P.X < std::min(A.X, B.X) - Tolerance || P.X > std::max(A.X, B.X) + Tolerance ||
                P.Y < std::min(A.Y, B.Y) - Tolerance || P.Y > std::max(A.Y, B.Y) + Tolerance)
                continue;
            if (ModelSegmentDistance(P, A, B, true) < Tolerance)
                return true;
        }
    return false;
}

// Marks (tag 1) the triangles of Copy that lie in Piece: the centroid inside
// it and each corner inside or within Tolerance of it. Node tags cache the
// corners' answers (0 not known, 1 near, 2 far).
void MarkInside(TTriangulation& Copy, TShapeMultipart& Piece, double Tolerance)
{
    TTrnNodeSet& Nodes = Copy.GetNodes();
    for (int i = 0; i < Nodes.Count(); ++i)
        Nodes.NodeAt(i)->SetTag(0);
    const TModelRect Box = InflateModelRect(Piece.Bounds(), Tolerance);
    auto Near = [&](TTrnNode& N) {
        if (N.Tag() == 0) {
            const TModelPoint P = ModelPosIn(Copy, N);
            const bool In =
                PointInModelRect(P, Box) &&
                (Piece.IsPointInsidePolygon(P) || NearRings(P, Piece.GetAllPoints(), Tolerance));
            N.SetTag(In ? 1 : 2);
        }
        return N.Tag() == 1;
    };
    for (int t = 0; t < Copy.TriangleCount(); ++t) {
        TTrnTriangle& T = *Copy.TriangleAt(t);
        if (T.Tag() == 1)
            continue;
        double X, Y;
        T.Centroid(X, Y);
        const TModelPoint C{Copy.GridToModelX(X), Copy.GridToModelY(Y)};
        if (PointInModelRect(C, Box) && Piece.IsPointInsidePolygon(C) && Near(*T.P[0]) &&
            Near(*T.P[1]) && Near(*T.P[2]))
            T.SetTag(1);
    }
}

// Four free sources without heights at the corners of Rect; the caller
// owns them.
std::vector<std::unique_ptr<TTrnSource>> CornerSources(TTriangulation& Trn, const TModelRect& Rect)
{
    std::vector<std::unique_ptr<TTrnSource>> Corners;
    for (const TModelPoint& P : {ModelRectTopLeft(Rect), ModelRectTopRight(Rect),
                                 ModelRectBottomRight(Rect), ModelRectBottomLeft(Rect)}) {
        std::unique_ptr<TTrnSource> S = Trn.GetSources().NewSource();
        S->SetPosition(P);
        S->SetWithoutZ(true);
        Corners.push_back(std::move(S));
    }
    return Corners;
}

} // namespace

std::unique_ptr<TTriangulation> CutByPolygons(TTriangulation& Trn,
                                              std::span<TShapeMultipart* const> Polygons,
                                              const TTriangulationClass& ResultClass)
{
    if (Polygons.empty())
        throw ETrnException(STrnCutNoPolygons);
    TModelRect PolygonBounds = EmptyModelRect;
    for (TShapeMultipart* Polygon : Polygons)
        if (Polygon)
            PolygonBounds = UnionModelRect(PolygonBounds, Polygon->Bounds());
    const TModelRect ModelBounds = BoundsRect(Trn, false, false, false, true, true, true, true);
    if (IsEmptyModelRect(ModelBounds) || IsEmptyModelRect(PolygonBounds))
        return nullptr;

    const bool Use = Trn.UseProgress();
    const TScopedProgress Progress(300, STrnCutAnalysis, DefaultProgressSteps, Use);
    std::unique_ptr<TTriangulation> Copy;
    {
        const TScopedProgressRange Range(0, 100, Use);
        Copy = CopyTrianglesInRect(Trn, PolygonBounds, ResultClass, true);
    }
    if (!Copy)
        return nullptr;
    Copy->SetUseProgress(Use);
    const std::unique_ptr<TShapePolygon> Border = ExtractBorder(*Copy, true);
    if (!Border || Border->TotalPointNumber() == 0)
        return nullptr;

    std::vector<std::unique_ptr<TShapeMultipart>> Pieces;
    std::vector<std::unique_ptr<TTrnArea>> Regions;
    std::vector<TFigure*> WorkAreas;
    for (TShapeMultipart* Polygon : Polygons) {
        if (!Polygon)
            continue;
        std::unique_ptr<TShapeMultipart> Piece =
            PolygonAnd(Polygon, Border.get(), DefaultNecessaryPrecision, DefaultMinimalPrecision);
        if (!Piece || Piece->TotalPointNumber() == 0)
            continue;
        Regions.emplace_back(Copy->AddPolygonFigure(Piece.get(), 0, false));
        Regions.back()->SetKind(takBoundary);
        Regions.back()->SetCutTriangles(true);
        WorkAreas.push_back(Regions.back().get());
        Pieces.push_back(std::move(Piece));
    }
    // No polygon meets the surface: nothing to cut out.
    if (Pieces.empty())
        return nullptr;
    const std::vector<std::unique_ptr<TTrnSource>> Corners = CornerSources(*Copy, Border->Bounds());
    std::vector<TFigure*> WorkSources;
    for (const auto& Corner : Corners)
        WorkSources.push_back(Corner.get());
    {
        const TScopedProgressRange Range(100, 200, Use);
        Copy->CustomBuild(false, true, false, true, true, &WorkSources, nullptr, &WorkAreas,
                          nullptr, nullptr);
    }

    {
        const TScopedProgressRange Range(200, 300, Use);
        const int Count = Copy->TriangleCount();
        const TScopedProgress Inner(Count, STrnCutAnalysis, DefaultProgressSteps, Use);
        // The polygons' edges go in through nodes within the line and
        // crossing precisions and through crossings rounded to the grid; on
        // the integer grid those steps outweigh the share of the extent.
        const int Snap = std::max({Copy->LinePrecision(), Copy->CrossPrecision(), 1}) + 1;
        const double Tolerance =
            std::max(((Copy->GridHeader().ModelMaxX - Copy->GridHeader().ModelOrgX) +
                      (Copy->GridHeader().ModelMaxY - Copy->GridHeader().ModelOrgY)) *
                         1e-7,
                     Snap * std::max(Copy->GridStepX(), Copy->GridStepY()));
        TTrnModelUpdate Update(*Copy, STrnCutAnalysis);
        for (int t = 0; t < Count; ++t)
            Copy->TriangleAt(t)->SetTag(0);
        for (const auto& Piece : Pieces)
            MarkInside(*Copy, *Piece, Tolerance);
        for (int t = 0; t < Count; ++t) {
            TTrnTriangle& T = *Copy->TriangleAt(t);
            TTriangleKind Kind = trkExternal;
            bool Visible = false;
            if (T.Tag() == 1) {
                double X, Y;
                T.Centroid(X, Y);
                // Inside the cut is inside the source's visible surface: a
                // walk that leaves a source with a dented outline keeps the
                // kind the triangle took from the triangle it was cut from.
                // The build may have reused a hidden triangle there, so the
                // visibility comes from the source too.
                const TTrnTriangle* S = Trn.FindTriangleGrid(X, Y, false);
                Kind = S ? S->Kind() : T.Kind();
                Visible = S ? S->Visible() : true;
            }
            T.SetKind(Kind);
            T.SetVisible(Visible && Kind != trkExternal);
            Inner.Step();
        }
    }
    DeleteExternalTriangles(*Copy);
    return Copy;
}

std::unique_ptr<TTriangulation> CutByPolygon(TTriangulation& Trn, TShapeMultipart* Polygon,
                                             const TTriangulationClass& ResultClass)
{
    return CutByPolygons(Trn, std::span<TShapeMultipart* const>(&Polygon, 1), ResultClass);
}

std::unique_ptr<TTriangulation> CutByRect(TTriangulation& Trn, const TModelRect& Rect,
                                          const TTriangulationClass& ResultClass)
{
    if (Trn.TriangleCount() == 0)
        throw Exception(STrnCutEmptyModel);
    if (IsEmptyModelRect(Rect))
        throw Exception(STrnCutEmptyRect);
    const TModelParallelogram Q = ModelRectToParallelogram(Rect);
    auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynArray{
        Q.Corners[0], Q.Corners[1], Q.Corners[2], ModelParallelogramFourthCorner(Q)});
    return CutByPolygon(Trn, Polygon.get(), ResultClass);
}

bool PolygonsSquare(TTriangulation& Trn, std::span<TShapeMultipart* const> Polygons,
                    double& ASquare, double& ASpaceSquare)
{
    ASquare = 0;
    ASpaceSquare = 0;
    const std::unique_ptr<TTriangulation> Cut = CutByPolygons(Trn, Polygons, {});
    if (!Cut)
        return false;
    bool Counted = false;
    for (int t = 0; t < Cut->TriangleCount(); ++t) {
        TTrnTriangle& T = *Cut->TriangleAt(t);
        if (T.DeletedFlag() || !TTrnMesh::IsVisibleSurfaceTriangle(T))
            continue;
        ASquare += T.Square();
        ASpaceSquare += T.SpaceSquare(1);
        Counted = true;
    }
    return Counted;
}

bool PolygonSquare(TTriangulation& Trn, TShapeMultipart* Polygon, double& ASquare,
                   double& ASpaceSquare)
{
    return PolygonsSquare(Trn, std::span<TShapeMultipart* const>(&Polygon, 1), ASquare,
                          ASpaceSquare);
}

// -- The incremental boundary ------------------------------------------------------------

namespace {

// The update of IncrementalAddBoundary: one undo step that keeps a copy of
// the model as it was, naming the same input elements, so that the records
// made before still find theirs; the same copy goes back when the build
// fails.
class TBoundaryUpdate {
public:
    explicit TBoundaryUpdate(TTriangulation& Trn) : FTrn(Trn), FBefore(Trn.CopyModel())
    {
        FTrn.BeginUpdate(&STrnIncrementalAddArea);
    }
    ~TBoundaryUpdate() noexcept(false)
    {
        if (std::uncaught_exceptions() == FUncaught) {
            try {
                FTrn.RememberContent(std::move(FBefore));
            } catch (...) {
                FTrn.EndUpdate();
                throw;
            }
            FTrn.EndUpdate();
            return;
        }
        // The exception that passes says more than a failure here.
        try {
            // The step closes empty; the model as it was comes back without
            // a step of its own.
            FTrn.AbortAfterUpdated();
            FTrn.EndUpdate();
        } catch (...) {
            // Swallowed: the exception that passes says more.
        }
        try {
            TUndoLockScope Lock(FTrn.GetUndoManager());
            FTrn.ExchangeContent(std::move(FBefore));
        } catch (...) {
            // Swallowed: the exception that passes says more.
        }
    }

    TBoundaryUpdate(const TBoundaryUpdate&) = delete;
    TBoundaryUpdate& operator=(const TBoundaryUpdate&) = delete;

private:
    TTriangulation& FTrn;
    std::unique_ptr<TTrnContent> FBefore;
    int FUncaught = std::uncaught_exceptions();
};

} // namespace

void IncrementalAddBoundary(TTriangulation& Trn, TShapeMultipart* Polygon)
{
    if (!Polygon)
        return;
    const TModelRect Bounds = BoundsRect(Trn, true, true, true, true, true, true, true);
    if (IsEmptyModelRect(Bounds))
        return;
    bool Copy = false;
    TShapeFigure* Clip = CutByRect(Polygon, Bounds, Copy, false);
    std::unique_ptr<TShapeFigure> OwnClip(Copy ? Clip : nullptr);
    auto* Clipped = dynamic_cast<TShapeMultipart*>(Clip);
    if (!Clipped || Clipped->TotalPointNumber() == 0)
        return;
    if (Trn.TriangleCount() == 0)
        throw ETrnNoTriangles();

    TBoundaryUpdate Update(Trn);
    std::unique_ptr<TTrnArea> Region(Trn.AddPolygonFigure(Clipped, 0, false));
    Region->SetKind(takBoundary);
    std::vector<TFigure*> Areas{Region.get()};
    Trn.CustomBuild(false, true, false, true, false, nullptr, nullptr, &Areas, nullptr, nullptr);
    // The region goes with this call: ribs that keep their elements forget it.
    TTrnRibSet& Ribs = Trn.GetRibs();
    for (int r = 0; r < Ribs.Count(); ++r)
        if (TTrnElementList* Structs = Ribs.RibAt(r)->FStructs.get())
            std::erase(*Structs, Region.get());
}

} // namespace ovl
