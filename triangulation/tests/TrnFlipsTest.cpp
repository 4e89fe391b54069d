/*
 * Exercises TTrnFlip both as a member of a triangulation's flip collection and standing alone:
 * corner access, undo, streaming, distance and shape. AddFlip hands out a flip over the square
 * Quad with the undo history already emptied, so the steps a test counts or undoes are those of
 * its own edits. Tests raise the applied flag first and then look at whether an operation keeps or
 * clears it.
 */
#include "triangulation/edits/TrnFlips.h"

#include "base/streams/StreamHelpers.h"
#include "figures/UndoManager.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

namespace {

std::vector<std::pair<double, double>> Pairs(const TModelQuadrangle& Q)
{
    std::vector<std::pair<double, double>> Result;
    for (const TModelPoint& P : Q)
        Result.emplace_back(P.X, P.Y);
    return Result;
}

bool SamePoint(const TModelPoint& A, const TModelPoint& B)
{
    return A.X == B.X && A.Y == B.Y;
}

const TModelQuadrangle Quad{TModelPoint{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class TrnFlipsTest : public ::testing::Test {
protected:
    void SetUp() override { Trn.SetOwnUndoManager(true); }
    TTrnFlip& AddFlip()
    {
        auto& Flip = *static_cast<TTrnFlip*>(Trn.GetFlips().Add());
        Flip.SetQuadrangle(Quad);
        // Cleared last: a step left by Add or SetQuadrangle would upset the counts, and Undo(1)
        // could take back the setup.
        Undo().Clear();
        return Flip;
    }
    TUndoManager& Undo() { return *Trn.UndoManager(); }

    TTriangulation Trn{nullptr};
};

} // namespace

TEST_F(TrnFlipsTest, CornerIndexOutsideTheQuadrangleRaisesAndChangesNothing)
{
    TTrnFlip& Flip = AddFlip();
    Flip.SetApplied(true);
    for (int Bad : {4, -1}) {
        SCOPED_TRACE(Bad);
        try {
            Flip.SetQuadranglePoint(Bad, {5, 5});
            ADD_FAILURE() << "no error";
        } catch (const ETrnException& E) {
            EXPECT_EQ(E.Message(),
                      "Индекс (" + std::to_string(Bad) +
                          ") контрольной точки переброски рёбер выходит за допустимый диапазон "
                          "0..3");
        }
        EXPECT_THROW(Flip.GetQuadranglePoint(Bad), ETrnException);
    }
    EXPECT_EQ(Pairs(Flip.GetQuadrangle()), Pairs(Quad));
    // A refused index costs the flip neither its corners nor this flag. The zero count below
    // covers SetApplied(true) as well, which came after the history was cleared.
    EXPECT_TRUE(Flip.Applied());
    EXPECT_EQ(Undo().GetUndoCount(), 0);
}

TEST_F(TrnFlipsTest, CornerEditsClearAppliedDropTheModelAndUndo)
{
    TTrnFlip& Flip = AddFlip();
    // Both edits put corner 2 at (12, 11), which raises the largest X from 10 to 12, so one set of
    // checks serves both.
    const std::pair<const char*, std::function<void()>> Edits[] = {
        {"corner",
         [&] {
             Flip.SetQuadranglePoint(2, {12, 11});
         }},
        {"quadrangle",
         [&] {
             Flip.SetQuadrangle({TModelPoint{1, 1}, {9, 0}, {12, 11}, {0, 10}});
         }},
    };
    for (const auto& [Name, Edit] : Edits) {
        SCOPED_TRACE(Name);
        Flip.SetApplied(true);
        Trn.SetBuilt(true);
        Edit();
        EXPECT_FALSE(Flip.Applied());
        EXPECT_FALSE(Trn.Built());
        EXPECT_TRUE(SamePoint(Flip.GetQuadranglePoint(2), {12, 11}));
        EXPECT_EQ(Flip.Bounds().Xmax, 12);
        Undo().Undo(1);
        EXPECT_EQ(Pairs(Flip.GetQuadrangle()), Pairs(Quad));
        EXPECT_EQ(Flip.Bounds().Xmax, 10);
        Undo().Redo(1);
        EXPECT_TRUE(SamePoint(Flip.GetQuadranglePoint(2), {12, 11}));
        // The redo put the edit back in force; this restores Quad for the next case.
        Undo().Undo(1);
    }
}

TEST_F(TrnFlipsTest, StreamKeepsTheCornersAndLeavesAppliedFalse)
{
    TTrnFlip& Flip = AddFlip();
    Flip.SetApplied(true);
    TBytesStream S;
    Flip.SaveToStream(S);
    // Four corners of two 8-byte doubles make 64 bytes; the three fours bring the total to 76.
    EXPECT_EQ(S.Size(), 4 + 4 + 4 + 8 * 8);

    TTrnFlip Copy(nullptr);
    // Set so that the false below has to come from loading.
    Copy.SetApplied(true);
    S.SetPosition(0);
    Copy.LoadFromStream(S);
    EXPECT_EQ(Pairs(Copy.GetQuadrangle()), Pairs(Quad));
    EXPECT_FALSE(Copy.Applied());

    // 73 of the 76 bytes, so the stream ends before its last item is complete.
    TBytesStream Short(std::vector<std::uint8_t>(S.Bytes().begin(), S.Bytes().end() - 3));
    EXPECT_THROW(Copy.LoadFromStream(Short), EReadError);
}

TEST_F(TrnFlipsTest, DistanceAndShapeFollowTheQuadrangle)
{
    TTrnFlip& Flip = AddFlip();
    // Inside the square the result equals the -1 passed in. The next point lies 3 right of and 4
    // above the corner (10, 10), hence 5.
    EXPECT_EQ(Flip.DistanceTo({5, 5}, -1), -1);
    EXPECT_DOUBLE_EQ(Flip.DistanceTo({13, 14}, -1), 5);
    EXPECT_EQ(Flip.Caption(), STrnFlipCaption);
    EXPECT_EQ(Flip.KindCode(), TrnKindFlip);
    EXPECT_EQ(Flip.GetAdjustPointCount(), 0);

    const std::unique_ptr<TShapeFigure> Shape = Flip.AsShape();
    auto* Ring = dynamic_cast<TShapePolygon*>(Shape.get());
    ASSERT_NE(Ring, nullptr);
    ASSERT_EQ(Ring->PartPointNumber(0), 4);
    EXPECT_TRUE(SamePoint(Ring->GetPoint(0, 2), {10, 10}));

    // Moved as a whole: one step, not applied any more.
    Flip.SetApplied(true);
    // X becomes X + 5 and Y becomes Y - 5, so corner 0 goes from (0, 0) to (5, -5).
    Flip.TransformCoordinates(1, 0, 5, 0, 1, -5);
    EXPECT_TRUE(SamePoint(Flip.GetQuadranglePoint(0), {5, -5}));
    EXPECT_FALSE(Flip.Applied());
    EXPECT_EQ(Undo().GetUndoCount(), 1);
}

} // namespace ovl::test
