/*
 * Nearest-point searches and tolerance snaps that turn the raw distance routines into a point, its
 * indices and interpolated values. The polyline and contour searches first let a distance routine
 * name the nearest vertex or edge, drop it when it is farther than the tolerance, and then
 * complete the result from that element. Single arrays and matrices are completed by FromElement,
 * parts given by counts by NearestOfParts, and edge results in both go through OnSegment. The
 * height functions are these searches run with the heights as the first value array. Nothing is
 * kept between calls.
 */
#include "geometry/Snapping.h"

#include "geometry/curves/Chainage.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/PointMath.h"

#include <cmath>

namespace ovl {
namespace {

// One part of the data searched, with its values (each may be null).
struct SnapPartView {
    // points, values1 and values2 share one index range of count entries, so a value array that is
    // shorter must be passed as null instead.
    const TModelPoint* points = nullptr;
    int count = 0;
    const double* values1 = nullptr;
    const double* values2 = nullptr;
};

TModelPoint ClampedFoot(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b)
{
    TModelPoint foot;
    NearestSegmentPoint(p, a, b, UndefinedValue, nullptr, foot);
    return foot;
}

// Linear step from values[k] to values[m]: with 10 and 18 and t = 0.25 the answer is 12. A missing
// array counts as zeros, so callers need no test of their own.
double ValueAt(const double* values, int k, int m, double t)
{
    if (!values)
        return 0;
    return values[k] + t * (values[m] - values[k]);
}

// The result on the edge k -> m of the part: the clamped foot of p and the
// values interpolated by its distance from V_k.
void OnSegment(const TModelPoint& p, const SnapPartView& part, int k, int m, TNearestPolyPoint& r)
{
    const TModelPoint& a = part.points[k];
    const TModelPoint& b = part.points[m];
    r.Point = ClampedFoot(p, a, b);
    // The foot lies between a and b, so its distance from a over the length is the fraction
    // travelled. For a = (0,0), b = (4,0) and p = (1,3) the foot is (1,0) and t is 0.25. Two
    // coinciding points would divide by zero, so t becomes 0 and the values are those of k.
    const double length = ModelDistance(a, b);
    const double t = length > 0 ? ModelDistance(r.Point, a) / length : 0;
    r.Index = k;
    r.NextIndex = m;
    r.Value1 = ValueAt(part.values1, k, m, t);
    r.Value2 = ValueAt(part.values2, k, m, t);
}

// Completes a search whose nearest element of the part is known.
TNearestPolyPoint FromElement(const TModelPoint& p, const SnapPartView& part,
                              const TNearestElement& nearest, bool isContour)
{
    TNearestPolyPoint r;
    r.Part = nearest.Part;
    const int k = nearest.Index;
    // A vertex needs no interpolation: both indices name it and its values are copied. OnEdge
    // keeps its default false because this branch returns before it is set.
    if (nearest.IsVertex) {
        r.Point = part.points[k];
        r.Index = k;
        r.NextIndex = k;
        r.Value1 = part.values1 ? part.values1[k] : 0;
        r.Value2 = part.values2 ? part.values2[k] : 0;
        return r;
    }
    // Wraps the last index to the first: with 4 points, edge 3 runs to point 0. Only for the last
    // point is m not greater than k.
    const int m = (k + 1) % part.count;
    // An open part has no edge from its last point back to its first, so the point itself is taken
    // instead of interpolating across that gap. A one-point contour goes to OnSegment, where the
    // zero length gives t = 0.
    if (m <= k && !isContour) {
        r.Point = part.points[k];
        r.Index = k;
        r.NextIndex = m;
        r.Value1 = part.values1 ? part.values1[k] : 0;
        r.Value2 = part.values2 ? part.values2[k] : 0;
    } else {
        OnSegment(p, part, k, m, r);
    }
    r.OnEdge = true;
    return r;
}

// Leaves Part, Index and NextIndex at -1, which is what callers test; Point alone is filled, with
// the searched point.
TNearestPolyPoint NotFound(const TModelPoint& p)
{
    TNearestPolyPoint r;
    r.Point = p;
    return r;
}

// Search over one array of count points.
TNearestPolyPoint NearestInPart(const TModelPoint& p, const SnapPartView& part, double tol,
                                bool isContour)
{
    // Tested before the search, so with a zero tolerance even a vertex coinciding with p is not
    // reported.
    if (IsZeroDouble(tol))
        return NotFound(p);
    TNearestElement nearest;
    const double d = isContour ? ContourDistance(p, part.points, part.count, true, &nearest)
                               : PolylineDistance(p, part.points, part.count, true, &nearest);
    // The index is checked as well as the distance, since FromElement uses it to read the arrays.
    // A distance exactly equal to tol is still accepted.
    if (nearest.Index < 0 || d > tol)
        return NotFound(p);
    return FromElement(p, part, nearest, isContour);
}

// Dropping a row of the wrong length keeps the later indexing by point number inside the row; its
// values then read as 0.
const double* RowIfFits(const TDoubleDynArray* values, std::size_t count)
{
    return values && values->size() == count ? values->data() : nullptr;
}

TNearestPolyPoint NearestOfParts(const TModelPoint& p, const TModelPoint* points,
                                 const int* partCounts, int partCount, double tol,
                                 const double* values1, const double* values2, TPolyType type)
{
    TNearestPolyPoint r;
    if (IsZeroDouble(tol)) {
        r.Point = UndefinedModelPoint;
        return r;
    }
    // Starts at UndefinedValue, so the first part with an element nearer than that becomes the
    // best.
    double best = UndefinedValue;
    int bestPart = -1;
    int bestFirst = 0; // index of the part's first point in the whole array
    TNearestElement bestElement;
    int first = 0;
    for (int k = 0; k < partCount; ++k) {
        // A negative count is treated as an empty part, so it cannot move first backwards.
        const int n = partCounts[k] > 0 ? partCounts[k] : 0;
        TNearestElement element;
        const double d = PolyDistanceOfType(p, points + first, n, type, true, 0, &element);
        // The strict comparison keeps the earlier part when two are equally near.
        if (element.Index >= 0 && d < best) {
            best = d;
            bestPart = k;
            bestFirst = first;
            bestElement = element;
        }
        // Advances for losing parts too, because the parts lie end to end: counts 3 and 2 put the
        // second part at index 3.
        first += n;
    }
    if (bestPart < 0 || best > tol)
        return NotFound(p);
    const int n = partCounts[bestPart];
    // The view begins at the part's own first point, and the value pointers shift with it, so the
    // indices below are local to the part.
    const SnapPartView part{points + bestFirst, n, values1 ? values1 + bestFirst : nullptr,
                            values2 ? values2 + bestFirst : nullptr};
    // Always a segment: a vertex stands for the segment that starts there, or
    // for the one that ends there at the end of an open part.
    int a = bestElement.Index;
    // With 4 points and vertex 3 as the nearest, a contour gives the pair 3 and 0, an open part 2
    // and 3. In the open case the foot falls on the far end, so t is 1 and the value is still that
    // of vertex 3.
    int b = a + 1;
    if (n == 1) {
        b = a;
    } else if (b >= n) {
        if (type == ptContour) {
            b = 0;
        } else {
            a = n - 2;
            b = n - 1;
        }
    }
    OnSegment(p, part, a, b, r);
    r.Part = bestPart;
    // OnSegment sets neither Part nor OnEdge; a vertex hit has to be told apart here, as the
    // indices always describe a segment.
    r.OnEdge = !bestElement.IsVertex;
    // Back to positions in the whole array: local index 1 in a part starting at 3 becomes 4. This
    // must follow OnSegment, which writes local indices.
    r.Index += bestFirst;
    r.NextIndex += bestFirst;
    return r;
}

} // namespace

TSegmentSnap SnapPointToSegmentEx(const TModelPoint& p, const TModelSegment& segment,
                                  TModelPoint& point, double tol, double& distance, bool checkEnds)
{
    point = p;
    distance = UndefinedValue;
    TSegmentSnap result = ssNone;
    if (checkEnds) {
        const double da = ModelDistance(p, segment.A);
        if (da <= tol) {
            point = segment.A;
            distance = da;
            result = ssEnd;
        }
        const double db = ModelDistance(p, segment.B);
        // distance holds da or still UndefinedValue, so B wins only when strictly nearer than an
        // accepted A.
        if (db <= tol && db < distance) {
            point = segment.B;
            distance = db;
            result = ssEnd;
        }
    }
    // An end within tol takes precedence over a nearer inner point. On the segment from (0,0) to
    // (10,0), p = (1,0) with tol 2 snaps to A at distance 1 when ends are checked, although p lies
    // on the segment.
    if (result == ssNone) {
        const TModelPoint foot = ClampedFoot(p, segment.A, segment.B);
        const double d = ModelDistance(p, foot);
        // Without checkEnds a foot that falls on an end is still reported as ssSegment.
        if (d <= tol) {
            point = foot;
            distance = d;
            result = ssSegment;
        }
    }
    return result;
}

bool SnapPointToSegment(const TModelPoint& p, const TModelSegment& segment, TModelPoint& point,
                        double tol, double& distance, bool checkEnds)
{
    return SnapPointToSegmentEx(p, segment, point, tol, distance, checkEnds) != ssNone;
}

bool SnapPointToCircle(const TModelPoint& p, const TModelCircle& circle, TModelPoint& point,
                       double tol, double& distance)
{
    point = p;
    const double d = ModelDistance(p, circle.Center);
    distance = std::fabs(d - circle.Radius);
    // Must come before the tolerance test: a NaN compares false with tol and would otherwise pass
    // as a hit.
    if (!std::isfinite(distance)) {
        distance = UndefinedValue;
        return false;
    }
    // Here distance keeps the real gap to the circle, unlike the segment snaps, which answer
    // UndefinedValue on a miss.
    if (distance > tol)
        return false;
    // At the centre there is no direction to scale and the division below would be by zero.
    if (d == 0) {
        point = circle.Center;
    } else {
        // Scales the vector from the centre to length Radius: centre (0,0), radius 5 and p = (6,8)
        // give d = 10, k = 0.5 and the point (3,4).
        const double k = circle.Radius / d;
        point = {circle.Center.X + k * (p.X - circle.Center.X),
                 circle.Center.Y + k * (p.Y - circle.Center.Y)};
    }
    return true;
}

TNearestPolyPoint NearestPolyMatrixPoint(const TModelPoint& p, const TModelPointDynMatrix& parts,
                                         bool isContour, double tol,
                                         const TDoubleDynMatrix* values1,
                                         const TDoubleDynMatrix* values2)
{
    if (IsZeroDouble(tol))
        return NotFound(p);
    TNearestElement nearest;
    const double d = isContour ? ContourMatrixDistance(p, parts, true, &nearest)
                               : PolylineMatrixDistance(p, parts, true, &nearest);
    // Guards the row lookup below, which needs the part of a found element.
    if (nearest.Index < 0 || d > tol)
        return NotFound(p);
    const TModelPointDynArray& found = parts[nearest.Part];
    // The value matrix may have fewer rows than there are parts; a missing or ill-fitting row
    // gives null, hence value 0 for that part only.
    auto row = [&](const TDoubleDynMatrix* values) -> const double* {
        if (!values || std::size_t(nearest.Part) >= values->size())
            return nullptr;
        return RowIfFits(&(*values)[nearest.Part], found.size());
    };
    const SnapPartView part{found.data(), int(found.size()), row(values1), row(values2)};
    return FromElement(p, part, nearest, isContour);
}

TNearestPolyPoint NearestPointsPoint(const TModelPoint& p, const TModelPoint* points, int count,
                                     double tol, bool isContour, const double* values1,
                                     const double* values2)
{
    return NearestInPart(p, {points, count, values1, values2}, tol, isContour);
}

TNearestPolyPoint NearestArrayPoint(const TModelPoint& p, const TModelPointDynArray& points,
                                    double tol, bool isContour, const TDoubleDynArray* values1,
                                    const TDoubleDynArray* values2)
{
    const SnapPartView part{points.data(), int(points.size()), RowIfFits(values1, points.size()),
                            RowIfFits(values2, points.size())};
    return NearestInPart(p, part, tol, isContour);
}

TNearestPolyPoint NearestPolylinePoint(const TModelPoint& p, const TModelPointDynArray& points,
                                       double tol, const TDoubleDynArray* values1,
                                       const TDoubleDynArray* values2)
{
    return NearestArrayPoint(p, points, tol, false, values1, values2);
}

TNearestPolyPoint NearestPolylinePointExt(const TModelPoint& p, const TModelPoint* points,
                                          const int* partCounts, int partCount, double tol,
                                          const double* values1, const double* values2)
{
    return NearestOfParts(p, points, partCounts, partCount, tol, values1, values2, ptPolyline);
}

TNearestPolyPoint NearestContourPointExt(const TModelPoint& p, const TModelPoint* points,
                                         const int* partCounts, int partCount, double tol,
                                         const double* values1, const double* values2)
{
    return NearestOfParts(p, points, partCounts, partCount, tol, values1, values2, ptContour);
}

// The heights travel as the first value array, so the answer is Value1. height is left untouched
// when the function returns false.
bool PolylineZAtPoint(const TModelPointDynArray& points, const TDoubleDynArray& z,
                      const TModelPoint& p, double& height)
{
    // Without this test a z of another length would be dropped by RowIfFits and the height would
    // come back as 0 with a true answer.
    if (points.size() != z.size())
        return false;
    // UndefinedValue stands in for the tolerance, so only a distance above it is refused.
    const TNearestPolyPoint r = NearestArrayPoint(p, points, UndefinedValue, false, &z);
    if (r.Index < 0)
        return false;
    height = r.Value1;
    return true;
}

bool PartsZAtPoint(const TModelPointDynMatrix& parts, const TDoubleDynMatrix& z,
                   const TModelPoint& p, double& height)
{
    if (parts.size() != z.size())
        return false;
    const TNearestPolyPoint r = NearestPolyMatrixPoint(p, parts, false, UndefinedValue, &z);
    // Index is tested first because Part is -1 when nothing was found. Only the found part's rows
    // are compared, so a mismatch in another part does not fail the call.
    if (r.Index < 0 || parts[r.Part].size() != z[r.Part].size())
        return false;
    height = r.Value1;
    return true;
}

} // namespace ovl
