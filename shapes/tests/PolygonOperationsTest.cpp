/*
 * Checks how polygon operations drive a triangulation, when they retry or give up, and when the
 * overlay engine answers without one. A scripted triangulation computes no geometry: it reads its
 * behaviour from a TScript, writes the calls and tags back into it, and hands out a prepared
 * outline. The script outlives the triangulation, so tests can inspect it after the operation has
 * returned or thrown. Tests fill the script before the run and reset it between cases. The
 * factories hold the script by reference, so a registered one has to be removed before the script
 * goes. The buffer tests compare real results with a union computed in one pass.
 */
#include "shapes/overlay/PolygonOperations.h"

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/ShapeBuffers.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ovl::test::polygon_operations_test {
namespace {

/// What the scripted triangulation does and what was done to it.
struct TScript {
    /// Builds that raise EOverlaySegmentsLoop before one completes.
    int LoopFailures = 0;
    /// Message of an Exception every build raises ("" for none).
    std::string Failure;
    /// A build that returns without completing.
    bool Incomplete = false;
    /// Per triangle the ids of the regions it lies in.
    std::vector<std::vector<int>> Triangles;
    /// Handed out by either extraction (may stay nullptr).
    std::unique_ptr<TShapeMultipart> Outline;

    // One entry per logged call, in order, kept across Clear so that retries stay visible. Built,
    // the triangle queries and SetTriangleTag leave no entry.
    std::vector<std::string> Log;
    // One tag per triangle; -1 means that no tag was set.
    std::vector<int> Tags;
    // Addresses of the operands since the last Clear, for checking that the very objects passed in
    // were added and not copies. They are not owned.
    std::vector<TShapeMultipart*> Added;
    /// The points of the added polygons, as they were when added.
    std::vector<TModelPointDynMatrix> AddedPoints;
    int Made = 0;
    // Constructions less destructions; 0 after a run shows that the triangulation was released, on
    // the error paths too.
    int Alive = 0;
};

class TScriptedTriangulation : public IOverlayTriangulation {
public:
    explicit TScriptedTriangulation(TScript& Script) : FScript(Script)
    {
        ++FScript.Made;
        ++FScript.Alive;
        // Sized from the script here, so Triangles must be filled before the operation creates the
        // triangulation; otherwise tagging would index past the end.
        FScript.Tags.assign(FScript.Triangles.size(), -1);
    }
    ~TScriptedTriangulation() override { --FScript.Alive; }

    void Clear() override
    {
        FScript.Log.push_back("clear");
        FScript.Added.clear();
        FScript.AddedPoints.clear();
    }
    // Returns the area number that the later kind and id calls use. It counts from the last Clear,
    // so a retry gets 0 and 1 again.
    int AddPolygonFigure(TShapeMultipart& Polygon, bool WithZ) override
    {
        FScript.Log.push_back(std::string("add") + (WithZ ? " z" : ""));
        FScript.Added.push_back(&Polygon);
        FScript.AddedPoints.push_back(Polygon.GetAllPoints());
        return static_cast<int>(FScript.Added.size()) - 1;
    }
    void SetAreaKind(int Area, TOverlayAreaKind Kind) override
    {
        FScript.Log.push_back("kind " + std::to_string(Area) +
                              (Kind == oakRegionZ ? " region" : " boundary"));
    }
    void SetAreaId(int Area, int Id) override
    {
        FScript.Log.push_back("id " + std::to_string(Area) + "=" + std::to_string(Id));
    }
    void SetUseProgress(bool Value) override
    {
        FScript.Log.push_back(Value ? "progress on" : "progress off");
    }
    void SetRoundFlatDigits(int Digits) override
    {
        FScript.Log.push_back("digits " + std::to_string(Digits));
    }
    // Failure is looked at first and hits every build, while LoopFailures counts down: with 2, the
    // first and second builds throw and the third goes on. Incomplete then decides whether a build
    // that returns normally counts as built.
    void Build() override
    {
        FScript.Log.push_back("build");
        // Reset before any throw, so Built cannot report the success of an earlier build.
        FBuilt = false;
        if (!FScript.Failure.empty())
            throw Exception(FScript.Failure);
        if (FScript.LoopFailures > 0) {
            --FScript.LoopFailures;
            throw EOverlaySegmentsLoop("loop");
        }
        FBuilt = !FScript.Incomplete;
    }
    bool Built() const override { return FBuilt; }
    int TriangleCount() const override { return static_cast<int>(FScript.Triangles.size()); }
    int TriangleAreaCount(int Triangle) const override
    {
        return static_cast<int>(FScript.Triangles[static_cast<std::size_t>(Triangle)].size());
    }
    int TriangleAreaId(int Triangle, int AreaIndex) const override
    {
        return FScript
            .Triangles[static_cast<std::size_t>(Triangle)][static_cast<std::size_t>(AreaIndex)];
    }
    void SetTriangleTag(int Triangle, int Tag) override
    {
        FScript.Tags[static_cast<std::size_t>(Triangle)] = Tag;
    }
    // Moves the outline out of the script, so only the first extraction can return it and a second
    // gives nullptr. As the object itself moves, a test can recognise it by its address.
    std::unique_ptr<TShapeMultipart> ExtractBorder(bool VisibleOnly) override
    {
        FScript.Log.push_back(std::string("border") + (VisibleOnly ? " visible" : ""));
        return std::move(FScript.Outline);
    }
    std::unique_ptr<TShapeMultipart> ExtractPolygon(bool WithZ) override
    {
        FScript.Log.push_back(std::string("polygon") + (WithZ ? " z" : ""));
        return std::move(FScript.Outline);
    }

private:
    TScript& FScript;
    bool FBuilt = false;
};

// The lambda keeps a reference to Script, which must outlive the factory and whatever it makes.
// Several triangulations from one factory would share the log and the tags.
TOverlayTriangulationFactory FactoryOf(TScript& Script)
{
    return [&Script] { return std::make_unique<TScriptedTriangulation>(Script); };
}

TModelPointDynArray Square(double X0, double Y0, double X1, double Y1)
{
    return {{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}};
}

/// Clockwise-positive (Y up) area of all rings; 0 for nullptr.
double RegionArea(const TShapeMultipart* Polygon)
{
    // Each term is subtracted because the usual shoelace sum is negative for clockwise rings.
    // Square(0, 0, 2, 2) has the terms 0, -4, -4 and 0, which gives 8 / 2 = 4. Counter-clockwise
    // holes take their area away.
    double Sum = 0;
    if (Polygon)
        for (const TModelPointDynArray& Ring : Polygon->GetAllPoints())
            for (std::size_t i = 0, n = Ring.size(); i < n; ++i)
                Sum -= Ring[i].X * Ring[(i + 1) % n].Y - Ring[(i + 1) % n].X * Ring[i].Y;
    return Sum / 2;
}

// Holds two 2 x 2 squares that overlap in the unit square from (1, 1) to (2, 2). Each test gets a
// fresh fixture and so an empty script; loops over cases reset it themselves.
class PolygonOperationsTest : public ::testing::Test {
protected:
    std::unique_ptr<TShapeMultipart> Run(TOverlayOperation Operation, int Necessary = -20,
                                         int Minimal = -4)
    {
        return TriangulatedPolygonOverlay(A.get(), B.get(), Operation, Necessary, Minimal,
                                          FactoryOf(Script));
    }
    // The log from the first entry equal to Entry to its end, or nothing if there is none. Once
    // Rest has a line, all that follow are taken.
    std::vector<std::string> LogFrom(const std::string& Entry) const
    {
        std::vector<std::string> Rest;
        for (const std::string& Line : Script.Log)
            if (!Rest.empty() || Line == Entry)
                Rest.push_back(Line);
        return Rest;
    }
    // The precision settings in order. The first build sets none, so their number is the number of
    // retries.
    std::vector<std::string> Digits() const
    {
        std::vector<std::string> Result;
        for (const std::string& Line : Script.Log)
            if (Line.rfind("digits", 0) == 0)
                Result.push_back(Line);
        return Result;
    }

    std::unique_ptr<TShapeMultipart> A =
        TShapeMultipart::CreateNew<TShapePolygon>(Square(0, 0, 2, 2));
    std::unique_ptr<TShapeMultipart> B =
        TShapeMultipart::CreateNew<TShapePolygon>(Square(1, 1, 3, 3));
    TScript Script;
};

// The intersection marks both operands as boundaries and extracts the visible border. Union and
// difference add them as regions with ids 1 and 2 and extract a polygon; their logs are equal, and
// only the tags tell them apart.
TEST_F(PolygonOperationsTest, RegionsAndExtractionPerOperation)
{
    using TLog = std::vector<std::string>;
    struct TCase {
        const char* Name;
        TOverlayOperation Operation;
        TLog Log;
    } Cases[] = {
        {"and",
         oopAnd,
         {"clear", "add", "kind 0 boundary", "add", "kind 1 boundary", "progress off", "build",
          "border visible"}},
        {"or",
         oopOr,
         {"clear", "add", "kind 0 region", "id 0=1", "add", "kind 1 region", "id 1=2",
          "progress off", "build", "polygon"}},
        {"dif",
         oopDif,
         {"clear", "add", "kind 0 region", "id 0=1", "add", "kind 1 region", "id 1=2",
          "progress off", "build", "polygon"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Script = {};
        auto Expected = TShapeMultipart::CreateNew<TShapePolygon>(Square(5, 5, 6, 6));
        // The address is kept before ownership moves into the script, to check that the operation
        // returns the extracted object itself.
        TShapeMultipart* Outline = Expected.get();
        Script.Outline = std::move(Expected);
        auto Result = Run(Case.Operation);
        EXPECT_EQ(Result.get(), Outline);
        EXPECT_EQ(Script.Log, Case.Log);
        EXPECT_EQ(Script.Added, (std::vector<TShapeMultipart*>{A.get(), B.get()}));
        EXPECT_EQ(Script.Alive, 0);
    }
    // Heights go in with a polygon that has them.
    Script = {};
    // Only the first operand has heights, which shows that the flag is chosen per operand. With
    // ids in the log the second add is entry 4, after clear, add, kind and id.
    auto High = TShapeMultipart::CreateNew<TShapePolygon_Z>(Square(0, 0, 2, 2));
    TriangulatedPolygonOverlay(High.get(), B.get(), oopOr, -20, -4, FactoryOf(Script));
    EXPECT_EQ(Script.Log[1], "add z");
    EXPECT_EQ(Script.Log[4], "add");
}

TEST_F(PolygonOperationsTest, TagsPerOperation)
{
    // Outside both, in the first only, in the second only, and in both with the ids in either
    // order. The last two show that the difference must look at every id of a triangle: with {1,
    // 2} the first id alone would suggest keeping it.
    const std::vector<std::vector<int>> Triangles{{}, {1}, {2}, {1, 2}, {2, 1}};
    struct TCase {
        const char* Name;
        TOverlayOperation Operation;
        std::vector<int> Tags;
    } Cases[] = {
        {"or: in any region", oopOr, {0, 1, 1, 1, 1}},
        {"dif: only in the first", oopDif, {0, 1, 0, 0, 0}},
        {"and tags nothing", oopAnd, {-1, -1, -1, -1, -1}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Script = {};
        Script.Triangles = Triangles;
        // Nothing to extract: the answer is nil, not an error.
        EXPECT_FALSE(Run(Case.Operation));
        // The intersection must leave the -1 set at construction, which shows that it never tags a
        // triangle.
        EXPECT_EQ(Script.Tags, Case.Tags);
    }
}

TEST_F(PolygonOperationsTest, RetriesSnapCoarserUpToTheMinimalPrecision)
{
    std::vector<std::string> AllDigits;
    for (int d = -19; d <= -3; ++d)
        AllDigits.push_back("digits " + std::to_string(d));
    // Retries run from Necessary + 1 to Minimal + 1 inclusive. From -20 to -4 that is -19 to -3,
    // 17 retries: 17 failures still end in success on the 18th build, and 18 failures exhaust
    // them. With -2 and -4 the start of -1 is already past the end of -3, so the first failure is
    // final.
    struct TCase {
        const char* Name;
        int Failures;
        int Necessary, Minimal;
        bool Succeeds;
        std::size_t Retries;
    } Cases[] = {
        {"first build", 0, -20, -4, true, 0},
        {"two retries", 2, -20, -4, true, 2},
        {"last retry at minimal + 1", 17, -20, -4, true, 17},
        {"exhausted", 18, -20, -4, false, 17},
        {"necessary above minimal: no retry", 1, -2, -4, false, 0},
        {"equal: one retry", 1, -4, -4, true, 1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Script = {};
        Script.LoopFailures = Case.Failures;
        // Without an outline a successful run would return nullptr and look like a failure here.
        Script.Outline = TShapeMultipart::CreateNew<TShapePolygon>(Square(0, 0, 1, 1));
        if (Case.Succeeds) {
            EXPECT_TRUE(Run(oopOr, Case.Necessary, Case.Minimal));
        } else {
            const std::string Error = ErrorOf([&] { Run(oopOr, Case.Necessary, Case.Minimal); });
            EXPECT_EQ(Error.rfind(SPolygonTriangulationFailed, 0), 0u) << Error;
        }
        const std::vector<std::string> Seen = Digits();
        ASSERT_EQ(Seen.size(), Case.Retries);
        for (std::size_t i = 0; i < Seen.size(); ++i)
            EXPECT_EQ(Seen[i],
                      "digits " + std::to_string(Case.Necessary + 1 + static_cast<int>(i)));
        // One triangulation serves the first build and all retries; it is cleared, not made anew.
        EXPECT_EQ(Script.Made, 1);
        EXPECT_EQ(Script.Alive, 0);
    }
    // Every retry starts afresh: cleared and both regions added again.
    Script = {};
    Script.LoopFailures = 1;
    Run(oopAnd);
    // The digits are set before the clear, so an implementation whose clear dropped them would
    // retry at the old precision.
    EXPECT_EQ(
        LogFrom("digits -19"),
        (std::vector<std::string>{"digits -19", "clear", "add", "kind 0 boundary", "add",
                                  "kind 1 boundary", "progress off", "build", "border visible"}));
}

TEST_F(PolygonOperationsTest, OtherFailuresRaiseAtOnce)
{
    // An exception other than the segments loop has its text appended after the general message. A
    // build that merely returns unfinished has no text, so the general message stands alone.
    struct TCase {
        const char* Name;
        std::string Failure;
        bool Incomplete;
        std::string Message;
    } Cases[] = {
        {"an error of the build", "Полигон не задан", false,
         std::string(SPolygonTriangulationFailed) + ": Полигон не задан"},
        {"a build that does not complete", "", true, SPolygonTriangulationFailed},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Script = {};
        Script.Failure = Case.Failure;
        Script.Incomplete = Case.Incomplete;
        // The message is compared only inside the handler, so without this flag a run that threw
        // nothing would pass.
        bool Raised = false;
        try {
            Run(oopDif);
        } catch (const EShapeError& E) {
            Raised = true;
            EXPECT_EQ(E.Message(), Case.Message);
        }
        EXPECT_TRUE(Raised);
        // No digits were set, so neither failure led to a retry.
        EXPECT_TRUE(Digits().empty());
        EXPECT_EQ(Script.Alive, 0);
    }
}

TEST_F(PolygonOperationsTest, MissingOperandsGoToTheOverlayEngine)
{
    // With an operand missing, the result must match the overlay engine's, including whether it is
    // nullptr. No triangulation may be created for it.
    for (TOverlayOperation Operation : {oopAnd, oopOr, oopDif}) {
        SCOPED_TRACE(static_cast<int>(Operation));
        for (bool SelfMissing : {true, false}) {
            SCOPED_TRACE(SelfMissing);
            auto Result = TriangulatedPolygonOverlay(SelfMissing ? nullptr : A.get(),
                                                     SelfMissing ? A.get() : nullptr, Operation,
                                                     -20, -4, FactoryOf(Script));
            auto Expected = PolygonOverlay(SelfMissing ? nullptr : A.get(),
                                           SelfMissing ? A.get() : nullptr, Operation);
            ASSERT_EQ(Result != nullptr, Expected != nullptr);
            if (Result) {
                EXPECT_EQ(XY(Result->GetAllPoints()), XY(Expected->GetAllPoints()));
            }
        }
    }
    EXPECT_EQ(Script.Made, 0);
}

// Registration reaches the polygon members through shared state, so the test starts by clearing it
// and clears it again at the end.
TEST_F(PolygonOperationsTest, RegisteredFactoryServesTheMembers)
{
    // None registered: the overlay engine answers in its own form.
    RegisterOverlayTriangulation({});
    auto Overlap = A->PolygonAnd(B.get(), -20, -4);
    ASSERT_TRUE(Overlap);
    EXPECT_EQ(Overlap->PartNumber(), 1);
    auto Apart = TShapeMultipart::CreateNew<TShapePolygon>(Square(5, 5, 6, 6));
    // The squares are apart. With no factory registered the empty answer is a polygon of no parts;
    // with one registered, the same call further down gives nullptr.
    auto NoneApart = A->PolygonAnd(Apart.get(), -20, -4);
    ASSERT_TRUE(NoneApart);
    EXPECT_EQ(NoneApart->PartNumber(), 0);
    EXPECT_EQ(Script.Made, 0);

    // Registered: the net still answers where it can, in the
    // triangulation's form (nullptr for nothing, a plain polygon).
    RegisterOverlayTriangulation(FactoryOf(Script));
    for (TOverlayOperation Operation : {oopAnd, oopOr, oopDif}) {
        SCOPED_TRACE(static_cast<int>(Operation));
        auto Result = ChosenPolygonOverlay(A.get(), B.get(), Operation, -20, -4, FactoryOf(Script));
        auto Expected = PolygonOverlay(A.get(), B.get(), Operation);
        ASSERT_TRUE(Result);
        EXPECT_EQ(XY(Result->GetAllPoints()), XY(Expected->GetAllPoints()));
    }
    EXPECT_FALSE(A->PolygonAnd(Apart.get(), -20, -4));
    // Both operands have heights, yet with a factory registered the result is a plain polygon.
    auto High = TShapeMultipart::CreateNew<TShapePolygon_Z>(Square(0, 0, 2, 2));
    auto HighB = TShapeMultipart::CreateNew<TShapePolygon_Z>(Square(1, 1, 3, 3));
    EXPECT_EQ(High->PolygonOr(HighB.get(), -20, -4)->GetShapeType(), stPolygon);
    EXPECT_EQ(Script.Made, 0);
    // The symmetric difference and the fragments stay with the engine.
    EXPECT_EQ(A->PolygonXor(B.get())->PartNumber(), 2);
    // The fragments are the two L-shaped remainders and the common square; the symmetric
    // difference has the remainders alone.
    EXPECT_EQ(A->PolygonFragment(B.get())->PartNumber(), 3);
    EXPECT_EQ(Script.Made, 0);

    // A polygon's buffer outline, read by the winding rule, is united with
    // it by the net; without a buffer the union with nothing is the
    // engine's copy.
    auto United = A->MakeWindingBuffer(0.5, 8);
    auto Expected = WindingUnion(*CreateUnitedOutline(A->GetAllPoints(), true, 8, 0.5), *A);
    ASSERT_TRUE(United);
    EXPECT_EQ(United->GetShapeType(), stPolygon);
    // The area of the symmetric difference compares the regions, whatever vertex the rings start
    // at and however many nodes they carry.
    EXPECT_LT(RegionArea(PolygonOverlay(United.get(), Expected.get(), oopXor).get()), 1e-9);
    auto Copy = A->MakeWindingBuffer(0, 8);
    EXPECT_EQ(XY(Copy->GetAllPoints()), XY(A->GetAllPoints()));
    EXPECT_EQ(Script.Made, 0);
    RegisterOverlayTriangulation({});
}

TEST(PolygonBufferTest, UnionKeepsTheRingsOutsideThePolygon)
{
    // Lakes and islands: a lake wider than twice the distance keeps a hole,
    // a narrow one closes, an island in a lake keeps its shore. The union
    // read from the outline alone agrees with the one-pass union.
    const TModelPointDynArray Shell = Square(0, 0, 30, 30);
    // Counter-clockwise, as a hole. It is 20 wide, so a buffer of 1.5 from each side leaves 17;
    // the narrow lake is 2 wide, less than 3, and disappears.
    const TModelPointDynArray Lake = {{5, 5}, {25, 5}, {25, 25}, {5, 25}};
    const TModelPointDynArray Narrow = {{5, 5}, {7, 5}, {7, 25}, {5, 25}};
    // Twelve wide lakes: more rings than are placed one by one.
    TModelPointDynMatrix Lakes{Square(0, 0, 90, 120)};
    // Lakes of 10 x 10 repeated every 30 units. Each keeps a hole 7 wide, so the shell and twelve
    // holes make 13 rings.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            const double X = 10 + 30 * i, Y = 10 + 30 * j;
            Lakes.push_back({{X, Y}, {X + 10, Y}, {X + 10, Y + 10}, {X, Y + 10}});
        }
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Rings;
        // Rings expected after the buffer. The island stands 5 from the lake's shore, more than 3,
        // so shell, hole and island stay separate.
        int Parts;
    } Cases[] = {
        {"wide lake", {Shell, Lake}, 2},
        {"narrow lake", {Shell, Narrow}, 1},
        {"island in a lake", {Shell, Lake, Square(10, 10, 20, 20)}, 3},
        {"two apart", {Square(0, 0, 2, 2), Square(50, 0, 52, 2)}, 2},
        {"twelve lakes", Lakes, 13},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Figure = TShapeMultipart::CreateNew<TShapePolygon>(Case.Rings);
        auto United = Figure->MakeWindingBuffer(1.5, 16);
        auto Expected =
            WindingUnion(*CreateUnitedOutline(Figure->GetAllPoints(), true, 16, 1.5), *Figure);
        ASSERT_TRUE(United);
        EXPECT_EQ(United->PartNumber(), Case.Parts);
        // Rings whose buffers cannot meet are buffered apart, each at the
        // finer precision of its own size: the two differ by what the
        // coarser one merges along the boundary.
        EXPECT_NEAR(RegionArea(United.get()), RegionArea(Expected.get()), 1e-6);
        // Equal areas could hide a displaced boundary; the symmetric difference shows it.
        EXPECT_LT(RegionArea(PolygonOverlay(United.get(), Expected.get(), oopXor).get()), 1e-6);
    }
}

TEST_F(PolygonOperationsTest, TriangulationAnswersWhereTheNetCannot)
{
    // The net cannot place a vertex without a position; the triangulation
    // gets both operands as they are.
    auto Broken = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{0, 0}, {0, 2}, {std::nan(""), 1}, {2, 2}, {2, 0}});
    // One triangulation is made per operation, it receives the original operands, broken vertex
    // included, and its outline comes back as the result.
    for (TOverlayOperation Operation : {oopAnd, oopOr, oopDif}) {
        SCOPED_TRACE(static_cast<int>(Operation));
        Script = {};
        Script.Outline = TShapeMultipart::CreateNew<TShapePolygon>(Square(7, 7, 8, 8));
        TShapeMultipart* Outline = Script.Outline.get();
        auto Result =
            ChosenPolygonOverlay(Broken.get(), B.get(), Operation, -20, -4, FactoryOf(Script));
        EXPECT_EQ(Result.get(), Outline);
        EXPECT_EQ(Script.Made, 1);
        EXPECT_EQ(Script.Added, (std::vector<TShapeMultipart*>{Broken.get(), B.get()}));
    }
}

} // namespace
} // namespace ovl::test::polygon_operations_test
