#pragma once
// An affine map of the plane in the layout of a device context's world
// transform, for pictures played under a transform the device cannot hold.

namespace ovl {

/// A point of a transformed picture, in floating-point device units.
struct TXFormPoint {
    double X = 0;
    double Y = 0;
};

/// x' = x M11 + y M21 + Dx, y' = x M12 + y M22 + Dy. The identity by default.
struct TXForm {
    double M11 = 1;
    double M12 = 0;
    double M21 = 0;
    double M22 = 1;
    double Dx = 0;
    double Dy = 0;

    /// The image of (x, y).
    TXFormPoint Apply(double x, double y) const;
    /// The image of the vector (x, y): the map without its translation.
    TXFormPoint ApplyVector(double x, double y) const;
    /// This map followed by `next`.
    TXForm Then(const TXForm& next) const;
    /// The determinant of the linear part; 0 for a map that flattens the plane.
    double Determinant() const { return M11 * M22 - M12 * M21; }
    /// True when axis-parallel rectangles stay axis-parallel (no turn, no
    /// skew); mirrors and scales are allowed.
    bool KeepsAxes() const;
    /// The inverse map; the identity for a map that flattens the plane.
    TXForm Inverse() const;
    /// The larger factor by which the map stretches a length along either
    /// axis of the source.
    double LargerScale() const;
};

} // namespace ovl
