/*
 * Turns arcs, polyline bulges and B-splines into chains of points. A bulge becomes a centre,
 * radius and sweep that the arc sampler steps through, and the two polyline converters string such
 * pieces together without doubling shared vertices. Fit points take a longer way: they give
 * parameters, knots and end tangents, a linear system yields the control points, and the spline
 * evaluator samples those. No state is kept between calls.
 */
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
    // Until the cap is reached a piece spans at most 5 degrees: a sweep of 12 degrees gives
    // ceil(2.4) = 3 pieces and 4 points. The minimum of 2 pieces leaves AppendBulge an inner point
    // after it drops the first and overwrites the last.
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
    // h is the signed distance from the chord's middle to the centre, positive to the left of a to
    // b. For (0, 0), (2, 0) and bulge 0.5 it is 0.75, so the centre is (1, 0.75) and the radius
    // 1.25. A negative bulge changes the side; a size above 1 changes it again, as the arc then
    // exceeds a half circle.
    const double h = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
    const TDxfPoint2 c{(a.X + b.X) / 2 - dy / chord * h, (a.Y + b.Y) / 2 + dx / chord * h};
    const double r = std::hypot(a.X - c.X, a.Y - c.Y);
    const double a0 = std::atan2(a.Y - c.Y, a.X - c.X);
    const double sweep = 4 * std::atan(bulge);
    std::vector<TDxfPoint2> arc;
    AppendArc(arc, c, r, r, a0, sweep);
    // Rounding in the sines and cosines could leave the end slightly off b, so b itself is stored.
    // The first point is a, which the caller already has.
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
    // bulges must be as long as v, since it is indexed by vertex.
    for (size_t i = 0; i + 1 < v.size(); ++i)
        AppendBulge(out, v[i], v[i + 1], bulges[i]);
    if (closed && v.size() > 1 && bulges.back() != 0) {
        // The closing piece is curved: spell it out and leave the chain closed.
        AppendBulge(out, v.back(), v.front(), bulges.back());
        out.pop_back();
    }
    return out;
}

std::vector<TDrawingVertex> UnbulgeVertices(const std::vector<TDrawingVertex>& v,
                                            const std::vector<double>& bulges, bool closed)
{
    if (std::all_of(bulges.begin(), bulges.end(), [](double b) { return b == 0; }))
        return v;
    std::vector<TDrawingVertex> out;
    std::vector<TDxfPoint2> piece;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        const TDrawingVertex& a = v[i];
        const bool last = i + 1 == n;
        // The last vertex of an open chain starts no piece, and a straight closing piece is
        // implied by the closed chain, so the vertex passes through with its own widths.
        if ((last && !closed) || (last && bulges[i] == 0)) {
            out.push_back(a);
            break;
        }
        const TDrawingVertex& b = last ? v[0] : v[i + 1];
        piece.clear();
        AppendBulge(piece, {a.X, a.Y}, {b.X, b.Y}, bulges[i]);
        // piece holds the ends of k pieces, but a vertex is written for each start, so b is left
        // to the next turn or, when closing, to the first vertex. Widths 0 to 1 over 4 pieces
        // become 0 to 0.25, 0.25 to 0.5 and so on.
        const double k = double(piece.size());
        for (size_t j = 0; j < piece.size(); ++j) {
            const TDxfPoint2 start = j == 0 ? TDxfPoint2{a.X, a.Y} : piece[j - 1];
            const double w = a.EndWidth - a.StartWidth;
            out.push_back({start.X, start.Y, a.StartWidth + w * double(j) / k,
                           a.StartWidth + w * double(j + 1) / k});
        }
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
    // The curve is defined between these two knots only. The negated test below also turns away a
    // NaN end.
    const double t0 = knots[size_t(degree)];
    const double t1 = knots[n];
    if (!(t1 > t0))
        return {};
    // Any other count, such as the empty list from InterpolateFitPoints, makes the curve
    // non-rational.
    const bool rational = weights.size() == n;
    // Ten control points give 80 steps and 81 points.
    const int samples = int(std::min<size_t>(std::max<size_t>(n * 8, 32), kMaxCurvePoints));
    std::vector<TDrawingPoint> out;
    out.reserve(size_t(samples) + 1);
    struct H {
        double X, Y, Z, W;
    };
    std::vector<H> d(size_t(degree) + 1);
    for (int s = 0; s <= samples; ++s) {
        const double t = s == samples ? t1 : t0 + (t1 - t0) * s / samples;
        // Finds the span holding t. Stopping at n - 1 keeps the final sample, where t equals t1,
        // within the last span and the indexes in range.
        size_t k = size_t(degree);
        while (k + 1 < n && knots[k + 1] <= t)
            ++k;
        for (int j = 0; j <= degree; ++j) {
            const TDrawingPoint& p = control[j + k - size_t(degree)];
            const double w = rational ? weights[j + k - size_t(degree)] : 1;
            // Coordinates are carried multiplied by their weight so that blending stays linear;
            // the division by W comes last.
            d[size_t(j)] = {p.X * w, p.Y * w, p.Z * w, w};
        }
        // j runs downwards because d is updated in place: d[j - 1] must still hold the previous
        // round's value. Repeated knots can make hi equal lo, where alpha 0 avoids dividing by
        // zero.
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

namespace {

TDrawingPoint operator-(const TDrawingPoint& a, const TDrawingPoint& b)
{
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}

TDrawingPoint operator*(double k, const TDrawingPoint& a)
{
    return {k * a.X, k * a.Y, k * a.Z};
}

TDrawingPoint operator+(const TDrawingPoint& a, const TDrawingPoint& b)
{
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}

double Length(const TDrawingPoint& a)
{
    return std::sqrt(a.X * a.X + a.Y * a.Y + a.Z * a.Z);
}

double CrossLength(const TDrawingPoint& a, const TDrawingPoint& b)
{
    return Length({a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X});
}

/// The end tangents of ezdxf's five-point estimate (Akima's weights).
void FivePointTangents(const std::vector<TDrawingPoint>& p, TDrawingPoint& start,
                       TDrawingPoint& end)
{
    const size_t n = p.size();
    // q[k] for k = -1 .. n + 1, stored shifted by one; the ends extrapolated.
    std::vector<TDrawingPoint> q(n + 3);
    for (size_t k = 1; k < n; ++k)
        q[k + 1] = p[k] - p[k - 1];
    // Each outer value builds on its inner neighbour, so q[1] comes before q[0] and q[n + 1]
    // before q[n + 2]. This needs two real differences, hence at least three points, which the
    // caller ensures.
    q[1] = 2 * q[2] - q[3];
    q[n + 1] = 2 * q[n] - q[n - 1];
    q[n + 2] = 2 * q[n + 1] - q[n];
    q[0] = 2 * q[1] - q[2];
    const auto tangent = [&](size_t k) {
        // v1 measures the turn before the point, v2 the turn after it. A sharper bend before
        // pushes alpha towards 1 and favours the difference leaving the point.
        const double v1 = CrossLength(q[k], q[k + 1]);
        const double v2 = CrossLength(q[k + 2], q[k + 3]);
        // Collinear neighbours give no weight: both sides count alike.
        const double alpha = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
        return (1 - alpha) * q[k + 1] + alpha * q[k + 2];
    };
    start = tangent(0);
    end = tangent(n - 1);
}

/// The cubic basis functions at `t` of the clamped `knots` (count + 4 of
/// them), one per control point.
std::vector<double> CubicBasis(const std::vector<double>& knots, size_t count, double t)
{
    std::vector<double> row(count, 0.0);
    // Spans are half-open, so the end parameter is answered apart: the last control point takes
    // all the weight.
    if (t >= knots[count]) {
        row[count - 1] = 1;
        return row;
    }
    size_t span = 3;
    while (span + 1 < count && knots[span + 1] <= t)
        ++span;
    // The NURBS Book, A2.2.
    double n[4] = {1, 0, 0, 0};
    double left[4] = {};
    double right[4] = {};
    for (int j = 1; j <= 3; ++j) {
        left[j] = t - knots[span + 1 - size_t(j)];
        right[j] = knots[span + size_t(j)] - t;
        double saved = 0;
        for (int r = 0; r < j; ++r) {
            const double den = right[r + 1] + left[j - r];
            const double temp = den != 0 ? n[r] / den : 0;
            n[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        n[j] = saved;
    }
    // Only these four functions can be non-zero at t; they belong to control points span - 3 to
    // span.
    for (int j = 0; j <= 3; ++j)
        row[span - 3 + size_t(j)] = n[j];
    return row;
}

/// Solves a * x = b in place by elimination with partial pivoting; false
/// for a singular system.
bool Solve(std::vector<std::vector<double>>& a, std::vector<TDrawingPoint>& b)
{
    // On success b holds the solution and a is used up; on false both may be partly reduced.
    const size_t n = a.size();
    for (size_t k = 0; k < n; ++k) {
        size_t pivot = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::abs(a[i][k]) > std::abs(a[pivot][k]))
                pivot = i;
        if (std::abs(a[pivot][k]) < 1e-14)
            return false;
        std::swap(a[k], a[pivot]);
        std::swap(b[k], b[pivot]);
        for (size_t i = k + 1; i < n; ++i) {
            const double f = a[i][k] / a[k][k];
            if (f == 0)
                continue;
            for (size_t j = k; j < n; ++j)
                a[i][j] -= f * a[k][j];
            b[i] = b[i] - f * b[k];
        }
    }
    for (size_t k = n; k-- > 0;) {
        TDrawingPoint s = b[k];
        for (size_t j = k + 1; j < n; ++j)
            s = s - a[k][j] * b[j];
        b[k] = (1 / a[k][k]) * s;
    }
    return true;
}

} // namespace

std::vector<TDrawingPoint> InterpolateFitPoints(const std::vector<TDrawingPoint>& fit,
                                                TDrawingPoint startTangent,
                                                TDrawingPoint endTangent)
{
    const size_t count = fit.size();
    if (count < 3 || count > kMaxFitPoints)
        return {};
    double total = 0;
    std::vector<double> t(count, 0.0);
    for (size_t i = 1; i < count; ++i) {
        total += Length(fit[i] - fit[i - 1]);
        t[i] = total;
    }
    if (!(total > 0) || !std::isfinite(total))
        return {};
    for (double& v : t)
        v /= total;
    t.back() = 1;
    TDrawingPoint start;
    TDrawingPoint end;
    FivePointTangents(fit, start, end);
    // Given tangents count only as a pair: if either is zero, both ends use the estimate.
    if (Length(startTangent) > 0 && Length(endTangent) > 0) {
        start = startTangent;
        end = endTangent;
    }
    if (!(Length(start) > 0) || !(Length(end) > 0))
        return {};
    start = (total / Length(start)) * start;
    end = (total / Length(end)) * end;
    // Natural knots of a cubic constrained at both ends: the parameters
    // between the ends, each once.
    const size_t controls = count + 2;
    // Chords of 3 and 1 give t = 0, 0.75, 1 and knots 0, 0, 0, 0, 0.75, 1, 1, 1, 1: nine knots for
    // five control points.
    std::vector<double> knots(4, 0.0);
    knots.insert(knots.end(), t.begin() + 1, t.end() - 1);
    knots.insert(knots.end(), 4, 1.0);
    std::vector<std::vector<double>> rows;
    std::vector<TDrawingPoint> rhs;
    rows.reserve(controls);
    // Equal neighbouring fit points share a parameter and so give equal rows, which Solve reports
    // as singular.
    for (size_t i = 0; i < count; ++i) {
        rows.push_back(CubicBasis(knots, controls, t[i]));
        rhs.push_back(fit[i]);
    }
    // Two more equations fix the end derivatives. At the start the derivative is 3 / knots[4]
    // times the step between the first two control points, so that step is knots[4] / 3 times the
    // tangent, 0.25 times it for the knots above.
    std::vector<double> first(controls, 0.0);
    first[0] = -1;
    first[1] = 1;
    std::vector<double> last(controls, 0.0);
    last[controls - 2] = -1;
    last[controls - 1] = 1;
    // Insert at matching places in rows and rhs, as Solve pairs them by index.
    rows.insert(rows.begin() + 1, first);
    rhs.insert(rhs.begin() + 1, (knots[4] / 3) * start);
    rows.insert(rows.end() - 1, last);
    rhs.insert(rhs.end() - 1, ((1 - knots[knots.size() - 5]) / 3) * end);
    if (!Solve(rows, rhs))
        return {};
    return EvaluateSpline(3, knots, rhs, {});
}

} // namespace ovl::dxf
