/*
 * Checks the affine matrix routines, the TAffineTransformation built on them and the eight axis
 * orientations. Most cases set parameters or a matrix, map a point whose image is easy to work out
 * by hand, and compare; others go from parameters to a matrix or a stream and back. Matrices are
 * compared entry by entry within a tolerance, since different parameters can describe the same
 * map. Each test builds its own objects, but within a test later steps often rely on the state
 * left by earlier ones.
 */
#include "geometry/transforms/AffineTransformation.h"

#include "base/streams/PropertyStreamBinary.h"
#include "geometry/transforms/SystemAxes.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ovl::test {
namespace {

// The tolerance is absolute and the same for all six entries, offsets included. The entry number
// in the message tells which one differs.
void ExpectMatrixNear(const TAffineMatrix& a, const TAffineMatrix& b)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(a.A[std::size_t(i)], b.A[std::size_t(i)], 1e-9) << "entry " << i;
}

// Counts the calls of the Changed hook, so that a test can tell a setter that altered something
// from one that did not.
class TCountingTransformation : public TAffineTransformation {
public:
    void Changed() override { ++Count; }
    int Count = 0;
};

TEST(AffineMatrix, RoutinesComposeInRowVectorOrder)
{
    TAffineMatrix move, turn, both;
    TranslationMatrix(move, 5, 0);
    RotationMatrix(turn, std::numbers::pi / 2);
    MultiplyAffineMatrices(both, move, turn); // move first, then turn
    // The left factor acts first: (1, 0) moves to (6, 0) and then turns to (0, 6). In the other
    // order it would turn to (0, 1) and move to (5, 1).
    const TModelPoint p = TransformPointByMatrix(both, TModelPoint{1, 0});
    EXPECT_NEAR(p.X, 0, 1e-12);
    EXPECT_NEAR(p.Y, 6, 1e-12);

    TAffineMatrix skew;
    AxesAngleMatrix(skew, std::numbers::pi / 6);
    // A skew of 30 degrees leans the Y axis toward negative X, by sin 30 = 0.5.
    const TDoublePoint y = TransformPointByMatrix(skew, TDoublePoint{0, 1});
    EXPECT_NEAR(y.X, -0.5, 1e-12);

    TAffineMatrix inv, id;
    InverseAffineMatrix(both, inv);
    MultiplyAffineMatrices(id, both, inv);
    ExpectMatrixNear(id, TAffineMatrix{});

    EXPECT_TRUE(IsUndefinedPoint(TransformPointByMatrix(both, UndefinedModelPoint)));
    // The planar matrix moves X from 1 to 6 and passes the height 7 through.
    const TDoublePoint3D p3 = TransformPoint3DByMatrix(move, {1, 2, 7});
    EXPECT_EQ(p3.X, 6);
    EXPECT_EQ(p3.Z, 7);

    // The rows (1, 2) and (2, 4) are parallel: the determinant is 1 * 4 - 2 * 2 = 0, so there is
    // no inverse.
    TAffineMatrix singular;
    singular.A = {1, 2, 2, 4, 0, 0};
    EXPECT_THROW(InverseAffineMatrix(singular, inv), EInvalidOp);
}

TEST(AffineTransformation, NewIsIdentity)
{
    TAffineTransformation t;
    EXPECT_TRUE(t.IsIdentity());
    const TDoublePoint p = t.PointFromModel({3, -4});
    EXPECT_EQ(p.X, 3);
    EXPECT_EQ(p.Y, -4);
}

TEST(AffineTransformation, ScaleThenRotateAndBack)
{
    TAffineTransformation t;
    t.SetScale(2);
    t.SetRotation(std::numbers::pi / 2);
    EXPECT_FALSE(t.IsIdentity());
    // (1, 0) is scaled to (2, 0) and then turned to (0, 2).
    const TDoublePoint p = t.PointFromModel({1, 0});
    EXPECT_NEAR(p.X, 0, 1e-12);
    EXPECT_NEAR(p.Y, 2, 1e-12);
    const TDoublePoint back = t.PointToModel(p);
    EXPECT_NEAR(back.X, 1, 1e-12);
    EXPECT_NEAR(back.Y, 0, 1e-12);

    // A locked transformation hands points through unchanged, hence X = 1; the scale and quarter
    // turn would give about 0.
    t.Lock();
    EXPECT_EQ(t.PointFromModel({1, 0}).X, 1);
    t.Unlock();
    t.Unlock(); // extra unlocks must not disable the next Lock
    t.Lock();
    EXPECT_EQ(t.PointFromModel({1, 0}).X, 1);
}

TEST(AffineTransformation, MatrixDecomposition)
{
    TAffineTransformation t;
    TAffineMatrix m;
    // The first row (2, 0) has length 2, the scale; the second has length 3, so the ratio is 3 / 2
    // = 1.5. Both rows lie along their axes, which leaves no rotation or skew, and the last two
    // entries are the offsets.
    m.A = {2, 0, 0, 3, 5, 7};
    t.SetMatrixFromModel(m);
    EXPECT_DOUBLE_EQ(t.Scale(), 2);
    EXPECT_DOUBLE_EQ(t.Rotation(), 0);
    EXPECT_DOUBLE_EQ(t.RatioXY(), 1.5);
    EXPECT_DOUBLE_EQ(t.AxesAngle(), 0);
    EXPECT_DOUBLE_EQ(t.OffsetX(), 5);
    EXPECT_DOUBLE_EQ(t.OffsetY(), 7);

    // Parameters -> matrix -> parameters, skew and mirror included.
    struct {
        double Scale, Ratio, Skew, Rotation, Dx, Dy;
    } const cases[] = {{1.5, 0.5, 0.3, 2.0, -4, 9},
                       {0.01, 20, -0.7, -3.0, 1e6, -1e6},
                       {3, 1, std::numbers::pi, 0.5, 0, 0}}; // skew pi mirrors Y
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Scale << " " << c.Ratio << " " << c.Skew);
        TAffineTransformation a;
        a.SetScale(c.Scale);
        a.SetRatioXY(c.Ratio);
        a.SetAxesAngle(c.Skew);
        a.SetRotation(c.Rotation);
        a.SetOffsetX(c.Dx);
        a.SetOffsetY(c.Dy);
        TAffineTransformation b;
        // Sends the parameters of a through its matrix into b. The skew and offsets are compared
        // just through the matrix, the scale, ratio and rotation also one by one.
        b.SetMatrixFromModel(a.MatrixFromModel());
        ExpectMatrixNear(b.MatrixFromModel(), a.MatrixFromModel());
        EXPECT_NEAR(b.Scale(), c.Scale, 1e-12);
        EXPECT_NEAR(b.RatioXY(), c.Ratio, 1e-9);
        EXPECT_NEAR(b.Rotation(), c.Rotation, 1e-12);
        // Setting the inverse matrix has to arrive at the same forward map.
        TAffineTransformation inverse;
        inverse.SetMatrixToModel(a.MatrixToModel());
        ExpectMatrixNear(inverse.MatrixFromModel(), a.MatrixFromModel());
    }

    // A collapsed X axis leaves ratio and skew as they were.
    TAffineTransformation z;
    z.SetRatioXY(2);
    z.SetAxesAngle(0.1);
    // The X row is (0, 0): its length gives scale 0, and there is no X axis left to measure the
    // ratio or skew against.
    m.A = {0, 0, 1, 1, 0, 0};
    z.SetMatrixFromModel(m);
    EXPECT_EQ(z.Scale(), 0);
    EXPECT_DOUBLE_EQ(z.RatioXY(), 2);
    EXPECT_DOUBLE_EQ(z.AxesAngle(), 0.1);
    // The determinant is 0, so mapping back raises, while mapping forward needs no inverse and
    // still works.
    EXPECT_THROW(z.PointToModel({1, 1}), EInvalidOp);
    EXPECT_NO_THROW(z.PointFromModel({1, 1}));
}

// The ratio is held between 1e-10 and 1e10. Zero and negative values go to the lower bound, so -5
// is not read as 5, and RatioYX stays the reciprocal of the stored value, not of the one passed
// in.
TEST(AffineTransformation, RatioIsClampedAndKeptWithItsInverse)
{
    TAffineTransformation t;
    struct {
        double Set, Stored;
    } const cases[] = {{0, 1e-10}, {-5, 1e-10}, {1e12, 1e10}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Set << " " << c.Stored);
        t.SetRatioXY(c.Set);
        EXPECT_DOUBLE_EQ(t.RatioXY(), c.Stored) << c.Set;
        EXPECT_DOUBLE_EQ(t.RatioYX(), 1 / c.Stored) << c.Set;
    }
    // Relies on the last case having left the ratio at 4.
    EXPECT_FALSE(t.IsSameScaleXY());
}

TEST(AffineTransformation, ChangedOnlyOnRealChanges)
{
    TCountingTransformation t;
    t.SetScale(1 + 1e-14); // equal within tolerance
    EXPECT_EQ(t.Count, 0);
    t.SetScale(2);
    EXPECT_EQ(t.Count, 1);

    // Moving the centre keeps the map; a rotation outside (-pi, pi] comes
    // back reduced, and that counts as a change.
    t.SetRotation(0.5);
    // Taken after the rotation is set, so the comparison covers the move of the centre alone.
    const TAffineMatrix before = t.MatrixFromModel();
    const int count = t.Count;
    t.SetCenterX(100);
    ExpectMatrixNear(t.MatrixFromModel(), before);
    EXPECT_EQ(t.Count, count);
    EXPECT_DOUBLE_EQ(t.CenterX(), 100);
    t.SetRotation(4);
    // Read after SetRotation(4), so the one further change counted below belongs to SetCenterY,
    // which brings 4 back as 4 - 2 * pi, about -2.28.
    const int afterTurn = t.Count;
    t.SetCenterY(5);
    EXPECT_NEAR(t.Rotation(), 4 - 2 * std::numbers::pi, 1e-12);
    EXPECT_EQ(t.Count, afterTurn + 1);

    t.Clear();
    EXPECT_TRUE(t.IsIdentity());
    // The first Clear may count as a change; a second one finds nothing to reset and must not.
    const int cleared = t.Count;
    t.Clear();
    EXPECT_EQ(t.Count, cleared);
}

TEST(AffineTransformation, CentreRelativeMatrices)
{
    TAffineTransformation t;
    t.SetScale(2);
    t.SetOffsetX(10);
    t.SetCenter({1, 1});
    // The centre maps as the forward map maps the origin.
    const TDoublePoint c = TransformPointByMatrix(t.CenterFromModel(), TDoublePoint{1, 1});
    EXPECT_NEAR(c.X, 10, 1e-12);
    EXPECT_NEAR(c.Y, 0, 1e-12);
    TAffineMatrix both;
    // The forward and inverse parts cancel, but both matrices carry the shift by minus the centre,
    // so twice (-1, -1) remains.
    MultiplyAffineMatrices(both, t.CenterFromModel(), t.CenterToModel());
    TAffineMatrix shiftBack;
    TranslationMatrix(shiftBack, -2, -2); // T(-c) F F^-1 T(-c)
    ExpectMatrixNear(both, shiftBack);

    TAffineMatrix m;
    TranslationMatrix(m, 3, 4);
    t.SetCenterFromModel(m); // forward becomes m, then the move by the centre
    // The origin goes to (3, 4) by m and to (4, 5) by the centre (1, 1).
    const TDoublePoint p = t.PointFromModel({0, 0});
    EXPECT_NEAR(p.X, 4, 1e-12);
    EXPECT_NEAR(p.Y, 5, 1e-12);
    t.SetCenterToModel(m); // inverse becomes the move by the centre, then m
    // In the inverse the centre comes first: the origin goes to (1, 1) and then by m to (4, 5).
    const TDoublePoint q = t.PointToModel({0, 0});
    EXPECT_NEAR(q.X, 4, 1e-12);
    EXPECT_NEAR(q.Y, 5, 1e-12);
}

TEST(AffineTransformation, StorageRoundTrip)
{
    TAffineTransformation a;
    a.SetScale(2.5);
    a.SetRatioXY(0.75);
    a.SetAxesAngle(0.125);
    a.SetRotation(-1.25);
    a.SetOffsetX(1e6 + 0.5);
    a.SetOffsetY(-42);
    a.SetCenter({7, -8});
    TBytesStream bytes;
    {
        TPropertyStreamBinary out(BorrowStream(bytes), "");
        a.SaveTo(out);
        // All eight values set above differ from their defaults, and each is stored as one item.
        EXPECT_EQ(out.Count(), 8);
    }
    // Reads from a copy of the bytes made after the writer has gone out of scope.
    TPropertyStreamBinary in(std::make_unique<TBytesStream>(bytes.Bytes()), "");
    TAffineTransformation b;
    b.LoadFrom(in);
    EXPECT_DOUBLE_EQ(b.Scale(), 2.5);
    EXPECT_DOUBLE_EQ(b.RatioXY(), 0.75);
    EXPECT_NEAR(b.AxesAngle(), 0.125, 1e-12);
    EXPECT_NEAR(b.Rotation(), -1.25, 1e-12);
    EXPECT_NEAR(b.OffsetX(), 1e6 + 0.5, 1e-6);
    EXPECT_NEAR(b.OffsetY(), -42, 1e-9);
    EXPECT_DOUBLE_EQ(b.CenterX(), 7);
    EXPECT_DOUBLE_EQ(b.CenterY(), -8);
    ExpectMatrixNear(b.MatrixFromModel(), a.MatrixFromModel());

    // Defaults are not stored, and absent items read back as defaults.
    TBytesStream empty;
    {
        TPropertyStreamBinary out(BorrowStream(empty), "");
        TAffineTransformation().SaveTo(out);
        EXPECT_EQ(out.Count(), 0);
    }
    TPropertyStreamBinary none(std::make_unique<TBytesStream>(empty.Bytes()), "");
    // b still holds the values loaded above, so this also shows that loading resets items the
    // stream lacks instead of leaving them.
    b.LoadFrom(none);
    EXPECT_TRUE(b.IsIdentity());
    EXPECT_EQ(b.CenterX(), 0);
}

TEST(SystemAxes, EveryOrientationInverts)
{
    const TDoublePoint p{3, -7};
    // Walks the enumeration by number, which needs the orientations to be consecutive from
    // saXright_Yup to saXdown_Yleft.
    for (int a = saXright_Yup; a <= saXdown_Yleft; ++a) {
        const auto axes = TSystemAxes(a);
        const TDoublePoint there = PointToSystemAxes(axes, p);
        const TDoublePoint back = PointFromSystemAxes(axes, there);
        EXPECT_EQ(back.X, p.X) << a;
        EXPECT_EQ(back.Y, p.Y) << a;
        TDoublePoint arr[2] = {p, UndefinedDoublePoint};
        // Source and destination are the same array, so the conversion has to work in place; the
        // undefined second point has to stay undefined.
        PointsToSystemAxes(axes, 2, arr, arr);
        EXPECT_EQ(arr[0].X, there.X) << a;
        EXPECT_TRUE(IsUndefinedPoint(arr[1])) << a;
        PointsFromSystemAxes(axes, 2, arr, arr);
        EXPECT_EQ(arr[0].Y, p.Y) << a;
        // A mirrored orientation reverses the turn from X to Y.
        const TDoublePoint x = PointToSystemAxes(axes, {1, 0});
        const TDoublePoint y = PointToSystemAxes(axes, {0, 1});
        // The cross product of the mapped axes is positive when the turn from X to Y is kept and
        // negative when it is reversed. Reversing Y alone, for instance, gives 1 * -1 - 0 * 0 =
        // -1.
        EXPECT_EQ(x.X * y.Y - x.Y * y.X < 0, IsMirrorAxes(axes)) << a;
    }
    EXPECT_TRUE(IsUndefinedPoint(PointFromSystemAxes(saXup_Yleft, UndefinedDoublePoint)));
}

// The expected angle starts from the direction of the X axis: 0 for right, pi/2 for up, pi for
// left and 3 * pi/2 for down. The given angle is added to it, or subtracted where the orientation
// is mirrored. The sum is not reduced: saXdown_Yright gives about 5.01.
TEST(SystemAxes, Angles)
{
    struct {
        TSystemAxes Axes;
        double Expected;
    } const cases[] = {{saXright_Yup, 0.3},
                       {saXright_Ydown, -0.3},
                       {saXleft_Yup, std::numbers::pi - 0.3},
                       {saXleft_Ydown, 0.3 + std::numbers::pi},
                       {saXup_Yright, std::numbers::pi / 2 - 0.3},
                       {saXdown_Yright, 0.3 + 3 * std::numbers::pi / 2},
                       {saXup_Yleft, 0.3 + std::numbers::pi / 2},
                       {saXdown_Yleft, 3 * std::numbers::pi / 2 - 0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_DOUBLE_EQ(SystemAxesAngle(c.Axes, 0.3), c.Expected) << int(c.Axes);
    }
    EXPECT_DOUBLE_EQ(SystemAxesAngle(saXup_Yleft, 0), std::numbers::pi / 2);
    // Adding 128 to the orientation leaves the angle as it is without it, -0.3.
    EXPECT_DOUBLE_EQ(SystemAxesAngle(TSystemAxes(128 + saXright_Ydown), 0.3), -0.3);
}

} // namespace
} // namespace ovl::test
