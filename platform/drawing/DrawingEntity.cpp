/*
 * Moves entities between layers and works out their bounds. For the bounds, std::visit picks the
 * AddGeometry overload of the kind held, which feeds its points to a TBoxGrower that keeps the
 * running minimum and maximum. A kind added to TDrawingGeometry needs an overload here too, or the
 * visit will not compile.
 */
#include "platform/drawing/DrawingEntity.h"

#include "platform/drawing/DrawingBlock.h"
#include "platform/drawing/DrawingDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

const char* const SNoLayer = "В чертеже нет слоя \"%s\": добавьте его перед тем, как переносить "
                             "на него объекты";

/// Widens the box (min, max) by the point.
class TBoxGrower {
public:
    void Add(double x, double y, double z = 0)
    {
        // The first point sets both corners; growing from a zero box would pull the origin in.
        // Points (5, 5) and (7, 3) give (5, 3) to (7, 5).
        if (!FAny) {
            FMin = FMax = {x, y, z};
            FAny = true;
            return;
        }
        FMin = {std::min(FMin.X, x), std::min(FMin.Y, y), std::min(FMin.Z, z)};
        FMax = {std::max(FMax.X, x), std::max(FMax.Y, y), std::max(FMax.Z, z)};
    }
    void Add(const TDrawingPoint& p) { Add(p.X, p.Y, p.Z); }
    // Two opposite corners are enough to span the box: centre (10, 10) with both radii 3 gives 7
    // to 13 each way.
    void AddRound(const TDrawingPoint& c, double rx, double ry)
    {
        Add(c.X - rx, c.Y - ry, c.Z);
        Add(c.X + rx, c.Y + ry, c.Z);
    }
    bool Result(TDrawingPoint& min, TDrawingPoint& max) const
    {
        // Without a point the caller's min and max are left untouched.
        if (FAny) {
            min = FMin;
            max = FMax;
        }
        return FAny;
    }

private:
    bool FAny = false;
    TDrawingPoint FMin;
    TDrawingPoint FMax;
};

void AddGeometry(TBoxGrower& box, const TDrawingPointData& d)
{
    box.Add(d.Position);
}
void AddGeometry(TBoxGrower& box, const TDrawingLineData& d)
{
    box.Add(d.Start);
    box.Add(d.End);
}
void AddGeometry(TBoxGrower& box, const TDrawingLwPolylineData& d)
{
    // The vertices carry no height, so Z goes in as 0; the widths do not count.
    for (const auto& v : d.Vertices)
        box.Add(v.X, v.Y);
}
void AddGeometry(TBoxGrower& box, const TDrawingPolyline3DData& d)
{
    for (const auto& v : d.Vertices)
        box.Add(v);
}
void AddGeometry(TBoxGrower& box, const TDrawingHatchData& d)
{
    for (const auto& loop : d.Loops)
        for (const auto& p : loop.Points)
            box.Add(p);
}
void AddGeometry(TBoxGrower& box, const TDrawingTextData& d)
{
    box.Add(d.Position);
}
void AddGeometry(TBoxGrower& box, const TDrawingMTextData& d)
{
    box.Add(d.Position);
}
void AddGeometry(TBoxGrower& box, const TDrawingInsertData& d)
{
    box.Add(d.Position);
}
void AddGeometry(TBoxGrower& box, const TDrawingSolidData& d)
{
    for (const auto& p : d.Corners)
        box.Add(p);
}
void AddGeometry(TBoxGrower& box, const TDrawingFaceData& d)
{
    for (const auto& p : d.Corners)
        box.Add(p);
}
void AddGeometry(TBoxGrower& box, const TDrawingArcData& d)
{
    // The whole circle: a safe box that the arc never leaves.
    box.AddRound(d.Center, d.Radius, d.Radius);
}
void AddGeometry(TBoxGrower& box, const TDrawingCircleData& d)
{
    box.AddRound(d.Center, d.Radius, d.Radius);
}
void AddGeometry(TBoxGrower& box, const TDrawingEllipseData& d)
{
    // The half extents of a turned ellipse with half axes a and b at angle t. For MajorAxis (3, 4)
    // and Ratio 0.5, a is 5 and b 2.5, so the box reaches hypot(3, 2), about 3.61, in X and
    // hypot(4, 1.5), about 4.27, in Y.
    const double a = std::hypot(d.MajorAxis.X, d.MajorAxis.Y);
    const double b = a * d.Ratio;
    const double t = std::atan2(d.MajorAxis.Y, d.MajorAxis.X);
    box.AddRound(d.Center, std::hypot(a * std::cos(t), b * std::sin(t)),
                 std::hypot(a * std::sin(t), b * std::cos(t)));
}
// Adds no point, so GetBoundingBox answers false for such an entity.
void AddGeometry(TBoxGrower&, const TDrawingForeignData&) {}
void AddGeometry(TBoxGrower& box, const TDrawingRasterData& d)
{
    // The width runs along (c, s) and the height along (-s, c). Once turned, any corner may be the
    // outermost, so all four go in: 4 x 2 at the origin, turned a quarter, spans (-2, 0) to (0,
    // 4).
    const double c = std::cos(d.Rotation);
    const double s = std::sin(d.Rotation);
    const double w = d.ImageWidth * d.ScaleFactor;
    const double h = d.ImageHeight * d.ScaleFactor;
    box.Add(d.Origin);
    box.Add(d.Origin.X + w * c, d.Origin.Y + w * s);
    box.Add(d.Origin.X - h * s, d.Origin.Y + h * c);
    box.Add(d.Origin.X + w * c - h * s, d.Origin.Y + w * s + h * c);
}

} // namespace

TDrawingEntity::TDrawingEntity(TDrawingBlock& owner, TDrawingGeometry geometry)
    : FOwner(&owner), FGeometry(std::move(geometry))
{
}

void TDrawingEntity::SetLayer(const std::string& name)
{
    // Looked up before Touch, so an unknown layer throws with the entity and its source records
    // unchanged.
    const TDrawingLayer* layer = FOwner->Database().FindLayer(name);
    if (!layer)
        throw EDrawingError(Format(SNoLayer, name));
    Touch();
    // Takes the table's spelling, not the caller's: "walls" is stored as "Walls" if the layer was
    // added so.
    FLayer = layer->Name;
}

bool TDrawingEntity::GetBoundingBox(TDrawingPoint& min, TDrawingPoint& max) const
{
    TBoxGrower box;
    std::visit([&](const auto& d) { AddGeometry(box, d); }, FGeometry);
    return box.Result(min, max);
}

} // namespace ovl
