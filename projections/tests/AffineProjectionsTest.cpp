#include "base/streams/PropertyStreamBinary.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "projections/ProjectionParameters.h"
#include "projections/affine/AffineProjection.h"
#include "projections/affine/CustomAffineProjection.h"
#include "projections/affine/RotateProjection.h"
#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

constexpr double DegToRadian = 0.017453292519943295769;

/// The names the stream's root holds, sorted.
std::vector<std::string> StoredNames(TPropertyStreamBinary& stream)
{
    stream.OpenRoot();
    std::vector<std::string> names;
    TPropertyItemType type;
    std::string name;
    for (int i = 0; stream.GetItem(i, type, name); ++i)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

using AffineProjectionsTest = RememberedValuesTest;

TEST_F(AffineProjectionsTest, RotationByThirtyDegrees)
{
    TRotateProjection r;
    r.SetAngle(30);
    const TFlatPoint f = r.PointProject({std::cos(30 * DegToRadian), std::sin(30 * DegToRadian)});
    EXPECT_NEAR(f.X, 1, 1e-15);
    EXPECT_NEAR(f.Y, 0, 1e-15);
    const TModelPoint back = r.PointUnproject({1, 0});
    EXPECT_NEAR(back.X, std::cos(30 * DegToRadian), 1e-15);
    EXPECT_NEAR(back.Y, std::sin(30 * DegToRadian), 1e-15);
}

TEST_F(AffineProjectionsTest, OriginIsTheTranslation)
{
    TAffineProjection a;
    a.SetOrigin(100, 200);
    const TFlatPoint f = a.PointProject({100, 200});
    EXPECT_EQ(f.X, 0);
    EXPECT_EQ(f.Y, 0);
    EXPECT_EQ(a.GetP13(), 100);
    // The origin is stored, so a copy keeps the translation.
    std::unique_ptr<TProjection> copy = a.Copy();
    EXPECT_EQ(copy->PointProject({100, 200}).X, 0);
    EXPECT_EQ(copy->PointProject({101, 200}).X, 1);
}

TEST_F(AffineProjectionsTest, ProjectiveMatrixRoundTripsExactly)
{
    // P33 = 2 and a perspective row: Unproject undoes Project.
    TAffineProjection a;
    a.SetOrigin(10, -20);
    a.SetMatrix(2, 0.5, -0.3, 1.5, 0.001, 0.002, 2);
    for (const TModelPoint m : {TModelPoint{0, 0}, TModelPoint{30, 40}, TModelPoint{-500, 250}}) {
        SCOPED_TRACE(testing::Message() << m.X << " " << m.Y);
        const TModelPoint back = a.PointUnproject(a.PointProject(m));
        EXPECT_NEAR(back.X, m.X, 1e-9 * std::max(1.0, std::fabs(m.X)));
        EXPECT_NEAR(back.Y, m.Y, 1e-9 * std::max(1.0, std::fabs(m.Y)));
    }
    // An affine matrix with P33 = 2: M maps flat (1, 0) to ((2 + 10) / 2, (-0.3 - 20) / 2).
    a.SetMatrix(2, 0, -0.3, 1, 0, 0, 2);
    const TModelPoint m = a.PointUnproject({1, 0});
    EXPECT_DOUBLE_EQ(m.X, 6);
    EXPECT_DOUBLE_EQ(m.Y, -10.15);
    EXPECT_DOUBLE_EQ(a.PointProject(m).X, 1);
}

TEST_F(AffineProjectionsTest, SingularMatrixAndScales)
{
    TAffineProjection a;
    a.SetOrigin(0, 0);
    a.SetMatrix(0, 0, 0, 0, 0, 0, 1);
    const TFlatPoint f = a.PointProject({5, 7});
    EXPECT_EQ(f.X, 0);
    EXPECT_EQ(f.Y, 0);

    TAffineProjection identity;
    EXPECT_EQ(identity.GetMainScale(), 1);
    identity.SetMatrix(4, 0, 0, 9, 0, 0, 0);
    EXPECT_EQ(identity.GetMainScale(), 6); // P33 = 0: sqrt(P11 P22)
    identity.SetMatrix(4, 0, 0, 9, 0, 0, 4);
    EXPECT_EQ(identity.GetMainScale(), 3);
}

TEST_F(AffineProjectionsTest, FlatExtentOfTheCorners)
{
    const TFlatRect world = TAffineProjection().GetFlatExtent(EmptyModelRect);
    EXPECT_EQ(world.Xmin, -180);
    EXPECT_EQ(world.Ymax, 90);
    TRotateProjection r;
    r.SetAngle(90);
    const TFlatRect e = r.GetFlatExtent({0, 20, 10, 0});
    EXPECT_NEAR(e.Xmin, 0, 1e-12);
    EXPECT_NEAR(e.Xmax, 20, 1e-12);
    EXPECT_NEAR(e.Ymin, -10, 1e-12);
    EXPECT_NEAR(e.Ymax, 0, 1e-12);
}

TEST_F(AffineProjectionsTest, StoredKeysAndRememberedMatrix)
{
    TRotateProjection r;
    r.SetProperty(ProjectionPropertyId(ppAngle), 30 * DegToRadian);
    TBytesStream bytes;
    TPropertyStreamBinary stream(BorrowStream(bytes), "");
    r.SaveTo(stream);
    EXPECT_EQ(StoredNames(stream), (std::vector<std::string>{"Angle", "P11", "P12", "P21", "P22"}));
    TRotateProjection loaded;
    stream.OpenRoot();
    loaded.LoadFrom(stream);
    EXPECT_NEAR(loaded.Angle(), 30, 1e-12);
    EXPECT_EQ(loaded.P12(), r.P12());
    EXPECT_EQ(loaded.PointProject({3, 4}).X, r.PointProject({3, 4}).X);

    // The angle row is remembered, and every rotation becomes the remembered
    // matrix that a new affine projection starts with.
    EXPECT_NEAR(TRotateProjection().Angle(), 30, 1e-12);
    TRotateProjection quarter;
    quarter.SetAngle(90);
    TAffineProjection next;
    EXPECT_NEAR(next.P12(), -1, 1e-15);
    EXPECT_NEAR(next.P11(), 0, 1e-15);

    // Edited cells are remembered and reach the inverse at once.
    next.SetProperty(ProjectionPropertyId(ppP11), 2);
    next.SetProperty(ProjectionPropertyId(ppOriginX), 5);
    EXPECT_EQ(TAffineProjection().P11(), 2);
    const TModelPoint m = next.PointUnproject({1, 1});
    const TFlatPoint f = next.PointProject(m);
    EXPECT_NEAR(f.X, 1, 1e-12);
    EXPECT_NEAR(f.Y, 1, 1e-12);
}

TEST_F(AffineProjectionsTest, EachMatrixRowReachesItsCellAndTheStream)
{
    // Row ppP11 + k edits cell k of P11, P12, P21, P22, P31, P32, P33; the
    // origin rows edit the origin. Every cell gets a value of its own, so a
    // row or a stored name bound to the wrong cell shows.
    TCustomAffineProjection m;
    for (int k = 0; k < 7; ++k)
        m.SetProperty(ProjectionPropertyId(TProjectionPropertyIndex(ppP11 + k)), 10 + k);
    m.SetProperty(ProjectionPropertyId(ppOriginX), 3);
    m.SetProperty(ProjectionPropertyId(ppOriginY), 4);
    const auto cells = [](const TCustomAffineProjection& p) {
        return std::array<double, 7>{p.P11(), p.P12(), p.P21(), p.P22(), p.P31(), p.P32(), p.P33()};
    };
    EXPECT_EQ(cells(m), (std::array<double, 7>{10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(m.OriginX(), 3);
    EXPECT_EQ(m.OriginY(), 4);

    // A cell at its identity value is left out of the stream and comes back
    // as that value; every other cell comes back under its own name.
    m.SetMatrix(10, 0, 12, 1, 14, 15, 16);
    TBytesStream bytes;
    TPropertyStreamBinary stream(BorrowStream(bytes), "");
    m.SaveTo(stream);
    EXPECT_EQ(StoredNames(stream),
              (std::vector<std::string>{"OriginX", "OriginY", "P11", "P21", "P31", "P32", "P33"}));
    TCustomAffineProjection loaded;
    loaded.SetMatrix(-1, -1, -1, -1, -1, -1, -1);
    stream.OpenRoot();
    loaded.LoadFrom(stream);
    EXPECT_EQ(cells(loaded), (std::array<double, 7>{10, 0, 12, 1, 14, 15, 16}));
    EXPECT_EQ(loaded.OriginX(), 3);
    EXPECT_EQ(loaded.OriginY(), 4);
}

} // namespace ovl::test
