#pragma once
// The base of the projections of the Earth: model points are longitude and
// latitude in degrees, flat points metres. It holds the Earth model (a
// reference ellipsoid or a sphere) and the common parameters, each with a
// flag that tells whether the concrete class uses it.

#include "projections/Projection.h"

#include <memory>

namespace ovl {

class TInverseSeeds;

/// Message of invalid ellipsoid axes.
inline constexpr const char* SBadEllipsoid = "Параметры референц-эллипсоида заданы неверно";
/// Message of an invalid sphere radius.
inline constexpr const char* SBadSphere = "Параметры референц-сферы заданы неверно";

/// Declares the members every concrete Earth projection class has: its
/// class name, constructor, class and class-level data.
#define OVL_WORLD_PROJECTION_CLASS_MEMBERS(ClassName)                                              \
public:                                                                                            \
    static constexpr std::string_view TypeName = #ClassName;                                       \
    ClassName();                                                                                   \
    TProjectionClass ClassType() const override;                                                   \
    static TProjectionInfo GetInfo();

/// The members of OVL_WORLD_PROJECTION_CLASS_MEMBERS and Project.
#define OVL_WORLD_PROJECTION_MEMBERS(ClassName)                                                    \
    OVL_WORLD_PROJECTION_CLASS_MEMBERS(ClassName)                                                  \
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;

/// Defines ClassType and GetInfo of a class declared with
/// OVL_WORLD_PROJECTION_MEMBERS.
#define OVL_WORLD_PROJECTION_INFO(ClassName, Name, Description, ImageIndex)                        \
    TProjectionClass ClassName::ClassType() const                                                  \
    {                                                                                              \
        return ProjectionClassOf<ClassName>();                                                     \
    }                                                                                              \
    TProjectionInfo ClassName::GetInfo()                                                           \
    {                                                                                              \
        return {Name, Description, ImageIndex};                                                    \
    }

/// How GetFlatExtent samples the model rectangle: its corners, 3 points a
/// side, 65 points a side, or a 16 x 16 grid; every mode includes both ends
/// of each side.
enum TFlatExtentMode { fem4Corners, fem8Edges, fem256Sides, fem256Matrix };

/// An Earth projection with the identity Project of its base. Angles are
/// held in degrees; A, B and R in extended precision.
class TWorldProjection : public TProjection {
public:
    static constexpr std::string_view TypeName = "TWorldProjection";

    /// The parameters from the remembered values; no parameter is used.
    TWorldProjection();
    ~TWorldProjection() override;
    TProjectionClass ClassType() const override;

    static std::string GetProjectionClass();
    static std::string GetProjectionType();
    static std::string GetProjectionProps();
    static bool HasPreview() { return true; }
    static TModelUnit GetMapUnit() { return muDegrees; }
    static TModelUnit GetFlatUnit(TModelUnit mapUnit) { return muMeters; }

    /// Iterates Project to the flat point (InvertByIteration) unless the
    /// class has a closed inverse.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    /// Bounding rectangle of the projected samples of modelRect (the whole
    /// world for an empty one). Raises EProjectionError for a bad Earth model.
    TFlatRect GetFlatExtent(const TModelRect& modelRect) override;
    /// Longitude -180..180, latitude -90..90.
    TModelRect GetDomainModelRect(int domain) override;
    /// 360 over the width of the world's flat extent.
    double GetMainScale() override;
    double GetVertScaleAt(const TModelPoint& p) override { return GetMainScale(); }
    double GetHorzScaleAt(const TModelPoint& p) override { return GetMainScale(); }

    /// The model point whose projection is flat: Newton steps on both
    /// coordinates until the projected point is within 0.1 mm and the next
    /// step is shorter than 0.01 mm on the ground (or the residual is the
    /// rounding of the images); a pole whose image is flat but for rounding;
    /// failing that the point found whose image is nearest, when within
    /// 0.1 mm; else UndefinedModelPoint (also for an undefined flat point).
    /// The steps start from the grid node whose image lies nearest (the
    /// grid is made on the first call and again after the projection
    /// changed), or from (central meridian, 0) when no node is usable.
    TModelPoint InvertByIteration(const TFlatPoint& flat);
    /// InvertByIteration of n points; the arrays may be one memory.
    void InvertByIteration(int n, const TFlatPoint* flat, TModelPoint* model);

    /// Raises EProjectionError unless A >= B > 0 (and A finite).
    void CheckEllipsoid() const;
    /// Raises EProjectionError unless R > 0 (and finite).
    void CheckSphere() const;
    /// CheckSphere or CheckEllipsoid, by the model the class uses.
    void CheckEarthModel() const;

    /// The first reference ellipsoid with A and B; -1 when none.
    int EllipsoidIndex() const;
    /// The reference sphere 1 or 2 of radius R; 0 (user-defined) otherwise.
    int SphereIndex() const;

    void SetProperty(std::int32_t id, double value) override;
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    // ---- parameters (angles in degrees, lengths in metres)
    TFlatExtentMode FlatExtentMode() const { return FFlatExtentMode; }
    void SetFlatExtentMode(TFlatExtentMode mode) { FFlatExtentMode = mode; }
    long double EllipsoidA() const { return FEllipsoidA; }
    long double EllipsoidB() const { return FEllipsoidB; }
    void SetEllipsoid(long double a, long double b);
    long double Sphere() const { return FSphere; }
    void SetSphere(long double r) { FSphere = r; }
    double PolarRadius() const { return FPolarRadius; }
    void SetPolarRadius(double r) { FPolarRadius = r; }
    double StandardParallel() const { return FStandardParallel; }
    void SetStandardParallel(double lat) { FStandardParallel = lat; }
    double StandardParallel1() const { return FStandardParallel1; }
    double StandardParallel2() const { return FStandardParallel2; }
    void SetStandardParallels(double south, double north);
    double CentralMeridian() const { return FCentralMeridian; }
    void SetCentralMeridian(double lon) { FCentralMeridian = lon; }
    double ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double k) { FScaleFactor = k; }
    double Rotation() const { return FRotation; }
    void SetRotation(double angle) { FRotation = angle; }
    double K1() const { return FK1; }
    double K2() const { return FK2; }
    void SetKs(double k1, double k2);
    double PoleLatitude() const { return FPoleLatitude; }
    double PoleLongitude() const { return FPoleLongitude; }
    void SetPole(double latitude, double longitude);

    // ---- which parameters the class uses (and shows)
    bool SphereUse() const { return FSphereUse; }
    bool PolarRadiusUse() const { return FPolarRadiusUse; }
    bool StandardParallelUse() const { return FStandardParallelUse; }
    bool StandardParallelsUse() const { return FStandardParallelsUse; }
    bool CentralMeridianUse() const { return FCentralMeridianUse; }
    bool ScaleFactorUse() const { return FScaleFactorUse; }
    bool RotationUse() const { return FRotationUse; }
    bool KsUse() const { return FKsUse; }
    bool KsNoShow() const { return FKsNoShow; }
    bool PoleUse() const { return FPoleUse; }
    bool PoleNoShow() const { return FPoleNoShow; }

protected:
    TFlatExtentMode FFlatExtentMode = fem256Sides;
    long double FEllipsoidA;
    long double FEllipsoidB;
    long double FSphere;
    bool FSphereUse = false;
    double FPolarRadius;
    bool FPolarRadiusUse = false;
    double FStandardParallel;
    bool FStandardParallelUse = false;
    double FStandardParallel1;
    double FStandardParallel2;
    bool FStandardParallelsUse = false;
    double FCentralMeridian;
    bool FCentralMeridianUse = false;
    double FScaleFactor;
    bool FScaleFactorUse = false;
    double FRotation = 0;
    bool FRotationUse = false;
    double FK1;
    double FK2;
    bool FKsUse = false;
    bool FKsNoShow = false;
    double FPoleLatitude;
    double FPoleLongitude;
    bool FPoleUse = false;
    bool FPoleNoShow = false;

    /// A and B as doubles, for the formulas.
    double A() const { return static_cast<double>(FEllipsoidA); }
    double B() const { return static_cast<double>(FEllipsoidB); }
    /// R as a double.
    double R() const { return static_cast<double>(FSphere); }

private:
    /// Start points of the iterative inverse, made on demand.
    std::unique_ptr<TInverseSeeds> FInverseSeeds;

    /// The seeds of the current parameters for a call of n points, made
    /// anew when stale or too coarse for n; nullptr when no node is usable.
    const TInverseSeeds* InverseSeeds(int n);
};

} // namespace ovl
