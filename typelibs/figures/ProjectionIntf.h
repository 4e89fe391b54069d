#pragma once
// The projection's automation interface: the class's name and units and
// single points projected both ways. Points travel as IModelPoint; results
// are new detached points.

#include "typelibs/core/GeometryIntf.h"

#include <string>

namespace ovl {

class IProjection : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6004002C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The class's display name.
    virtual ComResult<std::string> Name() = 0;
    virtual ComResult<std::string> Description() = 0;
    virtual ComResult<std::int32_t> ImageIndex() = 0;
    virtual ComResult<bool> HasPreview() = 0;
    /// Always true, also once the projection is gone.
    virtual ComResult<bool> IsAvailable() = 0;
    virtual ComResult<std::string> ProjectionClass() = 0;
    virtual ComResult<std::string> ProjectionType() = 0;
    virtual ComResult<std::string> ProjectionProps() = 0;
    /// The model point projected to flat; a null point fails.
    virtual ComResult<ComPtr<IModelPoint>> Project(const ComPtr<IModelPoint>& Point) = 0;
    /// The flat point taken back to the model; a null point fails.
    virtual ComResult<ComPtr<IModelPoint>> Unproject(const ComPtr<IModelPoint>& Point) = 0;
    /// Ordinal of the model unit.
    virtual ComResult<std::int32_t> MapUnit() = 0;
    /// Ordinal of the flat unit for the map unit of ordinal MapUnit.
    virtual ComResult<std::int32_t> FlatUnit(std::int32_t MapUnit) = 0;
    /// Flat units per model unit.
    virtual ComResult<double> MainScale() = 0;
    /// How the projection turns north at the point, radians.
    virtual ComResult<double> DirectionAt(const ComPtr<IModelPoint>& Point) = 0;
    virtual ComResult<double> VertScaleAt(const ComPtr<IModelPoint>& Point) = 0;
    virtual ComResult<double> HorzScaleAt(const ComPtr<IModelPoint>& Point) = 0;
    virtual ComResult<double> ScaleAt(const ComPtr<IModelPoint>& Point) = 0;
    /// The origin shift in flat units; set changes the projection directly.
    virtual ComResult<double> OriginX() = 0;
    virtual ComResult<void> SetOriginX(double Value) = 0;
    virtual ComResult<double> OriginY() = 0;
    virtual ComResult<void> SetOriginY(double Value) = 0;
};

} // namespace ovl
