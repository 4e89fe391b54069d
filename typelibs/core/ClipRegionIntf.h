#pragma once
// The automation interface of clip regions: the polygon, the title, copies
// and the clipping of a device context. Device contexts and regions have no
// handles here: the two clipping members fail for every handle.

#include "typelibs/core/TransformatorIntf.h"
#include "typelibs/figures/ShapesIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A clip region. Without a region (gone, or never given) the members do
/// nothing and answer neutral values.
class IClipRegion : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60040022, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The polygon's twin (null without a region).
    virtual ComResult<ComPtr<IShapePolygon>> GetRegion() = 0;
    /// The geometry of a polygon twin of this system; anything else clears
    /// the region.
    virtual ComResult<void> SetRegion(const ComPtr<IShapePolygon>& Value) = 0;
    virtual ComResult<void> SetRegionRef(const ComPtr<IShapePolygon>& Value) = 0;
    virtual ComResult<std::string> GetTitle() = 0;
    virtual ComResult<void> SetTitle(const std::string& Value) = 0;
    /// The polygon and smooth mode of a clip region twin of this system;
    /// anything else is ignored.
    virtual ComResult<void> Assign(const ComPtr<IClipRegion>& Source) = 0;
    /// Narrowing the clip of device context DC: 0 without a region; a handle
    /// fails with E_NOTIMPL, 0 with E_INVALIDARG.
    virtual ComResult<std::int32_t>
    IntersectClipRgn(std::int32_t DC, const ComPtr<ICoordinateTransformator>& Transformator) = 0;
    /// Handing back the clip of IntersectClipRgn: fails as IntersectClipRgn.
    virtual ComResult<void> RestoreClipRgn(std::int32_t DC, std::int32_t OldRegion) = 0;
    /// Removes every part of the polygon.
    virtual ComResult<void> Clear() = 0;
};

} // namespace ovl
