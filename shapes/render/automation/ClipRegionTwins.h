#pragma once
// The automation twins of clip regions: TCClipRegion answers IClipRegion
// for a region, TCClipRegionShape IShapePolygon for its polygon.

#include "shapes/automation/ShapeTwins.h"
#include "typelibs/core/ClipRegionIntf.h"

namespace ovl {

class TClipRegion;

/// Message: a clipping member called without a device context.
inline constexpr const char* SClipRegionNoDC = "Контекст устройства не задан";
inline constexpr const char* SClipRegionNoTransformator = "Преобразователь координат не задан";

/// The twin of a clip region. Made around a region it links to it; made by
/// a client without one it creates a region without owner and owns it.
class TCClipRegion : public TAutoImpl<TComAutoObject, IClipRegion> {
public:
    explicit TCClipRegion(TClipRegion* ARegion = nullptr);
    /// A twin made without a region creates one and owns it.
    void Initialize() override;
    /// The region, or nullptr once it is gone.
    TClipRegion* Region() const { return FRegion.get(); }
    /// True while the twin refers to a region it does not own.
    bool Link() const { return FRegion.get() && !FRegion.Owns(); }

    ComResult<ComPtr<IShapePolygon>> GetRegion() override;
    ComResult<void> SetRegion(const ComPtr<IShapePolygon>& Value) override;
    ComResult<void> SetRegionRef(const ComPtr<IShapePolygon>& Value) override;
    ComResult<std::string> GetTitle() override;
    ComResult<void> SetTitle(const std::string& Value) override;
    ComResult<void> Assign(const ComPtr<IClipRegion>& Source) override;
    ComResult<std::int32_t>
    IntersectClipRgn(std::int32_t DC,
                     const ComPtr<ICoordinateTransformator>& Transformator) override;
    ComResult<void> RestoreClipRgn(std::int32_t DC, std::int32_t OldRegion) override;
    ComResult<void> Clear() override;

private:
    TTwinRef<TClipRegion> FRegion{*this};
};

/// The twin of a clip region's polygon: a polygon twin that knows its
/// region while the polygon lives.
class TCClipRegionShape : public TCShapePolygon {
public:
    explicit TCClipRegionShape(TClipRegion* ARegion);
    /// The region whose polygon this is; nullptr once it is gone.
    TClipRegion* ClipRegion() const { return Figure() ? FClipRegion : nullptr; }

private:
    TClipRegion* FClipRegion;
};

/// The region's own twin, made on the first request; the region does not
/// own it.
ComPtr<IClipRegion> Com(TClipRegion& Region);
/// The twin of the region's polygon: its present twin, else a new
/// TCClipRegionShape.
ComPtr<IShapePolygon> RegionCom(TClipRegion& Region);

} // namespace ovl
