#include "projections/InverseSeeds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace ovl {

namespace {

/// Generic model points (no node, pole or edge) whose images tell whether
/// the projection changed.
constexpr TModelPoint Probes[] = {{12.345678, 23.456789}, {-123.456789, -45.678912}};
/// Most that a node's Jacobian may differ from the one interpolated in its
/// cell, as a fraction of the largest entry.
constexpr double CellSpread = 0.25;
/// Share of the seeds' images on each side that may lie far beyond the
/// others.
constexpr double OutlierShare = 0.01;
/// Most that the image of a neighbouring node may miss where a node's
/// Jacobian puts it, as a fraction of the predicted step.
constexpr double NeighbourMiss = 0.5;
/// Buckets per seed.
constexpr int BucketsPerSeed = 2;
/// Rounding of an image, in units of the last place, that a numeric
/// derivative may see.
constexpr double NoiseUlps = 16;

bool Usable(const TFlatPoint& p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y) && !IsUndefinedPoint(p);
}

/// The value below which the share q of values lies (values reordered).
double Quantile(std::vector<double>& values, double q)
{
    const auto at =
        values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

/// The extent of the values that the buckets cover: all of them, but for
/// values far beyond the bulk. A map that runs off to huge values near a
/// singular line would otherwise put all the other images in a few buckets.
std::pair<double, double> Span(std::vector<double>& values)
{
    const double low = Quantile(values, OutlierShare);
    const double high = Quantile(values, 1 - OutlierShare);
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    const double margin = high - low;
    return {std::max(*least, low - margin), std::min(*most, high + margin)};
}

bool SameBits(const TFlatPoint& a, const TFlatPoint& b)
{
    return std::bit_cast<std::uint64_t>(a.X) == std::bit_cast<std::uint64_t>(b.X) &&
           std::bit_cast<std::uint64_t>(a.Y) == std::bit_cast<std::uint64_t>(b.Y);
}

std::vector<TFlatPoint> ProbeImages(const TSeedProjector& project)
{
    std::vector<TFlatPoint> images(std::size(Probes));
    project(static_cast<int>(images.size()), Probes, images.data());
    return images;
}

} // namespace

TModelPoint JacobianNoise(const TFlatPoint& f, const TModelPoint& h)
{
    const double rounding = NoiseUlps * std::numeric_limits<double>::epsilon() *
                            std::max(std::fabs(f.X), std::fabs(f.Y));
    return {rounding / std::fabs(h.X), rounding / std::fabs(h.Y)};
}

TModelPoint JacobianSteps(const TModelPoint& p)
{
    // Within 1e-2 of the pole in cos(latitude), 1e-4 degrees:
    // longer steps would cross cuts the answer lies next to.
    const double along = JacobianStep / std::max(std::cos(p.Y * (std::numbers::pi / 180)), 1e-2);
    // Within 2e-6 degrees of a pole the latitude step goes towards the
    // equator, half the way to the pole: where the map's derivative across
    // a pole line vanishes, a shorter one sees only rounding.
    const double toPole = 90 - std::fabs(p.Y);
    const double across = std::max(JacobianStep, toPole / 2);
    return {p.X + along > 180 ? -along : along, toPole < 2 * JacobianStep
                                                    ? (p.Y > 0 ? -JacobianStep : JacobianStep)
                                                : toPole < 2e-4 ? (p.Y > 0 ? -across : across)
                                                                : JacobianStep};
}

TJacobian JacobianOf(const TFlatPoint& f, const TFlatPoint& fx, const TFlatPoint& fy,
                     const TModelPoint& h)
{
    return {(fx.X - f.X) / h.X, (fx.Y - f.Y) / h.X, (fy.X - f.X) / h.Y, (fy.Y - f.Y) / h.Y};
}

TInverseSeeds::TInverseSeeds(const TSeedProjector& project, int step)
    : FStep(step), FNodesPerDegree(1.0 / step), FColumns(360 / step + 1), FRows(180 / step + 1),
      FProbeImages(ProbeImages(project))
{
    const std::size_t count = static_cast<std::size_t>(FColumns) * static_cast<std::size_t>(FRows);
    // Each node with its two derivative points, in one call.
    std::vector<TModelPoint> model;
    model.reserve(3 * count);
    for (std::size_t k = 0; k < count; ++k) {
        const TModelPoint p = NodePoint(k);
        const TModelPoint h = JacobianSteps(p);
        model.push_back(p);
        model.push_back({p.X + h.X, p.Y});
        model.push_back({p.X, p.Y + h.Y});
    }
    std::vector<TFlatPoint> flat(model.size());
    project(static_cast<int>(model.size()), model.data(), flat.data());
    FNodes.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        const TFlatPoint* f = &flat[3 * k];
        if (!Usable(f[0]) || !Usable(f[1]) || !Usable(f[2]))
            continue;
        TNode& node = FNodes[k];
        const TModelPoint h = JacobianSteps(model[3 * k]);
        node.Image = f[0];
        node.J = JacobianOf(f[0], f[1], f[2], h);
        node.Defined = true;
        node.Regular = !IsSingular(node.J, JacobianNoise(f[0], h));
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (!FNodes[k].Regular)
            continue;
        if (!Continuous(k))
            FNodes[k].Regular = false;
        else
            FSeeds.push_back(static_cast<std::int32_t>(k));
    }
    MarkSmoothCells();
    FillBuckets();
}

bool TInverseSeeds::Continuous(std::size_t k) const
{
    // At a discontinuity a derivative is no guide: the step to the next
    // node east (west on the last column) and north (south on the last
    // row) must go where the Jacobian says, roughly.
    const std::size_t columns = static_cast<std::size_t>(FColumns);
    const std::size_t i = k % columns;
    const std::size_t j = k / columns;
    const bool east = i + 1 < columns;
    const bool north = j + 1 < static_cast<std::size_t>(FRows);
    const std::size_t neighbours[] = {east ? k + 1 : k - 1, north ? k + columns : k - columns};
    const double steps[][2] = {{east ? 1.0 : -1.0, 0}, {0, north ? 1.0 : -1.0}};
    const TNode& node = FNodes[k];
    for (int n = 0; n < 2; ++n) {
        const TNode& next = FNodes[neighbours[n]];
        if (!next.Defined)
            continue;
        const double dx = steps[n][0] * FStep;
        const double dy = steps[n][1] * FStep;
        const double predictedX = node.J.J11 * dx + node.J.J12 * dy;
        const double predictedY = node.J.J21 * dx + node.J.J22 * dy;
        const double missX = next.Image.X - node.Image.X - predictedX;
        const double missY = next.Image.Y - node.Image.Y - predictedY;
        if (!(std::hypot(missX, missY) <= NeighbourMiss * std::hypot(predictedX, predictedY)))
            return false;
    }
    return true;
}

TModelPoint TInverseSeeds::NodePoint(std::size_t index) const
{
    const std::size_t columns = static_cast<std::size_t>(FColumns);
    return {-180.0 + static_cast<double>(index % columns * static_cast<std::size_t>(FStep)),
            -90.0 + static_cast<double>(index / columns * static_cast<std::size_t>(FStep))};
}

void TInverseSeeds::FillBuckets()
{
    if (FSeeds.empty())
        return;
    std::vector<double> xs, ys;
    xs.reserve(FSeeds.size());
    ys.reserve(FSeeds.size());
    for (const std::int32_t k : FSeeds) {
        xs.push_back(FNodes[static_cast<std::size_t>(k)].Image.X);
        ys.push_back(FNodes[static_cast<std::size_t>(k)].Image.Y);
    }
    const auto [left, right] = Span(xs);
    const auto [bottom, top] = Span(ys);
    const double width = right - left;
    const double height = top - bottom;
    const double buckets = static_cast<double>(BucketsPerSeed) * static_cast<double>(FSeeds.size());
    // Square buckets where the extent has two dimensions.
    double across = width > 0 && height > 0 ? std::sqrt(buckets * width / height)
                    : width > 0             ? buckets
                                            : 1;
    across = std::clamp(std::round(across), 1.0, buckets);
    FBucketColumns = static_cast<int>(across);
    FBucketRows = height > 0 ? std::max(1, static_cast<int>(std::round(buckets / across))) : 1;
    FLeft = left;
    FBottom = bottom;
    FScaleX = width > 0 ? FBucketColumns / width : 0;
    FScaleY = height > 0 ? FBucketRows / height : 0;

    // Each bucket takes the seed whose image lies nearest to its centre:
    // first among the seeds that fall in it, then, sweeping the buckets
    // forwards and back, among the seeds its neighbours took.
    const std::size_t columns = static_cast<std::size_t>(FBucketColumns);
    const std::size_t rows = static_cast<std::size_t>(FBucketRows);
    FBuckets.assign(columns * rows, -1);
    std::vector<double> distance(FBuckets.size(), 0);
    const auto centre = [&](std::size_t i, std::size_t j) {
        return TFlatPoint{FScaleX > 0 ? FLeft + (static_cast<double>(i) + 0.5) / FScaleX : FLeft,
                          FScaleY > 0 ? FBottom + (static_cast<double>(j) + 0.5) / FScaleY
                                      : FBottom};
    };
    const auto offer = [&](std::size_t b, std::int32_t k, const TFlatPoint& c) {
        const TFlatPoint& p = FNodes[static_cast<std::size_t>(k)].Image;
        const double d = (p.X - c.X) * (p.X - c.X) + (p.Y - c.Y) * (p.Y - c.Y);
        if (FBuckets[b] < 0 || d < distance[b]) {
            FBuckets[b] = k;
            distance[b] = d;
        }
    };
    for (const std::int32_t k : FSeeds) {
        const TFlatPoint& p = FNodes[static_cast<std::size_t>(k)].Image;
        const std::size_t i = BucketColumn(p.X);
        const std::size_t j = BucketRow(p.Y);
        offer(j * columns + i, k, centre(i, j));
    }
    for (int pass = 0; pass < 2; ++pass) {
        const bool forward = pass == 0;
        for (std::size_t step = 0; step < FBuckets.size(); ++step) {
            const std::size_t b = forward ? step : FBuckets.size() - 1 - step;
            const std::size_t i = b % columns;
            const std::size_t j = b / columns;
            const TFlatPoint c = centre(i, j);
            // The neighbours already swept in this direction.
            const long back = forward ? -1 : 1;
            const long near[4][2] = {{back, 0}, {back, back}, {0, back}, {-back, back}};
            for (const auto& n : near) {
                const long ni = static_cast<long>(i) + n[0];
                const long nj = static_cast<long>(j) + n[1];
                if (ni < 0 || nj < 0 || ni >= static_cast<long>(columns) ||
                    nj >= static_cast<long>(rows))
                    continue;
                const std::int32_t k =
                    FBuckets[static_cast<std::size_t>(nj) * columns + static_cast<std::size_t>(ni)];
                if (k >= 0)
                    offer(b, k, c);
            }
        }
    }
}

std::size_t TInverseSeeds::BucketColumn(double x) const
{
    // Clamped in doubles first: a far point must not overflow the integer.
    return static_cast<std::size_t>(std::clamp((x - FLeft) * FScaleX, 0.0, FBucketColumns - 1.0));
}

std::size_t TInverseSeeds::BucketRow(double y) const
{
    return static_cast<std::size_t>(std::clamp((y - FBottom) * FScaleY, 0.0, FBucketRows - 1.0));
}

bool TInverseSeeds::Matches(const TSeedProjector& project) const
{
    const std::vector<TFlatPoint> now = ProbeImages(project);
    return std::equal(now.begin(), now.end(), FProbeImages.begin(), SameBits);
}

bool TInverseSeeds::Near(const TFlatPoint& flat, TInverseSeed& seed) const
{
    if (FSeeds.empty() || !std::isfinite(flat.X) || !std::isfinite(flat.Y))
        return false;
    // The nearest of the seeds that the bucket and its neighbours took.
    const std::size_t columns = static_cast<std::size_t>(FBucketColumns);
    const std::size_t rows = static_cast<std::size_t>(FBucketRows);
    const std::size_t i = BucketColumn(flat.X);
    const std::size_t j = BucketRow(flat.Y);
    std::int32_t best = -1;
    double nearest = 0;
    for (std::size_t nj = j > 0 ? j - 1 : 0; nj <= j + 1 && nj < rows; ++nj) {
        for (std::size_t ni = i > 0 ? i - 1 : 0; ni <= i + 1 && ni < columns; ++ni) {
            const std::int32_t k = FBuckets[nj * columns + ni];
            if (k < 0)
                continue;
            const TFlatPoint& p = FNodes[static_cast<std::size_t>(k)].Image;
            const double d = (p.X - flat.X) * (p.X - flat.X) + (p.Y - flat.Y) * (p.Y - flat.Y);
            if (best < 0 || d < nearest) {
                best = k;
                nearest = d;
            }
        }
    }
    if (best < 0)
        return false;
    const std::size_t k = static_cast<std::size_t>(best);
    seed = {NodePoint(k), FNodes[k].Image, FNodes[k].J};
    return true;
}

bool TInverseSeeds::JacobianAt(const TModelPoint& p, TJacobian& j) const
{
    const double u = (p.X + 180) * FNodesPerDegree;
    const double v = (p.Y + 90) * FNodesPerDegree;
    if (!(u >= 0 && u <= FColumns - 1 && v >= 0 && v <= FRows - 1))
        return false;
    const int i = std::min(static_cast<int>(u), FColumns - 2);
    const int k = std::min(static_cast<int>(v), FRows - 2);
    const std::size_t sw = static_cast<std::size_t>(k) * static_cast<std::size_t>(FColumns) +
                           static_cast<std::size_t>(i);
    if (!FSmooth[sw])
        return false;
    const double s = u - i;
    const double t = v - k;
    const TJacobian& a = FNodes[sw].J;
    const TJacobian& b = FNodes[sw + 1].J;
    const TJacobian& c = FNodes[sw + FColumns].J;
    const TJacobian& d = FNodes[sw + FColumns + 1].J;
    const auto lerp = [s, t](double sw, double se, double nw, double ne) {
        return (1 - t) * (sw + s * (se - sw)) + t * (nw + s * (ne - nw));
    };
    j = {lerp(a.J11, b.J11, c.J11, d.J11), lerp(a.J21, b.J21, c.J21, d.J21),
         lerp(a.J12, b.J12, c.J12, d.J12), lerp(a.J22, b.J22, c.J22, d.J22)};
    return true;
}

void TInverseSeeds::MarkSmoothCells()
{
    // A cell is smooth when its four nodes have regular Jacobians and each
    // lies close to their mean.
    FSmooth.assign(FNodes.size(), false);
    for (int k = 0; k + 1 < FRows; ++k) {
        for (int i = 0; i + 1 < FColumns; ++i) {
            const std::size_t sw =
                static_cast<std::size_t>(k) * static_cast<std::size_t>(FColumns) +
                static_cast<std::size_t>(i);
            const TNode* corners[] = {&FNodes[sw], &FNodes[sw + 1], &FNodes[sw + FColumns],
                                      &FNodes[sw + FColumns + 1]};
            if (!std::all_of(std::begin(corners), std::end(corners),
                             [](const TNode* n) { return n->Regular; }))
                continue;
            TJacobian mean;
            for (const TNode* n : corners) {
                mean.J11 += n->J.J11 / 4;
                mean.J21 += n->J.J21 / 4;
                mean.J12 += n->J.J12 / 4;
                mean.J22 += n->J.J22 / 4;
            }
            const double scale = std::max({std::fabs(mean.J11), std::fabs(mean.J21),
                                           std::fabs(mean.J12), std::fabs(mean.J22)});
            FSmooth[sw] = std::all_of(std::begin(corners), std::end(corners), [&](const TNode* n) {
                const double apart =
                    std::max({std::fabs(n->J.J11 - mean.J11), std::fabs(n->J.J21 - mean.J21),
                              std::fabs(n->J.J12 - mean.J12), std::fabs(n->J.J22 - mean.J22)});
                return apart <= CellSpread * scale;
            });
        }
    }
}

} // namespace ovl
