#pragma once
// The object coordinate system of a plane entity: the plane through the
// world origin whose normal is the entity's extrusion direction, with its X
// axis chosen by the arbitrary axis rule of DXF. Mirrored entities (extrusion
// (0, 0, -1)) and entities drawn in a turned plane keep their points in it.

#include "platform/drawing/DrawingEntity.h"

namespace ovl {

/// The axes of one extrusion direction and the maps between its object
/// coordinates and world coordinates.
class TDrawingOcs {
public:
    /// The system of `extrusion` (any length; a zero or non-finite one is
    /// taken as the world's (0, 0, 1)).
    explicit TDrawingOcs(const TDrawingPoint& extrusion);

    /// Whether the system is the world's own: the maps change nothing.
    bool IsWorld() const { return FWorld; }
    /// The unit axes in world coordinates.
    const TDrawingPoint& XAxis() const { return FX; }
    const TDrawingPoint& YAxis() const { return FY; }
    const TDrawingPoint& ZAxis() const { return FZ; }
    /// World coordinates of the object coordinates `p`.
    TDrawingPoint ToWcs(const TDrawingPoint& p) const;
    /// Object coordinates of the world coordinates `p`.
    TDrawingPoint FromWcs(const TDrawingPoint& p) const;
    /// The plan angle (radians, counter-clockwise from the world X axis seen
    /// from above) of the direction at `angle` in the plane (radians from its
    /// X axis about its normal); 0 for a direction seen end on.
    double PlanAngle(double angle) const;
    /// The world point of the plane at `elevation` (along the normal from
    /// the origin) seen from above at world `x`, `y`; the plane must not be
    /// upright (ZAxis().Z != 0).
    TDrawingPoint OnPlane(double x, double y, double elevation) const;
    /// `v` turned a quarter counter-clockwise about the normal and projected
    /// into the plane (the normal's cross product with `v`): the direction of
    /// an ellipse's minor axis from its major one.
    TDrawingPoint Across(const TDrawingPoint& v) const;
    /// Whether the extrusion is (0, 0, 1) within rounding: such entities are
    /// written without one.
    static bool IsWorldExtrusion(const TDrawingPoint& extrusion);

private:
    bool FWorld = true;
    TDrawingPoint FX{1, 0, 0};
    TDrawingPoint FY{0, 1, 0};
    TDrawingPoint FZ{0, 0, 1};
};

} // namespace ovl
