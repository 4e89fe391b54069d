#include "triangulation/edits/TrnForcedFlips.h"

#include "base/Progress.h"
#include "base/packs/LocalHeap.h"
#include "geometry/primitives/Distances.h"
#include "platform/rtl/Format.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/kernel/TrnTagKeeper.h"

#include <algorithm>
#include <vector>

namespace ovl {

namespace {

// Keeps the built state while the flip list changes in step with the model.
class TKeepBuilt {
public:
    TKeepBuilt(TTriangulation& Trn, bool Keep) : FTrn(Keep ? &Trn : nullptr)
    {
        if (FTrn)
            FTrn->BeginKeepBuilt();
    }
    ~TKeepBuilt()
    {
        if (FTrn)
            FTrn->EndKeepBuilt();
    }
    TKeepBuilt(const TKeepBuilt&) = delete;
    TKeepBuilt& operator=(const TKeepBuilt&) = delete;

private:
    TTriangulation* FTrn;
};

// The model changed under its cached digests and profiles.
void DropCaches(TTriangulation& Trn)
{
    Trn.ClearHashes();
    Trn.TrimProfileCache(0);
}

} // namespace

bool GetSoftRibAtPoint(TTriangulation& Trn, const TModelPoint& Pos, double Delta,
                       TTrnTriangle*& Triangle1, TTrnTriangle*& Triangle2, int& Link1, int& Link2,
                       TTrnRib*& HardRib)
{
    Triangle1 = Triangle2 = nullptr;
    HardRib = nullptr;
    Link1 = Link2 = -1;
    TTrnPickKinds Kinds;
    Kinds.Triangles = true;
    auto* T = static_cast<TTrnTriangle*>(GetObjectAtPoint(Trn, Pos, 0, Kinds, nullptr, nullptr));
    if (!T)
        return false;
    // d[i] is the distance to side i, opposite corner i.
    double d[3];
    for (int i = 0; i < 3; ++i) {
        const TModelPoint Side[2] = {T->CornerPos(i + 1), T->CornerPos(i + 2)};
        d[i] = PolygonDistance(Pos, Side, 2, 0);
    }
    int Nearest = d[0] <= d[2] ? 0 : 2;
    if (d[1] < d[Nearest])
        Nearest = 1;
    TTrnTriangle* Neighbour = T->T[Nearest];
    if (!(d[Nearest] < Delta) || !Neighbour)
        return false;
    const int Back = Neighbour->NeighbourIndex(T);
    if (Back < 0)
        return false;
    Triangle1 = T;
    Link1 = Nearest;
    Triangle2 = Neighbour;
    Link2 = Back;
    HardRib = T->R[Nearest];
    return true;
}

TTrnFlipAbility CanFlipAtPoint(TTriangulation& Trn, const TModelPoint& Pos, double Precision)
{
    TTrnTriangle *T1 = nullptr, *T2 = nullptr;
    int L1 = -1, L2 = -1;
    TTrnRib* Rib = nullptr;
    if (!GetSoftRibAtPoint(Trn, Pos, Precision, T1, T2, L1, L2, Rib))
        return tfaNoRib;
    return CanFlipTriangles(T1, T2) ? tfaCanFlip : tfaCannotFlip;
}

TTrnFlip* FlipAtPoint(TTriangulation& Trn, const TModelPoint& Pos, double Precision,
                      bool ImmediatelyFlip)
{
    TTrnTriangle *T1 = nullptr, *T2 = nullptr;
    int L1 = -1, L2 = -1;
    TTrnRib* Rib = nullptr;
    if (!GetSoftRibAtPoint(Trn, Pos, Precision, T1, T2, L1, L2, Rib) || !CanFlipTriangles(T1, T2))
        return nullptr;
    const TModelQuadrangle Corners{T1->CornerPos(L1 + 2), T1->CornerPos(L1), T1->CornerPos(L1 + 1),
                                   T2->CornerPos(L2)};
    // An immediate flip leaves the model as the next build would make it.
    TKeepBuilt Keep(Trn, ImmediatelyFlip);
    TTrnFlip* Flip = nullptr;
    Trn.InUpdate(&STrnAddFlip, [&] {
        Flip = static_cast<TTrnFlip*>(Trn.GetFlips().Add());
        Flip->SetQuadrangle(Corners);
        if (ImmediatelyFlip) {
            DropCaches(Trn);
            Flip->SetApplied(Trn.FlipTriangles(T1, T2, false));
        }
    });
    return Flip;
}

namespace {

// A flip of the list under construction.
struct TFlipRecord {
    TModelQuadrangle Corners;
    bool Applied = false;
};

// The look of a triangle that a pass flipped, found again by its centroid.
struct TRememberedTriangle {
    double X, Y;
    TColor Color;
    std::uint8_t Options;
    bool Hidden;
};

class TFlipOptimizer {
public:
    explicit TFlipOptimizer(TTriangulation& Trn) : FTrn(Trn), FTags(Trn) {}
    bool Run();

private:
    // Heard before each Delaunay flip of a pass.
    static void OnFlip(TTrnNode* A, TTrnNode* B, TTrnNode* D, void* Data, TTrnTriangle* T2,
                       TTrnTriangle* T1, TTrnNode* C);
    void Remember(TTrnTriangle& T);
    // Makes the model Delaunay, noting each flip at the front of FCurrent, and
    // applies the noted flips back.
    void Pass(int Number);
    // Applies a recorded flip to the model as it is now.
    void ApplyBack(TFlipRecord& Flip);
    void RestoreLooks();
    // After an error: undoes the flips of a pass left halfway and restores
    // the looks, so that the model is as it was.
    void Recover();
    // Writes List into the flip set.
    void WriteFlips(const std::vector<TFlipRecord>& List);
    void Step()
    {
        if (FProgress)
            StepProgress(1);
    }

    TTriangulation& FTrn;
    TTrnTagKeeper FTags;
    TLocalHeap FHeap;
    std::vector<TRememberedTriangle*> FRemembered;
    std::vector<TFlipRecord> FCurrent;
    // A pass is under way: its first FUndone flips (once reversed) are
    // applied back.
    bool FInPass = false;
    // The first pass remembers the looks of the triangles it flips.
    bool FFirstPass = false;
    bool FReversed = false;
    std::size_t FUndone = 0;
    bool FProgress = false;
};

void TFlipOptimizer::OnFlip(TTrnNode* A, TTrnNode* B, TTrnNode* D, void* Data, TTrnTriangle* T2,
                            TTrnTriangle* T1, TTrnNode* C)
{
    auto& Self = *static_cast<TFlipOptimizer*>(Data);
    Self.FCurrent.push_back(
        {TModelQuadrangle{A->ModelPos(), B->ModelPos(), D->ModelPos(), C->ModelPos()}, false});
    // Later passes flip only triangles the first one flipped: one that no
    // flip of the first pass touched has no node strictly inside its
    // circumcircle, and legalization never flips such a triangle.
    if (Self.FFirstPass) {
        Self.Remember(*T1);
        Self.Remember(*T2);
    }
}

void TFlipOptimizer::Remember(TTrnTriangle& T)
{
    if (T.Tag() != 0)
        return;
    T.SetTag(1);
    auto* R = static_cast<TRememberedTriangle*>(FHeap.GetMem(sizeof(TRememberedTriangle)));
    T.Centroid(R->X, R->Y);
    R->Color = T.FColor;
    R->Options = T.FOptions;
    R->Hidden = !T.Visible();
    FRemembered.push_back(R);
}

void TFlipOptimizer::Pass(int Number)
{
    if (FProgress && Number > 1) {
        SetProgressText(Format(STrnOptimizingFlipsPass, Number));
        SetProgressPosition(0);
    }
    FCurrent.clear();
    FFirstPass = Number == 1;
    FInPass = true;
    FReversed = false;
    FUndone = 0;
    for (int t = 0, Count = FTrn.TriangleCount(); t < Count; ++t) {
        TTrnTriangle* T = FTrn.TriangleAt(t);
        if (!T->DeletedFlag())
            for (int k = 0; k < 3; ++k)
                FTrn.LegalizeEdge(T, T->T[k], false, this, OnFlip);
        Step();
    }
    // Each flip went to the front of the list: the last one is undone first.
    std::ranges::reverse(FCurrent);
    FReversed = true;
    while (FUndone < FCurrent.size()) {
        ApplyBack(FCurrent[FUndone++]);
        Step();
    }
    FInPass = false;
}

void TFlipOptimizer::ApplyBack(TFlipRecord& Flip)
{
    const TModelPoint Corners[4] = {Flip.Corners[0], Flip.Corners[1], Flip.Corners[2],
                                    Flip.Corners[3]};
    Flip.Applied = FTrn.ApplyFlipQuadrangle(Corners);
}

void TFlipOptimizer::Recover()
{
    if (FInPass) {
        if (!FReversed)
            std::ranges::reverse(FCurrent);
        FReversed = true;
        while (FUndone < FCurrent.size())
            ApplyBack(FCurrent[FUndone++]);
        FInPass = false;
    }
    RestoreLooks();
    DropCaches(FTrn);
}

void TFlipOptimizer::RestoreLooks()
{
    for (const TRememberedTriangle* R : FRemembered) {
        TTrnTriangle* T = FTrn.FindTriangleGrid(R->X, R->Y, false);
        if (!T)
            continue;
        T->SetColor(R->Color);
        T->FOptions = R->Options;
        T->SetVisible(!R->Hidden);
    }
}

void TFlipOptimizer::WriteFlips(const std::vector<TFlipRecord>& List)
{
    TTrnFlipSet& Flips = FTrn.GetFlips();
    const int Count = static_cast<int>(List.size());
    while (Flips.Count() > Count)
        Flips.Remove(Flips.FlipAt(Flips.Count() - 1));
    for (int i = 0; i < Count; ++i) {
        TTrnFlip* Flip = i < Flips.Count() ? Flips.FlipAt(i) : static_cast<TTrnFlip*>(Flips.Add());
        const TFlipRecord& Record = List[static_cast<std::size_t>(i)];
        if (!std::ranges::equal(Flip->GetQuadrangle(), Record.Corners, SameModelPoint))
            Flip->SetQuadrangle(Record.Corners);
        Flip->SetApplied(Record.Applied);
    }
}

bool TFlipOptimizer::Run()
{
    TTrnFlipSet& Flips = FTrn.GetFlips();
    FProgress = FTrn.UseProgress();
    // Outside the try: a failed run recovers before the operation ends.
    const TScopedProgress Progress(FTrn.TriangleCount() + Flips.Count(), STrnOptimizingFlips,
                                   DefaultProgressSteps, FProgress);
    bool Changed = false;
    try {
        TKeepBuilt Keep(FTrn, true);
        FTrn.InUpdate(&STrnOptimizeFlips, [&] {
            bool Deleted = false;
            for (int i = Flips.Count() - 1; i >= 0; --i)
                if (!Flips.FlipAt(i)->Applied()) {
                    Flips.Remove(Flips.FlipAt(i));
                    Deleted = true;
                }
            std::vector<TFlipRecord> Initial;
            for (int i = 0; i < Flips.Count(); ++i)
                Initial.push_back({Flips.FlipAt(i)->GetQuadrangle(), true});

            for (int t = 0; t < FTrn.TriangleCount(); ++t)
                FTrn.TriangleAt(t)->SetTag(0);
            std::vector<TFlipRecord> Previous;
            FCurrent = Initial;
            for (int Number = 1;; ++Number) {
                Previous = std::move(FCurrent);
                Pass(Number);
                if (FCurrent.size() >= Previous.size())
                    break;
            }
            RestoreLooks();
            DropCaches(FTrn);

            const auto Same = [](const TFlipRecord& A, const TFlipRecord& B) {
                return std::ranges::equal(A.Corners, B.Corners, SameModelPoint);
            };
            Changed = Deleted || !std::ranges::equal(Previous, Initial, Same);
            if (Changed)
                WriteFlips(Previous);
        });
    } catch (...) {
        try {
            Recover();
        } catch (...) {
            // Swallowed: the first error is the one to report.
        }
        throw;
    }
    return Changed;
}

} // namespace

bool OptimizeFlips(TTriangulation& Trn)
{
    if (Trn.GetFlips().Count() == 0)
        return false;
    TFlipOptimizer Optimizer(Trn);
    return Optimizer.Run();
}

} // namespace ovl
