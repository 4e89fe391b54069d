/*
 * Checks the commands that align, distribute, flip, rotate and shift the edited figures of a
 * vector container, by comparing bounding boxes before and after. Most tests run a table of cases:
 * EditBoxes puts fresh rectangles into the edit mode, one command runs on View, and BoxesOf reads
 * the same figures back for comparison with literal boxes. Y grows upwards throughout, so the top
 * edge of a box is its Ymax. The later tests cover what surrounds the geometry: when a command
 * does nothing, how it is undone within a step opened by the caller, and how a read-only figure
 * stops it.
 */
#include "documents/editing/tests/VectorContainerFixture.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace ovl::test {

namespace {

// Keeps the order of the figures, so box i can be compared with the i-th starting or expected box.
// The boxes are read at the time of the call, through pointers, so the same list shows the state
// before and after a command.
std::vector<Box> BoxesOf(const TLayerFigures& figures)
{
    std::vector<Box> result;
    for (TFigure* figure : figures)
        result.push_back(BoxOf(*figure));
    return result;
}

} // namespace

class VectorContainerEditing : public VectorContainerFixture {
protected:
    /// Adds rectangles as the edited figures (in this order) in the edit
    /// mode.
    TLayerFigures EditBoxes(const std::vector<Box>& boxes)
    {
        // The returned pointers keep the order of the boxes, whatever their position in the plane.
        // Nothing here removes the figures of earlier calls: they stay in Edit, and only the
        // edited set changes to the new ones.
        TLayerFigures figures;
        for (const Box& b : boxes)
            figures.push_back(&Edit->Add(
                CreateRectangleShape({b.Xmin, b.Ymax, b.Xmax, b.Ymin}, 0, 5, nullptr), 2));
        SelectEditMode();
        View->SetEditedFigures(figures);
        View->UpdateBlockExtent();
        return figures;
    }
};

TEST_F(VectorContainerEditing, AlignmentsLineUpOnTheSelectionExtent)
{
    // Extent (10, 10)-(75, 60).
    const std::vector<Box> start = {{10, 10, 20, 30}, {40, 50, 60, 60}, {70, 20, 75, 25}};
    // Sizes never change, only positions. For famCenter the middle of the extent is x = (10 + 75)
    // / 2 = 42.5, so the first box, 10 wide, goes to 37.5-47.5 and keeps its y. For famMiddle it
    // is y = 35, so the last box, 5 high, goes to 32.5-37.5.
    const struct {
        TFiguresAlignMode Mode;
        std::vector<Box> Expected;
    } cases[] = {
        {famLeft, {{10, 10, 20, 30}, {10, 50, 30, 60}, {10, 20, 15, 25}}},
        {famCenter, {{37.5, 10, 47.5, 30}, {32.5, 50, 52.5, 60}, {40, 20, 45, 25}}},
        {famRight, {{65, 10, 75, 30}, {55, 50, 75, 60}, {70, 20, 75, 25}}},
        {famTop, {{10, 40, 20, 60}, {40, 50, 60, 60}, {70, 55, 75, 60}}},
        {famMiddle, {{10, 25, 20, 45}, {40, 30, 60, 40}, {70, 32.5, 75, 37.5}}},
        {famBottom, {{10, 10, 20, 30}, {40, 10, 60, 20}, {70, 10, 75, 15}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        const TLayerFigures figures = EditBoxes(start);
        View->AlignFigures(c.Mode);
        EXPECT_EQ(BoxesOf(figures), c.Expected);
    }
}

TEST_F(VectorContainerEditing, DistributionsSpaceTheFiguresBetweenTheOuterOnes)
{
    // The starting boxes are deliberately out of spatial order, so a command that followed the
    // order of the list would fail. The space modes even out the gaps between edges, the centre
    // modes the steps between centres. "Space across" has widths 20, 5, 5 and 10 in 100, which
    // leaves 60 for three gaps of 20. With the tall or the wide figure the sizes add up to the
    // full 100, so the gaps are 0 and the figures touch.
    const struct {
        const char* Name;
        TFiguresDistributeMode Mode;
        std::vector<Box> Start;
        std::vector<Box> Expected;
    } cases[] = {
        // Heights 20, 5, 5, 10 in 100: gaps of 20 from the top down.
        {"space down",
         fdmSpaceVertical,
         {{0, 80, 10, 100}, {0, 20, 10, 25}, {0, 50, 10, 55}, {0, 0, 10, 10}},
         {{0, 80, 10, 100}, {0, 30, 10, 35}, {0, 55, 10, 60}, {0, 0, 10, 10}}},
        // The tall figure reaches highest though its centre is second: it
        // keeps the top edge, and the others follow in their centres' order.
        {"space down, a tall figure",
         fdmSpaceVertical,
         {{0, 80, 10, 90}, {20, 30, 30, 100}, {0, 40, 10, 50}, {0, 0, 10, 10}},
         {{0, 20, 10, 30}, {20, 30, 30, 100}, {0, 10, 10, 20}, {0, 0, 10, 10}}},
        {"space across",
         fdmSpaceHorizontal,
         {{0, 0, 20, 10}, {75, 0, 80, 10}, {45, 0, 50, 10}, {90, 0, 100, 10}},
         {{0, 0, 20, 10}, {65, 0, 70, 10}, {40, 0, 45, 10}, {90, 0, 100, 10}}},
        // The wide figure reaches farthest left: it keeps the left edge.
        {"space across, a wide figure",
         fdmSpaceHorizontal,
         {{10, 0, 20, 10}, {0, 20, 70, 30}, {90, 0, 100, 10}, {50, 0, 60, 10}},
         {{70, 0, 80, 10}, {0, 20, 70, 30}, {90, 0, 100, 10}, {80, 0, 90, 10}}},
        // Centres 90, 42, 20, 0 become 90, 60, 30, 0.
        {"centres down",
         fdmCenterVertical,
         {{0, 40, 10, 44}, {0, 80, 10, 100}, {0, -5, 10, 5}, {0, 10, 10, 30}},
         {{0, 58, 10, 62}, {0, 80, 10, 100}, {0, -5, 10, 5}, {0, 20, 10, 40}}},
        // Centres 10, 36, 70, 100 become 10, 40, 70, 100.
        {"centres across",
         fdmCenterHorizontal,
         {{95, 0, 105, 10}, {35, 0, 37, 10}, {0, 0, 20, 10}, {60, 0, 80, 10}},
         {{95, 0, 105, 10}, {39, 0, 41, 10}, {0, 0, 20, 10}, {60, 0, 80, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TLayerFigures figures = EditBoxes(c.Start);
        View->DistributeFigures(c.Mode);
        EXPECT_EQ(BoxesOf(figures), c.Expected);
    }
}

TEST_F(VectorContainerEditing, FlipsMirrorAndTurnAboutTheSelection)
{
    // Extent (10, 10)-(60, 60), centre (35, 35).
    const std::vector<Box> start = {{10, 10, 20, 30}, {40, 50, 60, 60}};
    // As both centre coordinates are 35, each mirroring replaces a coordinate v with 70 - v: a
    // vertical flip takes y 10-30 to 40-60. A left turn maps (x, y) to (70 - y, x), so the first
    // box, 10 by 20, becomes 20 by 10 at (40, 10)-(60, 20). A right turn maps it to (y, 70 - x).
    const struct {
        TFiguresFlipMode Mode;
        std::vector<Box> Expected;
    } cases[] = {
        {ffmFlipVertical, {{10, 40, 20, 60}, {40, 10, 60, 20}}},
        {ffmFlipHorizontal, {{50, 10, 60, 30}, {10, 50, 30, 60}}},
        {ffmRotateLeft, {{40, 10, 60, 20}, {10, 40, 20, 60}}},
        {ffmRotateRight, {{10, 50, 30, 60}, {50, 10, 60, 30}}},
        {ffmRotateBack, {{50, 40, 60, 60}, {10, 10, 30, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        const TLayerFigures figures = EditBoxes(start);
        View->FlipFigures(c.Mode);
        EXPECT_EQ(BoxesOf(figures), c.Expected);
    }
}

TEST_F(VectorContainerEditing, AQuarterTurnClockwiseIsTheRightRotation)
{
    const std::vector<Box> start = {{10, 10, 20, 30}, {40, 50, 60, 60}};
    const TLayerFigures turned = EditBoxes(start);
    View->RotateFigures(std::numbers::pi / 2);
    // A second set of equal figures becomes the edited one, so the flip leaves the first set as
    // the rotation put it and both results can be read together.
    const TLayerFigures flipped = EditBoxes(start);
    View->FlipFigures(ffmRotateRight);
    EXPECT_EQ(BoxesOf(turned), BoxesOf(flipped));

    // An eighth of a turn keeps the centre and turns the corners clockwise.
    const TLayerFigures one = EditBoxes({{0, 0, 20, 20}});
    View->RotateFigures(std::numbers::pi / 4);
    // Half the diagonal of the 20 by 20 square, about 14.142. Around the centre (10, 10) the box
    // then runs from -4.142 to 24.142, with the expected values rounded to thousandths so that
    // they can be compared exactly.
    const double half = 10 * std::numbers::sqrt2;
    EXPECT_EQ(BoxOf(*one[0]),
              (Box{std::round((10 - half) * 1000) / 1000, std::round((10 - half) * 1000) / 1000,
                   std::round((10 + half) * 1000) / 1000, std::round((10 + half) * 1000) / 1000}));
}

TEST_F(VectorContainerEditing, ShiftsStepATenthOfTheVisibleExtent)
{
    // The expected boxes rest on a visible extent of 100 by 100, where a tenth is 10 units. The
    // assertions end the test if the fixture shows another extent, as every case would then fail
    // for an unrelated reason.
    const TFlatRect visible = View->VisibleFlatExtent();
    ASSERT_DOUBLE_EQ(visible.Xmax - visible.Xmin, 100);
    ASSERT_DOUBLE_EQ(visible.Ymax - visible.Ymin, 100);
    const struct {
        TFiguresShiftDirection Direction;
        Box Expected;
    } cases[] = {
        {fsdUp, {40, 50, 50, 60}},
        {fsdDown, {40, 30, 50, 40}},
        {fsdLeft, {30, 40, 40, 50}},
        {fsdRight, {50, 40, 60, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Direction));
        const TLayerFigures figures = EditBoxes({{40, 40, 50, 50}});
        View->ShiftFigures(c.Direction);
        EXPECT_EQ(BoxOf(*figures[0]), c.Expected);
    }
}

TEST_F(VectorContainerEditing, TooFewFiguresOrAnotherModeChangeNothing)
{
    // Two figures are enough to align but not to distribute, since both are outer ones and none
    // lies between them. The cases outside the edit mode use the same two, so there the mode alone
    // stops the command.
    const std::vector<Box> two = {{10, 10, 20, 30}, {40, 50, 60, 60}};
    const struct {
        const char* Name;
        std::vector<Box> Start;
        bool EditMode;
        std::function<void(TVectorContainer&)> Command;
    } cases[] = {
        {"align one", {two[0]}, true, [](TVectorContainer& v) { v.AlignFigures(famLeft); }},
        {"distribute two", two, true,
         [](TVectorContainer& v) { v.DistributeFigures(fdmCenterVertical); }},
        {"space two", two, true,
         [](TVectorContainer& v) { v.DistributeFigures(fdmSpaceHorizontal); }},
        {"align outside the edit mode", two, false,
         [](TVectorContainer& v) { v.AlignFigures(famRight); }},
        {"flip outside the edit mode", two, false,
         [](TVectorContainer& v) { v.FlipFigures(ffmRotateBack); }},
        {"shift outside the edit mode", two, false,
         [](TVectorContainer& v) { v.ShiftFigures(fsdUp); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Undo().Clear();
        const TLayerFigures figures = EditBoxes(c.Start);
        // The mode is switched after the figures have been set up, so the command meets a
        // container that has just left the edit mode.
        if (!c.EditMode)
            View->SelectMode(&DrawModeClass(), nullptr, 0, 0);
        c.Command(*View);
        EXPECT_EQ(BoxesOf(figures), c.Start);
        // Undo was cleared before EditBoxes, so this also requires that setting up the figures
        // records no step.
        EXPECT_EQ(Undo().GetUndoCount(), 0);
    }
}

TEST_F(VectorContainerEditing, EachCommandIsUndoneExactlyByItsCallersStep)
{
    const std::vector<Box> start = {
        {0, 80, 10, 100}, {20, 30, 30, 100}, {0, 40, 10, 50}, {0, 0, 10, 10}};
    const struct {
        const char* Name;
        std::function<void(TVectorContainer&)> Command;
    } cases[] = {
        {"align", [](TVectorContainer& v) { v.AlignFigures(famCenter); }},
        {"distribute", [](TVectorContainer& v) { v.DistributeFigures(fdmSpaceVertical); }},
        {"flip", [](TVectorContainer& v) { v.FlipFigures(ffmRotateLeft); }},
        {"rotate", [](TVectorContainer& v) { v.RotateFigures(0.3); }},
        {"shift", [](TVectorContainer& v) { v.ShiftFigures(fsdLeft); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Undo().Clear();
        const TLayerFigures figures = EditBoxes(start);
        // Drops whatever the setup may have recorded, so the single step counted below belongs to
        // the command.
        Undo().Clear();
        Undo().Start("Команда");
        c.Command(*View);
        Undo().Finish();
        // Without this check a command that did nothing would pass the comparison after the undo
        // as well.
        EXPECT_NE(BoxesOf(figures), start);
        // Asserted rather than expected, because the caption at index 0 and the undo below need a
        // recorded step.
        ASSERT_EQ(Undo().GetUndoCount(), 1);
        EXPECT_EQ(Undo().GetUndoCaption(0), "Команда");
        Undo().Undo(1);
        EXPECT_EQ(BoxesOf(figures), start);
    }
}

TEST_F(VectorContainerEditing, AReadOnlyFigureStopsEveryCommandBeforeAnythingMoves)
{
    const std::vector<Box> start = {
        {0, 80, 10, 100}, {20, 30, 30, 100}, {0, 40, 10, 50}, {0, 0, 10, 10}};
    const struct {
        const char* Name;
        std::function<void(TVectorContainer&)> Command;
    } cases[] = {
        {"align", [](TVectorContainer& v) { v.AlignFigures(famLeft); }},
        {"distribute", [](TVectorContainer& v) { v.DistributeFigures(fdmCenterHorizontal); }},
        {"flip", [](TVectorContainer& v) { v.FlipFigures(ffmFlipVertical); }},
        {"rotate", [](TVectorContainer& v) { v.RotateFigures(1); }},
        {"shift", [](TVectorContainer& v) { v.ShiftFigures(fsdDown); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Undo().Clear();
        const TLayerFigures figures = EditBoxes(start);
        // The last one: the others would have moved already if the test
        // came figure by figure.
        figures.back()->SetReadOnly(true);
        // The protected box {0, 0, 10, 10} already touches the left edge of the extent, so
        // aligning left would not move it, yet the command must still fail.
        EXPECT_EQ(ErrorOf([&] { c.Command(*View); }),
                  "Редактирование невозможно, т.к. фигура защищена от изменений");
        EXPECT_EQ(BoxesOf(figures), start);
        // After the error the edited set is narrowed to the protected figure, the one that stopped
        // the command. The next case starts from new figures, so neither this set nor the
        // protection carries over.
        EXPECT_EQ(View->EditedFigures(), TLayerFigures{figures.back()});
    }
}

} // namespace ovl::test
