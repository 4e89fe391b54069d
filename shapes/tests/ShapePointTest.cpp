/*
 * Checks the single point figure in its four variants, plain, with height, with measure and with
 * both, through setters, undo, compact bytes, cuts and handle dragging. Tests that count undo
 * steps build the point on a TShapeOwner, which holds the undo manager and records what the figure
 * reports; the others pass a null owner. New points start at zero, and the values expected after
 * an undo rest on that. In the cut and drag tests one point goes through the whole sequence, so a
 * cut must leave it as it was, while the drag steps build on one another in order.
 */
#include "shapes/figures/ShapePoint.h"

#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovl::test {
namespace {

// Code 1, like any code without a case here, falls to the plain point.
std::unique_ptr<TShapePoint> MakePoint(TShapeType Code, IFigureEvents* Owner)
{
    switch (Code) {
    case 31:
        return std::make_unique<TShapePoint_Z>(Owner);
    case 21:
        return std::make_unique<TShapePointM>(Owner);
    case 11:
        return std::make_unique<TShapePointMZ>(Owner);
    default:
        return std::make_unique<TShapePoint>(Owner);
    }
}

class ShapePointTest : public ::testing::TestWithParam<int> {
protected:
    TShapeOwner Owner;
};

// Each setter: an equal value records and reports nothing; a new one makes
// one undo step that undo and redo play exactly.
TEST_P(ShapePointTest, SettersUndoAndRedo)
{
    const auto Code = static_cast<TShapeType>(GetParam());
    auto Point = MakePoint(Code, &Owner);
    struct TSetter {
        const char* Name;
        std::function<void(TShapePoint&, double)> Set;
        std::function<double(TShapePoint&)> Get;
        bool Applies;
    } const Setters[] = {
        {"X", [](TShapePoint& p, double v) { p.SetPositionX(v); },
         [](TShapePoint& p) { return p.PositionX(); }, true},
        {"Y", [](TShapePoint& p, double v) { p.SetPositionY(v); },
         [](TShapePoint& p) { return p.PositionY(); }, true},
        {"M", [](TShapePoint& p, double v) { p.SetM(v); }, [](TShapePoint& p) { return p.GetM(); },
         ShapeTypeHasM(Code)},
        {"Z", [](TShapePoint& p, double v) { p.SetZ(v); }, [](TShapePoint& p) { return p.GetZ(); },
         ShapeTypeHasZ(Code)},
    };
    for (const TSetter& s : Setters) {
        SCOPED_TRACE(s.Name);
        // The counts are taken again for each row, because the rows share one owner and earlier
        // rows have already added to them.
        const int Steps = Owner.Manager.GetUndoCount();
        const int Reports = Owner.Reports;
        s.Set(*Point, s.Get(*Point) * (1 + 1e-14)); // same within tolerance
        EXPECT_EQ(Owner.Manager.GetUndoCount(), Steps);
        EXPECT_EQ(Owner.Reports, Reports);

        s.Set(*Point, 7.5);
        // A setter for a value the variant lacks is accepted without an error and does nothing.
        // With code 21 this is the Z row: the getter stays at 0 and no undo step appears.
        if (!s.Applies) {
            EXPECT_EQ(s.Get(*Point), 0);
            EXPECT_EQ(Owner.Manager.GetUndoCount(), Steps);
            continue;
        }
        EXPECT_EQ(s.Get(*Point), 7.5);
        EXPECT_EQ(Owner.Manager.GetUndoCount(), Steps + 1);
        EXPECT_EQ(Owner.Reports, Reports + 1);
        Owner.Manager.Undo(1);
        EXPECT_EQ(s.Get(*Point), 0);
        Owner.Manager.Redo(1);
        EXPECT_EQ(s.Get(*Point), 7.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ShapePointTest, ::testing::Values(1, 11, 21, 31));

TEST(ShapePoint, CompoundSetterIsOneUndoStep)
{
    TShapeOwner Owner;
    TShapePointMZ Point(&Owner);
    // Position, measure 3 and height 4 change in one call, so one step and one report must cover
    // them, with the mask in Last naming them together. The single setters would record a step for
    // each changed value.
    Point.SetupPointMZ({1, 2}, 3, 4);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    EXPECT_EQ(Owner.Reports, 1);
    EXPECT_EQ(Owner.Last, fctXY | fctZ | fctM);
    Point.SetupPointMZ({1, 2}, 3, 4);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);

    Owner.Manager.Undo(1);
    EXPECT_EQ(Point.Position().X, 0);
    EXPECT_EQ(Point.GetM(), 0);
    EXPECT_EQ(Point.GetZ(), 0);
    Owner.Manager.Redo(1);
    EXPECT_EQ(Point.Position().Y, 2);
    EXPECT_EQ(Point.GetM(), 3);
    EXPECT_EQ(Point.GetZ(), 4);
}

TEST(ShapePoint, ReadOnlyRefusesAndShowsNoHandle)
{
    TShapeOwner Owner;
    TShapePoint_Z Point(&Owner);
    Point.SetReadOnly(true);
    EXPECT_EQ(Point.GetAdjustPointCount(), 0);
    EXPECT_EQ(ErrorOf([&] { Point.SetPosition({1, 1}); }), "Фигура защищена от изменений");
    EXPECT_EQ(ErrorOf([&] { Point.SetupPointZ({1, 1}, 2); }), "Фигура защищена от изменений");
    EXPECT_EQ(ErrorOf([&] {
                  // mppSimple would move the point at once, so the refusal has to come first for X
                  // to stay 0.
                  Point.MoveAdjustPoint(0, {0, 0}, {1, 1}, mppSimple, nullptr, nullptr);
              }),
              "Фигура защищена от изменений");
    EXPECT_EQ(Point.Position().X, 0);
    EXPECT_EQ(Point.GetZ(), 0);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
}

// Golden compact bytes: version, the figure's part, X, Y, then M and Z as
// the code carries them.
TEST(ShapePoint, CompactBytesRoundTrip)
{
    struct TCase {
        int Code;
        std::vector<double> Tail;
    } const Cases[] = {{1, {}}, {21, {3}}, {31, {4}}, {11, {3, 4}}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Code);
        auto Point = MakePoint(static_cast<TShapeType>(c.Code), nullptr);
        // Measure and height are set on every variant, and those that lack them ignore the call.
        // Code 31 therefore keeps 4 and drops 3, while code 11 writes 3 and then 4.
        Point->SetPosition({1.5, -2});
        Point->SetM(3);
        Point->SetZ(4);
        TBytesBuilder Golden;
        Golden.I32(1).I32(1).U32(0).F64(1.5).F64(-2);
        for (double v : c.Tail)
            Golden.F64(v);
        // Saving is pinned to the golden bytes before loading is tried, so a mistake made alike in
        // both directions cannot pass as a round trip.
        ASSERT_EQ(CompactBytes(*Point), Golden.Bytes);

        auto Copy = MakePoint(static_cast<TShapeType>(c.Code), nullptr);
        LoadBytes(*Copy, Golden.Bytes);
        EXPECT_EQ(CompactBytes(*Copy), Golden.Bytes);
    }
}

TEST(ShapePoint, NewerVersionIsRefused)
{
    TShapePoint Point(nullptr);
    TBytesBuilder Newer;
    // Version 2 in an otherwise ordinary layout. The error must name the kind of figure, and X
    // must stay 0 although the bytes hold 1, so nothing may be stored before the version is
    // checked.
    Newer.I32(2).I32(1).U32(0).F64(1).F64(2);
    const std::string Error = ErrorOf([&] { LoadBytes(Point, Newer.Bytes); });
    EXPECT_NE(Error.find("точечная фигура"), std::string::npos) << Error;
    EXPECT_EQ(Point.Position().X, 0);
}

// Keep-or-drop of a point at (5, 5) by every cut, strict and not.
TEST(ShapePoint, Cuts)
{
    TShapePoint Point(nullptr);
    Point.SetPosition({5, 5});
    using TCut = std::function<TShapeFigure*(TShapeFigure*, bool&, bool)>;
    const auto Bottom = [](double v) {
        return TCut([v](TShapeFigure* f, bool& c, bool x) { return CutBottom(f, v, c, x); });
    };
    const auto Top = [](double v) {
        return TCut([v](TShapeFigure* f, bool& c, bool x) { return CutTop(f, v, c, x); });
    };
    const auto Left = [](double v) {
        return TCut([v](TShapeFigure* f, bool& c, bool x) { return CutLeft(f, v, c, x); });
    };
    const auto Right = [](double v) {
        return TCut([v](TShapeFigure* f, bool& c, bool x) { return CutRight(f, v, c, x); });
    };
    const auto Line = [](TModelPoint a, TModelPoint b) {
        return TCut([a, b](TShapeFigure* f, bool& c, bool x) { return CutByLine(f, a, b, c, x); });
    };
    const auto Rect = [](TModelRect r) {
        return TCut([r](TShapeFigure* f, bool& c, bool x) { return CutByRect(f, r, c, x); });
    };
    // A point on the border is dropped by a strict cut and kept by the other. A line keeps its
    // left side, seen from its first point to its second: for {0, 0} to {10, 1} the cross product
    // 10 * 5 - 1 * 5 = 45 is positive and the point stays, for {0, 0} to {1, 10} it is 1 * 5 - 10
    // * 5 = -45 and the point goes. Rectangles are given as left, top, right, bottom, with top the
    // greater Y.
    struct TCase {
        const char* Name;
        TCut Cut;
        bool KeptStrict;
        bool Kept;
    } const Cases[] = {
        {"bottom on the point", Bottom(5), false, true},
        {"bottom below", Bottom(4), true, true},
        {"bottom above", Bottom(6), false, false},
        {"top on the point", Top(5), false, true},
        {"top above", Top(6), true, true},
        {"left on the point", Left(5), false, true},
        {"left beyond", Left(6), false, false},
        {"right on the point", Right(5), false, true},
        {"right beyond", Right(6), true, true},
        {"horizontal line right to left, point below", Line({10, 6}, {0, 6}), true, true},
        {"horizontal line left to right, point below", Line({0, 6}, {10, 6}), false, false},
        {"horizontal line through the point", Line({0, 5}, {10, 5}), false, true},
        {"vertical line upwards, point left", Line({6, 0}, {6, 10}), true, true},
        {"vertical line downwards, point left", Line({6, 10}, {6, 0}), false, false},
        {"slanted line, point left of it", Line({0, 0}, {10, 1}), true, true},
        {"slanted line, point right of it", Line({0, 0}, {1, 10}), false, false},
        {"slanted line through the point", Line({0, 0}, {10, 10}), false, true},
        {"rectangle around", Rect({0, 10, 10, 0}), true, true},
        {"rectangle edge on the point", Rect({5, 10, 10, 0}), false, true},
        {"rectangle aside", Rect({6, 10, 10, 0}), false, false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        for (const bool Strict : {true, false}) {
            SCOPED_TRACE(Strict);
            // Starts as true so that the check below proves the cut cleared it. A kept point comes
            // back as the same object, hence no copy.
            bool Copy = true;
            TShapeFigure* Kept = c.Cut(&Point, Copy, Strict);
            EXPECT_EQ(Kept, (Strict ? c.KeptStrict : c.Kept) ? &Point : nullptr) << Strict;
            EXPECT_FALSE(Copy);
        }
        bool Copy = true;
        EXPECT_EQ(c.Cut(nullptr, Copy, false), nullptr);
        EXPECT_FALSE(Copy);
    }
}

// A drag draws the cross markers in not mode and moves the point only on
// mppSimple and mppMoved, in one undo step each.
TEST(ShapePoint, HandleDragDrawsMarkersAndMovesOnce)
{
    TShapeOwner Owner;
    TShapePoint Point(&Owner);
    TRecordingDC Dc;
    TCanvas Canvas(&Dc);
    TCoordinateTransformator Transformator;
    // Returns the lines drawn since the last call and empties the recording, so each expectation
    // below sees one step. Not mode inverts pixels, so drawing the same cross twice restores the
    // picture.
    const auto Crosses = [&] {
        std::vector<std::vector<TPoint>> Lines;
        for (const TRecordedCall& c : Dc.Calls()) {
            EXPECT_EQ(c.Call.Kind, TDrawCall::dcPolyline);
            EXPECT_EQ(c.State.Rop2, R2_NOT);
            Lines.push_back(c.Call.Points);
        }
        Dc.Clear();
        return Lines;
    };
    using TLines = std::vector<std::vector<TPoint>>;
    // The default transformator turns model (10, 20) into device (10, -20). The arms run from 4
    // before the centre to 5 after it: -20 - 4 = -24 to -20 + 5 = -15 upright, 6 to 15 across.
    const TLines CrossAt10 = {{{10, -24}, {10, -15}}, {{6, -20}, {15, -20}}};
    const TLines CrossAt30 = {{{30, -44}, {30, -35}}, {{26, -40}, {35, -40}}};

    Point.MoveAdjustPoint(0, {10, 20}, {10, 20}, mppStart, &Canvas, &Transformator);
    EXPECT_TRUE(Crosses().empty());
    // Moving draws the cross at the old place and then at the new one, while the point itself
    // stays at 0 until the drag ends.
    Point.MoveAdjustPoint(0, {10, 20}, {30, 40}, mppMoving, &Canvas, &Transformator);
    TLines Both = CrossAt10;
    Both.insert(Both.end(), CrossAt30.begin(), CrossAt30.end());
    EXPECT_EQ(Crosses(), Both);
    EXPECT_EQ(Point.Position().X, 0);
    // Cancel draws the last cross once more, which wipes it, and records no undo step.
    Point.MoveAdjustPoint(0, {30, 40}, {30, 40}, mppCancel, &Canvas, &Transformator);
    EXPECT_EQ(Crosses(), CrossAt30);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);

    // From and to are equal here, yet Y goes from 0 to 40: the move takes the target position and
    // not the difference of the two.
    Point.MoveAdjustPoint(0, {30, 40}, {30, 40}, mppMoved, &Canvas, &Transformator);
    EXPECT_EQ(Crosses(), CrossAt30);
    EXPECT_EQ(Point.Position().Y, 40);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);

    Point.MoveAdjustPoint(0, {30, 40}, {1, 2}, mppSimple, &Canvas, &Transformator);
    EXPECT_TRUE(Crosses().empty());
    EXPECT_EQ(Point.Position().X, 1);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
}

TEST(ShapePoint, HeightOnlyHandleMovesInZ)
{
    TShapePoint_Z Point(nullptr);
    // Index 0 is the point's handle; asking for the height at index 1 gives 0 and not an error.
    // The variant that also has a measure does not react to this move.
    Point.MoveAdjustPointByZ(0, 2.5);
    EXPECT_EQ(Point.ZByAdjustPointIndex(0), 2.5);
    EXPECT_EQ(Point.ZByAdjustPointIndex(1), 0);
    TShapePointMZ WithMeasure(nullptr);
    WithMeasure.MoveAdjustPointByZ(0, 2.5);
    EXPECT_EQ(WithMeasure.GetZ(), 0);
}

} // namespace
} // namespace ovl::test
