/*
 * Checks how a layer moves figures onto the snap geometry of linked layers and onto the grid of a
 * view. The fixture links Layer to Target by sequence id; a test then gives a figure points,
 * segments or circles to snap to, calls a snap method and compares coordinates. A refused or idle
 * snap must leave the coordinates untouched. The grid test also needs a shown view that holds the
 * composition, for which TGridView rounds to whole numbers and records the rules in force at each
 * snap.
 */
#include "documents/composition/CompositionPage.h"
#include "documents/editing/VectorContainer.h"
#include "documents/tests/RendererFixture.h"
#include "mapview/MapViewUnit.h"
#include "platform/rtl/Exception.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {

namespace VectorLayerSnappingTest {

/// An editing view whose grid has a step of 1 and that notes the only-near
/// rule in force at each snap.
class TGridView : public TVectorContainer {
public:
    using TVectorContainer::TVectorContainer;
    bool SnapToGrid() const override { return FSnap; }
    void SetSnapToGrid(bool value) override { FSnap = value; }
    // Records the state before rounding and ignores the force argument, so the lists show what the
    // caller had switched on at that moment. Without a vector composition the rule is noted as
    // false.
    void PointSnapToGrid(TFlatPoint& point, bool /*forceSnap*/) override
    {
        const auto* composition = dynamic_cast<TVectorComposition*>(Composition());
        OnlyNearSeen.push_back(composition != nullptr && composition->SnapToGridOnlyNear());
        SnapSeen.push_back(FSnap);
        point = {std::round(point.X), std::round(point.Y)};
    }
    std::vector<bool> OnlyNearSeen;
    std::vector<bool> SnapSeen;

private:
    bool FSnap = false;
};

// The cast is unchecked, so the figure has to be one made as a point.
TModelPoint PositionOf(TFigure* figure)
{
    return static_cast<TShapePoint*>(figure)->Position();
}

} // namespace VectorLayerSnappingTest

using namespace VectorLayerSnappingTest;

/// Layer (precision 1) snaps to Target; Mover is a point of Layer at (0, 0).
class VectorLayerSnapping : public RendererFixture {
protected:
    VectorLayerSnapping()
    {
        Target = NewLayer();
        // The link has one direction: Layer looks for snap geometry in Target, not the other way
        // round. Target has to exist first, as its id is what is stored.
        Layer->SnapLayers().push_back(Target->GetSeqID());
        Mover = &Layer->Add(MakePoint(0, 0), 1);
    }

    /// A figure of Target around (x, y) offering the snap points given.
    TFigure* TargetFigure(double x, double y)
    {
        // The square has side 1 and is centred on the point: for (5, 0) it spans x 4.5 to 5.5.
        // What it offers for snapping is set separately by the test.
        return &Target->Add(MakeSquare(x - 0.5, y - 0.5, 1), 1);
    }

    TRenderingLayer* Target = nullptr;
    TFigure* Mover = nullptr;
};

// The precision of 1 is an open limit: 0.9 away moves, exactly 1 does not. The kind of geometry
// ranks before distance, so a point 0.5 away beats a segment 0.1 away, and a segment 0.3 away
// beats a circle 0.1 away. That circle has centre (0, -1.1) and radius 1, so its nearest point is
// (0, -0.1).
TEST_F(VectorLayerSnapping, APointGoesToTheNearestSnapGeometryWithinThePrecision)
{
    struct Case {
        const char* name;
        std::vector<TModelPoint> points;
        std::vector<TModelSegment> segments;
        std::vector<TModelCircle> circles;
        bool moves;
        TModelPoint expected;
    };
    const Case cases[] = {
        {"0.9 of the precision", {{0.9, 0}}, {}, {}, true, {0.9, 0}},
        {"exactly the precision", {{1, 0}}, {}, {}, false, {0, 0}},
        {"points before nearer segments", {{0.5, 0}}, {{{-1, 0.1}, {1, 0.1}}}, {}, true, {0.5, 0}},
        {"segments before nearer circles",
         {},
         {{{-1, 0.3}, {1, 0.3}}},
         {{{0, -1.1}, 1}},
         true,
         {0, 0.3}},
        {"a circle alone", {}, {}, {{{0, -1.1}, 1}}, true, {0, -0.1}},
        {"a later equal point wins", {{0.5, 0}, {0, 0.5}}, {}, {}, true, {0, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases before this one may have moved the point, and the distances in the table are
        // measured from the origin.
        static_cast<TShapePoint*>(Mover)->SetPosition({0, 0});
        TFigure* target = TargetFigure(0, 0);
        Target->SnapPoints[target] = c.points;
        Target->SnapSegments[target] = c.segments;
        Target->SnapCircles[target] = c.circles;
        EXPECT_EQ(Layer->SnapFigure(Mover), c.moves) << c.name;
        EXPECT_NEAR(PositionOf(Mover).X, c.expected.X, 1e-12) << c.name;
        EXPECT_NEAR(PositionOf(Mover).Y, c.expected.Y, 1e-12) << c.name;
        Target->Remove(target);
    }
}

// Each of three things alone stops the snap: Target not supporting it, Layer not supporting it, or
// no linked layer. The point offered 0.5 away would otherwise pull Mover.
TEST_F(VectorLayerSnapping, NothingMovesWithoutSnapLayersOrSupport)
{
    Target->SnapPoints[TargetFigure(0, 0)] = {{0.5, 0}};
    Target->Snapping = false;
    EXPECT_FALSE(Layer->SnapFigure(Mover));
    Target->Snapping = true;
    Layer->Snapping = false;
    EXPECT_FALSE(Layer->SnapFigure(Mover));
    EXPECT_FALSE(Layer->SnapFigureToNearestAdjustPoint(Layer, Mover));
    Layer->Snapping = true;
    Layer->SnapLayers().clear();
    EXPECT_FALSE(Layer->SnapFigure(Mover));
    EXPECT_EQ(PositionOf(Mover).X, 0);
}

TEST_F(VectorLayerSnapping, ReadOnlyFiguresAreRefusedBeforeAnythingMoves)
{
    Target->SnapPoints[TargetFigure(0, 0)] = {{0.5, 0}};
    TFigure* other = &Layer->Add(MakePoint(0.1, 0), 1);
    other->SetReadOnly(true);
    // Mover comes first and has a point in reach, so it would already have moved if each figure
    // were checked only at its turn.
    EXPECT_THROW(Layer->SnapFigures({Mover, other}), Exception);
    EXPECT_EQ(PositionOf(Mover).X, 0) << "checked all before the first moved";
    EXPECT_THROW(Layer->SnapFigure(other), Exception);
    EXPECT_EQ(PositionOf(other).X, 0.1);
    // Refused also where nothing lies near enough to move it.
    TFigure* far = &Layer->Add(MakePoint(50, 50), 1);
    far->SetReadOnly(true);
    EXPECT_THROW(Layer->SnapFigureAdjustPoint(far, 0), Exception);
    EXPECT_THROW(Layer->SnapFigureToNearestAdjustPoint(Layer, far), Exception);
    EXPECT_THROW(Target->SnapVectorFigure(Layer, far, 1), Exception);
    Layer->Snapping = false;
    EXPECT_THROW(Layer->SnapFigureToNearestAdjustPoint(Layer, far), Exception)
        << "checked before whether the layer snaps at all";
}

// The start of the line is pulled by (0.6, 0), its end by (0.2, 0.1), about 0.22 long. The shorter
// pull wins and shifts both points, so the line keeps its length and direction: it ends up at
// (0.2, 0.1) and (5.2, 0.1).
TEST_F(VectorLayerSnapping, TheWholeFigureMovesByItsShortestPull)
{
    auto& line = Layer->Add(MakeRoad({{0, 0}, {5, 0}}), 1);
    Target->SnapPoints[TargetFigure(5, 0)] = {{5.2, 0.1}};
    Target->SnapPoints[TargetFigure(0, 0)] = {{0.6, 0}};
    EXPECT_TRUE(Layer->SnapFigureToNearestAdjustPoint(Layer, &line));
    EXPECT_NEAR(line.GetPoint(0, 0).X, 0.2, 1e-12);
    EXPECT_NEAR(line.GetPoint(0, 0).Y, 0.1, 1e-12);
    EXPECT_NEAR(line.GetPoint(0, 1).X, 5.2, 1e-12);
}

TEST_F(VectorLayerSnapping, OtherLayersPointsComeOntoAFigure)
{
    // Target's points snap to Layer: Layer's figure pulls them.
    Target->SnapLayers().push_back(Layer->GetSeqID());
    Layer->SnapLayers().clear();
    TFigure* near = &Target->Add(MakePoint(3.5, 0.4), 1);
    TFigure* far = &Target->Add(MakePoint(3, 3), 1);
    auto& road = Layer->Add(MakeRoad({{0, 0}, {6, 0}}), 1);
    Layer->SnapSegments[&road] = {{{0, 0}, {6, 0}}};
    // The road offers its segment along y 0. The point 0.4 above it drops onto it; the one 3 above
    // is out of reach.
    EXPECT_TRUE(Layer->SnapToFigure(&road));
    EXPECT_NEAR(PositionOf(near).Y, 0, 1e-12);
    EXPECT_EQ(PositionOf(far).Y, 3);
    EXPECT_FALSE(Layer->SnapToFigures({Mover})) << "nothing around the point";
}

TEST_F(VectorLayerSnapping, AVectorFigureSkipsShiftsBelowItsSizeThreshold)
{
    auto& line = Layer->Add(MakeRoad({{0, 0}, {1e6, 0}}), 1);
    TFigure* target = TargetFigure(0, 0);
    Target->SnapPoints[target] = {{5e-5, 0}}; // 5e-11 of the line's size
    EXPECT_FALSE(Target->SnapVectorFigure(Layer, &line, 1));
    EXPECT_EQ(line.GetPoint(0, 0).X, 0);
    Target->SnapPoints[target] = {{2e-4, 0}};
    EXPECT_TRUE(Target->SnapVectorFigure(Layer, &line, 1));
    EXPECT_EQ(line.GetPoint(0, 0).X, 2e-4);
}

// A snap that is forced but not interactive switches the view's grid snapping on and the only-near
// rule off while it works, and puts both back afterwards.
TEST_F(VectorLayerSnapping, GridSnappingDropsTheOnlyNearRuleAndRestoresIt)
{
    TMapViewUnit viewUnit;
    viewUnit.Initialize(nullptr);
    {
        // The view lives in an inner scope so that it is destroyed before its unit is finalized.
        TGridView view(viewUnit);
        view.resize(100, 100);
        view.show();
        QApplication::processEvents();
        view.SetComposition(Composition.get());
        auto& line = Layer->Add(MakeRoad({{0.4, 0.6}, {2.3, -0.2}}), 1);

        Layer->SnapFigureToGrid(&line, false, false);
        EXPECT_TRUE(view.SnapSeen.empty()) << "grid snapping is off and not forced";

        // Moves is a running count, so only the difference belongs to this call: one move for each
        // of the line's two points.
        const int moves = Layer->Moves;
        Layer->SnapFiguresToGrid({&line}, true, false);
        EXPECT_EQ(view.OnlyNearSeen, (std::vector<bool>{false, false}));
        EXPECT_EQ(view.SnapSeen, (std::vector<bool>{true, true}));
        EXPECT_EQ(Layer->Moves - moves, 2);
        EXPECT_TRUE(Layer->UpdatingAtMove) << "the moves form one undo step";
        EXPECT_FALSE(Layer->IsUpdating());
        // Rounding takes (0.4, 0.6) to (0, 1) and (2.3, -0.2) to (2, 0).
        EXPECT_EQ(line.GetPoint(0, 0).X, 0);
        EXPECT_EQ(line.GetPoint(0, 0).Y, 1);
        EXPECT_EQ(line.GetPoint(0, 1).X, 2);
        EXPECT_TRUE(Composition->SnapToGridOnlyNear()) << "restored";
        EXPECT_FALSE(view.SnapToGrid()) << "restored";

        Layer->SnapFigureToGrid(&line, true, true);
        EXPECT_TRUE(view.OnlyNearSeen.back()) << "an interactive snap keeps the rule";

        line.SetReadOnly(true);
        EXPECT_THROW(Layer->SnapFiguresToGrid({&line}, true, false), Exception);
        // Detaches the composition, which belongs to the fixture and outlives this view.
        view.SetComposition(nullptr);
    }
    viewUnit.Finalize();
}

} // namespace ovl::test
