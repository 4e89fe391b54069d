#pragma once
// The map projection: converts model points (for the Earth: longitude X and
// latitude Y in degrees) to flat points (metres on the map plane) and back.
// Concrete projections derive from TProjection, keep their parameters in a
// property stream (SaveTo / LoadFrom) and are created by class name through
// the registry (ProjectionRegistry.h).

#include "base/values/ModelUnit.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"
#include "records/PointRecords.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class ICoordinateConvertor;
class TPropertyStream;
class TProjection;
class TProjectionClassInfo;
class TProjectionRegistry;

/// A projection class; descriptors compare by identity. nullptr is no class.
using TProjectionClass = const TProjectionClassInfo*;

/// Invalid Earth model or parameters of a projection.
class EProjectionError : public Exception {
public:
    using Exception::Exception;
};

/// What a projection class tells about itself.
struct TProjectionInfo {
    std::string Name;
    std::string Description;
    /// Index in the standard image list; -1 for none.
    int ImageIndex = -1;
};

/// The class-level data of one projection class and its virtual
/// constructor. Made once per class by ProjectionClassOf.
class TProjectionClassInfo {
public:
    using TConstructor = std::unique_ptr<TProjection> (*)();
    using TFlatUnitOf = TModelUnit (*)(TModelUnit mapUnit);

    struct TData {
        std::string ClassName;
        TProjectionInfo Info;
        bool HasPreview = false;
        std::string ProjectionClass;
        std::string ProjectionType;
        std::string ProjectionProps;
        TModelUnit MapUnit = muUnknown;
        TFlatUnitOf FlatUnit = nullptr;
        TConstructor Constructor = nullptr;
    };

    explicit TProjectionClassInfo(TData data) : FData(std::move(data)) {}
    TProjectionClassInfo(const TProjectionClassInfo&) = delete;
    TProjectionClassInfo& operator=(const TProjectionClassInfo&) = delete;

    /// The exact class name ("TUTMProjection").
    const std::string& ClassName() const { return FData.ClassName; }
    const TProjectionInfo& GetInfo() const { return FData.Info; }
    const std::string& GetName() const { return FData.Info.Name; }
    const std::string& GetDescription() const { return FData.Info.Description; }
    int GetImageIndex() const { return FData.Info.ImageIndex; }
    /// True when the class draws a preview world map.
    bool HasPreview() const { return FData.HasPreview; }
    const std::string& GetProjectionClass() const { return FData.ProjectionClass; }
    const std::string& GetProjectionType() const { return FData.ProjectionType; }
    const std::string& GetProjectionProps() const { return FData.ProjectionProps; }
    /// The unit of model points.
    TModelUnit GetMapUnit() const { return FData.MapUnit; }
    /// The unit of flat points for a document whose model unit is mapUnit.
    TModelUnit GetFlatUnit(TModelUnit mapUnit) const { return FData.FlatUnit(mapUnit); }
    /// A new projection of the class with the current remembered defaults.
    std::unique_ptr<TProjection> Create() const { return FData.Constructor(); }

private:
    TData FData;
};

/// The descriptor of class T, built from T's class-level members (TypeName,
/// GetInfo, HasPreview, GetProjectionClass, GetProjectionType,
/// GetProjectionProps, GetMapUnit, GetFlatUnit); a member T does not declare
/// is its base's, as with class methods.
template <class T> TProjectionClass ProjectionClassOf()
{
    static const TProjectionClassInfo info({
        std::string(T::TypeName),
        T::GetInfo(),
        T::HasPreview(),
        T::GetProjectionClass(),
        T::GetProjectionType(),
        T::GetProjectionProps(),
        T::GetMapUnit(),
        &T::GetFlatUnit,
        []() -> std::unique_ptr<TProjection> { return std::make_unique<T>(); },
    });
    return &info;
}

/// The base projection: the identity shifted by the origin. Not copyable;
/// Copy makes an independent twin. One thread.
class TProjection {
public:
    /// The class name.
    static constexpr std::string_view TypeName = "TProjection";

    /// The origin from the remembered values.
    TProjection();
    /// Every convertor handed out stops converting (passes points through).
    virtual ~TProjection();
    TProjection(const TProjection&) = delete;
    TProjection& operator=(const TProjection&) = delete;

    /// The class of this projection.
    virtual TProjectionClass ClassType() const;

    // ---- class-level data (hidden, not overridden, by subclasses)
    static TProjectionInfo GetInfo();
    static bool HasPreview() { return false; }
    static std::string GetProjectionClass() { return {}; }
    static std::string GetProjectionType() { return {}; }
    static std::string GetProjectionProps() { return {}; }
    static TModelUnit GetMapUnit() { return muUnknown; }
    static TModelUnit GetFlatUnit(TModelUnit mapUnit) { return mapUnit; }

    // ---- conversions
    /// Model to flat, n points; the arrays may be one memory only where a
    /// class says so (the base then does nothing).
    virtual void Project(int n, const TModelPoint* model, TFlatPoint* flat);
    /// Flat to model, n points.
    virtual void Unproject(int n, const TFlatPoint* flat, TModelPoint* model);
    /// A flat rectangle covering the image of modelRect; EmptyFlatRect for an
    /// empty one.
    virtual TFlatRect GetFlatExtent(const TModelRect& modelRect);
    /// Number of model domains: 1.
    virtual int GetDomainCount() { return 1; }
    /// The model domain; EmptyModelRect (no restriction) in the base.
    virtual TModelRect GetDomainModelRect(int domain);
    /// Flat units per model unit over the whole domain.
    virtual double GetMainScale() { return 1; }
    /// How the projection turns north at the model point, radians.
    virtual double GetDirectionAt(const TModelPoint& p) { return 0; }
    /// Scale along the meridian at the model point.
    virtual double GetVertScaleAt(const TModelPoint& p) { return 1; }
    /// Scale along the parallel at the model point.
    virtual double GetHorzScaleAt(const TModelPoint& p) { return 1; }
    /// sqrt(|vertical scale * horizontal scale|).
    double GetScaleAt(const TModelPoint& p);

    /// Project of one point.
    TFlatPoint PointProject(const TModelPoint& p);
    /// Unproject of one point.
    TModelPoint PointUnproject(const TFlatPoint& p);
    /// Bounding rectangle of the projected outline of r (each side cut into
    /// 65 pieces); EmptyFlatRect for an empty r.
    TFlatRect RectProject(const TModelRect& r);
    /// The same in the other direction.
    TModelRect RectUnproject(const TFlatRect& r);

    /// A convertor that projects one point; cached. After this projection is
    /// destroyed it passes points through unchanged.
    std::shared_ptr<ICoordinateConvertor> ProjectConvertor();
    /// The same for Unproject.
    std::shared_ptr<ICoordinateConvertor> UnprojectConvertor();

    // ---- parameters
    /// Origin shift added to flat X, flat units.
    double OriginX() const { return FOriginX; }
    /// Origin shift added to flat Y, flat units.
    double OriginY() const { return FOriginY; }
    void SetOrigin(double x, double y);
    /// Applies an edited inspector value (radians for angles, the item index
    /// for combos) by its row id; ids the class does not know are ignored.
    virtual void SetProperty(std::int32_t id, double value);

    // ---- storage
    /// Writes the parameters flat into the current directory; values equal to
    /// their defaults are omitted.
    virtual void SaveTo(TPropertyStream& stream) const;
    /// Reads what SaveTo wrote; missing items give their defaults.
    virtual void LoadFrom(TPropertyStream& stream);
    /// Writes "Name" (the class name) and the parameters, inside the
    /// directory "Projection" when dirName is not empty.
    void Save(TPropertyStream& stream, const std::string& dirName) const;
    /// Replaces projection by the one stored by Save when its class is in
    /// registry; leaves it unchanged for a missing directory or an unknown
    /// class name, and when reading raises (the error passes on).
    static void Load(TPropertyStream& stream, std::unique_ptr<TProjection>& projection,
                     const std::string& dirName, const TProjectionRegistry& registry);
    /// A new projection of the same class and parameters.
    std::unique_ptr<TProjection> Copy() const;
    /// True for the same object, or the same class with the same stored
    /// parameters; false for nullptr.
    bool IsEqualTo(const TProjection* other) const;
    /// MD5 of the class name and the stored parameters.
    TGUID CalcHash() const;

    /// The automation twins' link; the twin learns when this projection goes.
    TTwinSlot& ComSlot() { return FCom; }

protected:
    double FOriginX = 0;
    double FOriginY = 0;

private:
    TTwinSlot FCom;
    std::shared_ptr<TProjection*> FSelf;
    std::shared_ptr<ICoordinateConvertor> FProjectConvertor;
    std::shared_ptr<ICoordinateConvertor> FUnprojectConvertor;
};

/// Flat bounding rectangle of the given outline points after conversion.
/// Stands where the outline is a polygon shape converted in place.
TFlatRect ConvertedExtent(const TModelPoint* points, int n, ICoordinateConvertor& convertor);

/// The outline of r as a closed ring without repeated end, from the corners
/// (Xmin, Ymin), (Xmax, Ymin), (Xmax, Ymax), (Xmin, Ymax) with n points
/// between each two, so every side is cut into n + 1 equal pieces; 4 (n + 1)
/// points.
std::vector<TModelPoint> RectangleOutline(const TModelRect& r, int n);

} // namespace ovl
