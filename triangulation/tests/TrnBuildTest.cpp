#include "base/Log.h"
#include "base/Progress.h"
#include "figures/UndoManager.h"
#include "testsupport/ChildProcess.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/tests/TrnBuildSupport.h"
#include "triangulation/tests/TrnTestMesh.h"

#include <gtest/gtest.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>

namespace ovl::test {

namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The corners of every triangle and the position of every node, in order.
std::vector<std::int32_t> ModelOrder(const TTriangulation& Trn)
{
    std::vector<std::int32_t> Order;
    for (int i = 0; i < Trn.GetNodes().Count(); ++i)
        Order.insert(Order.end(), {Trn.GetNodes().NodeAt(i)->FX, Trn.GetNodes().NodeAt(i)->FY});
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        for (const TTrnNode* N : Trn.TriangleAt(t)->P)
            Order.push_back(N->Index());
    return Order;
}

// The input of one case of the digest table, made from its seed.
struct TOrderCase {
    const char* Name;
    TTriangulationFormat Format;
    int Sources;
    // Coordinates range over 0 .. Spread - 1 grid steps: small spreads give
    // duplicates and points on the edges of triangles.
    int Spread;
    // Percent of the sources without heights.
    int WithoutZ;
    std::int32_t Precision;
    bool AllowDuplicates;
    int Lines;
    bool Regions;
    std::uint64_t Digest;
};

void MakeOrderInput(const TOrderCase& Case, TTriangulation& Trn)
{
    Trn.SetDataFormat(Case.Format);
    Trn.SetSourcePrecision(Case.Precision);
    Trn.SetAllowNodeDuplicates(Case.AllowDuplicates);
    Trn.SetUseProgress(false);
    std::mt19937_64 Random(std::uint64_t(Case.Sources) * 31 + std::uint64_t(Case.Spread));
    const double Step = Case.Format == tfInteger ? 1.0 : 0.37;
    auto Coordinate = [&] { return double(Random() % std::uint64_t(Case.Spread)) * Step; };
    auto AddSource = [&](double X, double Y, bool WithoutZ) {
        auto& S = *static_cast<TTrnSource*>(Trn.GetSources().Add());
        S.SetPosition3D({X, Y, double(Random() % 1000)});
        S.SetWithoutZ(WithoutZ);
    };
    for (int i = 0; i < Case.Sources; ++i) {
        const double X = Coordinate();
        const double Y = Coordinate();
        AddSource(X, Y, int(Random() % 100) < Case.WithoutZ);
    }
    // Runs of collinear points: along an axis and along a slope.
    for (int k = 0; k < Case.Spread / 4; ++k) {
        AddSource(k * 4 * Step, (Case.Spread / 2) * Step, false);
        AddSource(k * 3 * Step, k * 2 * Step, k % 3 == 0 && Case.WithoutZ > 0);
    }
    for (int l = 0; l < Case.Lines; ++l) {
        std::vector<TDoublePoint3D> Points;
        for (int v = 0; v < 2 + l % 3; ++v)
            Points.push_back({Coordinate(), Coordinate(), double(Random() % 1000)});
        static_cast<TTrnBreak*>(Trn.GetBreaks().Add())->SetAllPoints(Points);
    }
    if (Case.Regions) {
        const double Low = Case.Spread * Step / 8;
        const double High = Case.Spread * Step * 7 / 8;
        const double Mid = Case.Spread * Step / 2;
        auto AddArea = [&](TTrnAreaKind Kind, std::vector<TModelPoint> Ring) {
            auto& A = *static_cast<TTrnArea*>(Trn.GetAreas().Add());
            const int Count = int(Ring.size());
            A.SetPartNumber(1);
            A.SetAllPoints(Ring, std::span<const int>(&Count, 1), {});
            A.SetKind(Kind);
        };
        AddArea(takBoundary, {{Low, Low}, {Low, High}, {High, High}, {High, Low}});
        AddArea(takHole, {{Mid - Low, Mid}, {Mid, Mid + Low}, {Mid + Low, Mid}, {Mid, Mid - Low}});
    }
}

// FNV-1a over the built model: every node (position, height, kind, its
// duplicate), triangle (corners, neighbours, kind, ribs) and rib (ends), by
// index, in order, and the point-location cache that a file keeps.
std::uint64_t ModelDigest(const TTriangulation& Trn)
{
    std::uint64_t Hash = 14695981039346656037ull;
    auto Add = [&](std::int64_t Value) {
        for (int b = 0; b < 8; ++b) {
            Hash ^= std::uint64_t(Value >> (8 * b)) & 0xFF;
            Hash *= 1099511628211ull;
        }
    };
    auto IndexOf = [](const TFigure* F) { return F ? std::int64_t(F->Index()) : -1; };
    const TTrnNodeSet& Nodes = Trn.GetNodes();
    Add(Nodes.Count());
    for (int i = 0; i < Nodes.Count(); ++i) {
        const TTrnNode& N = *Nodes.NodeAt(i);
        for (const std::int64_t V : {std::int64_t(N.FX), std::int64_t(N.FY), std::int64_t(N.FZ),
                                     std::int64_t(N.FKind), IndexOf(N.FDuplicate)})
            Add(V);
    }
    Add(Trn.TriangleCount());
    for (int t = 0; t < Trn.TriangleCount(); ++t) {
        const TTrnTriangle& T = *Trn.TriangleAt(t);
        for (int i = 0; i < 3; ++i) {
            Add(IndexOf(T.P[std::size_t(i)]));
            Add(IndexOf(T.T[std::size_t(i)]));
            Add(IndexOf(T.R[i]));
        }
        Add(T.FOptions);
    }
    const TTrnRibSet& Ribs = Trn.GetRibs();
    Add(Ribs.Count());
    for (int r = 0; r < Ribs.Count(); ++r)
        for (const TTrnNode* N : Ribs.RibAt(r)->P)
            Add(IndexOf(N));
    Add(Trn.CacheSize());
    for (int iy = 0; iy < Trn.CacheSize(); ++iy)
        for (int ix = 0; ix < Trn.CacheSize(); ++ix)
            Add(IndexOf(Trn.CacheCell(ix, iy)));
    return Hash;
}

} // namespace

TEST_F(BuildTest, PointSetsGiveTheirModelsOrTheirErrors)
{
    struct TCase {
        const char* Name;
        std::vector<TDoublePoint3D> Points;
        bool AllowDuplicates;
        int Nodes;
        int Triangles;
        const char* Error;
    };
    const TCase Cases[] = {
        {"three collinear and one off",
         {{0, 0, 1}, {10, 0, 2}, {20, 0, 3}, {10, 10, 4}},
         false,
         4,
         2,
         nullptr},
        {"three collinear alone",
         {{0, 0, 1}, {10, 0, 2}, {20, 0, 3}},
         false,
         0,
         0,
         STrnNeedAtLeast3DifferentPoint},
        {"one position three times",
         {{5, 5, 1}, {5, 5, 2}, {5, 5, 3}},
         false,
         0,
         0,
         STrnNeedAtLeast3DifferentPoint},
        {"a duplicate dropped",
         {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {0, 10, 4}},
         false,
         3,
         1,
         nullptr},
        {"a duplicate kept", {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {0, 10, 4}}, true, 4, 1, nullptr},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        Trn.Clear();
        Trn.SetAllowNodeDuplicates(c.AllowDuplicates);
        for (const TDoublePoint3D& P : c.Points)
            Source(P.X, P.Y, P.Z);
        if (c.Error) {
            try {
                Trn.Build(false);
                ADD_FAILURE() << "no error";
            } catch (const ETrnException& E) {
                EXPECT_EQ(E.Message(), c.Error);
            }
        } else {
            Trn.Build(false);
            CheckModel();
        }
        EXPECT_EQ(Trn.Built(), c.Error == nullptr);
        EXPECT_EQ(Trn.GetNodes().Count(), c.Nodes);
        EXPECT_EQ(LiveTriangles(), c.Triangles);
    }
    // The kept duplicate waits in the chain of the node it coincides with.
    TTrnNode* Corner = NodeAt(0, 10);
    ASSERT_TRUE(Corner && Corner->FDuplicate);
    EXPECT_EQ(Corner->FDuplicate->FKind, tpkDuplicate);
    EXPECT_EQ(Corner->FDuplicate->FZ, Corner->FZ == 3 ? 4 : 3);
}

// Points on one line in the model land on the grid a unit or so off it by
// the line's slope; whatever the slope, they get the one answer.
TEST_F(BuildTest, CollinearPointsAreRefusedWhateverTheSlope)
{
    struct TLine {
        const char* Name;
        double Dx, Dy;
    };
    const TLine Lines[] = {{"y = 0", 1, 0},
                           {"x = 0", 0, 1},
                           {"y = x", 1, 1},
                           {"y = x / 2", 1, 0.5},
                           {"y = -x / 3", 1, -1.0 / 3},
                           {"y = 7x / 11", 1.1, 0.7}};
    for (const TTriangulationFormat Format : {tfInteger, tfDouble}) {
        SCOPED_TRACE(static_cast<int>(Format));
        for (const TLine& L : Lines) {
            SCOPED_TRACE(testing::Message()
                         << L.Name << (Format == tfInteger ? " on the grid" : " mapped"));
            Trn.Clear();
            Trn.SetDataFormat(Format);
            for (int i = 0; i < 1000; ++i)
                Source(1000 + i * L.Dx, 2000 + i * L.Dy, i);
            EXPECT_THROW(Trn.Build(false), ETrnNeedAtLeast3DifferentPoint);
            EXPECT_FALSE(Trn.Built());
            // One point clearly off the line gives a model.
            Source(1000 + 500 * L.Dx - 20 * L.Dy, 2000 + 500 * L.Dy + 20 * L.Dx, 0);
            Trn.Build(false);
            CheckModel();
            EXPECT_GT(LiveTriangles(), 0);
        }
    }
}

// Across the whole grid, points two units off one line make triangles of
// billions of square units: still one line, and one point further off is not.
TEST_F(BuildTest, PointsAlongTheWholeGridAreOneLineWithinTwoUnits)
{
    struct TCase {
        const char* Name;
        double Off; // the offset of the middle point
        bool Refused;
    };
    for (const TCase& c : {TCase{"two units off", 2, true}, TCase{"forty units off", 40, false}}) {
        SCOPED_TRACE(c.Name);
        Trn.Clear();
        Trn.SetDataFormat(tfInteger);
        constexpr double End = (1 << 30) - 1;
        // The ends on the line, the points between two units to either
        // side: their triangles reach the largest area the strip allows.
        for (int i = 0; i <= 64; ++i)
            Source(-End + i * (End / 32), i == 0 || i == 64 ? 0 : i % 2 ? 2 : -2, i);
        Source(0, c.Off, 0);
        if (c.Refused)
            EXPECT_THROW(Trn.Build(false), ETrnNeedAtLeast3DifferentPoint);
        else
            EXPECT_NO_THROW(Trn.Build(false));
        EXPECT_EQ(Trn.Built(), !c.Refused);
    }
}

TEST_F(BuildTest, TooFewPointsWithHeightsLeaveAnEmptyModelSilently)
{
    struct TCase {
        const char* Name;
        int WithZ;
        int WithoutZ;
    };
    for (const TCase& c : {TCase{"two points", 2, 0}, TCase{"three without heights", 0, 3},
                           TCase{"two and one without", 2, 1}}) {
        SCOPED_TRACE(c.Name);
        Trn.Clear();
        for (int i = 0; i < c.WithZ + c.WithoutZ; ++i)
            Source(10 * i, i * i, i, i >= c.WithZ);
        EXPECT_NO_THROW(Trn.Build(false));
        EXPECT_NO_THROW(Trn.Build(true));
        EXPECT_FALSE(Trn.Built());
        EXPECT_EQ(Trn.TriangleCount(), 0);
        EXPECT_EQ(Trn.GetNodes().Count(), 0);
        EXPECT_EQ(Trn.BuildTime(), 0u);
    }
}

TEST_F(BuildTest, SilentBuildLogsWhatWentWrong)
{
    Source(0, 0, 0);
    Source(10, 0, 0);
    Source(20, 0, 0);
    std::vector<std::string> Logged;
    ProcessLog().SetHook([&](const std::string& Text, TLogPrecision) { Logged.push_back(Text); });
    EXPECT_NO_THROW(Trn.Build(true));
    ProcessLog().SetHook({});
    EXPECT_FALSE(Trn.Built());
    EXPECT_EQ(Logged, std::vector<std::string>{
                          "Триангуляция не построена: Для построения триангуляции требуется "
                          "не менее трёх различных неколлинеарных точек"});
    EXPECT_THROW(Trn.Build(false), ETrnNeedAtLeast3DifferentPoint);
    EXPECT_THROW(Trn.BuildNoAreaClassify(), ETrnNeedAtLeast3DifferentPoint);
}

TEST_F(BuildTest, ProgressNeverShowsAHalfBuiltModel)
{
    std::mt19937 Random(8);
    std::uniform_int_distribution<int> Any(0, 10000);
    for (int i = 0; i < 2000; ++i)
        Source(Any(Random), Any(Random), Any(Random), i % 10 == 0);
    Line({{0, 0, 0}, {10000, 10000, 0}});
    TProgressService& Progress = ProgressService();
    int Shown = 0;
    bool SawBuilt = false;
    Progress.OnProgressPosition = [&](int) {
        ++Shown;
        SawBuilt = SawBuilt || Trn.Built();
    };
    Trn.Build(false);
    Progress.OnProgressPosition = nullptr;
    EXPECT_GT(Shown, 0);
    EXPECT_FALSE(SawBuilt);
    EXPECT_TRUE(Trn.Built());
    EXPECT_EQ(Progress.Level(), 0);
    // Without FUseProgress nothing is shown.
    Shown = 0;
    Trn.SetUseProgress(false);
    Progress.OnProgressPosition = [&](int) { ++Shown; };
    Trn.Build(false);
    Progress.OnProgressPosition = nullptr;
    EXPECT_EQ(Shown, 0);
}

// An abort leaves no part of a model, wherever it comes: while the nodes are
// made (the first position shown), while they go in, or at the lines. Each
// case aborts the first build of a model of its own, whose sets have no room
// left over from a build before to hide what a half-made one leaves.
TEST(BuildAbortTest, AnAbortedBuildLeavesNoModelAndTheNextBuildsWhole)
{
    auto Input = [] {
        auto Model = std::make_unique<TTriangulation>(nullptr);
        std::mt19937 Random(12);
        std::uniform_int_distribution<int> Any(0, 10000);
        for (int i = 0; i < 3000; ++i) {
            auto& S = *static_cast<TTrnSource*>(Model->GetSources().Add());
            S.SetPosition3D({double(Any(Random)), double(Any(Random)), double(Any(Random))});
            S.SetWithoutZ(i % 10 == 0);
        }
        static_cast<TTrnBreak*>(Model->GetBreaks().Add())
            ->SetAllPoints(std::vector<TDoublePoint3D>{{0, 0, 0}, {10000, 10000, 0}});
        return Model;
    };
    const auto Whole = Input();
    int Shown = 0;
    ProgressService().OnProgressPosition = [&](int) { ++Shown; };
    Whole->Build(false);
    ProgressService().OnProgressPosition = nullptr;
    ASSERT_GT(Shown, 4);
    struct TCase {
        const char* Name;
        int Position; // the position shown to abort at (from 1), or 0
        const char* Caption;
    };
    const TCase Cases[] = {{"the first position", 1, nullptr},
                           {"halfway", Shown / 2, nullptr},
                           {"the lines", 0, "Триангулирование (включение структурных линий)..."}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const auto Model = Input();
        int Seen = 0;
        {
            TAbortingProgress Aborting([&](int Position, const std::string& Caption) {
                return Position >= 0 ? ++Seen == c.Position : c.Caption && Caption == c.Caption;
            });
            EXPECT_THROW(Model->Build(false), EProgressAbortCur);
        }
        EXPECT_EQ(ProgressService().Level(), 0);
        EXPECT_FALSE(Model->Built());
        EXPECT_EQ(Model->GetNodes().Count(), 0);
        EXPECT_EQ(Model->TriangleCount(), 0);
        EXPECT_EQ(Model->GetRibs().Count(), 0);
        Model->Build(false);
        EXPECT_TRUE(Model->Built());
        EXPECT_EQ(Model->TriangleCount(), Whole->TriangleCount());
        EXPECT_EQ(Model->GetNodes().Count(), Whole->GetNodes().Count());
        EXPECT_EQ(Model->GetRibs().Count(), Whole->GetRibs().Count());
    }
}

TEST_F(BuildTest, PointsWithoutHeightsTakeTheSurfaceHeight)
{
    Grid(3, 100); // the plane Z = X
    Source(30, 60, 999, true);
    Source(70, 10, -999, true);
    Trn.Build(false);
    ASSERT_TRUE(Trn.Built());
    CheckModel(false);
    EXPECT_EQ(Trn.GetNodes().Count(), 11);
    for (int i = 0; i < Trn.GetNodes().Count(); ++i) {
        const TTrnNode& N = *Trn.GetNodes().NodeAt(i);
        EXPECT_EQ(N.FZ, N.FX) << N.FX << "," << N.FY;
    }
}

TEST_F(BuildTest, OneInputGivesOneModelAndNoUndoStep)
{
    std::mt19937 Random(5);
    std::uniform_int_distribution<int> Any(0, 100000);
    for (int i = 0; i < 300; ++i)
        Source(Any(Random), Any(Random), Any(Random));
    // Coincident sources: the dropped ones go without touching the history.
    for (int i = 0; i < 20; ++i)
        Source(500 * i, 700, i);
    for (int i = 0; i < 20; ++i)
        Source(500 * i, 700, -i);
    Line({{-10, -10, 0}, {100010, 100010, 0}});
    TTriangulation Other(nullptr);
    Other.SetDataFormat(tfInteger);
    for (int i = 0; i < Trn.GetSources().Count(); ++i)
        Other.GetSources().Add()->Assign(Trn.GetSources().SourceAt(i));
    Other.GetBreaks().Add()->Assign(Trn.GetBreaks().BreakAt(0));

    TUndoManager& Undo = *Trn.UndoManager();
    const int Steps = Undo.GetUndoCount();
    Trn.Build(false);
    Other.Build(false);
    EXPECT_EQ(ModelOrder(Trn), ModelOrder(Other));
    Trn.Build(false);
    EXPECT_EQ(ModelOrder(Trn), ModelOrder(Other));
    EXPECT_EQ(Undo.GetUndoCount(), Steps);
    EXPECT_TRUE(Trn.Built());
    EXPECT_EQ(Trn.GetNodes().Count(), 322);
    CheckModel();
}

// The model a build makes from one input, element by element and in order,
// is the one it made before its insertion moved to plain records: the
// digests were taken from that build. Each input mixes what changes the
// order: duplicates, points on edges, merged near points, heights taken
// from the surface, lines crossing, regions, the floating format.
TEST(BuildOrderTest, EachInputGivesTheModelItGaveBefore)
{
    const TOrderCase Cases[] = {
        {"spread points", tfInteger, 3000, 20000, 0, 0, false, 0, false, 0xe133fb9d58d7a99cull},
        {"duplicates dropped", tfInteger, 3000, 60, 0, 0, false, 0, false, 0xf454984b3ffd7132ull},
        {"duplicates kept", tfInteger, 3000, 60, 0, 0, true, 0, false, 0xe4a89038a113b6c3ull},
        {"near points merged", tfInteger, 3000, 3000, 0, 4, false, 0, false, 0x813b31bfe4169bdbull},
        {"heights from the surface", tfInteger, 3000, 400, 30, 0, false, 0, false,
         0x8384ce3c3b413820ull},
        {"lines and regions", tfInteger, 2000, 2000, 10, 0, false, 40, true, 0x6ae16f7b3e69ee50ull},
        {"floating format", tfDouble, 3000, 500, 10, 2, true, 10, true, 0x900c866e367ba6efull},
    };
    for (const TOrderCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTriangulation Trn(nullptr);
        MakeOrderInput(Case, Trn);
        Trn.Build(false);
        ASSERT_TRUE(Trn.Built());
        EXPECT_EQ(ModelDigest(Trn), Case.Digest);
        // A second build of the same input starts from the model of the
        // first and must not depend on it.
        Trn.Build(false);
        EXPECT_EQ(ModelDigest(Trn), Case.Digest);
    }
}

// Point patterns where the insertion meets its ties: four and more points on
// one circle (the in-circle test's zero), points on the edges of triangles
// and on the hull's line, stacked duplicates, far clusters that the walks
// cross, and the insertion without the Delaunay test, whose triangles need
// not be Delaunay at all. Each must give the model element by element as
// the digest was taken from the build before its insertion was made
// cheaper.
TEST(BuildOrderTest, EachTiePatternGivesTheModelItGaveBefore)
{
    using TPoints = std::vector<TDoublePoint3D>;
    auto Height = [](std::int64_t i) { return double((i * 7919) % 1000); };
    auto Lattice = [&] {
        TPoints P;
        for (int x = 0; x < 45; ++x)
            for (int y = 0; y < 45; ++y)
                P.push_back({x * 10.0, y * 10.0, Height(x * 45 + y)});
        return P;
    };
    auto Circle = [&] {
        // 5525^2 = 5^4 × 13^2 × 17^2 is a sum of two squares 900 ways.
        const std::int64_t R = 5525;
        TPoints P;
        for (std::int64_t x = -R; x <= R; ++x) {
            const auto y = std::int64_t(std::llround(std::sqrt(double(R * R - x * x))));
            if (x * x + y * y != R * R)
                continue;
            P.push_back({double(x), double(y), Height(x)});
            if (y != 0)
                P.push_back({double(x), double(-y), Height(x + 1)});
        }
        P.push_back({0, 0, 500});
        P.push_back({1, 2, 400});
        return P;
    };
    auto CollinearRuns = [&] {
        TPoints P;
        for (int i = 0; i < 600; ++i)
            P.push_back({double(i), 2.0 * i + 1, Height(i)});
        for (int i = 0; i < 300; ++i)
            P.push_back({double(2 * i), 1200.0 - 4 * i, Height(i + 600)});
        for (int i = 0; i < 20; ++i)
            P.push_back({30.0 * i, i % 2 ? 1300.0 : -100.0, Height(i + 900)});
        return P;
    };
    auto StackedDuplicates = [&] {
        TPoints P;
        std::mt19937_64 Random(5);
        for (int i = 0; i < 300; ++i) {
            const double X = double(Random() % 2000);
            const double Y = double(Random() % 2000);
            for (int k = 0; k < 4; ++k)
                P.push_back({X, Y, Height(4 * i + k)});
        }
        return P;
    };
    auto FarClusters = [&] {
        TPoints P;
        std::mt19937_64 Random(9);
        for (int i = 0; i < 2000; ++i) {
            const double Cx = i % 4 < 2 ? 0 : 4e8;
            const double Cy = i % 2 ? 0 : 4e8;
            P.push_back({Cx + double(Random() % 3000), Cy + double(Random() % 3000), Height(i)});
        }
        return P;
    };
    auto Random = [&] {
        TPoints P;
        std::mt19937_64 Random(13);
        for (int i = 0; i < 3000; ++i)
            P.push_back({double(Random() % 100000), double(Random() % 100000), Height(i)});
        return P;
    };
    struct TCase {
        const char* Name;
        TPoints Points;
        bool NoDelaunay;
        std::uint64_t Digest;
    };
    const TCase Cases[] = {
        {"lattice", Lattice(), false, 0xfd848c3a84c99d6aull},
        {"points on one circle", Circle(), false, 0xfea5ef15ed4f764cull},
        {"collinear runs", CollinearRuns(), false, 0x62fa3ee57ac3acd0ull},
        {"stacked duplicates", StackedDuplicates(), false, 0x55da8b5157f4350bull},
        {"far clusters", FarClusters(), false, 0x636d67c291fb58b1ull},
        {"lattice without the Delaunay test", Lattice(), true, 0x8c38d25ab8f7d579ull},
        {"random without the Delaunay test", Random(), true, 0x9dc77aa31f819160ull},
    };
    // Ties are where a build that flips back and forth never ends: each case
    // runs in a child process with a time limit, a hang failing it.
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::optional<std::string> Digest = RunWithin(
            [&Case] {
                TTriangulation Trn(nullptr);
                Trn.SetDataFormat(tfInteger);
                Trn.SetUseProgress(false);
                std::vector<TFigure*> Sources;
                for (const TDoublePoint3D& P : Case.Points) {
                    auto* S = static_cast<TTrnSource*>(Trn.GetSources().Add());
                    S->SetPosition3D(P);
                    Sources.push_back(S);
                }
                if (Case.NoDelaunay)
                    Trn.CustomBuild(true, true, false, false, false, &Sources, nullptr, nullptr,
                                    nullptr, nullptr);
                else
                    Trn.Build(false);
                return Trn.Built() ? std::to_string(ModelDigest(Trn)) : std::string("not built");
            },
            60000);
        EXPECT_EQ(Digest, std::optional<std::string>(std::to_string(Case.Digest)));
    }
}

TEST(BuildExtentTest, RandomPointsGiveTheDelaunayTriangles)
{
    // Half the side of the square the points fill, in grid steps, and the
    // number of random points in it. The widest leaves the largest span a
    // grid model takes (2^31 - 1 steps), where the products of the walk's
    // tests need all of their 63 bits. Slivers adds the points
    // (F(n), F(n + 1)) of the Fibonacci numbers from a corner: any two of
    // them span a parallelogram of area one, the thinnest triangles the grid
    // has, at the largest products.
    struct TCase {
        const char* Name;
        int Half;
        int Random;
        bool Slivers;
    };
    const TCase Cases[] = {
        {"two million steps", 1000000, 3000, false},
        {"the widest grid model", 1073741823, 3000, false},
        {"the widest with slivers", 1073741823, 3000, true},
        {"slivers and three other points", 1073741823, 3, true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTriangulation Trn(nullptr);
        Trn.SetDataFormat(tfInteger);
        std::mt19937 Random(17);
        std::uniform_int_distribution<int> Any(-Case.Half, Case.Half);
        std::vector<TKernel::Point_2> Points;
        auto Add = [&](int X, int Y) {
            static_cast<TTrnSource*>(Trn.GetSources().Add())
                ->SetPosition3D({double(X), double(Y), 0});
            Points.emplace_back(X, Y);
        };
        for (int i = 0; i < Case.Random; ++i) {
            const int X = Any(Random);
            Add(X, Any(Random));
        }
        if (Case.Slivers)
            for (std::int64_t F0 = 1, F1 = 1; F1 <= 2 * std::int64_t(Case.Half);
                 F1 = std::exchange(F0, F1) + F1)
                Add(-Case.Half + int(F0), -Case.Half + int(F1));
        Trn.Build(false);
        ASSERT_TRUE(Trn.Built());
        CheckAll(Trn);
        CGAL::Delaunay_triangulation_2<TKernel> Oracle(Points.begin(), Points.end());
        EXPECT_EQ(TriangleKeys(Trn),
                  FaceKeys(Oracle.finite_faces_begin(), Oracle.finite_faces_end()));
    }
}

TEST_F(BuildTest, RandomConstraintsGiveTheConstrainedDelaunayTriangles)
{
    using TCdt = CGAL::Constrained_Delaunay_triangulation_2<TKernel>;
    std::mt19937 Random(23);
    std::uniform_int_distribution<int> Any(0, 1000000);
    Trn.SetLinePrecision(0);
    TCdt Oracle;
    std::vector<std::array<int, 2>> Points;
    for (int i = 0; i < 600; ++i) {
        Points.push_back({Any(Random), Any(Random)});
        Source(Points.back()[0], Points.back()[1], 0);
        Oracle.insert(TCdt::Point(Points.back()[0], Points.back()[1]));
    }
    // Segments between random points that cross no segment taken before and
    // pass through no other point.
    std::vector<std::array<int, 4>> Taken;
    auto Side = [](const std::array<int, 2>& A, const std::array<int, 2>& B,
                   const std::array<int, 2>& C) {
        return Orient(A[0], A[1], B[0], B[1], C[0], C[1]);
    };
    std::uniform_int_distribution<std::size_t> Pick(0, Points.size() - 1);
    while (Taken.size() < 150) {
        const auto A = Points[Pick(Random)];
        const auto B = Points[Pick(Random)];
        if (A == B || std::abs(A[0] - B[0]) > 200000 || std::abs(A[1] - B[1]) > 200000)
            continue;
        bool Free = true;
        for (const auto& S : Taken) {
            const std::array<int, 2> C{S[0], S[1]};
            const std::array<int, 2> D{S[2], S[3]};
            const bool Shared = A == C || A == D || B == C || B == D;
            if (!Shared && Side(A, B, C) * Side(A, B, D) <= 0 && Side(C, D, A) * Side(C, D, B) <= 0)
                Free = false;
        }
        for (const auto& P : Points)
            if (P != A && P != B && Side(A, B, P) == 0 && std::min(A[0], B[0]) <= P[0] &&
                P[0] <= std::max(A[0], B[0]) && std::min(A[1], B[1]) <= P[1] &&
                P[1] <= std::max(A[1], B[1]))
                Free = false;
        if (!Free)
            continue;
        Taken.push_back({A[0], A[1], B[0], B[1]});
        Line({{double(A[0]), double(A[1]), 0}, {double(B[0]), double(B[1]), 0}});
        Oracle.insert_constraint(TCdt::Point(A[0], A[1]), TCdt::Point(B[0], B[1]));
    }
    Trn.Build(false);
    CheckModel();
    EXPECT_EQ(TriangleKeys(Trn), FaceKeys(Oracle.finite_faces_begin(), Oracle.finite_faces_end()));
    EXPECT_EQ(Trn.GetRibs().Count(), int(Taken.size()));
    for (const auto& S : Taken)
        EXPECT_TRUE(RibAt(S[0], S[1], S[2], S[3])) << S[0] << "," << S[1];
}

// A ridge along a breakline, f = |y - 5000| + x / 1000, sampled at random
// sources, many of them beside the line at up to two and a half times the
// line precision. CGAL's constrained triangulation with the straight line
// reproduces f exactly; ours bends the line through the sources within the
// precision, which moves the surface by at most twice the precision times
// the slope (1). Bending through sources farther off moves it more.
TEST_F(BuildTest, BreaklineHeightsKeepToTheConstrainedTriangulationWithinThePrecision)
{
    using TVertex = CGAL::Triangulation_vertex_base_with_info_2<double, TKernel>;
    using TFace = CGAL::Constrained_triangulation_face_base_2<TKernel>;
    using TCdt = CGAL::Constrained_Delaunay_triangulation_2<
        TKernel, CGAL::Triangulation_data_structure_2<TVertex, TFace>>;
    constexpr double Middle = 5000, Size = 10000;
    constexpr std::int32_t Precision = 10;
    auto F = [](double X, double Y) { return std::abs(Y - Middle) + X / 1000; };
    std::mt19937 Random(136);
    std::uniform_int_distribution<int> Any(0, int(Size));
    std::uniform_int_distribution<int> Beside(-25, 25);
    TCdt Oracle;
    auto Add = [&](int X, int Y) {
        Source(X, Y, F(X, Y));
        Oracle.insert(TCdt::Point(X, Y))->info() = F(X, Y);
    };
    for (const int X : {0, int(Size)})
        for (const int Y : {0, int(Middle), int(Size)})
            if (Y != int(Middle))
                Add(X, Y);
    for (int i = 0; i < 300; ++i)
        Add(Any(Random), Any(Random));
    for (int i = 0; i < 400; ++i) {
        const int Off = Beside(Random);
        if (Off != 0)
            Add(int(Size) * (i + 1) / 401, int(Middle) + Off);
    }
    Line({{0, Middle, F(0, Middle)}, {Size, Middle, F(Size, Middle)}});
    const auto End0 = Oracle.insert(TCdt::Point(0, Middle));
    End0->info() = F(0, Middle);
    const auto End1 = Oracle.insert(TCdt::Point(Size, Middle));
    End1->info() = F(Size, Middle);
    Oracle.insert_constraint(End0, End1);
    Trn.SetLinePrecision(Precision);
    Trn.Build(false);
    CheckModel();

    // Every rib of the line ends within the precision of it.
    for (int r = 0; r < Trn.GetRibs().Count(); ++r)
        for (const TTrnNode* End : Trn.GetRibs().RibAt(r)->P)
            EXPECT_LE(std::abs(End->FY - Middle), Precision) << End->FX << "," << End->FY;
    std::uniform_real_distribution<double> AlongX(10, Size - 10);
    std::uniform_real_distribution<double> Across(-60, 60);
    int Samples = 0;
    for (int i = 0; i < 20000; ++i) {
        const TModelPoint P{AlongX(Random), Middle + Across(Random)};
        const TCdt::Face_handle Face = Oracle.locate(TCdt::Point(P.X, P.Y));
        ASSERT_FALSE(Oracle.is_infinite(Face));
        // Barycentric heights in the oracle's triangle.
        const TKernel::Point_2 A = Face->vertex(0)->point(), B = Face->vertex(1)->point(),
                               C = Face->vertex(2)->point();
        const double Area = CGAL::area(A, B, C);
        const TKernel::Point_2 Q(P.X, P.Y);
        const double Expected = (CGAL::area(Q, B, C) * Face->vertex(0)->info() +
                                 CGAL::area(A, Q, C) * Face->vertex(1)->info() +
                                 CGAL::area(A, B, Q) * Face->vertex(2)->info()) /
                                Area;
        ASSERT_NEAR(Expected, F(P.X, P.Y), 1e-6);
        double Height = 0;
        ASSERT_TRUE(HeightAtPoint(Trn, P, Height, 0, nullptr, false));
        EXPECT_LE(std::abs(Height - Expected), 2.0 * Precision + 1e-6) << P.X << "," << P.Y;
        ++Samples;
    }
    EXPECT_EQ(Samples, 20000);
}

TEST_F(BuildTest, RegionsClassifyTheTrianglesTheyHold)
{
    Trn.SetLinePrecision(0);
    Trn.SetPrepareRibStructs(true);
    Grid(5, 1000);
    auto Square = [](double X0, double Y0, double X1, double Y1) {
        return std::vector<std::vector<TModelPoint>>{{{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}};
    };
    Area(takBoundary, Square(100, 100, 900, 900));
    Area(takHole, Square(400, 400, 600, 600)).SetNoIsolines(true);
    Area(takEqualZ, Square(150, 600, 300, 850), 7);
    TTrnArea& Plain = Area(takRegion, Square(650, 650, 850, 850));
    Plain.SetColor(clRed);
    Line({{20, 30, 20}, {80, 30, 80}});
    Trn.SetDefaultColor(clBlue);
    Trn.Build(false);
    ASSERT_TRUE(Trn.Built());
    CheckModel(false);

    auto In = [](double X, double Y, double X0, double Y0, double X1, double Y1) {
        return X > X0 && X < X1 && Y > Y0 && Y < Y1;
    };
    int Counts[4] = {};
    for (int t = 0; t < Trn.TriangleCount(); ++t) {
        const TTrnTriangle& T = *Trn.TriangleAt(t);
        double X = 0, Y = 0;
        T.Centroid(X, Y);
        SCOPED_TRACE(testing::Message() << X << "," << Y);
        const TTriangleKind Kind = !In(X, Y, 100, 100, 900, 900)  ? trkExternal
                                   : In(X, Y, 400, 400, 600, 600) ? trkInternal
                                   : In(X, Y, 150, 600, 300, 850) ? trkEqualZ
                                                                  : trkNormal;
        ++Counts[Kind];
        EXPECT_EQ(T.Kind(), Kind);
        EXPECT_EQ(T.SkipIsolines(), Kind == trkInternal);
        const bool InPlain = Kind == trkNormal && In(X, Y, 650, 650, 850, 850);
        EXPECT_EQ(T.RegionCount(), InPlain ? 1 : 0);
        if (InPlain) {
            EXPECT_EQ(T.Regions(0), &Plain);
        }
        EXPECT_EQ(T.FColor, InPlain ? clRed : clBlue);
        for (const TTrnNode* N : T.P)
            if (Kind == trkEqualZ) {
                EXPECT_EQ(N->FZ, 7);
            }
    }
    for (int Count : Counts) {
        SCOPED_TRACE(Count);
        EXPECT_GT(Count, 0);
    }
    // Nodes and ribs that no surface triangle uses (outside the boundary or
    // inside the hole) are cut off.
    for (int i = 0; i < Trn.GetNodes().Count(); ++i) {
        const TTrnNode& N = *Trn.GetNodes().NodeAt(i);
        const bool Outside = N.FX < 100 || N.FX > 900 || N.FY < 100 || N.FY > 900 ||
                             In(N.FX, N.FY, 400, 400, 600, 600);
        EXPECT_EQ(N.FKind == tpkExternal, Outside) << N.FX << "," << N.FY;
    }
    ASSERT_TRUE(RibAt(20, 30, 80, 30));
    EXPECT_TRUE(RibAt(20, 30, 80, 30)->CutOff());
    // Without classification the same contours leave every triangle as it
    // is and nothing cut off.
    Trn.BuildNoAreaClassify();
    ASSERT_TRUE(Trn.Built());
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        EXPECT_EQ(Trn.TriangleAt(t)->Kind(), trkNormal);
    EXPECT_FALSE(RibAt(20, 30, 80, 30)->CutOff());
    for (int r = 0; r < Trn.GetRibs().Count(); ++r)
        if (TTrnRib* Rib = Trn.GetRibs().RibAt(r); Rib->P[0]->FX >= 100) {
            EXPECT_FALSE(Rib->CutOff()) << Rib->P[0]->FX << "," << Rib->P[0]->FY;
        }
}

TEST_F(BuildTest, RandomBoundariesCutTheirOutsideAway)
{
    std::mt19937 Random(29);
    std::uniform_int_distribution<int> Any(0, 100000);
    Trn.SetLinePrecision(0);
    for (int i = 0; i < 400; ++i)
        Source(Any(Random), Any(Random), Any(Random));
    // A star of 40 rays around the middle, and a hole in it.
    std::uniform_real_distribution<double> Radius(5000, 45000);
    std::vector<TModelPoint> Star;
    for (int i = 0; i < 40; ++i) {
        const double A = 2 * std::numbers::pi * i / 40;
        const double R = Radius(Random);
        Star.push_back({std::round(50000 + R * std::cos(A)), std::round(50000 + R * std::sin(A))});
    }
    Area(takBoundaryZ, {Star});
    Area(takHoleComZ, {{{48000, 48000}, {52000, 48000}, {52000, 52000}, {48000, 52000}}}, 5);
    Trn.Build(false);
    CheckModel();
    auto InStar = [&](double X, double Y) {
        bool In = false;
        for (std::size_t i = 0, j = Star.size() - 1; i < Star.size(); j = i++)
            if ((Star[i].Y > Y) != (Star[j].Y > Y) &&
                X < (Star[j].X - Star[i].X) * (Y - Star[i].Y) / (Star[j].Y - Star[i].Y) + Star[i].X)
                In = !In;
        return In;
    };
    for (int t = 0; t < Trn.TriangleCount(); ++t) {
        const TTrnTriangle& T = *Trn.TriangleAt(t);
        double X = 0, Y = 0;
        T.Centroid(X, Y);
        const bool InHole = X > 48000 && X < 52000 && Y > 48000 && Y < 52000;
        EXPECT_EQ(T.Kind(), !InStar(X, Y) ? trkExternal
                            : InHole      ? trkInternal
                                          : trkNormal)
            << X << "," << Y;
    }
}

TEST_F(BuildTest, ForcedFlipsTurnTheirDiagonal)
{
    struct TCase {
        TModelQuadrangle Quadrangle;
        bool Applied;
    };
    // The flat rhombus's Delaunay diagonal is the short one, (150, ±20); a
    // flip names the corners clockwise, its diagonal first.
    const TCase Cases[] = {
        {{{{150, -20}, {0, 0}, {150, 20}, {300, 0}}}, true},
        {{{{0, 0}, {150, -20}, {300, 0}, {150, 20}}}, false},
        {{{{150, -20}, {0, 0}, {150, 20}, {400, 400}}}, false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Applied);
        Trn.Clear();
        for (auto [X, Y] : {std::pair{0, 0}, {300, 0}, {150, 20}, {150, -20}})
            Source(X, Y, 0);
        auto& Flip = *static_cast<TTrnFlip*>(Trn.GetFlips().Add());
        Flip.SetQuadrangle(c.Quadrangle);
        Trn.Build(false);
        CheckAll(Trn);
        EXPECT_EQ(Flip.Applied(), c.Applied);
        const TTrnTriangle& T = *Trn.TriangleAt(0);
        const int k = T.NeighbourIndex(Trn.TriangleAt(1));
        ASSERT_GE(k, 0);
        EXPECT_EQ(T.P[(k + 1) % 3]->FX == 150, !c.Applied);
    }
}

TEST_F(BuildTest, SoftRibsTurnToThePreferredDirection)
{
    struct TCase {
        double Direction;
        double Precision;
        std::array<std::int32_t, 4> Diagonal;
    };
    // The square's two diagonals are equally good: the preferred one wins.
    // On the flat rhombus the short diagonal is far better and stays.
    const TCase Cases[] = {
        {45, 0, {0, 0, 100, 100}}, {135, 0, {100, 0, 0, 100}}, {-135, 0, {0, 0, 100, 100}}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Direction);
        for (bool Rhombus : {false, true}) {
            SCOPED_TRACE(Rhombus);
            Trn.Clear();
            Trn.SetPreferredRibDirection(c.Direction);
            Trn.SetPreferredAnglePrecision(c.Precision);
            if (Rhombus) {
                Source(0, 0, 0);
                Source(300, 0, 0);
                Source(150, 20, 0);
                Source(150, -20, 0);
            } else {
                Source(0, 0, 0);
                Source(100, 0, 0);
                Source(100, 100, 0);
                Source(0, 100, 0);
            }
            Trn.Build(false);
            ASSERT_EQ(LiveTriangles(), 2);
            const TTrnTriangle& T = *Trn.TriangleAt(0);
            const int k = T.NeighbourIndex(Trn.TriangleAt(1));
            ASSERT_GE(k, 0);
            std::array<std::int32_t, 4> Shared{T.P[(k + 1) % 3]->FX, T.P[(k + 1) % 3]->FY,
                                               T.P[(k + 2) % 3]->FX, T.P[(k + 2) % 3]->FY};
            if (Shared[0] > Shared[2] || (Shared[0] == Shared[2] && Shared[1] > Shared[3]))
                Shared = {Shared[2], Shared[3], Shared[0], Shared[1]};
            std::array<std::int32_t, 4> Expected =
                Rhombus ? std::array<std::int32_t, 4>{150, -20, 150, 20} : c.Diagonal;
            if (Expected[0] > Expected[2])
                Expected = {Expected[2], Expected[3], Expected[0], Expected[1]};
            EXPECT_EQ(Shared, Expected) << (Rhombus ? "rhombus" : "square");
        }
    }
}

} // namespace ovl::test
