#include "platform/drawing/DxfCurves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ovl::dxf {

namespace {

/// The step of arcs and elliptic arcs turned into polylines.
constexpr double kArcStep = std::numbers::pi / 36;
/// The most points one curve becomes.
constexpr int kMaxCurvePoints = 4096;
constexpr int kMaxSplineDegree = 11;

} // namespace

void AppendArc(std::vector<TDxfPoint2>& out, TDxfPoint2 c, double rx, double ry, double a0,
               double sweep, double axisAngle)
{
    const int n = std::clamp(int(std::ceil(std::abs(sweep) / kArcStep)), 2, kMaxCurvePoints);
    const double ca = std::cos(axisAngle);
    const double sa = std::sin(axisAngle);
    for (int i = 0; i <= n; ++i) {
        const double t = a0 + sweep * i / n;
        const double x = rx * std::cos(t);
        const double y = ry * std::sin(t);
        out.push_back({c.X + x * ca - y * sa, c.Y + x * sa + y * ca});
    }
}

void AppendBulge(std::vector<TDxfPoint2>& out, TDxfPoint2 a, TDxfPoint2 b, double bulge)
{
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double chord = std::hypot(dx, dy);
    if (std::abs(bulge) < 1e-9 || chord == 0 || !std::isfinite(bulge)) {
        out.push_back(b);
        return;
    }
    const double h = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
    const TDxfPoint2 c{(a.X + b.X) / 2 - dy / chord * h, (a.Y + b.Y) / 2 + dx / chord * h};
    const double r = std::hypot(a.X - c.X, a.Y - c.Y);
    const double a0 = std::atan2(a.Y - c.Y, a.X - c.X);
    const double sweep = 4 * std::atan(bulge);
    std::vector<TDxfPoint2> arc;
    AppendArc(arc, c, r, r, a0, sweep);
    arc.back() = b;
    out.insert(out.end(), arc.begin() + 1, arc.end());
}

std::vector<TDxfPoint2> Unbulge(const std::vector<TDxfPoint2>& v, const std::vector<double>& bulges,
                                bool closed)
{
    const bool any = std::any_of(bulges.begin(), bulges.end(), [](double b) { return b != 0; });
    if (!any)
        return v;
    std::vector<TDxfPoint2> out;
    if (v.empty())
        return out;
    out.push_back(v[0]);
    for (size_t i = 0; i + 1 < v.size(); ++i)
        AppendBulge(out, v[i], v[i + 1], bulges[i]);
    if (closed && v.size() > 1 && bulges.back() != 0) {
        // The closing piece is curved: spell it out and leave the chain closed.
        AppendBulge(out, v.back(), v.front(), bulges.back());
        out.pop_back();
    }
    return out;
}

std::vector<TDrawingPoint> EvaluateSpline(int degree, const std::vector<double>& knots,
                                          const std::vector<TDrawingPoint>& control,
                                          const std::vector<double>& weights)
{
    const size_t n = control.size();
    if (degree < 1 || degree > kMaxSplineDegree || n <= size_t(degree) ||
        knots.size() != n + size_t(degree) + 1)
        return {};
    for (size_t i = 1; i < knots.size(); ++i)
        if (knots[i] < knots[i - 1])
            return {};
    const double t0 = knots[size_t(degree)];
    const double t1 = knots[n];
    if (!(t1 > t0))
        return {};
    const bool rational = weights.size() == n;
    const int samples = int(std::min<size_t>(std::max<size_t>(n * 8, 32), kMaxCurvePoints));
    std::vector<TDrawingPoint> out;
    out.reserve(size_t(samples) + 1);
    struct H {
        double X, Y, Z, W;
    };
    std::vector<H> d(size_t(degree) + 1);
    for (int s = 0; s <= samples; ++s) {
        const double t = s == samples ? t1 : t0 + (t1 - t0) * s / samples;
        size_t k = size_t(degree);
        while (k + 1 < n && knots[k + 1] <= t)
            ++k;
        for (int j = 0; j <= degree; ++j) {
            const TDrawingPoint& p = control[j + k - size_t(degree)];
            const double w = rational ? weights[j + k - size_t(degree)] : 1;
            d[size_t(j)] = {p.X * w, p.Y * w, p.Z * w, w};
        }
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const double lo = knots[size_t(j) + k - size_t(degree)];
                const double hi = knots[size_t(j) + 1 + k - size_t(r)];
                const double alpha = hi > lo ? (t - lo) / (hi - lo) : 0;
                H& cur = d[size_t(j)];
                const H& prev = d[size_t(j) - 1];
                cur = {(1 - alpha) * prev.X + alpha * cur.X, (1 - alpha) * prev.Y + alpha * cur.Y,
                       (1 - alpha) * prev.Z + alpha * cur.Z, (1 - alpha) * prev.W + alpha * cur.W};
            }
        const H& h = d[size_t(degree)];
        if (h.W == 0 || !std::isfinite(h.W))
            return {};
        out.push_back({h.X / h.W, h.Y / h.W, h.Z / h.W});
    }
    return out;
}

} // namespace ovl::dxf
