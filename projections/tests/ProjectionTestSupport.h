#pragma once
// What the projection tests share: a fixture that starts and ends every test
// with the remembered values of a fresh process, and PROJ as the oracle.

#include "base/streams/PropertyStreamBinary.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"
#include "records/PointRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <proj.h>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

inline constexpr long double PiL = 3.141592653589793238462643383279502884L;

/// Axes of the ellipsoids and the sphere the tests project on, in metres.
inline constexpr double KrasovskyA = 6378245;
inline constexpr double KrasovskyB = 6356863.0188;
inline constexpr double Wgs84A = 6378137;
inline constexpr double Wgs84B = 6356752.314245;
/// The radius of the sphere of the same area as the Clarke 1866 ellipsoid.
inline constexpr double Nominal = 6370997;

/// Degrees to radians in extended precision.
inline long double Rad(long double deg)
{
    return deg * PiL / 180;
}

/// Number of stored items in the root of what SaveTo writes.
inline int StoredItemCount(const TProjection& p)
{
    TBytesStream bytes;
    TPropertyStreamBinary stream(BorrowStream(bytes), "");
    p.SaveTo(stream);
    stream.OpenRoot();
    return stream.Count();
}

/// The ellipsoid's quantities in long double, written from their textbook
/// definitions rather than the series under test.
struct EarthL {
    long double A, B;
    long double E2() const { return 1 - (B / A) * (B / A); }
    long double N(long double lat) const
    {
        const long double s = std::sin(Rad(lat));
        return A / std::sqrt(1 - E2() * s * s);
    }
    long double R(long double lat) const { return N(lat) * std::cos(Rad(lat)); }
    long double U(long double lat) const
    {
        const long double e = std::sqrt(E2()), s = e * std::sin(Rad(lat));
        return std::tan(PiL / 4 + Rad(lat) / 2) * std::pow((1 - s) / (1 + s), e / 2);
    }
    long double Cot(long double deg) const { return 1 / std::tan(Rad(deg)); }
    /// The meridian arc from the equator, by Simpson's rule on the
    /// meridian's radius of curvature.
    long double M(long double lat) const
    {
        constexpr int steps = 2000;
        const long double phi = Rad(lat), h = phi / steps;
        const auto rho = [&](long double t) {
            const long double s = std::sin(t);
            return A * (1 - E2()) / std::pow(1 - E2() * s * s, 1.5L);
        };
        long double sum = rho(0) + rho(phi);
        for (int i = 1; i < steps; ++i)
            sum += (i % 2 ? 4 : 2) * rho(i * h);
        return sum * h / 3;
    }
};

/// Angular distance and azimuth of a point from the pole on the sphere.
struct PolarL {
    long double Z, Azimuth;
};

inline PolarL PolarOf(const TModelPoint& m, long double poleLat, long double poleLon)
{
    const long double phi = Rad(m.Y), phi0 = Rad(poleLat), d = Rad(m.X - poleLon);
    const long double c =
        std::sin(phi) * std::sin(phi0) + std::cos(phi) * std::cos(phi0) * std::cos(d);
    const long double east = std::cos(phi) * std::sin(d);
    const long double north =
        std::sin(phi) * std::cos(phi0) - std::cos(phi) * std::sin(phi0) * std::cos(d);
    return {std::acos(std::clamp(c, -1.0L, 1.0L)), std::atan2(east, north)};
}

/// A flat point in extended precision.
struct FlatL {
    long double X, Y;
};

/// A projection as a test makes it, and its formula evaluated independently
/// (origin included).
struct FormulaCase {
    std::string Name;
    std::function<std::unique_ptr<TWorldProjection>()> Make;
    std::function<FlatL(long double lon, long double lat)> Expected;
    /// Largest accepted difference, flat units.
    double Tolerance = 1e-6;
};

/// Checks every case at every point, one point a call and all points in one
/// call.
inline void ExpectFormulas(const std::vector<FormulaCase>& cases,
                           const std::vector<TModelPoint>& points)
{
    for (const FormulaCase& fc : cases) {
        SCOPED_TRACE(fc.Name);
        auto p = fc.Make();
        std::vector<TFlatPoint> all(points.size());
        p->Project(static_cast<int>(points.size()), points.data(), all.data());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TModelPoint& m = points[i];
            const TFlatPoint got = p->PointProject(m);
            const FlatL want = fc.Expected(m.X, m.Y);
            EXPECT_NEAR(got.X, static_cast<double>(want.X), fc.Tolerance) << m.X << " " << m.Y;
            EXPECT_NEAR(got.Y, static_cast<double>(want.Y), fc.Tolerance) << m.X << " " << m.Y;
            EXPECT_EQ(all[i].X, got.X);
            EXPECT_EQ(all[i].Y, got.Y);
        }
    }
}

/// The closed inverse of p at the images of points: every image has an
/// answer, which projects back onto the image within 0.1 mm, lies within
/// 0.1 mm on the ground of the point and within 1 mm of the iterative
/// inverse's answer (which stops within 0.1 mm on the map: up to a
/// millimetre on the ground where the map is squeezed). Where the map
/// squeezes the ground to a point or a line (an apex, a pole line, a
/// limit) the images alone tell the answer.
inline void ExpectClosedInverseAsIterative(TWorldProjection& p,
                                           const std::vector<TModelPoint>& points)
{
    const double metresPerDegree =
        static_cast<double>(p.SphereUse() ? p.Sphere() : p.EllipsoidA()) * DegToRad;
    for (const TModelPoint& m : points) {
        const TFlatPoint f = p.PointProject(m);
        const TModelPoint closed = p.PointUnproject(f);
        ASSERT_FALSE(IsUndefinedValue(closed.X)) << m.X << " " << m.Y;
        const TFlatPoint again = p.PointProject(closed);
        EXPECT_NEAR(again.X, f.X, 1e-4) << m.X << " " << m.Y;
        EXPECT_NEAR(again.Y, f.Y, 1e-4) << m.X << " " << m.Y;
        const auto apart = [&](double dlon, double dlat) {
            const TFlatPoint a = p.PointProject({m.X + dlon, std::clamp(m.Y + dlat, -90.0, 90.0)});
            const TFlatPoint b = p.PointProject({m.X - dlon, std::clamp(m.Y - dlat, -90.0, 90.0)});
            return std::hypot(a.X - b.X, a.Y - b.Y);
        };
        if (apart(0, 1e-6) < 1e-3 || apart(1e-6, 0) < 1e-3)
            continue;
        std::vector<std::pair<TModelPoint, double>> wanted{{m, 1e-4}};
        const TModelPoint iterated = p.InvertByIteration(f);
        if (!IsUndefinedValue(iterated.X))
            wanted.emplace_back(iterated, 1e-3);
        for (const auto& [want, tolerance] : wanted) {
            EXPECT_NEAR(closed.Y, want.Y, tolerance / metresPerDegree) << m.X << " " << m.Y;
            const double east =
                std::remainder(closed.X - want.X, 360.0) * std::cos(want.Y * DegToRad);
            EXPECT_NEAR(east, 0, tolerance / metresPerDegree) << m.X << " " << m.Y;
        }
    }
}

/// Resets the remembered projection values around each test.
class RememberedValuesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProjectionRememberedValues(); }
    void TearDown() override { ResetProjectionRememberedValues(); }
};

/// An Earth projection that uses every common parameter; with hidden, the
/// pole and the control coefficients are used but not shown.
class AllParametersProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "AllParametersProjection";
    explicit AllParametersProjection(bool hidden = false)
    {
        FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = true;
        FCentralMeridianUse = FScaleFactorUse = FRotationUse = FKsUse = FPoleUse = true;
        FKsNoShow = FPoleNoShow = hidden;
    }
    TProjectionClass ClassType() const override
    {
        return ProjectionClassOf<AllParametersProjection>();
    }
};

/// One PROJ operation given as a "+proj=..." definition; degrees in, metres
/// out.
class ProjOracle {
public:
    explicit ProjOracle(const std::string& definition)
        : FContext(proj_context_create()), FOperation(proj_create(FContext, definition.c_str()))
    {
    }
    ~ProjOracle()
    {
        if (FOperation)
            proj_destroy(FOperation);
        proj_context_destroy(FContext);
    }
    ProjOracle(const ProjOracle&) = delete;
    ProjOracle& operator=(const ProjOracle&) = delete;

    bool Valid() const { return FOperation != nullptr; }

    TFlatPoint Forward(const TModelPoint& p) const
    {
        const PJ_COORD c =
            proj_trans(FOperation, PJ_FWD, proj_coord(proj_torad(p.X), proj_torad(p.Y), 0, 0));
        return {c.xy.x, c.xy.y};
    }

    TModelPoint Inverse(const TFlatPoint& p) const
    {
        const PJ_COORD c = proj_trans(FOperation, PJ_INV, proj_coord(p.X, p.Y, 0, 0));
        return {proj_todeg(c.lp.lam), proj_todeg(c.lp.phi)};
    }

private:
    PJ_CONTEXT* FContext;
    PJ* FOperation;
};

} // namespace ovl::test
