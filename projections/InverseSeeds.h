#pragma once
// What the iterative inverse knows of a projection before it starts: a grid
// of model points over the world with their images and Jacobians, a lookup
// of the node whose image lies near a flat point, and the Jacobian
// interpolated between nodes. A start close to the answer and a good
// Jacobian on the way save most of the Newton steps, and keep points away
// from the flat parts of a map (clamped edges, the poles) where Newton steps
// cannot begin.

#include "records/PointRecords.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ovl {

/// Step of the numeric derivatives of a projection, degrees.
inline constexpr double JacobianStep = 1e-6;

/// The 2 x 2 Jacobian of a projection at a point, flat units per degree, by
/// columns (d/dlon, d/dlat).
struct TJacobian {
    double J11 = 0, J21 = 0, J12 = 0, J22 = 0;
    double Det() const { return J11 * J22 - J12 * J21; }
};

/// Squared ratio of the columns of a Jacobian below which the shorter one
/// counts as nothing: on a pole itself, where longitude means nothing.
inline constexpr double ShortColumn = 1e-24;
/// Squared sine of the angle between the columns of a Jacobian below which
/// they are taken as parallel: the map is flat across them.
inline constexpr double ParallelColumns = 1e-12;

/// True where J cannot be solved with: not finite, a column no longer than
/// its noise (noise.X for the longitude column, noise.Y for the latitude
/// one) or than 1e-12 of the other, or the columns within a millionth of a
/// radian of parallel (a flat part of the map, where a numeric derivative
/// only sees rounding).
inline bool IsSingular(const TJacobian& j, const TModelPoint& noise = {0, 0})
{
    const double col1 = j.J11 * j.J11 + j.J21 * j.J21;
    const double col2 = j.J12 * j.J12 + j.J22 * j.J22;
    const double shorter = col1 < col2 ? col1 : col2;
    const double longer = col1 < col2 ? col2 : col1;
    const double det = j.Det();
    // Written so that NaN is singular too.
    return !(col1 > noise.X * noise.X && col2 > noise.Y * noise.Y &&
             shorter > ShortColumn * longer && det * det > ParallelColumns * col1 * col2) ||
           !std::isfinite(det);
}

/// What rounding may put into the columns of a Jacobian taken numerically
/// at an image f with the steps h: X into the longitude column, Y into the
/// latitude one.
TModelPoint JacobianNoise(const TFlatPoint& f, const TModelPoint& h);

/// The derivative steps at p: JacobianStep, turned back where it would
/// leave the world (longitude 180, latitude 90); the longitude step grows
/// towards a pole (to at most 1e-4 degrees) so that it stays a step on the
/// ground and its image rises above rounding.
TModelPoint JacobianSteps(const TModelPoint& p);

/// The Jacobian from the image f of a point and the images fx, fy of the
/// point moved by the steps h.X and h.Y.
TJacobian JacobianOf(const TFlatPoint& f, const TFlatPoint& fx, const TFlatPoint& fy,
                     const TModelPoint& h);

/// A start of the iterative inverse.
struct TInverseSeed {
    /// The model point, degrees.
    TModelPoint P;
    /// Its image, flat units.
    TFlatPoint Image;
    /// The Jacobian there; never singular.
    TJacobian J;
};

/// Projects n model points to flat points; a point that fails becomes
/// UndefinedFlatPoint, and the call raises nothing.
using TSeedProjector = std::function<void(int n, const TModelPoint* model, TFlatPoint* flat)>;

/// The grid of one projection with fixed parameters. The images of two
/// probe points tell whether the projection still maps as it did when the
/// grid was made; a stale grid costs Newton steps, never accuracy.
class TInverseSeeds {
public:
    /// Projects the grid nodes (every step degrees of longitude and
    /// latitude, both ends included; step divides 180) with their
    /// derivative points, and the probes.
    TInverseSeeds(const TSeedProjector& project, int step);

    /// Spacing of the grid, degrees.
    int Step() const { return FStep; }

    /// True when project maps the probes exactly as it did at construction.
    bool Matches(const TSeedProjector& project) const;
    /// True when no node can start an inversion (the projection maps
    /// nothing, or maps everything flat).
    bool Empty() const { return FSeeds.empty(); }
    /// A node with a regular Jacobian whose image lies nearest to flat, or
    /// nearly so. False when Empty or flat is not finite.
    bool Near(const TFlatPoint& flat, TInverseSeed& seed) const;
    /// The Jacobian at p interpolated between the four nodes around it.
    /// False where a node has no image or a singular Jacobian, or where the
    /// nodes' Jacobians differ too much for an interpolation to mean
    /// anything (across a clamped edge or a cut).
    bool JacobianAt(const TModelPoint& p, TJacobian& j) const;

private:
    struct TNode {
        TFlatPoint Image;
        TJacobian J;
        /// The image and the Jacobian are known.
        bool Defined = false;
        /// The Jacobian is regular and leads to the neighbouring nodes.
        bool Regular = false;
    };

    int FStep;
    double FNodesPerDegree;
    int FColumns;
    int FRows;
    /// Every node, row by row from the south-west.
    std::vector<TNode> FNodes;
    /// Per node, whether the cell north-east of it is smooth: its nodes all
    /// have regular Jacobians, close enough to interpolate between.
    std::vector<bool> FSmooth;
    /// Indexes of the nodes that can start an inversion.
    std::vector<std::int32_t> FSeeds;
    /// Per bucket of the flat extent of the seeds' images, row by row, the
    /// index into FNodes of the seed whose image lies nearest to the
    /// bucket's centre (nearly: a sweep, not a search).
    std::vector<std::int32_t> FBuckets;
    int FBucketColumns = 0;
    int FBucketRows = 0;
    double FLeft = 0;
    double FBottom = 0;
    /// Buckets per flat unit, across and up.
    double FScaleX = 0;
    double FScaleY = 0;
    /// Images of the probe points at construction.
    std::vector<TFlatPoint> FProbeImages;

    TModelPoint NodePoint(std::size_t index) const;
    /// True when node k's Jacobian leads roughly to its neighbours' images.
    bool Continuous(std::size_t k) const;
    void MarkSmoothCells();
    void FillBuckets();
    /// The bucket column and row of a flat coordinate, clamped to the grid.
    std::size_t BucketColumn(double x) const;
    std::size_t BucketRow(double y) const;
};

} // namespace ovl
