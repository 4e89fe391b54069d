// The polyline and polygon conversions of the transformator: figures of one
// or several parts from model coordinates, subdivided where the chain bends
// straight lines.

#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "geometry/transforms/TransformErrors.h"
#include "geometry/transforms/TransformationStep.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

// Grow rounds point buffers up to multiples of this, so appending points one at a time reallocates
// once per 128 points at most.
constexpr int SubdivisionPointBlock = 128;
constexpr int CountBlock = 4;
// Each level cuts a piece into three, so one segment can become at most 3^10 = 59049 pieces. The
// first five levels (depth 10 down to 6) ignore the view and can give 3^5 = 243 pieces.
constexpr int SubdivisionDepth = 10;
/// Below this depth a piece is cut only while an end lies in the view.
constexpr int ViewIndependentDepth = 5;

// Enlarges the buffer to the next multiple of block when it holds fewer than n elements, and never
// shrinks it: with block 128, n = 129 gives 256. Enlarging may move the storage, so a pointer from
// an earlier call must not be used after a later one on the same buffer. The size of the buffer is
// therefore not the number of valid elements; that is counted separately.
template <class T> T* Grow(std::vector<T>& buffer, std::size_t n, std::size_t block)
{
    if (buffer.size() < n)
        buffer.resize((n + block - 1) / block * block);
    return buffer.data();
}

// The edges count as inside. A NaN coordinate fails the comparisons, so such a point is outside.
bool InRect(const TFlatPoint& p, const TFlatRect& r)
{
    return p.X >= r.Xmin && p.X <= r.Xmax && p.Y >= r.Ymin && p.Y <= r.Ymax;
}

double Distance(const TDoublePoint& a, const TDoublePoint& b)
{
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

// Parts laid back to back, with one count per part. Empty parts keep a count of 0, so index i in
// Counts is still part i of the input.
struct TJoinedParts {
    TModelPointDynArray Points;
    std::vector<int> Counts;
};

TJoinedParts JoinParts(const TModelPointDynMatrix& parts)
{
    TJoinedParts j;
    j.Counts.reserve(parts.size());
    for (const auto& part : parts) {
        j.Points.insert(j.Points.end(), part.begin(), part.end());
        j.Counts.push_back(int(part.size()));
    }
    return j;
}

} // namespace

// Appends through FFlatCount, not through the buffer size. The buffer may move here, so
// FFlatPoints.data() is handed out only after the last append, and p must not refer to an element
// of FFlatPoints itself.
void TCoordinateTransformator::AppendFlat(const TFlatPoint& p)
{
    Grow(FFlatPoints, std::size_t(FFlatCount) + 1, SubdivisionPointBlock)[FFlatCount] = p;
    ++FFlatCount;
}

// Fills FFlatPoints and FFlatPartCounts and returns the number of points written. The overloads
// below go through here and hand out pointers to these members, so a result holds only until the
// next conversion on the same object. An affine chain converts the vertices one to one; otherwise
// each part is subdivided and its count replaced.
int TCoordinateTransformator::PolyToFlat(std::span<const TModelPoint> points,
                                         std::span<const int> partCounts, bool closed,
                                         double precision, bool precisionInPixels)
{
    FFlatCount = 0;
    // At least one element is kept in both buffers, so their data pointers are usable even when
    // there are no parts or no points.
    Grow(FFlatPartCounts, std::max<std::size_t>(partCounts.size(), 1), CountBlock);
    Grow(FFlatPoints, 1, SubdivisionPointBlock);
    if (partCounts.empty())
        return 0;
    std::size_t total = 0;
    // The counts are checked before a point is read: a negative count, or a running total beyond
    // the points given, throws. A total below points.size() is accepted and the points after it
    // are ignored.
    for (int c : partCounts) {
        total += std::size_t(std::max(c, 0));
        if (c < 0 || total > points.size())
            throw ETransformatorError(SBadPartCounts);
    }
    // The buffer may be longer than partCounts, and entries past the last part are left over from
    // earlier calls. For an affine chain these copied counts are already the result.
    std::copy(partCounts.begin(), partCounts.end(), FFlatPartCounts.begin());
    // An affine map takes straight lines to straight lines, so converting the vertices is enough
    // and no closing piece is needed.
    if (IsAffine()) {
        if (total == 0)
            return 0;
        Grow(FFlatPoints, total, SubdivisionPointBlock);
        PointsModelToFlat(int(total), points.data(), FFlatPoints.data());
        FFlatCount = int(total);
        return FFlatCount;
    }
    // The tolerance is in flat units, so a precision in pixels is converted first. Values below 1
    // are raised to 1: a flat precision of 0.25 or 0 works as 1.
    double tolerance = precisionInPixels ? DistanceDeviceToFlat(precision) : precision;
    if (!(tolerance >= 1.0)) // NaN too
        tolerance = 1.0;
    // Subdivide reads the tolerance and the view from these members at every level, so they are
    // set once here, before the first part.
    FTolerance = tolerance;
    FSubdivisionView = ViewRect();
    CollectSteps();
    const TModelPoint* part = points.data();
    for (std::size_t i = 0; i < partCounts.size(); ++i) {
        const int before = FFlatCount;
        SubdividePart(part, partCounts[i], closed);
        // The count now includes the inserted points: an open part of two points whose segment is
        // cut once gives 4.
        FFlatPartCounts[i] = FFlatCount - before;
        part += partCounts[i];
    }
    return FFlatCount;
}

// Converts the vertices in one run of the chain, writes the first one, and lets each segment add
// what follows its start. A vertex shared by two segments is thus written once.
void TCoordinateTransformator::SubdividePart(const TModelPoint* points, int n, bool closed)
{
    if (n <= 0)
        return;
    // The vertices go to their own buffer, so flat stays valid while AppendFlat enlarges
    // FFlatPoints. The casts below need the model and flat point types to have the same layout as
    // TDoublePoint.
    TFlatPoint* flat = Grow(FPartFlat, std::size_t(n), SubdivisionPointBlock);
    RunChainKeepingUndefined(true, n, reinterpret_cast<const TDoublePoint*>(points),
                             reinterpret_cast<TDoublePoint*>(flat));
    AppendFlat(flat[0]);
    for (int i = 1; i < n; ++i)
        Subdivide(points[i - 1], points[i], flat[i - 1], flat[i], SubdivisionDepth, true);
    // The first point is already in the output: the closing piece adds only
    // what lies between.
    if (closed && n > 2)
        Subdivide(points[n - 1], points[0], flat[n - 1], flat[0], SubdivisionDepth, false);
}

// Writes the piece from a to b without its start, which the caller has already written. The points
// at one and two thirds are projected and compared with the same points of the flat chord; if
// either is too far off, the three thirds are handled in order, which keeps the output in order
// along the line. Two test points also catch an S-shaped bend that crosses the chord in the
// middle.
void TCoordinateTransformator::Subdivide(const TModelPoint& a, const TModelPoint& b,
                                         const TFlatPoint& fa, const TFlatPoint& fb, int depth,
                                         bool emitEnd)
{
    // A piece with an undefined end is not cut, since there is no chord to compare with. Its end
    // is still written below, so undefined vertices keep their place in the output.
    if (depth > 0 && !IsUndefinedPoint(fa) && !IsUndefinedPoint(fb)) {
        // The cut is made in model coordinates: X from 0 to 9 gives 3 and 6.
        const TModelPoint m1{a.X * 2 / 3 + b.X / 3, a.Y * 2 / 3 + b.Y / 3};
        const TModelPoint m2{a.X / 3 + b.X * 2 / 3, a.Y / 3 + b.Y * 2 / 3};
        TDoublePoint fm[2] = {{m1.X, m1.Y}, {m2.X, m2.Y}};
        RunChainKeepingUndefined(true, 2, fm, fm);
        const TDoublePoint l1{fa.X * 2 / 3 + fb.X / 3, fa.Y * 2 / 3 + fb.Y / 3};
        const TDoublePoint l2{fa.X / 3 + fb.X * 2 / 3, fa.Y / 3 + fb.Y * 2 / 3};
        // Long chords are allowed a larger error, one ten-thousandth of their length: a chord of
        // 50000 accepts 5 even when FTolerance is 1.
        const double tolerance = std::max(FTolerance, Distance({fa.X, fa.Y}, {fb.X, fb.Y}) / 10000);
        const bool bends = Distance(fm[0], l1) > tolerance || Distance(fm[1], l2) > tolerance;
        // At depth 5 and below only pieces with an end in the view are refined, which limits the
        // points spent on what is off screen. A piece that crosses the view with both ends outside
        // stays straight from there on.
        if (bends && (depth > ViewIndependentDepth || InRect(fa, FSubdivisionView) ||
                      InRect(fb, FSubdivisionView))) {
            const TFlatPoint f1{fm[0].X, fm[0].Y};
            const TFlatPoint f2{fm[1].X, fm[1].Y};
            Subdivide(a, m1, fa, f1, depth - 1, true);
            Subdivide(m1, m2, f1, f2, depth - 1, true);
            // The inner ends m1 and m2 always belong to the output; only the last third carries
            // the caller's choice about b. For the closing piece this keeps the first point from
            // being written twice.
            Subdivide(m2, b, f2, fb, depth - 1, emitEnd);
            return;
        }
    }
    if (emitEnd)
        AppendFlat(fb);
}

// ---- the overloads

void TCoordinateTransformator::PolyModelToFlat(std::span<const TModelPoint> points, bool isPolygon,
                                               const TFlatPoint*& flatPoints, int& pointNumber,
                                               double precision)
{
    // All points form a single part, passed as a span over this one local count.
    const int count = int(points.size());
    pointNumber = PolyToFlat(points, {&count, 1}, isPolygon, precision, false);
    flatPoints = FFlatPoints.data();
}

// Precision is in flat units here, while the device and surface versions read it as pixels.
void TCoordinateTransformator::PolyModelToFlat(std::span<const TModelPoint> points,
                                               std::span<const int> partCounts, bool isPolygon,
                                               const TFlatPoint*& flatPoints,
                                               const int*& flatPartCounts, int& pointNumber,
                                               double precision)
{
    pointNumber = PolyToFlat(points, partCounts, isPolygon, precision, false);
    flatPoints = FFlatPoints.data();
    flatPartCounts = FFlatPartCounts.data();
}

void TCoordinateTransformator::PolyModelToFlat(const TModelPointDynMatrix& parts, bool isPolygon,
                                               const TFlatPoint*& flatPoints,
                                               const int*& flatPartCounts, int& pointNumber,
                                               double precision)
{
    // The joined copy can go at the end of this call, because the returned pointers refer to the
    // member buffers and not to it.
    const TJoinedParts j = JoinParts(parts);
    PolyModelToFlat(j.Points, j.Counts, isPolygon, flatPoints, flatPartCounts, pointNumber,
                    precision);
}

void TCoordinateTransformator::PolyModelToDevice(std::span<const TModelPoint> points,
                                                 bool isPolygon, const TPoint*& devicePoints,
                                                 int& pointNumber, double precision)
{
    const int count = int(points.size());
    // Receives the part count that this overload does not report.
    const int* counts = nullptr;
    PolyModelToDevice(points, {&count, 1}, isPolygon, devicePoints, counts, pointNumber, precision);
}

void TCoordinateTransformator::PolyModelToDevice(std::span<const TModelPoint> points,
                                                 std::span<const int> partCounts, bool isPolygon,
                                                 const TPoint*& devicePoints,
                                                 const int*& devicePartCounts, int& pointNumber,
                                                 double precision)
{
    pointNumber = PolyToFlat(points, partCounts, isPolygon, precision, true);
    // Room for at least one point, so devicePoints can be used even when pointNumber is 0.
    TPoint* out = Grow(FDevicePoints, std::size_t(std::max(pointNumber, 1)), SubdivisionPointBlock);
    FlatToDevice(pointNumber, FFlatPoints.data(), out);
    devicePoints = out;
    // The flat points are converted one to one, so the flat part counts hold for the device points
    // too.
    devicePartCounts = FFlatPartCounts.data();
}

void TCoordinateTransformator::PolyModelToDevice(const TModelPointDynMatrix& parts, bool isPolygon,
                                                 const TPoint*& devicePoints,
                                                 const int*& devicePartCounts, int& pointNumber,
                                                 double precision)
{
    const TJoinedParts j = JoinParts(parts);
    PolyModelToDevice(j.Points, j.Counts, isPolygon, devicePoints, devicePartCounts, pointNumber,
                      precision);
}

void TCoordinateTransformator::PolyModelToSurface(std::span<const TModelPoint> points,
                                                  bool isPolygon,
                                                  const TSurfacePoint*& surfacePoints,
                                                  int& pointNumber, double precision)
{
    const int count = int(points.size());
    const int* counts = nullptr;
    PolyModelToSurface(points, {&count, 1}, isPolygon, surfacePoints, counts, pointNumber,
                       precision);
}

// Works like the device version but writes to FSurfacePoints. A device result and a surface result
// therefore have separate points, while both rely on the same FFlatPartCounts, which the later
// call overwrites.
void TCoordinateTransformator::PolyModelToSurface(std::span<const TModelPoint> points,
                                                  std::span<const int> partCounts, bool isPolygon,
                                                  const TSurfacePoint*& surfacePoints,
                                                  const int*& surfacePartCounts, int& pointNumber,
                                                  double precision)
{
    pointNumber = PolyToFlat(points, partCounts, isPolygon, precision, true);
    TSurfacePoint* out =
        Grow(FSurfacePoints, std::size_t(std::max(pointNumber, 1)), SubdivisionPointBlock);
    FlatToSurface(pointNumber, FFlatPoints.data(), out);
    surfacePoints = out;
    surfacePartCounts = FFlatPartCounts.data();
}

void TCoordinateTransformator::PolyModelToSurface(const TModelPointDynMatrix& parts, bool isPolygon,
                                                  const TSurfacePoint*& surfacePoints,
                                                  const int*& surfacePartCounts, int& pointNumber,
                                                  double precision)
{
    const TJoinedParts j = JoinParts(parts);
    PolyModelToSurface(j.Points, j.Counts, isPolygon, surfacePoints, surfacePartCounts, pointNumber,
                       precision);
}

// The result may hold more than two points when the chain bends the segment. Precision is passed
// as 0, and PolyToFlat keeps the resulting tolerance at 1 or more.
void TCoordinateTransformator::SegmentModelToDevice(const TModelPoint& a, const TModelPoint& b,
                                                    const TPoint*& devicePoints, int& pointNumber)
{
    const TModelPoint pts[2] = {a, b};
    PolyModelToDevice(pts, false, devicePoints, pointNumber, 0);
}

void TCoordinateTransformator::SegmentModelToSurface(const TModelPoint& a, const TModelPoint& b,
                                                     const TSurfacePoint*& surfacePoints,
                                                     int& pointNumber)
{
    const TModelPoint pts[2] = {a, b};
    PolyModelToSurface(pts, false, surfacePoints, pointNumber, 0);
}

// The rectangle is passed as a closed polygon, so all its sides, the closing one included, are
// subdivided where the chain bends them. Callers must use pointNumber and not assume four points.
void TCoordinateTransformator::RectModelToDevice(const TModelRect& r, const TPoint*& devicePoints,
                                                 int& pointNumber)
{
    const TModelQuadrangle q = ModelRectToQuadrangle(r);
    PolyModelToDevice(q, true, devicePoints, pointNumber, 0);
}

void TCoordinateTransformator::RectModelToSurface(const TModelRect& r,
                                                  const TSurfacePoint*& surfacePoints,
                                                  int& pointNumber)
{
    const TModelQuadrangle q = ModelRectToQuadrangle(r);
    PolyModelToSurface(q, true, surfacePoints, pointNumber, 0);
}

} // namespace ovl
