/*
 * Flattens the boundary paths of a hatch record into loops of world points. ReadHatch scans the
 * leading groups up to the path count, reads each path as a polyline with bulges or through
 * EdgeLoop, then puts the points at the hatch's elevation and converts them with the axes of its
 * extrusion. One TCursor carries the position through all of this and only moves forward, so the
 * reads must keep the order in which the record stores its groups.
 */
#include "platform/drawing/DxfHatches.h"

#include "platform/drawing/DrawingOcs.h"
#include "platform/drawing/DxfCurves.h"
#include "platform/drawing/DxfReaderTexts.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace ovl::dxf {

using namespace dxfreadertexts;

namespace {

/// Walks the groups of one record in order.
class TCursor {
public:
    explicit TCursor(const TDxfRecord& r) : FRecord(r) {}
    bool AtEnd() const { return FIndex >= FRecord.Groups.size(); }
    const TDxfGroup* Peek() const { return AtEnd() ? nullptr : &FRecord.Groups[FIndex]; }
    /// The next group of `code`, skipping others; raises at the record's end.
    const TDxfGroup& Find(int code)
    {
        while (!AtEnd()) {
            // The index moves on before the code is compared, so the group found is consumed, and
            // the groups skipped on the way cannot be reached again.
            const TDxfGroup& g = FRecord.Groups[FIndex++];
            if (g.Code == code)
                return g;
        }
        Damaged(FRecord.Line, Format(SHatchLacksGroup, code));
    }
    /// The next group when it has `code`.
    const TDxfGroup* Optional(int code)
    {
        const TDxfGroup* g = Peek();
        if (g && g->Code == code) {
            ++FIndex;
            return g;
        }
        return nullptr;
    }
    /// A count, never more than the groups left.
    size_t Count(int code)
    {
        const long long n = Integer(Find(code));
        // A negative count becomes 0, and a count of 1000000 with 20 groups left becomes 20, which
        // bounds the loops and reservations that depend on it.
        return size_t(std::clamp<long long>(n, 0, (long long)(FRecord.Groups.size() - FIndex)));
    }

private:
    // Held by reference: the record must outlive the cursor, and the pointers it returns point
    // into the record's groups.
    const TDxfRecord& FRecord;
    size_t FIndex = 0;
};

TDxfPoint2 Point2(TCursor& cur, int code)
{
    TDxfPoint2 p;
    p.X = Real(cur.Find(code));
    p.Y = Real(cur.Find(code + 10));
    return p;
}

/// The parameter of the point of an ellipse (minor/major `ratio`) that lies
/// at `angle` from its major axis, both in radians.
double AngleToParameter(double angle, double ratio)
{
    // With a ratio of 0.5, an angle of 45 degrees becomes atan2(1.414, 0.707), about 63.4 degrees.
    // The result lies within half a turn of 0, so whole turns are lost and the caller has to
    // restore them.
    return ratio > 0 ? std::atan2(std::sin(angle) / ratio, std::cos(angle)) : angle;
}

/// Appends the points of an edge path of `cur`, its pieces joined end to start.
void EdgeLoop(TCursor& cur, std::vector<TDxfPoint2>& out)
{
    const size_t edges = cur.Count(93);
    for (size_t e = 0; e < edges; ++e) {
        const long long type = Integer(cur.Find(72));
        std::vector<TDxfPoint2> piece;
        if (type == 1) {
            piece.push_back(Point2(cur, 10));
            piece.push_back(Point2(cur, 11));
        } else if (type == 2 || type == 3) {
            const TDxfPoint2 c = Point2(cur, 10);
            TDxfPoint2 major{0, 0};
            if (type == 3)
                major = Point2(cur, 11);
            // Group 40 is the radius of a circular arc, but the ratio of minor to major axis for
            // an elliptic one.
            const double r = Real(cur.Find(40));
            double a0 = Real(cur.Find(50)) * kRadians;
            double a1 = Real(cur.Find(51)) * kRadians;
            const bool ccw = Integer(cur.Find(73)) != 0;
            double sweep = a1 - a0;
            // An arc from 350 to 10 degrees starts with a sweep of -340 and wraps to 20. Equal
            // angles mean a full turn, not an empty arc.
            while (sweep < 0)
                sweep += 2 * std::numbers::pi;
            if (sweep == 0)
                sweep = 2 * std::numbers::pi;
            // Clockwise from 30 to 90 degrees is drawn from -30 with a sweep of -60, ending at
            // -90.
            if (type == 2) {
                // A clockwise arc keeps its angles mirrored.
                AppendArc(piece, c, r, r, ccw ? a0 : -a0, ccw ? sweep : -sweep);
            } else {
                // An elliptic edge's start and end are angles from the
                // major axis, not the parameters of the ellipse's points.
                const double p0 = AngleToParameter(a0, r);
                // A full turn keeps its sweep, because both of its ends convert to the same
                // parameter. For a partial one the difference may need a turn added: with ratio 1,
                // angles 170 and 190 become 170 and -170, and -340 wraps to 20.
                if (sweep < 2 * std::numbers::pi) {
                    sweep = AngleToParameter(a1, r) - p0;
                    while (sweep <= 0)
                        sweep += 2 * std::numbers::pi;
                }
                // The major axis is given as a vector from the centre: its length is the larger
                // radius and its direction the rotation of the ellipse.
                const double rx = std::hypot(major.X, major.Y);
                AppendArc(piece, c, rx, rx * r, ccw ? p0 : -p0, ccw ? sweep : -sweep,
                          std::atan2(major.Y, major.X));
            }
        } else if (type == 4) {
            const long long degree = Integer(cur.Find(94));
            const bool rational = Integer(cur.Find(73)) != 0;
            // The value is not used; the call moves the cursor past the group and raises when it
            // is absent.
            cur.Find(74);
            const size_t nKnots = cur.Count(95);
            const size_t nControl = cur.Count(96);
            std::vector<double> knots;
            for (size_t i = 0; i < nKnots; ++i)
                knots.push_back(Real(cur.Find(40)));
            std::vector<TDrawingPoint> control;
            std::vector<double> weights;
            for (size_t i = 0; i < nControl; ++i) {
                const TDxfPoint2 p = Point2(cur, 10);
                control.push_back({p.X, p.Y, 0});
                // Optional looks at the very next group only, so a weight is taken just when it
                // directly follows its control point.
                if (rational)
                    if (const TDxfGroup* w = cur.Optional(42))
                        weights.push_back(Real(*w));
            }
            // The degree is clamped before it is narrowed to int, so that a huge value cannot wrap
            // round to a plausible small one.
            const std::vector<TDrawingPoint> pts =
                EvaluateSpline(int(std::clamp(degree, 0LL, 99LL)), knots, control, weights);
            // When the evaluation yields no points, the control points themselves stand in for the
            // curve.
            for (const TDrawingPoint& p : pts.empty() ? control : pts)
                piece.push_back({p.X, p.Y});
            if (const TDxfGroup* fit = cur.Optional(97)) {
                const long long n = Integer(*fit);
                for (long long i = 0; i < n && !cur.AtEnd(); ++i)
                    Point2(cur, 11);
            }
        } else {
            Damaged(cur.Peek() ? cur.Peek()->Line : 0, Format(SUnknownHatchEdge, int(type)));
        }
        // Pieces meet end to start: the first point of each after the first repeats.
        if (!out.empty() && !piece.empty())
            piece.erase(piece.begin());
        // Lines (0,0)-(4,0) and (4,0)-(4,3) add three points in all. The end of the last edge is
        // kept even where it equals the loop's first point.
        out.insert(out.end(), piece.begin(), piece.end());
    }
}

} // namespace

std::optional<TDrawingHatchData> ReadHatch(const TDxfRecord& r, const TDxfEncoding& encoding)
{
    TDrawingHatchData d;
    TCursor cur(r);
    double z = 0;
    TDrawingPoint extrusion{0, 0, 1};
    while (const TDxfGroup* g = cur.Peek()) {
        // The loop stops in front of the 91 group without consuming it, because Count below has to
        // find it.
        if (g->Code == 91)
            break;
        PointGroup(*g, 210, extrusion);
        if (g->Code == 2)
            d.PatternName = Decode(Trim(g->Value), encoding);
        else if (g->Code == 30)
            z = Real(*g);
        // The code asked for is that of the next group itself, so this always matches and steps
        // forward by one.
        cur.Optional(g->Code);
    }
    if (cur.AtEnd())
        return std::nullopt;
    // The boundaries lie in the hatch's plane at its elevation.
    const TDrawingOcs ocs(extrusion);
    d.Extrusion = ocs.ZAxis();
    const size_t paths = cur.Count(91);
    for (size_t i = 0; i < paths; ++i) {
        const long long flags = Integer(cur.Find(92));
        std::vector<TDxfPoint2> points;
        // The flags are bits: 18 is 16 + 2, an outer path stored as a polyline. Without bit 2 the
        // path is a list of edges.
        if (flags & 2) {
            const bool hasBulge = Integer(cur.Find(72)) != 0;
            cur.Find(73); // the closed flag: a boundary always is
            const size_t n = cur.Count(93);
            std::vector<TDxfPoint2> v;
            std::vector<double> bulges;
            for (size_t k = 0; k < n; ++k) {
                v.push_back(Point2(cur, 10));
                // Each vertex gets a bulge, 0 unless a 42 group follows it, which keeps both lists
                // the same length.
                bulges.push_back(0);
                if (hasBulge)
                    if (const TDxfGroup* b = cur.Optional(42))
                        bulges.back() = Real(*b);
            }
            points = Unbulge(v, bulges, true);
        } else {
            EdgeLoop(cur, points);
        }
        // The 330 groups are counted off and their values dropped, which leaves the cursor behind
        // this path for the next one.
        const size_t sources = cur.Count(97);
        for (size_t k = 0; k < sources; ++k)
            cur.Find(330);
        TDrawingHatchLoop loop;
        loop.Outer = (flags & 16) != 0;
        loop.Points.reserve(points.size());
        for (const TDxfPoint2& p : points)
            loop.Points.push_back(ocs.ToWcs({p.X, p.Y, z}));
        d.Loops.push_back(std::move(loop));
    }
    // Style and pattern type are taken from behind the paths; nothing from group 98 on is looked
    // at.
    while (const TDxfGroup* g = cur.Peek()) {
        if (g->Code == 75)
            d.HatchStyle = int(Integer(*g));
        else if (g->Code == 76)
            d.PatternType = int(Integer(*g));
        else if (g->Code == 98)
            break;
        cur.Optional(g->Code);
    }
    return d;
}

} // namespace ovl::dxf
