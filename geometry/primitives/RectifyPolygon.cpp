#include "geometry/primitives/RectifyPolygon.h"

#include "geometry/primitives/PointMath.h"
#include "platform/rtl/Exception.h"

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SNotRightAngles = "Углы заданного полигона далеки от 90 градусов";

[[noreturn]] void Fail()
{
    throw Exception(SNotRightAngles);
}

// Direction of an edge in degrees within [0, 360).
double EdgeDegrees(const TModelPoint& a, const TModelPoint& b)
{
    double d = std::atan2(b.Y - a.Y, b.X - a.X) * 180 / std::numbers::pi;
    if (d < 0)
        d += 360;
    return d >= 360 ? 0 : d;
}

// Index of the edge whose direction, read within (-180, 180] degrees and in
// radians, is nearest to the given direction; the first of equals wins.
int StartEdge(const TModelPointDynArray& p, double alignDirection)
{
    const int n = int(p.size());
    int best = 0;
    double bestDiff = 0;
    for (int i = 0; i < n; ++i) {
        double d = EdgeDegrees(p[i], p[(i + 1) % n]);
        if (d > 180)
            d -= 360;
        const double diff = std::fabs(d * std::numbers::pi / 180 - alignDirection);
        if (i == 0 || diff < bestDiff) {
            best = i;
            bestDiff = diff;
        }
    }
    return best;
}

// The start edge moved back to the first edge of its straight run, so that a
// side broken by extra vertices does not become two sides.
int FirstOfRun(const TModelPointDynArray& p, int start)
{
    const int n = int(p.size());
    const double direction = EdgeDegrees(p[start], p[(start + 1) % n]);
    for (int k = 1; k < n; ++k) {
        const int i = (start - k + n) % n;
        const double d = std::fabs(EdgeDegrees(p[i], p[(i + 1) % n]) - direction);
        if (!(d < 45 || d > 315))
            return (i + 1) % n;
    }
    return start;
}

// Vertex indexes of each straight side, walking the ring from the start edge.
std::vector<std::vector<int>> SideGroups(const TModelPointDynArray& p, int start)
{
    const int n = int(p.size());
    std::vector<std::vector<int>> groups;
    double groupDirection = 0;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const double phi = EdgeDegrees(p[i], p[(i + 1) % n]);
        if (k == 0) {
            groups.push_back({i});
            groupDirection = phi;
            continue;
        }
        const double d = std::fabs(phi - groupDirection);
        if (d > 150 && d < 225)
            Fail();
        groups.back().push_back(i);
        if (!(d < 45 || d > 315 || (d > 135 && d <= 150))) {
            groups.push_back({i});
            groupDirection = phi;
        }
    }
    if (groups.size() % 2 == 1)
        groups.push_back({groups.back().back()});
    groups.back().push_back(groups.front().front());
    if (groups.size() < 4)
        Fail();
    return groups;
}

int NearestVertex(const TModelPointDynArray& p, const TModelPoint& q)
{
    int best = 0;
    for (int i = 1; i < int(p.size()); ++i) {
        if (ModelDistance(p[i], q) < ModelDistance(p[best], q))
            best = i;
    }
    return best;
}

} // namespace

void RectifyPolygon(TModelPointDynArray& points, TDoubleDynArray& m, TDoubleDynArray& z,
                    double alignDirection)
{
    if (points.size() < 2)
        Fail();
    const auto groups = SideGroups(points, FirstOfRun(points, StartEdge(points, alignDirection)));
    // Sides along the direction: a*x + y + c = 0; across it: x - a*y + c = 0.
    const double a = -std::tan(alignDirection);
    std::vector<double> c(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        double sum = 0;
        for (int i : groups[g]) {
            const TModelPoint& q = points[std::size_t(i)];
            sum += g % 2 == 0 ? -(a * q.X + q.Y) : a * q.Y - q.X;
        }
        c[g] = sum / double(groups[g].size());
    }
    auto corner = [&](std::size_t even, std::size_t odd) {
        const double y = (a * c[odd] - c[even]) / (a * a + 1);
        return TModelPoint{a * y - c[odd], y};
    };
    TModelPointDynArray result;
    for (std::size_t g = 0; g < groups.size(); g += 2) {
        result.push_back(corner(g, g == 0 ? groups.size() - 1 : g - 1));
        result.push_back(corner(g, g + 1));
    }
    for (const TModelPoint& q : result) {
        if (!std::isfinite(q.X) || !std::isfinite(q.Y))
            Fail();
    }
    auto carry = [&](TDoubleDynArray& values) {
        if (values.size() != points.size())
            return;
        TDoubleDynArray carried;
        for (const TModelPoint& q : result)
            carried.push_back(values[std::size_t(NearestVertex(points, q))]);
        values = std::move(carried);
    };
    carry(m);
    carry(z);
    points = std::move(result);
}

} // namespace ovl
