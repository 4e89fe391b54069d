#include "triangulation/edits/TrnDensification.h"

#include "base/Progress.h"
#include "base/packs/LocalHeap.h"
#include "geometry/primitives/Distances.h"
#include "platform/rtl/Format.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/kernel/TrnTagKeeper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

namespace ovl {

namespace {

// The share of the side's half length that a Bezier control point takes to
// follow a circular arc.
constexpr double ArcControlShare = 0.552285;

// The control height at From of the Bezier towards To, for the node normal N
// at From; Mid is the straight side's middle and h half its plan length.
double ControlHeight(const TDoublePoint3D& From, const TDoublePoint3D& To, const TDoublePoint3D& N,
                     double MidZ, double h, double Tension)
{
    double Cos = 0;
    if (h > 0)
        Cos = ((To.X - From.X) * N.X + (To.Y - From.Y) * N.Y) / (2 * h);
    const double Angle = std::acos(std::clamp(Cos, -1.0, 1.0)) - std::numbers::pi / 2;
    const double F = std::sin(Angle) * h + MidZ;
    return From.Z + (F - From.Z) * ArcControlShare * Tension * 2;
}

} // namespace

TDoublePoint3D InterpolateRibCenter(const TTrnTriangle& Triangle, int RibIndex,
                                    TNodeWeightMode WeightMode, double Tension, double* LinearZ)
{
    const int IA = (RibIndex + 1) % 3;
    const int IB = (RibIndex + 2) % 3;
    const TDoublePoint3D A = Triangle.CornerPos3D(IA);
    const TDoublePoint3D B = Triangle.CornerPos3D(IB);
    TDoublePoint3D Result{(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2};
    if (LinearZ)
        *LinearZ = Result.Z;
    const double h = std::hypot(B.X - A.X, B.Y - A.Y) / 2;
    const TDoublePoint3D NA = NodeNormal(&Triangle, IA, WeightMode, 1, true);
    const TDoublePoint3D NB = NodeNormal(&Triangle, IB, WeightMode, 1, true);
    const double CA = ControlHeight(A, B, NA, Result.Z, h, Tension);
    const double CB = ControlHeight(B, A, NB, Result.Z, h, Tension);
    Result.Z = 0.125 * A.Z + 0.375 * CA + 0.375 * CB + 0.125 * B.Z;
    return Result;
}

namespace {

// A place for a new node: the rib centre (model units) and how far it lies
// from the straight side.
struct TCandidate {
    double X, Y, Z;
    double Err;
};

// Progress positions of one level.
constexpr int LevelPositions = 500;
constexpr int CollectPositions = 200;
constexpr int InsertPositions = 300;

// Positions beyond the range of the progress count stay at its end.
void SetPosition(std::int64_t Position)
{
    SetProgressPosition(int(std::min<std::int64_t>(Position, std::numeric_limits<int>::max())));
}

class TDensifier {
public:
    TDensifier(TTriangulation& Trn, double HeightPrecision, double MinRibLength, int MaxNodeCount,
               TNodeWeightMode WeightMode, double Tension)
        : FTrn(Trn), FTags(Trn), FHeightPrecision(HeightPrecision), FMinRibLength(MinRibLength),
          FMaxNodeCount(MaxNodeCount), FWeightMode(WeightMode), FTension(Tension)
    {
    }
    // One level; false when the operation ends.
    bool Level(int Number, bool Progress);
    // Whether a node was inserted.
    bool Changed() const { return FChanged; }

private:
    void Collect(bool Progress, std::int64_t Base);
    void Offer(TTrnTriangle& T, int Side);
    // Inserts a node at the candidate when the model allows; false when the
    // candidate is skipped.
    bool Insert(const TCandidate& C);
    // Splits side F of t and the side of its neighbour r at n.
    void Split(TTrnTriangle& t, int F, TTrnTriangle& r, int M, TTrnNode& n);

    TTriangulation& FTrn;
    TTrnTagKeeper FTags;
    TLocalHeap FHeap;
    std::vector<TCandidate*> FCandidates;
    double FHeightPrecision;
    double FMinRibLength;
    int FMaxNodeCount;
    TNodeWeightMode FWeightMode;
    double FTension;
    bool FChanged = false;
};

void TDensifier::Offer(TTrnTriangle& T, int Side)
{
    if (!(T.RibLength(Side) >= FMinRibLength))
        return;
    double LinearZ = 0;
    const TDoublePoint3D C = InterpolateRibCenter(T, Side, FWeightMode, FTension, &LinearZ);
    const double Err = std::abs(C.Z - LinearZ);
    if (!(Err > FHeightPrecision))
        return;
    auto* Candidate = static_cast<TCandidate*>(FHeap.GetMem(sizeof(TCandidate)));
    *Candidate = {C.X, C.Y, C.Z, Err};
    FCandidates.push_back(Candidate);
}

void TDensifier::Collect(bool Progress, std::int64_t Base)
{
    const int Count = FTrn.TriangleCount();
    for (int t = 0; t < Count; ++t) {
        if (Progress)
            SetPosition(Base + std::int64_t(CollectPositions) * t / Count);
        TTrnTriangle& T = *FTrn.TriangleAt(t);
        if (T.DeletedFlag() || !T.Visible() || T.Kind() != trkNormal)
            continue;
        for (int j = 0; j < 3; ++j) {
            if (T.Tag() & (1 << j))
                continue;
            T.SetTag(T.Tag() | (1 << j));
            if (TTrnTriangle* N = T.T[j]) {
                if (N->Kind() == trkEqualZ)
                    continue;
                if (const int Back = N->NeighbourIndex(&T); Back >= 0)
                    N->SetTag(N->Tag() | (1 << Back));
            }
            Offer(T, j);
        }
    }
}

bool TDensifier::Level(int Number, bool Progress)
{
    const std::int64_t Base = std::int64_t(Number - 1) * LevelPositions;
    if (Progress) {
        SetProgressText(Format(STrnThickening, Number));
        SetPosition(Base);
    }
    for (int t = 0; t < FTrn.TriangleCount(); ++t)
        FTrn.TriangleAt(t)->SetTag(0);
    FCandidates.clear();
    FHeap.Clear();

    Collect(Progress, Base);
    if (FCandidates.empty())
        return false;
    std::ranges::stable_sort(
        FCandidates, [](const TCandidate* A, const TCandidate* B) { return A->Err > B->Err; });
    if (Progress)
        SetPosition(Base + CollectPositions);
    const int Count = static_cast<int>(FCandidates.size());
    bool Inserted = false;
    for (int k = 0; k < Count; ++k) {
        if (FTrn.GetNodes().Count() >= FMaxNodeCount)
            return false;
        if (Progress)
            SetPosition(Base + CollectPositions + std::int64_t(InsertPositions) * k / Count);
        Inserted = Insert(*FCandidates[static_cast<std::size_t>(k)]) || Inserted;
    }
    FChanged = FChanged || Inserted;
    // A level that inserts nothing leaves the model as it found it: the next
    // would find and skip the same candidates.
    return Inserted;
}

bool TDensifier::Insert(const TCandidate& C)
{
    const std::int32_t X = FTrn.ModelToIntX(C.X);
    const std::int32_t Y = FTrn.ModelToIntY(C.Y);
    if (FTrn.FindNodeInt(X, Y, false))
        return false;
    TTrnTriangle* t = FTrn.FindTriangleInt(X, Y);
    if (!t || !GridXYInTriangle(X, Y, *t))
        return false;
    // d[i] is the distance to side i, opposite corner i.
    double d[3];
    const TPoint Q{X, Y};
    for (int i = 0; i < 3; ++i)
        d[i] =
            PointSegmentDistance(Q, t->P[(i + 1) % 3]->GridXY(), t->P[(i + 2) % 3]->GridXY(), true);
    int F = d[0] < d[1] ? 0 : 1;
    if (d[2] < d[F])
        F = 2;
    // Both sides of the comparison squared: the tolerance is a distance.
    const double Precision = FTrn.CrossPrecision();
    TTrnTriangle* r = t->T[F];
    if (!(d[F] * d[F] <= Precision * Precision) || !r)
        return false;
    const int M = r->NeighbourIndex(t);
    if (M < 0)
        RaiseTrnInternalError();

    const TTrnNode& a = *t->P[F];
    const TTrnNode& b = *t->P[(F + 1) % 3];
    const TTrnNode& c = *t->P[(F + 2) % 3];
    const TTrnNode& e = *r->P[M];
    const auto Clockwise = [&](const TTrnNode& U, const TTrnNode& V) {
        return Orient(U.FX, U.FY, V.FX, V.FY, X, Y) < 0;
    };
    if (!Clockwise(c, a) || !Clockwise(a, b) || !Clockwise(b, e) || !Clockwise(e, c))
        return false;

    TTrnNode& n = FTrn.NewNode();
    n.FX = X;
    n.FY = Y;
    n.FZ = FTrn.ModelToIntZ(C.Z);
    n.FKind = tpkThickness;
    Split(*t, F, *r, M, n);
    return true;
}

void TDensifier::Split(TTrnTriangle& t, int F, TTrnTriangle& r, int M, TTrnNode& n)
{
    // t = (a, b, c) from corner F, r = (e, c, b) from corner M; the side b–c
    // is split at n. Afterwards t = (a, n, c), T1 = (a, b, n), r = (e, c, n),
    // T2 = (e, n, b).
    TTrnNode* a = t.P[F];
    TTrnNode* b = t.P[(F + 1) % 3];
    TTrnNode* c = t.P[(F + 2) % 3];
    TTrnNode* e = r.P[M];
    TTrnTriangle* OuterCA = t.T[(F + 1) % 3];
    TTrnRib* RibCA = t.R[(F + 1) % 3];
    TTrnTriangle* OuterAB = t.T[(F + 2) % 3];
    TTrnRib* RibAB = t.R[(F + 2) % 3];
    TTrnTriangle* OuterBE = r.T[(M + 1) % 3];
    TTrnRib* RibBE = r.R[(M + 1) % 3];
    TTrnTriangle* OuterEC = r.T[(M + 2) % 3];
    TTrnRib* RibEC = r.R[(M + 2) % 3];
    TTrnRib* Rib = t.R[F];

    TTrnRib* Part = nullptr;
    if (Rib) {
        Part = &FTrn.NewRib();
        Part->P = {&n, b};
        Part->FOptions = Rib->FOptions & (TrnRibSmooth | TrnRibCutOff);
        if (Rib->FStructs)
            Part->FStructs = std::make_unique<TTrnElementList>(*Rib->FStructs);
        Rib->P = {c, &n};
    }
    const auto NewLike = [&](const TTrnTriangle& From) -> TTrnTriangle& {
        TTrnTriangle& T = FTrn.NewTriangle();
        T.FColor = From.FColor;
        T.FOptions = From.FOptions;
        T.SetSelected(From.Selected());
        T.SetVisible(From.Visible());
        return T;
    };
    TTrnTriangle& T1 = NewLike(t);
    TTrnTriangle& T2 = NewLike(r);

    t.P = {a, &n, c};
    t.T = {&r, OuterCA, &T1};
    t.R = TTrnRibTriple{Rib, RibCA, nullptr};
    T1.P = {a, b, &n};
    T1.T = {&T2, &t, OuterAB};
    T1.R = TTrnRibTriple{Part, nullptr, RibAB};
    r.P = {e, c, &n};
    r.T = {&t, &T2, OuterEC};
    r.R = TTrnRibTriple{Rib, nullptr, RibEC};
    T2.P = {e, &n, b};
    T2.T = {&T1, OuterBE, &r};
    T2.R = TTrnRibTriple{Part, RibBE, nullptr};
    for (auto [Outer, Old, New] : {std::tuple{OuterAB, &t, &T1}, std::tuple{OuterBE, &r, &T2}})
        if (Outer) {
            const int i = Outer->NeighbourIndex(Old);
            if (i < 0)
                RaiseTrnInternalError();
            Outer->T[i] = New;
        }

    FTrn.LegalizeEdge(&t, &r, true);
    FTrn.LegalizeEdge(&t, OuterCA, true);
    FTrn.LegalizeEdge(&T1, OuterAB, true);
    FTrn.LegalizeEdge(&r, OuterEC, true);
    FTrn.LegalizeEdge(&T2, OuterBE, true);
}

} // namespace

void Thicken(TTriangulation& Trn, double HeightPrecision, double MinRibLength, int MaxNodeCount,
             int MaxIterations, TNodeWeightMode WeightMode, double Tension)
{
    if (Trn.GetNodes().Count() >= MaxNodeCount || MaxIterations <= 0)
        return;
    const bool Progress = Trn.UseProgress();
    const TScopedProgress Scope(std::int64_t(MaxIterations) * LevelPositions,
                                Format(STrnThickening, 1), 100, Progress);
    TDensifier Densifier(Trn, HeightPrecision, MinRibLength, MaxNodeCount, WeightMode, Tension);
    try {
        for (int Number = 1; Number <= MaxIterations; ++Number)
            if (!Densifier.Level(Number, Progress))
                break;
    } catch (...) {
        if (Densifier.Changed()) {
            Trn.ClearHashes();
            Trn.TrimProfileCache(0);
        }
        throw;
    }
    if (Densifier.Changed()) {
        Trn.ClearHashes();
        Trn.TrimProfileCache(0);
        Trn.SetModified(true);
    }
}

} // namespace ovl
