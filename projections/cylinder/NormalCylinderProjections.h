#pragma once
// Normal cylindrical projections of the Earth: meridians are equally spaced
// vertical lines, parallels horizontal lines; x depends on the longitude
// only, y on the latitude only. Classes without an Unproject of their own
// use the iterative inverse of TWorldProjection.

#include "projections/WorldProjection.h"

namespace ovl {

/// Message of a standard parallel that leaves no parallel to scale by.
inline constexpr const char* SBadStandardParallel = "Неверное значение стандартной параллели";

/// Mercator on the ellipsoid, true to scale on the standard parallel;
/// latitudes are limited to 10 parallel radii above and below the equator.
class TConformalCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TConformalCylinderProjection";
    TConformalCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// The ellipsoidal inverse; latitude -90 where it cannot be computed.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Equal-area on the ellipsoid's standard parallel.
class TAuthalicCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TAuthalicCylinderProjection";
    TAuthalicCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    /// Raises EProjectionError SBadStandardParallel when the standard
    /// parallel's radius is 0.
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Equal-area on the sphere, true to scale on the equator.
class TIsoCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TIsoCylinderProjection";
    TIsoCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Equidistant along the meridians of the ellipsoid.
class TEquidistantCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TEquidistantCylinderProjection";
    TEquidistantCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
};

/// Plate carree on the sphere.
class TSquareEquidistantCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TSquareEquidistantCylinderProjection";
    TSquareEquidistantCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Urmaev's arbitrary cylindrical projection on the sphere.
class TUrmaevCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TUrmaevCylinderProjection";
    TUrmaevCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
};

/// Central (Wetch) perspective cylindrical projection on the sphere;
/// latitudes limited to 89.9 degrees and y to 20 radii.
class TWetchCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TWetchCylinderProjection";
    TWetchCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Braun's stereographic cylindrical projection on the sphere.
class TBrownCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TBrownCylinderProjection";
    TBrownCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Gall's stereographic cylindrical projection on the sphere, secant at the
/// standard parallel.
class THollCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "THollCylinderProjection";
    THollCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// The weighted mean of two perspective cylindrical projections (negative
/// and positive image) with control coefficients K1, K2 and the distances C
/// and D (metres) of the front and rear points. Points whose formula
/// divides by 0 (K1 + K2 = 0, a point at a projection centre) are undefined.
class TComboPerspectiveCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TComboPerspectiveCylinderProjection";
    TComboPerspectiveCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void SetProperty(std::int32_t id, double value) override;
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    /// Distance of the front projection point, metres.
    double C() const { return FC; }
    /// Distance of the rear projection point, metres.
    double D() const { return FD; }
    void SetPoints(double c, double d);

private:
    double FC;
    double FD;
};

} // namespace ovl
