/*
 * Fills a triangulation with input, finds parts of the built model by grid position and checks its
 * consistency. The adders put elements into the sets of the fixture's one model, so they come
 * before a build, while the finders and checks read what that build left. Apart from the fixture,
 * a scoped object hooks the global progress service and turns a chosen progress report into an
 * abort exception.
 */
#include "triangulation/tests/TrnBuildSupport.h"

#include "base/Progress.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnTestMesh.h"

namespace ovl::test {

void BuildTest::SetUp()
{
    Trn.SetOwnUndoManager(true);
    // With model and grid units equal, a test can look nodes up by the coordinates it gave its
    // sources.
    Trn.SetDataFormat(tfInteger);
}

TTrnSource& BuildTest::Source(double X, double Y, double Z, bool WithoutZ)
{
    auto& S = *static_cast<TTrnSource*>(Trn.GetSources().Add());
    S.SetPosition3D({X, Y, Z});
    S.SetWithoutZ(WithoutZ);
    return S;
}

TTrnBreak& BuildTest::Line(std::vector<TDoublePoint3D> Points, bool WithoutZ)
{
    auto& L = *static_cast<TTrnBreak*>(Trn.GetBreaks().Add());
    L.SetAllPoints(Points);
    L.SetWithoutZ(WithoutZ);
    return L;
}

TTrnArea& BuildTest::Area(TTrnAreaKind Kind, const std::vector<std::vector<TModelPoint>>& Parts,
                          double CommonZ)
{
    auto& A = *static_cast<TTrnArea*>(Trn.GetAreas().Add());
    std::vector<TModelPoint> Points;
    std::vector<int> Counts;
    // Contours are joined end to end and told apart by their lengths: a square and a triangle give
    // seven points and the counts 4, 3.
    for (const auto& Part : Parts) {
        Points.insert(Points.end(), Part.begin(), Part.end());
        Counts.push_back(int(Part.size()));
    }
    A.SetPartNumber(int(Parts.size()));
    A.SetAllPoints(Points, Counts, {});
    A.SetKind(Kind);
    A.SetCommonZ(CommonZ);
    return A;
}

void BuildTest::Grid(int Count, double Size)
{
    for (int i = 0; i < Count; ++i)
        for (int j = 0; j < Count; ++j) {
            // Count must be at least 2, since 1 divides zero by zero. Count 3 and Size 100 give 0,
            // 50, 100.
            const double X = Size * i / (Count - 1);
            Source(X, Size * j / (Count - 1), X);
        }
}

TTrnNode* BuildTest::NodeAt(std::int32_t X, std::int32_t Y) const
{
    // Searching triangle corners instead of the node set passes over nodes that no triangle uses,
    // such as chained duplicates.
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        for (TTrnNode* N : Trn.TriangleAt(t)->P)
            if (N->FX == X && N->FY == Y)
                return N;
    return nullptr;
}

TTrnRib* BuildTest::RibAt(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) const
{
    TTrnNode* A = NodeAt(X1, Y1);
    TTrnNode* B = NodeAt(X2, Y2);
    for (int r = 0; r < Trn.GetRibs().Count(); ++r) {
        TTrnRib* Rib = Trn.GetRibs().RibAt(r);
        if ((Rib->P[0] == A && Rib->P[1] == B) || (Rib->P[0] == B && Rib->P[1] == A))
            return Rib;
    }
    return nullptr;
}

int BuildTest::LiveTriangles() const
{
    int Count = 0;
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        Count += !Trn.TriangleAt(t)->DeletedFlag();
    return Count;
}

void BuildTest::CheckModel(bool Delaunay) const
{
    CheckAll(Trn);
    if (Delaunay) {
        EXPECT_EQ(NonDelaunayEdges(Trn), 0);
    }
    // Every rib lies on an edge whose two sides both name it.
    for (int r = 0; r < Trn.GetRibs().Count(); ++r) {
        // One side means a rib on the hull, two an inner one; zero means no triangle names it.
        const TTrnRib* Rib = Trn.GetRibs().RibAt(r);
        int Sides = 0;
        for (int t = 0; t < Trn.TriangleCount(); ++t)
            for (int i = 0; i < 3; ++i)
                Sides += Trn.TriangleAt(t)->R[i] == Rib;
        EXPECT_GE(Sides, 1);
        EXPECT_LE(Sides, 2);
    }
    // Duplicate links chain duplicates only: the insertion order a build
    // keeps in them is gone.
    for (int i = 0; i < Trn.GetNodes().Count(); ++i) {
        if (const TTrnNode* Next = Trn.GetNodes().NodeAt(i)->FDuplicate) {
            EXPECT_EQ(Next->FKind, tpkDuplicate) << "node " << i;
        }
    }
}

TAbortingProgress::TAbortingProgress(
    std::function<bool(int Position, const std::string& Caption)> Abort)
    : FAbort(std::move(Abort))
{
    TProgressService& P = ProgressService();
    // The handlers capture this, so the object must stay in place while they are installed.
    P.OnProgressPosition = [this](int Position) {
        if (FAbort(Position, {}))
            throw EProgressAbortCur();
    };
    P.OnProgressText = [this](const std::string& Caption) {
        if (FAbort(-1, Caption))
            throw EProgressAbortCur();
    };
}

TAbortingProgress::~TAbortingProgress()
{
    // Handlers are cleared, not restored, so two of these objects must not overlap: the first
    // destroyed would silence the other.
    ProgressService().OnProgressPosition = nullptr;
    ProgressService().OnProgressText = nullptr;
}

} // namespace ovl::test
