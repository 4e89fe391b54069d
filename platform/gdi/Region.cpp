/*
 * Wraps a QRegion as a value type and builds it from rectangles, ellipses and polygons. Each
 * region owns its QRegion through FRegion, which is never null: the constructors allocate one, and
 * moves swap pointers instead of taking them. Shapes without area, such as an inverted rectangle
 * or a polygon of two points, give the empty region. Combine answers with a new region, while
 * Offset moves the region in place.
 */
#include "platform/gdi/Region.h"

#include "platform/gdi/GdiError.h"

#include <QPolygon>
#include <QRegion>

namespace ovl {

namespace {

const char* const kCountsExceedPoints = "Число точек многоугольников больше переданного";

QPolygon ToPolygon(std::span<const TPoint> points)
{
    QPolygon poly;
    poly.reserve(int(points.size()));
    for (const TPoint& p : points)
        poly << QPoint(p.X, p.Y);
    return poly;
}

Qt::FillRule ToFillRule(int fillMode)
{
    return fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

} // namespace

TRegion::TRegion() : FRegion(std::make_unique<QRegion>()) {}

TRegion::TRegion(const TRect& r) : FRegion(std::make_unique<QRegion>())
{
    // A rectangle of zero or negative size stays empty. {10, 10, 13, 12} gives 3 by 2 pixels:
    // columns 10 to 12, rows 10 to 11.
    if (r.Right > r.Left && r.Bottom > r.Top)
        *FRegion = QRegion(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

TRegion::TRegion(const QRegion& region) : FRegion(std::make_unique<QRegion>(region)) {}
TRegion::TRegion(const TRegion& other) : FRegion(std::make_unique<QRegion>(*other.FRegion)) {}

TRegion& TRegion::operator=(const TRegion& other)
{
    *FRegion = *other.FRegion;
    return *this;
}

TRegion::TRegion(TRegion&& other) noexcept : FRegion(std::make_unique<QRegion>())
{
    // The source gets the fresh empty region, so it stays usable after the move.
    FRegion.swap(other.FRegion);
}

TRegion& TRegion::operator=(TRegion&& other) noexcept
{
    // The source is left with this region's former pixels, not with an empty region.
    FRegion.swap(other.FRegion);
    return *this;
}

TRegion::~TRegion() = default;

TRegion TRegion::Polygon(std::span<const TPoint> points, int fillMode)
{
    if (points.size() < 3)
        return TRegion();
    return TRegion(QRegion(ToPolygon(points), ToFillRule(fillMode)));
}

TRegion TRegion::PolyPolygon(std::span<const TPoint> points, std::span<const int> counts,
                             int fillMode)
{
    // The counts are checked before any polygon is built, so the subspans below stay inside
    // points. Points left over are ignored.
    size_t start = 0;
    for (int n : counts) {
        if (n < 0 || start + size_t(n) > points.size())
            throw EGdiError(kCountsExceedPoints);
        start += size_t(n);
    }
    // Alternate fill counts crossings over all polygons together, so the parts
    // are XOR-ed; winding fill unites them.
    QRegion result;
    start = 0;
    for (int n : counts) {
        QRegion part =
            n >= 3 ? QRegion(ToPolygon(points.subspan(start, size_t(n))), ToFillRule(fillMode))
                   : QRegion();
        // With a square 0..10 and a square 2..8 inside it, ALTERNATE leaves a ring and WINDING the
        // whole outer square.
        result = fillMode == WINDING ? result.united(part) : result.xored(part);
        start += size_t(n);
    }
    return TRegion(result);
}

TRegion TRegion::Ellipse(const TRect& r)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return TRegion();
    return TRegion(QRegion(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, QRegion::Ellipse));
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, int mode)
{
    switch (mode) {
    case RGN_AND:
        return TRegion(a.FRegion->intersected(*b.FRegion));
    case RGN_OR:
        return TRegion(a.FRegion->united(*b.FRegion));
    case RGN_XOR:
        return TRegion(a.FRegion->xored(*b.FRegion));
    case RGN_DIFF:
        return TRegion(a.FRegion->subtracted(*b.FRegion));
    default:
        // RGN_COPY lands here, and so does an unknown mode.
        return a;
    }
}

bool TRegion::IsEmpty() const
{
    return FRegion->isEmpty();
}
bool TRegion::Contains(TPoint p) const
{
    return FRegion->contains(QPoint(p.X, p.Y));
}

TRect TRegion::BoundingBox() const
{
    if (FRegion->isEmpty())
        return {};
    QRect b = FRegion->boundingRect();
    // QRect::right() is left + width - 1, so the exclusive edge is computed from the width: left
    // 10 and width 3 give 13.
    return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

int TRegion::Kind() const
{
    if (FRegion->isEmpty())
        return NULLREGION;
    return FRegion->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void TRegion::Offset(int dx, int dy)
{
    FRegion->translate(dx, dy);
}

bool operator==(const TRegion& a, const TRegion& b)
{
    return *a.FRegion == *b.FRegion;
}

const QRegion& TRegion::Qt() const
{
    return *FRegion;
}

} // namespace ovl
