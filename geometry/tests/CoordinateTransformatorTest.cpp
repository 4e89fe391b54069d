/*
 * Checks the conversion of points, rectangles, distances and angles between model, flat, surface
 * and device coordinates. Forward, a model point passes through the chain of steps to flat, then
 * the view's origin, scale and Y ratio take it to surface, and rounding takes it to device; the
 * reverse path undoes the view first and runs the steps backwards. Most expected values can be
 * worked out by hand from shifts and round scales. Each test builds its own transformator and
 * steps, so no state passes between tests, but inside a test later checks often depend on the
 * fields or recorded calls left by earlier ones.
 */
#include "geometry/transforms/CoordinateTransformator.h"

#include "base/packs/DataHash.h"
#include "geometry/tests/TransformTestSteps.h"
#include "geometry/transforms/TransformErrors.h"
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace ovl::test {
namespace {

TEST(CoordinateTransformator, BaseViewRoundsHalfToEvenAndFlipsY)
{
    TCoordinateTransformator t;
    EXPECT_EQ(t.PointModelToDevice({10.4, 20.6}), (TPoint{10, -21}));
    // The way back cannot restore what rounding removed: 10.4 and 20.6 return as 10 and 21, the
    // whole device values with Y flipped again.
    const TModelPoint back = t.PointDeviceToModel({10, -21});
    EXPECT_DOUBLE_EQ(back.X, 10);
    EXPECT_DOUBLE_EQ(back.Y, 21);

    // One flat value feeds both axes, so the halves are tested on both sides of zero: 2.5 gives 2
    // and 3.5 gives 4, while on Y the flip comes along and 2.5 gives -2.
    struct {
        double Flat;
        int DeviceX;
        int DeviceY;
    } const cases[] = {{2.5, 2, -2}, {3.5, 4, -4}, {-2.5, -2, 2}, {0.5, 0, 0}, {1.5, 2, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Flat << " " << c.DeviceX << " " << c.DeviceY);
        EXPECT_EQ(t.PointFlatToDevice({c.Flat, c.Flat}), (TPoint{c.DeviceX, c.DeviceY})) << c.Flat;
    }
}

TEST(CoordinateTransformator, ViewFormulasUseOriginScaleAndScaleXY)
{
    TTestTransformator t;
    t.Origin = {100, 200};
    t.Scale = 2;
    t.RatioXY = 1.5;
    // X is (101 - 100) * 2 = 2. Y runs down from the origin and also takes the ratio: (200 - 199)
    // * 2 * 1.5 = 3.
    const TSurfacePoint s = t.PointFlatToSurface({101, 199});
    EXPECT_DOUBLE_EQ(s.X, 2);
    EXPECT_DOUBLE_EQ(s.Y, 3);
    EXPECT_EQ(t.PointFlatToDevice({101, 199}), (TPoint{2, 3}));
    const TFlatPoint f = t.PointSurfaceToFlat(s);
    EXPECT_DOUBLE_EQ(f.X, 101);
    EXPECT_DOUBLE_EQ(f.Y, 199);
    // Lengths and areas use the scale alone, not RatioXY: 3 * 2 = 6 for a length, 3 * 2 * 2 = 12
    // for an area.
    EXPECT_DOUBLE_EQ(t.DistanceFlatToDevice(3), 6);
    EXPECT_DOUBLE_EQ(t.DistanceDeviceToFlat(3), 1.5);
    EXPECT_DOUBLE_EQ(t.SquareFlatToDevice(3), 12);
    EXPECT_DOUBLE_EQ(t.SquareDeviceToFlat(12), 3);
    // The flat tolerance shrinks as the scale grows: 2.5 flat units are 5 pixels at scale 2.
    EXPECT_DOUBLE_EQ(t.DeltaFlatPixels(), 2.5);
}

TEST(CoordinateTransformator, ZeroScaleRaisesOnDivisionOnly)
{
    TTestTransformator t;
    t.Scale = 0;
    // Flat to device only multiplies, so a zero scale collapses every point to (0, 0) without an
    // error; the way back divides and must raise instead of returning infinity.
    EXPECT_EQ(t.PointFlatToDevice({5, 5}), (TPoint{0, 0}));
    EXPECT_THROW(t.PointDeviceToFlat({1, 1}), EInvalidOp);
    EXPECT_THROW(t.DistanceDeviceToFlat(1), EInvalidOp);
    t.Scale = 1;
    // With a valid scale, only the Y division can fail here, so this shows that the ratio is
    // checked as well.
    t.RatioXY = 0;
    EXPECT_THROW(t.PointSurfaceToFlat({1, 1}), EInvalidOp);
}

TEST(CoordinateTransformator, UndefinedPointsStayUndefined)
{
    TShiftStep shift(10, 20);
    TTestTransformator t;
    // Steps holds pointers to the test's own objects, so a step must stay alive for as long as the
    // transformator converts through it.
    t.Steps = {&shift};
    EXPECT_EQ(t.PointModelToDevice(UndefinedModelPoint), UndefinedIntPoint);
    EXPECT_TRUE(IsUndefinedPoint(t.PointModelToFlat(UndefinedModelPoint)));
    EXPECT_TRUE(IsUndefinedPoint(t.PointFlatToModel(UndefinedFlatPoint)));
    EXPECT_TRUE(IsUndefinedPoint(t.PointDeviceToModel(UndefinedIntPoint)));
    // One undefined coordinate makes the whole point undefined; the valid 0 in Y must not come out
    // as a shifted number.
    const TSurfacePoint s = t.PointModelToSurface({UndefinedValue, 0});
    EXPECT_EQ(s.X, UndefinedValue);
    EXPECT_EQ(s.Y, UndefinedValue);
    // Defined neighbours are untouched.
    const TModelPoint in[3] = {{1, 1}, UndefinedModelPoint, {2, 2}};
    TPoint out[3];
    // The shift gives (1 + 10, 1 + 20) = (11, 21), and the Y flip makes it (11, -21). The marker
    // between the two points is passed over, not shifted.
    t.ModelToDevice(3, in, out);
    EXPECT_EQ(out[0], (TPoint{11, -21}));
    EXPECT_EQ(out[1], UndefinedIntPoint);
    EXPECT_EQ(out[2], (TPoint{12, -22}));
}

TEST(CoordinateTransformator, DeviceCoordinatesClampInsteadOfWrapping)
{
    TCoordinateTransformator t;
    // The limits are not symmetric: MaxInt - 1 above and -MaxInt below. Y is flipped before
    // clamping, so -1e12 ends at the upper limit.
    EXPECT_EQ(t.PointFlatToDevice({1e12, -1e12}), (TPoint{MaxInt - 1, MaxInt - 1}));
    EXPECT_EQ(t.PointFlatToDevice({-1e12, 1e12}), (TPoint{-MaxInt, -MaxInt}));
    // 2^32 + 5 would become 5 if only the low 32 bits were kept, a believable but wrong pixel.
    EXPECT_EQ(t.PointFlatToDevice({4294967296.0 + 5, 0}).X, MaxInt - 1);
}

TEST(CoordinateTransformator, StepsRunThroughAlternatingBuffers)
{
    TShiftStep s1(1, 0), s2(10, 0), s3(100, 0);
    TTestTransformator t;
    // The shifts 1, 10 and 100 each own a decimal digit, so a sum of 111 shows that every step ran
    // exactly once.
    t.Steps = {&s1, &s2, &s3};
    const TModelPoint in[2] = {{0, 0}, {1, 1}};
    TFlatPoint out[2];
    t.PointsModelToFlat(2, in, out);
    EXPECT_DOUBLE_EQ(out[0].X, 111);
    EXPECT_DOUBLE_EQ(out[1].Y, 1);
    ASSERT_EQ(s1.Calls.size(), 1u);
    // Steps see points as TDoublePoint, so the caller's typed arrays are cast only to compare
    // addresses with those recorded in Calls.
    const auto* callerIn = reinterpret_cast<const TDoublePoint*>(in);
    auto* callerOut = reinterpret_cast<TDoublePoint*>(out);
    EXPECT_EQ(s1.Calls[0].In, callerIn);
    // Expected route: caller input, first buffer, second buffer, caller output. A step never reads
    // and writes the same buffer here, and the final write goes straight to the caller without an
    // extra copy.
    EXPECT_EQ(s2.Calls[0].In, s1.Calls[0].Out);
    EXPECT_EQ(s3.Calls[0].In, s2.Calls[0].Out);
    EXPECT_NE(s1.Calls[0].Out, s2.Calls[0].Out);
    EXPECT_NE(s1.Calls[0].Out, callerOut);
    EXPECT_EQ(s3.Calls[0].Out, callerOut);

    // Back: the last step reads the input, the first writes the output.
    TModelPoint model[2];
    t.PointsFlatToModel(2, out, model);
    EXPECT_DOUBLE_EQ(model[0].X, 0);
    EXPECT_DOUBLE_EQ(model[1].X, 1);
    // Calls gains one entry per array conversion, so index 1 is this reverse run, and 2 and 3 are
    // the device runs below. A conversion inserted earlier would shift these indexes.
    EXPECT_FALSE(s3.Calls[1].Forward);
    EXPECT_EQ(s3.Calls[1].In, callerOut);
    EXPECT_EQ(s2.Calls[1].In, s3.Calls[1].Out);
    EXPECT_NE(s3.Calls[1].Out, s2.Calls[1].Out);
    EXPECT_EQ(s1.Calls[1].Out, reinterpret_cast<TDoublePoint*>(model));

    // To device the last step writes a buffer; from device the first reverse
    // step reads one; both keep alternating.
    TPoint device[2];
    t.ModelToDevice(2, in, device);
    EXPECT_EQ(device[1], (TPoint{112, -1}));
    // With three steps and two buffers the third write lands in the first buffer again, because
    // the flat result is still an intermediate value before rounding to device.
    EXPECT_EQ(s3.Calls[2].Out, s1.Calls[2].Out);
    EXPECT_NE(s3.Calls[2].Out, s2.Calls[2].Out);
    t.DeviceToModel(2, device, model);
    EXPECT_DOUBLE_EQ(model[1].X, 1);
    EXPECT_NE(s3.Calls[3].In, s3.Calls[3].Out);
    EXPECT_EQ(s2.Calls[3].In, s3.Calls[3].Out);
    // In reverse the first buffer is filled from the device points, s3 writes the second, s2
    // writes the first again, and s1 reads that one and writes to the caller.
    EXPECT_EQ(s1.Calls[3].In, s3.Calls[3].In);
    EXPECT_EQ(s1.Calls[3].Out, reinterpret_cast<TDoublePoint*>(model));
}

TEST(CoordinateTransformator, ConversionsInPlaceAndBufferResults)
{
    TShiftStep shift(5, 5);
    TTestTransformator t;
    t.Steps = {&shift};
    TModelPoint pts[300];
    for (int i = 0; i < 300; ++i)
        pts[i] = {double(i), 0};
    // Input and output are the same memory. Afterwards pts holds flat values (i + 5, 5), and the
    // next conversion deliberately takes these as model points: 299 + 5 + 5 = 309.
    t.PointsModelToFlat(300, pts, reinterpret_cast<TFlatPoint*>(pts));
    EXPECT_DOUBLE_EQ(pts[299].X, 304);

    const TPoint* device = nullptr;
    // This overload supplies the result array itself and reports it twice, through the reference
    // argument and as the return value; the test neither allocates nor frees it.
    const TPoint* returned = t.PointsModelToDevice(300, pts, device);
    EXPECT_EQ(returned, device);
    EXPECT_EQ(device[299], (TPoint{309, -10}));
    // Rows keep their places, and an empty row stays as an empty row, so row indexes match between
    // input and result.
    const auto matrix = t.PointsModelToDevice(TModelPointDynMatrix{{{1, 1}}, {}, {{2, 2}}});
    ASSERT_EQ(matrix.size(), 3u);
    EXPECT_TRUE(matrix[1].empty());
    EXPECT_EQ(matrix[2][0], (TPoint{7, -7}));
}

// Long arrays give the same points as one point at a time, undefined points
// anywhere among them, in place or not, both ways.
TEST(CoordinateTransformator, LongArraysMatchSinglePoints)
{
    TShiftStep shift(0.25, -3);
    TBendStep bend(1000);
    TTestTransformator t;
    t.Steps = {&shift, &bend};
    t.Scale = 0.5;
    t.Origin = {-7, 4};
    const int n = 1500;
    std::vector<TModelPoint> model(n);
    for (int i = 0; i < n; ++i)
        model[std::size_t(i)] = {i * 0.75 - 300, i % 37 - 18.5};
    // Undefined points sit at both ends, on either side of index 512 and just before 1024, where a
    // conversion working in blocks could lose or shift one.
    for (int i : {0, 511, 512, 1023, n - 1})
        model[std::size_t(i)] = UndefinedModelPoint;

    std::vector<TPoint> device(n);
    t.ModelToDevice(n, model.data(), device.data());
    std::vector<TModelPoint> back(n);
    // The input is the rounded device array, so back is not expected to equal model; it is
    // compared with single conversions of the same device points.
    t.DeviceToModel(n, device.data(), back.data());
    std::vector<TModelPoint> inPlace = model;
    t.PointsModelToFlat(n, inPlace.data(), reinterpret_cast<TFlatPoint*>(inPlace.data()));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const std::size_t k = std::size_t(i);
        EXPECT_EQ(device[k], t.PointModelToDevice(model[k]));
        const TFlatPoint flat = t.PointModelToFlat(model[k]);
        // Exact comparison is intended: array and single paths must do the same arithmetic in the
        // same order. It also works for undefined points, whose marker equals itself.
        EXPECT_EQ(inPlace[k].X, flat.X);
        EXPECT_EQ(inPlace[k].Y, flat.Y);
        const TModelPoint single = t.PointDeviceToModel(device[k]);
        EXPECT_EQ(back[k].X, single.X);
        EXPECT_EQ(back[k].Y, single.Y);
    }
    EXPECT_TRUE(IsUndefinedPoint(back[512]));
}

TEST(CoordinateTransformator, RectanglesAreNormalised)
{
    TCoordinateTransformator base;
    // Stored corners (Xmin, Ymax) = (10, -5) and (Xmax, Ymin) = (2, -8) map
    // to (10, 5) and (2, 8).
    const TFlatRect odd{10, -5, 2, -8};
    EXPECT_EQ(base.RectFlatToDevice(odd), (TRect{2, 5, 10, 8}));
    const TFlatRect back = base.RectDeviceToFlat({2, 5, 10, 8});
    EXPECT_DOUBLE_EQ(back.Xmin, 2);
    EXPECT_DOUBLE_EQ(back.Ymax, -5);
    EXPECT_DOUBLE_EQ(back.Ymin, -8);

    // Empty rectangles are recognised and mapped to the empty value of the other space; their
    // corners are not converted like ordinary coordinates.
    EXPECT_EQ(base.SimpleRectModelToDevice(EmptyModelRect), EmptyRect);
    EXPECT_TRUE(IsEmptyModelRect(base.SimpleRectDeviceToModel(EmptyRect)));
    // Model Y from 2 to 4 becomes device Y from -4 to -2, so the larger model Y gives the top
    // edge.
    EXPECT_EQ(base.SimpleRectModelToDevice(ModelRect(1, 2, 3, 4)), (TRect{1, -4, 3, -2}));
}

TEST(CoordinateTransformator, ViewRectFollowsTheConversions)
{
    TTestTransformator t;
    t.Device = {0, 0, 200, 100};
    t.Origin = {1000, 5000};
    t.Scale = 0.5;
    // The right edge is 1000 + 200 / 0.5 = 1400 and the bottom edge is 5000 - 100 / 0.5 = 4800.
    TFlatRect v = t.ViewRect();
    EXPECT_DOUBLE_EQ(v.Xmin, 1000);
    EXPECT_DOUBLE_EQ(v.Ymax, 5000);
    EXPECT_DOUBLE_EQ(v.Xmax, 1400);
    EXPECT_DOUBLE_EQ(v.Ymin, 4800);

    // ScaleXY and a device rectangle away from the origin count, as they do
    // for every point.
    t.RatioXY = 2;
    t.Device = {10, 20, 210, 120};
    v = t.ViewRect();
    const TFlatPoint topLeft = t.PointDeviceToFlat({10, 20});
    const TFlatPoint bottomRight = t.PointDeviceToFlat({210, 120});
    EXPECT_DOUBLE_EQ(v.Xmin, topLeft.X);
    EXPECT_DOUBLE_EQ(v.Ymax, topLeft.Y);
    EXPECT_DOUBLE_EQ(v.Xmax, bottomRight.X);
    EXPECT_DOUBLE_EQ(v.Ymin, bottomRight.Y);

    // Unlike PointDeviceToFlat, ViewRect does not raise at zero scale: it shrinks to the origin
    // point.
    t.Scale = 0;
    v = t.ViewRect();
    EXPECT_TRUE(SameFlatRect(v, FlatRect(1000, 5000, 1000, 5000)));
}

TEST(CoordinateTransformator, ModelFlatHash)
{
    const TGUID g1{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
    const TGUID g2{0xAAAAAAAA, 0xBBBB, 0xCCCC, {9, 8, 7, 6, 5, 4, 3, 2}};
    TShiftStep a(0, 0, g1), b(0, 0, g2);
    TTestTransformator t;
    // No steps give the null GUID and a single step gives its own GUID unhashed; hashing starts
    // with the second step.
    EXPECT_EQ(t.CalcModelFlatHash(), GUID_NULL);
    t.Steps = {&a};
    EXPECT_EQ(t.CalcModelFlatHash(), g1);

    t.Steps = {&a, &b};
    std::uint8_t images[32];
    const auto b1 = g1.ToBytes();
    const auto b2 = g2.ToBytes();
    // The expected digest covers the 16-byte images of both GUIDs joined in step order, which is
    // why swapping the steps below must change the result.
    std::copy(b1.begin(), b1.end(), images);
    std::copy(b2.begin(), b2.end(), images + 16);
    std::array<std::uint8_t, 16> digest{};
    ASSERT_TRUE(GetDataHash(images, 32, digest.data(), 16));
    EXPECT_EQ(t.CalcModelFlatHash(), TGUID::FromBytes(digest));
    t.Steps = {&b, &a};
    EXPECT_NE(t.CalcModelFlatHash(), TGUID::FromBytes(digest));
}

TEST(CoordinateTransformator, ChainProperties)
{
    class TMirrorStep : public TTransformationStep {
    public:
        bool IsMirror() override { return true; }
    } mirror;
    TBendStep bend(100);
    TTestTransformator t;
    EXPECT_FALSE(t.HasModelFlatSteps());
    EXPECT_TRUE(t.IsAffine());
    EXPECT_FALSE(t.NonAffineTransform());
    // One non-affine step is enough to make the whole chain non-affine, whatever the other steps
    // report.
    t.Steps = {&mirror, &bend};
    EXPECT_TRUE(t.HasModelFlatSteps());
    EXPECT_FALSE(t.IsAffine());
    EXPECT_TRUE(t.NonAffineTransform());
    EXPECT_TRUE(t.IsMirror());
}

TEST(CoordinateTransformator, DistancesInPixels)
{
    TTestTransformator t;
    t.Scale = 2;
    EXPECT_EQ(t.DistanceModelToDevice(0), 0);
    // The scale is measured around a given point, so far away and negative places must give the
    // same 2 pixels per unit, within a small rounding tolerance.
    for (const TModelPoint p : {TModelPoint{0, 0}, TModelPoint{1e6, -3e5}, TModelPoint{-7, 2}}) {
        SCOPED_TRACE(testing::Message() << p.X << " " << p.Y);
        EXPECT_NEAR(t.DistanceModelToDevice(p, 1), 2, 1e-6) << p.X;
    }
    EXPECT_DOUBLE_EQ(t.DistanceDeviceToModel(5), 2.5);
    EXPECT_DOUBLE_EQ(t.DeltaModelPixels(), 2.5);
    EXPECT_DOUBLE_EQ(t.DeltaModelPixels(TPoint{40, 40}), 2.5);
    EXPECT_NEAR(t.DeltaModelPixels(TModelPoint{3, 4}), 2.5, 1e-6);
    // An undefined point does not spread into the tolerance; it is measured as if at (0, 0).
    EXPECT_DOUBLE_EQ(t.DeltaModelPixels(UndefinedModelPoint),
                     t.DeltaModelPixels(TModelPoint{0, 0}));

    // A bending step stretches model Y nowhere, but the Y direction is what
    // is measured: pixels per unit stay the view scale.
    TBendStep bend(10);
    t.Steps = {&bend};
    EXPECT_NEAR(t.DistanceModelToDevice(TModelPoint{5, 5}, 1), 2, 1e-6);
    // A step that squeezes everything to one point falls back to the flat tolerance.
    class TCollapseStep : public TTransformationStep {
    public:
        void ModelToFlat(int n, const TDoublePoint*, TDoublePoint* out) override
        {
            for (int i = 0; i < n; ++i)
                out[i] = {0, 0};
        }
    } collapse;
    t.Steps = {&collapse};
    // Both ends of the measured unit land on (0, 0), so its length is 0; the result is the
    // tolerance, 2.5 at scale 2, instead of zero.
    EXPECT_DOUBLE_EQ(t.DistanceModelToDevice(TModelPoint{1, 1}, 1), t.DeltaFlatPixels());
}

TEST(CoordinateTransformator, RotationThroughTheSteps)
{
    constexpr double Pi = std::numbers::pi;
    class TQuarterTurnStep : public TTransformationStep {
    public:
        void ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out) override
        {
            for (int i = 0; i < n; ++i)
                out[i] = {-in[i].Y, in[i].X};
        }
    } turn;
    TTestTransformator t;
    EXPECT_DOUBLE_EQ(t.RotationModelToDevice({3, 4}, 0.25), 0.25);
    t.Steps = {&turn};
    // The quarter turn maps (1, 0) to (0, 1), adding Pi / 2. The device Y flip does not negate the
    // angle.
    EXPECT_NEAR(t.RotationModelToDevice({3, 4}, 0.25), 0.25 + Pi / 2, 1e-12);
    t.Steps = {&turn, &turn};
    // Half a turn may come out as +Pi or -Pi; remainder folds the difference by full turns, so
    // either is accepted.
    EXPECT_NEAR(std::remainder(t.RotationModelToDevice({3, 4}, 0.25) - 0.25 - Pi, 2 * Pi), 0,
                1e-12);
    // Through a bending step the direction depends on where it is measured.
    TBendStep bend(10);
    t.Steps = {&bend};
    // The slopes fit Y growing by X * X / 10 over one whole unit of X: (1 - 0) / 10 = 0.1 here and
    // (121 - 100) / 10 = 2.1 at X = 10. A pure derivative would give 0 and 2.
    EXPECT_NEAR(t.RotationModelToDevice({0, 0}, 0), std::atan2(0.1, 1), 1e-12);
    EXPECT_NEAR(t.RotationModelToDevice({10, 0}, 0), std::atan2(2.1, 1), 1e-12);
}

TEST(CoordinateTransformator, AxisCaptionsFollowTheModelUnit)
{
    TTestTransformator t;
    EXPECT_EQ(t.XCoordNameFull(), "Координата X");
    EXPECT_EQ(t.ZCoordNameShort(), "Z");
    // The unit is looked up at each call, so changing it on a live object switches X to longitude
    // and Y to latitude captions.
    t.Unit = muDegrees;
    EXPECT_EQ(t.XCoordNameFull(), "Долгота");
    EXPECT_EQ(t.YCoordNameShort(), "Шир");
    EXPECT_EQ(t.ZCoordNameFull(), "Высота");
}

TEST(CoordinateTransformator, ViewModelRectAndParallelogram)
{
    TShiftStep shift(100, 0);
    TTestTransformator t;
    t.Steps = {&shift};
    t.Device = {0, 0, 10, 20};
    // The device area is flat X 0 to 10 and Y -20 to 0; undoing the shift moves X to -100 to -90.
    const TModelRect r = t.ViewModelRect();
    EXPECT_DOUBLE_EQ(r.Xmin, -100);
    EXPECT_DOUBLE_EQ(r.Xmax, -90);
    EXPECT_DOUBLE_EQ(r.Ymin, -20);
    EXPECT_DOUBLE_EQ(r.Ymax, 0);
    const TModelParallelogram p = t.FlatRectToModelParallelogram(FlatRect(0, 0, 4, 2));
    // Corners go top left, bottom left, bottom right; the fourth, (-96, 2), follows from these
    // three.
    EXPECT_TRUE(SameModelPoint(p.Corners[0], {-100, 2}));
    EXPECT_TRUE(SameModelPoint(p.Corners[1], {-100, 0}));
    EXPECT_TRUE(SameModelPoint(p.Corners[2], {-96, 0}));
}

} // namespace
} // namespace ovl::test
