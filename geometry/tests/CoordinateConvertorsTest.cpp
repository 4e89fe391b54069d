/*
 * Checks objects that convert points through a common Convert call, whether an affine matrix, a
 * transformer or a transformator with a list of steps does the work. Besides the results, the
 * tests fix what happens when that source is null, reports a failure or is destroyed before the
 * convertor.
 */
#include "geometry/transforms/CoordinateConvertors.h"

#include "geometry/tests/TransformTestSteps.h"
#include "geometry/transforms/TransformErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ovl::test {
namespace {

TEST(CoordinateConvertors, AffineConvertorLetters)
{
    TAffineConvertor move(1, 0, 10, 0, 1, 20);
    EXPECT_TRUE(SameModelPoint(move.Convert({3, 4}), {13, 24}));

    // The six arguments go row by row, x' = A*x + B*y + C and y' = D*x + E*y + F, so (1, 1) gives
    // 1 + 2 + 3 = 6 and 4 + 5 + 6 = 15. The matrix stores the same numbers column by column.
    TAffineConvertor general(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(SameModelPoint(general.Convert({1, 1}), {6, 15}));
    EXPECT_EQ(general.Matrix().A, (std::array<double, 6>{1, 4, 2, 5, 3, 6}));
    EXPECT_EQ(general.E(), 5);
    general.SetMatrix(TAffineMatrix{});
    EXPECT_TRUE(SameModelPoint(general.Convert({7, 8}), {7, 8}));
}

TEST(CoordinateConvertors, ConvertDistanceIsTheMeanOfBothAxesWithItsSign)
{
    // x stretched 2, y stretched 3, moved: the move does not count and a
    // negative distance keeps its sign.
    TAffineConvertor stretch(2, 0, 100, 0, 3, -50);
    // A quarter turn keeps lengths; a shear lengthens only the vertical.
    TAffineConvertor turn(0, -1, 0, 1, 0, 0);
    TAffineConvertor shear(1, 1, 0, 0, 1, 0);
    // The expected factor is the mean length of the two converted unit axes: (2 + 3)/2 = 2.5 for
    // the stretch, and the mean of 1 and sqrt 2 for the shear.
    const struct {
        ICoordinateConvertor& Convertor;
        double Distance;
        double Expected;
    } cases[] = {
        {stretch, 1, 2.5},
        {stretch, -4, -10},
        {stretch, 0, 0},
        {turn, 0.2, 0.2},
        {shear, 1, (1 + std::sqrt(2.0)) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Distance);
        EXPECT_NEAR(ConvertDistance(c.Convertor, c.Distance), c.Expected, 1e-12) << c.Distance;
    }
}

TEST(CoordinateConvertors, TransformerConvertor)
{
    class TScale : public ICoordinateTransformer {
    public:
        // The test changes this after the convertor has been built; both share the object, so the
        // next call sees the new value.
        std::int32_t Status = 0;
        std::int32_t Transform(double x, double y, double& ox, double& oy) override
        {
            ox = 2 * x;
            oy = 3 * y;
            return Status;
        }
    };
    TTransformerConvertor none(nullptr);
    EXPECT_TRUE(SameModelPoint(none.Convert({1, 2}), {1, 2}));

    auto scale = std::make_shared<TScale>();
    TTransformerConvertor c(scale);
    EXPECT_TRUE(SameModelPoint(c.Convert({1, 2}), {2, 6}));
    // The code does not fit a signed 32-bit integer, so the cast makes it negative, the mark of a
    // failed COM result. Convert must throw on it although the transformer has written its
    // outputs.
    scale->Status = std::int32_t(0x80004005);
    try {
        c.Convert({1, 2});
        FAIL();
    } catch (const ECoordinateTransformerError& e) {
        EXPECT_EQ(e.Status(), std::int32_t(0x80004005));
        EXPECT_NE(e.Message().find("80004005"), std::string::npos);
    }
    // It is the automation error of the transformer's own code, which an
    // automation call that it ends answers.
    try {
        c.Convert({1, 2});
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode(), std::int32_t(0x80004005));
    }
}

TEST(CoordinateConvertors, TransformatorConvertors)
{
    auto t = std::make_unique<TTestTransformator>();
    TModelToFlatConvertor toFlat(*t);
    TFlatToModelConvertor toModel(*t);
    EXPECT_TRUE(SameModelPoint(toFlat.Convert({1, 2}), {1, 2}));
    EXPECT_TRUE(SameModelPoint(toModel.Convert({1, 2}), {1, 2}));

    TShiftStep shift(10, 20);
    // Steps holds a pointer to a local, so shift must outlive the conversions that use it.
    t->Steps = {&shift};
    EXPECT_TRUE(SameModelPoint(toFlat.Convert({1, 2}), {11, 22}));
    EXPECT_TRUE(SameModelPoint(toModel.Convert({11, 22}), {1, 2}));

    // The convertors do not own the transformator and must notice its end: the accessor turns null
    // and converting throws.
    t.reset();
    EXPECT_EQ(toFlat.Transformator(), nullptr);
    EXPECT_THROW(toFlat.Convert({1, 2}), ETransformatorError);
    EXPECT_THROW(toModel.Convert({1, 2}), ETransformatorError);
}

} // namespace
} // namespace ovl::test
