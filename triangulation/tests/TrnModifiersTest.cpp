/*
 * Exercises a modifier, a polyline of model points with a kind and a colour, kept in a
 * triangulation that has its own undo manager. AddModifier prepares the points and a neutral
 * state, then an edit runs and the tests look at the points, the built flag and the undo list.
 * Undo and redo have to bring the points back exactly. The remaining tests cover drag handles, bad
 * indices, read-only modifiers, the stream record and crossings with shapes.
 */
#include "triangulation/edits/TrnModifiers.h"

#include "figures/UndoManager.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

using TPoints = std::vector<TModelPoint>;
using TPairs = std::vector<std::pair<double, double>>;

// Pairs compare with ==, so the checks on points are exact and have no tolerance; lists of
// different length differ too.
TPairs Pairs(const TPoints& Points)
{
    TPairs Result;
    for (const TModelPoint& P : Points)
        Result.emplace_back(P.X, P.Y);
    return Result;
}

class TrnModifiersTest : public ::testing::Test {
protected:
    // Undo() dereferences the manager, so the triangulation needs one before a test body runs.
    void SetUp() override { Trn.SetOwnUndoManager(true); }
    // The undo list and both flags are reset last, so nothing left there by adding or filling the
    // modifier can be taken for the effect of the edit under test. Earlier modifiers stay in the
    // triangulation, so a loop can call this again.
    TTrnModifier& AddModifier(const TPoints& Points)
    {
        auto& M = *static_cast<TTrnModifier*>(Trn.GetModifiers().Add());
        M.SetModelPoints(static_cast<int>(Points.size()), Points);
        Undo().Clear();
        Trn.SetBuilt(true);
        Trn.SetModified(false);
        return M;
    }
    TUndoManager& Undo() { return *Trn.UndoManager(); }

    TTriangulation Trn{nullptr};
};

} // namespace

TEST_F(TrnModifiersTest, ANewModifierPaintsWithColourZero)
{
    auto& M = *static_cast<TTrnModifier*>(Trn.GetModifiers().Add());
    EXPECT_EQ(M.ClassType(), &TTrnModifier::StaticClass());
    EXPECT_EQ(M.Kind(), tmkPainter);
    EXPECT_EQ(M.Color(), 0);
    EXPECT_EQ(M.GetPointCount(), 0);
    EXPECT_EQ(M.GetAdjustPointCount(), 0);
    EXPECT_EQ(M.Caption(), STrnModifierCaption);
}

// Every edit drops the built model and undoes and redoes exactly.
TEST_F(TrnModifiersTest, EditsInvalidateAndUndoExactly)
{
    const TPoints Line{{0, 0}, {10, 0}, {10, 10}};
    // Growing with SetPointCount appends (0, 0), while SetNewPointCount keeps the three points and
    // puts the fourth at (10, 5), the middle of the last segment. A negative count empties the
    // list. The coefficients of the transform swap the axes, so (10, 0) becomes (0, 10).
    const struct {
        const char* Name;
        std::function<void(TTrnModifier&)> Edit;
        TPoints Expected;
    } Cases[] = {
        {"SetPoint",
         [](TTrnModifier& M) {
             M.SetPoint(1, {7, 7});
         },
         {{0, 0}, {7, 7}, {10, 10}}},
        {"SetPointCount up",
         [](TTrnModifier& M) { M.SetPointCount(4); },
         {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
        {"SetPointCount down", [](TTrnModifier& M) { M.SetPointCount(1); }, {{0, 0}}},
        {"SetPointCount negative", [](TTrnModifier& M) { M.SetPointCount(-3); }, {}},
        {"SetNewPointCount",
         [](TTrnModifier& M) { M.SetNewPointCount(4); },
         {{0, 0}, {10, 0}, {10, 5}, {10, 10}}},
        {"InsertPoint front",
         [](TTrnModifier& M) {
             M.InsertPoint(0, {-1, -1});
         },
         {{-1, -1}, {0, 0}, {10, 0}, {10, 10}}},
        {"InsertPoint end",
         [](TTrnModifier& M) {
             // An index equal to the number of points is valid and appends.
             M.InsertPoint(3, {5, 5});
         },
         {{0, 0}, {10, 0}, {10, 10}, {5, 5}}},
        {"DeletePoint", [](TTrnModifier& M) { M.DeletePoint(0); }, {{10, 0}, {10, 10}}},
        {"drag a point",
         [](TTrnModifier& M) {
             // Handles alternate between points and middles, so handle 4 is point 4 / 2 = 2.
             M.MoveAdjustPoint(4, {}, {9, 9}, mppSimple, nullptr, nullptr);
         },
         {{0, 0}, {10, 0}, {9, 9}}},
        {"drag a middle",
         [](TTrnModifier& M) {
             // Handle 1 is the middle between points 0 and 1; dragging it inserts a point there
             // and moves none of the others.
             M.MoveAdjustPoint(1, {}, {5, -2}, mppMoved, nullptr, nullptr);
         },
         {{0, 0}, {5, -2}, {10, 0}, {10, 10}}},
        {"delete handles",
         [](TTrnModifier& M) {
             // Handles 0 and 4 remove points 0 and 2. Handle 1 is a middle, the second 4 a repeat
             // and 9 lies past the last handle, so these remove nothing and point 1 stays.
             const int Handles[] = {0, 1, 4, 4, 9};
             EXPECT_TRUE(M.DeleteAdjustPoints(Handles));
         },
         {{10, 0}}},
        {"transform",
         [](TTrnModifier& M) { M.TransformCoordinates(0, 1, 0, 1, 0, 0); },
         {{0, 0}, {0, 10}, {10, 10}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTrnModifier& M = AddModifier(Line);
        C.Edit(M);
        EXPECT_EQ(Pairs(M.Points()), Pairs(C.Expected));
        EXPECT_FALSE(Trn.Built());
        // An edit makes one undo step however many points it touches. The single undo below
        // depends on that, so a wrong count ends the test.
        ASSERT_EQ(Undo().GetUndoCount(), 1);
        // The document hears of the edit and of its undo.
        EXPECT_TRUE(Trn.Modified());
        Trn.SetModified(false);
        Undo().Undo(1);
        EXPECT_TRUE(Trn.Modified());
        EXPECT_EQ(Pairs(M.Points()), Pairs(Line));
        // The bounds must follow the undo as well: with only (0, 0) left, as after shrinking to
        // one point, Xmax cannot be 10.
        EXPECT_EQ(M.Bounds().Xmax, 10);
        Undo().Redo(1);
        EXPECT_EQ(Pairs(M.Points()), Pairs(C.Expected));
    }
}

TEST_F(TrnModifiersTest, BadIndicesRaiseTheListMessage)
{
    TTrnModifier& M = AddModifier({{0, 0}, {1, 1}});
    // The limit depends on the call: with two points GetPoint fails at 2, while inserting fails
    // only from 3, since 2 appends. The message speaks of a too large index even for -1.
    const struct {
        int Index;
        std::function<void()> Call;
    } Cases[] = {
        {2, [&] { M.GetPoint(2); }},
        {-1, [&] { M.SetPoint(-1, {}); }},
        {3, [&] { M.InsertPoint(3, {}); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Index);
        try {
            C.Call();
            // ADD_FAILURE does not throw, so the remaining cases still run.
            ADD_FAILURE() << C.Index;
        } catch (const EListError& E) {
            EXPECT_EQ(E.Message(), "Индекс списка слишком велик (" + std::to_string(C.Index) + ")");
        }
    }
    // Deleting ignores a bad index instead of raising. The checks that follow also cover the
    // refused calls above: they recorded no step and kept the built model.
    M.DeletePoint(2);
    M.DeletePoint(-1);
    EXPECT_EQ(M.GetPointCount(), 2);
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_TRUE(Trn.Built());
}

TEST_F(TrnModifiersTest, ValidateIsAnUndoableEdit)
{
    TTrnModifier& M = AddModifier({{0, 0}, {0, 0}, {5, 0}, {5, 0}, {9, 9}});
    // A point equal to the one before it is dropped, so five points become three.
    M.Validate();
    EXPECT_EQ(Pairs(M.Points()), Pairs({{0, 0}, {5, 0}, {9, 9}}));
    EXPECT_FALSE(Trn.Built());
    Undo().Undo(1);
    EXPECT_EQ(M.GetPointCount(), 5);

    Undo().Clear();
    // The undo brought the repeated points back, so there is something to drop and the read-only
    // modifier refuses. With nothing to drop, as for Clean, validation passes and records no step.
    M.SetReadOnly(true);
    EXPECT_THROW(M.Validate(), Exception);
    TTrnModifier& Clean = AddModifier({{0, 0}, {1, 0}});
    Clean.SetReadOnly(true);
    Clean.Validate();
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

TEST_F(TrnModifiersTest, KindAndColourRecordInvalidateAndRefuseBadKinds)
{
    TTrnModifier& M = AddModifier({{0, 0}, {1, 1}});
    M.SetKind(tmkCutter);
    EXPECT_FALSE(Trn.Built());
    // The change of kind has cleared the flag, so it is set again to show that the change of
    // colour clears it too.
    Trn.SetBuilt(true);
    M.SetColor(0xFF);
    EXPECT_FALSE(Trn.Built());
    // The kind and the colour are separate steps, hence two undos.
    Undo().Undo(2);
    EXPECT_EQ(M.Kind(), tmkPainter);
    EXPECT_EQ(M.Color(), 0);
    Undo().Redo(2);
    EXPECT_EQ(M.Kind(), tmkCutter);
    EXPECT_EQ(M.Color(), 0xFF);
    for (int Bad : {-1, 5, 255}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(M.SetKind(Bad), ETrnException) << Bad;
    }
    EXPECT_EQ(M.Kind(), tmkCutter);
}

TEST_F(TrnModifiersTest, ThreePointsHaveFiveHandles)
{
    TTrnModifier& M = AddModifier({{0, 0}, {10, 0}, {10, 10}});
    // A line of n points has 2n - 1 handles: points at the even numbers and, between them, middles
    // that cannot be selected. A single point gives one handle.
    ASSERT_EQ(M.GetAdjustPointCount(), 5);
    const struct {
        TAdjustPointType Type;
        bool Selectable;
        TModelPoint Pos;
    } Expected[] = {{atContact, true, {0, 0}},
                    {atNew, false, {5, 0}},
                    {atMain, true, {10, 0}},
                    {atNew, false, {10, 5}},
                    {atContact, true, {10, 10}}};
    for (int i = 0; i < 5; ++i) {
        const TAdjustPoint A = M.GetAdjustPoint(i, nullptr);
        EXPECT_EQ(A.PointType, Expected[i].Type) << i;
        EXPECT_EQ(A.Selectable, Expected[i].Selectable) << i;
        EXPECT_EQ(Pairs(TPoints{A.Position}), Pairs(TPoints{Expected[i].Pos})) << i;
    }
    TTrnModifier& One = AddModifier({{3, 3}});
    ASSERT_EQ(One.GetAdjustPointCount(), 1);
    EXPECT_EQ(One.GetAdjustPoint(0, nullptr).PointType, atContact);
    M.SetReadOnly(true);
    EXPECT_EQ(M.GetAdjustPointCount(), 0);
}

TEST_F(TrnModifiersTest, StreamRoundTripsAndRefusesBadRecords)
{
    TTrnModifier& M = AddModifier({{0, 0}, {1.5, -2}});
    M.SetKind(tmkBergstrich);
    M.SetColor(0x123456);
    TBytesStream S;
    M.SaveToStream(S);
    // The record takes 53 bytes here: the kind is the one byte after the first 12, and each of the
    // two points takes 16.
    EXPECT_EQ(S.Size(), 12 + 1 + 4 + 4 + 2 * 16);

    TTrnModifier Copy(nullptr);
    S.SetPosition(0);
    Copy.LoadFromStream(S);
    EXPECT_EQ(Pairs(Copy.Points()), Pairs(M.Points()));
    EXPECT_EQ(Copy.Kind(), tmkBergstrich);
    EXPECT_EQ(Copy.Color(), 0x123456);

    std::vector<std::uint8_t> Bytes = S.Bytes();
    // Overwrites the kind with 5, which SetKind refuses as well.
    Bytes[12] = 5;
    TBytesStream BadKind(Bytes);
    EXPECT_THROW(Copy.LoadFromStream(BadKind), EReadError);
    TBytesStream Short(std::vector<std::uint8_t>(S.Bytes().begin(), S.Bytes().end() - 1));
    EXPECT_THROW(Copy.LoadFromStream(Short), EReadError);
    // A failed load must leave the points read earlier in place.
    EXPECT_EQ(Pairs(Copy.Points()), Pairs(M.Points()));
}

TEST_F(TrnModifiersTest, CrossingsWithLinesAndFlattenedCurves)
{
    TTrnModifier& M = AddModifier({{0, 0}, {10, 10}});
    int Calls = 0;
    const TPolyCrossFoundProc Count = [&](const TModelPoint&, double) { ++Calls; };
    const TPoints Crossing{{0, 10}, {10, 0}};
    auto Poly = TShapeMultipart::CreateNew<TShapePolyline>(Crossing);
    M.FindIntersections(Poly.get(), false, Count, false, 0, 0);
    EXPECT_EQ(Calls, 1);

    Calls = 0;
    // The point (11, 11) lies on the extended line of the modifier but past its end at (10, 10),
    // so it is no crossing. A null shape is accepted and finds nothing.
    const TPoints Apart{{11, 11}, {20, 11}};
    auto Far = TShapeMultipart::CreateNew<TShapePolyline>(Apart);
    M.FindIntersections(Far.get(), false, Count, false, 0, 0);
    M.FindIntersections(nullptr, false, Count, false, 0, 0);
    EXPECT_EQ(Calls, 0);

    // A straight Bezier chain is flattened to the same crossing.
    const TPoints Bezier{{0, 10}, {3, 7}, {7, 3}, {10, 0}};
    auto Curve = TShapeMultipart::CreateNew<TShapePolyline>(Bezier);
    M.FindIntersections(Curve.get(), true, Count, false, 0.01, 100);
    EXPECT_EQ(Calls, 1);
}

} // namespace ovl::test
