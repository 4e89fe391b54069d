/*
 * Checks transformators that hold a view of their own for painting while another transformator may
 * supply the steps from model to flat coordinates. A model point first passes through the source's
 * steps, if there are any, and the stored origin and scale then turn the flat point into pixels.
 * The tests change or destroy the source afterwards, or link two transformators to each other, to
 * pin down what is stored and what is still read from the source.
 */
#include "geometry/transforms/PaintTransformators.h"

#include "geometry/tests/TransformTestSteps.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

TEST(PaintTransformators, FlatTransformatorHasNoSteps)
{
    TPaintFlatTransformator t({0, 0, 50, 50}, {100, 200}, 2, 1, 1, muMeters);
    // Device y grows downwards while model y grows upwards: ((101 - 100) * 2, (200 - 199) * 2) =
    // (2, 2).
    EXPECT_EQ(t.PointModelToDevice({101, 199}), (TPoint{2, 2}));
    EXPECT_FALSE(t.HasModelFlatSteps());
    EXPECT_EQ(t.FlatUnit(), muMeters);

    TPaintFlatTransformator noRect({1, 2}, 3, 4, 5, muFeet);
    EXPECT_EQ(noRect.DeviceRect(), (TRect{0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(noRect.ScaleXY(), 4);
    EXPECT_DOUBLE_EQ(noRect.SizeFactor(), 5);

    TPaintFlatTransformator empty;
    EXPECT_EQ(empty.ViewScale(), 0);
}

TEST(PaintTransformators, CopiesFreezeTheViewButFollowTheSteps)
{
    TShiftStep shift(10, 0);
    TTestTransformator main;
    main.Origin = {5, 5};
    main.Scale = 2;
    main.Device = {0, 0, 300, 200};
    main.Unit = muKilometers;
    main.SetPrinting(true);

    TPaintTransformator copy(&main);
    TPaintFlatTransformator flatCopy(&main);
    EXPECT_EQ(copy.ModelFlatTransformator(), &main);
    EXPECT_TRUE(copy.Printing());
    EXPECT_TRUE(flatCopy.Printing());
    EXPECT_EQ(copy.FlatUnit(), muKilometers);
    // The flat copy takes over the view and the printing flag but not the unit.
    EXPECT_EQ(flatCopy.FlatUnit(), muUnknown);
    EXPECT_EQ(copy.DeviceRect(), main.DeviceRect());

    // These changes come after both copies: scale 100 must reach neither, the new step must reach
    // the one linked to main.
    main.Scale = 100;
    main.Origin = {0, 0};
    main.Steps = {&shift};
    EXPECT_DOUBLE_EQ(copy.ViewScale(), 2);
    EXPECT_TRUE(copy.HasModelFlatSteps());
    // (0, 5) -> flat (10, 5) -> device ((10 - 5) * 2, 0)
    EXPECT_EQ(copy.PointModelToDevice({0, 5}), (TPoint{10, 0}));
    EXPECT_FALSE(flatCopy.HasModelFlatSteps());
    EXPECT_DOUBLE_EQ(flatCopy.ViewScale(), 2);
}

TEST(PaintTransformators, WithoutSourceOrAfterItDied)
{
    TPaintTransformator none({0, 0, 10, 10}, {0, 0}, 1, 1, 1, nullptr);
    EXPECT_EQ(none.FlatUnit(), muMeters);
    EXPECT_FALSE(none.HasModelFlatSteps());
    EXPECT_DOUBLE_EQ(none.RotationModelToDevice({1, 1}, 0.5), 0.5);

    // Steps holds plain pointers, so the step is declared first and outlives the transformator
    // that uses it.
    TShiftStep shift(10, 0);
    auto main = std::make_unique<TTestTransformator>();
    main->Steps = {&shift};
    main->Unit = muFeet;
    TPaintTransformator p({0, 0, 10, 10}, {0, 0}, 1, 1, 1, main.get());
    EXPECT_EQ(p.PointModelToDevice({0, 0}), (TPoint{10, 0}));
    main.reset();
    // The link clears itself when the source dies: the shift and the feet are gone, and (0, 0)
    // maps to (0, 0) instead of (10, 0).
    EXPECT_EQ(p.ModelFlatTransformator(), nullptr);
    EXPECT_EQ(p.FlatUnit(), muMeters);
    EXPECT_EQ(p.PointModelToDevice({0, 0}), (TPoint{0, 0}));
}

TEST(PaintTransformators, TransformatorsReadingEachOtherDoNotRecurse)
{
    // Both objects must exist before Setup, since each needs the other's address. A query passed
    // on blindly would go from a to b and back without end.
    TPaintTransformator a, b;
    a.Setup({0, 0, 1, 1}, {0, 0}, 1, 1, 1, &b);
    b.Setup({0, 0, 1, 1}, {0, 0}, 1, 1, 1, &a);
    EXPECT_FALSE(a.HasModelFlatSteps());
    EXPECT_EQ(a.FlatUnit(), muMeters);
    EXPECT_DOUBLE_EQ(a.RotationModelToDevice({0, 0}, 1), 1);
}

TEST(PaintTransformators, SetDeviceRectChangesOnlyTheRectangle)
{
    TCustomPaintTransformator t({0, 0, 10, 10}, {3, 4}, 2, 1, 1);
    t.SetDeviceRect({1, 2, 3, 4});
    EXPECT_EQ(t.DeviceRect(), (TRect{1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(t.ViewOrigin().X, 3);
    EXPECT_DOUBLE_EQ(t.ViewScale(), 2);
}

} // namespace
} // namespace ovl::test
