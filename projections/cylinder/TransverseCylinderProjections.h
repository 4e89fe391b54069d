#pragma once
// Projections on a cylinder touching the central meridian: Cassini-Soldner
// and Gauss-Lambert on the sphere, Gauss-Krueger (classic series), its
// wide-zone form and UTM on the ellipsoid. x is the easting, y the northing;
// the origin serves as false easting and northing. Longitude differences
// from the central meridian are limited to 45 degrees (60 in the wide-zone
// form). The inverses are closed (Krueger's inverse series for the
// ellipsoid's wide forms); an image beyond the limit is off the map.

#include "projections/WorldProjection.h"

namespace ovl {

/// Cassini-Soldner on the sphere.
class TCassiniCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TCassiniCylinderProjection";
    TCassiniCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// Closed inverse on the sphere; UndefinedModelPoint off the map.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Transverse Mercator of the sphere (Gauss-Lambert).
class TTransverseCylinderProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TTransverseCylinderProjection";
    TTransverseCylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// Closed inverse on the sphere; UndefinedModelPoint off the map.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Gauss-Krueger by the series in the longitude difference.
class TGaussKrugerProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TGaussKrugerProjection";
    TGaussKrugerProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// Inside the zone of the classic series (3 degrees from the central
    /// meridian) and off the poles the series' own inverse with one Newton
    /// step; elsewhere the iterative inverse. The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    /// Scale on the central meridian: 1.
    virtual double GetMeridianScale() const { return 1; }
};

/// Gauss-Krueger by the series in the third flattening, for wide zones (no
/// scale on the central meridian).
class TWideGaussKrugerProjection : public TGaussKrugerProjection {
public:
    static constexpr std::string_view TypeName = "TWideGaussKrugerProjection";
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// The iterative inverse.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Gauss-Krueger with the scale 0.9996 on the central meridian.
class TUTMProjection : public TGaussKrugerProjection {
public:
    static constexpr std::string_view TypeName = "TUTMProjection";
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetMeridianScale() const override { return 0.9996; }
};

} // namespace ovl
