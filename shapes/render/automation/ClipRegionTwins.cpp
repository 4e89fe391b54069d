/*
 * Lets automation clients work on a clip region through twins that pass each call to the region by
 * FRegion's Call and Do, which answer a neutral value or plain success once the region is gone.
 * The clipping members speak in integer handles: IntersectClipRgn puts the previous clip into the
 * GDI handle table and RestoreClipRgn takes it out again, so a saved handle serves one restore.
 * Bad arguments raise EOleException inside the call, and the client receives its code and message
 * as the result.
 */
#include "shapes/render/automation/ClipRegionTwins.h"

#include "geometry/automation/SurfaceTwin.h"
#include "geometry/automation/TransformatorTwin.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/GdiHandles.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/render/ClipRegion.h"

namespace ovl {

namespace {

/// The device context of a clipping member's handle (0: none given).
TDeviceContext& ClipDC(std::int32_t DC)
{
    // Handle 0 is refused here to give it its own message; other unknown handles get the table's.
    if (DC == 0)
        throw EOleException(SClipRegionNoDC, E_INVALIDARG);
    return DeviceContextOfHandle(DC);
}

/// The clip a handle of IntersectClipRgn saved; the handle is used up.
std::optional<TRegion> OfSavedClip(std::int32_t Handle)
{
    try {
        // The table's text is kept and only the exception type changes, so the client gets
        // E_INVALIDARG with a message naming the handle.
        return GdiHandles().TakeSavedClip(Handle);
    } catch (const EGdiError& e) {
        throw EOleException(e.what(), E_INVALIDARG);
    }
}

} // namespace

TCClipRegion::TCClipRegion(TClipRegion* ARegion)
{
    FRegion.Attach(ARegion, false);
}

void TCClipRegion::Initialize()
{
    TComAutoObject::Initialize();
    // Only a twin that was given no region gets here with an empty FRegion; the true passed to
    // Attach makes the twin its owner.
    if (!FRegion.get())
        FRegion.Attach(new TClipRegion(nullptr), true);
}

ComResult<ComPtr<IShapePolygon>> TCClipRegion::GetRegion()
{
    return FRegion.Call(ComPtr<IShapePolygon>(), [](auto& r) { return RegionCom(r); });
}

ComResult<void> TCClipRegion::SetRegion(const ComPtr<IShapePolygon>& Value)
{
    return FRegion.Do([&](auto& r) {
        // Null, a twin of another class and a polygon twin whose shape is gone all end in Clear,
        // with a successful result.
        auto* Twin = dynamic_cast<TCShapePolygon*>(Value.get());
        TShapeFigure* Shape = Twin ? Twin->GetShape() : nullptr;
        if (Shape)
            r.SetRegion(Shape);
        else
            r.Clear();
    });
}

ComResult<void> TCClipRegion::SetRegionRef(const ComPtr<IShapePolygon>& Value)
{
    return SetRegion(Value);
}

ComResult<std::string> TCClipRegion::GetTitle()
{
    return FRegion.Call(std::string(), [](auto& r) { return r.GetTitle(); });
}

ComResult<void> TCClipRegion::SetTitle(const std::string& Value)
{
    return FRegion.Do([&](auto& r) { r.SetTitle(Value); });
}

ComResult<void> TCClipRegion::Assign(const ComPtr<IClipRegion>& Source)
{
    return FRegion.Do([&](auto& r) {
        // Unlike SetRegion, a source without a usable region leaves this one as it is.
        if (auto* Twin = dynamic_cast<TCClipRegion*>(Source.get()); Twin && Twin->Region())
            r.Assign(Twin->Region());
    });
}

ComResult<std::int32_t>
TCClipRegion::IntersectClipRgn(std::int32_t DC,
                               const ComPtr<ICoordinateTransformator>& Transformator)
{
    return FRegion.Call(std::int32_t{0}, [&](auto& r) -> std::int32_t {
        // Context and transformator are both checked before the clip is touched, so a refused call
        // leaves the context unclipped.
        TDeviceContext& dc = ClipDC(DC);
        TCoordinateTransformator* t = TransformatorOfIntf(Transformator);
        if (!t)
            throw EOleException(SClipRegionNoTransformator, E_INVALIDARG);
        // The clip before comes back as a handle of its own.
        return GdiHandles().SaveClip(r.IntersectClipRgn(dc, *t));
    });
}

ComResult<void> TCClipRegion::RestoreClipRgn(std::int32_t DC, std::int32_t OldRegion)
{
    return FRegion.Do([&](auto&) {
        // The context is resolved before the saved clip is taken, so a bad context does not use up
        // the handle.
        TDeviceContext& dc = ClipDC(DC);
        // 0 stands for "no clip", as IntersectClipRgn never answers it.
        TClipRegion::RestoreClipRgn(dc, OldRegion == 0 ? std::nullopt : OfSavedClip(OldRegion));
    });
}

ComResult<void> TCClipRegion::Clear()
{
    return FRegion.Do([](auto& r) { r.Clear(); });
}

// FClipRegion is a plain pointer that may outlive its region; ClipRegion() therefore asks Figure()
// before handing it out.
TCClipRegionShape::TCClipRegionShape(TClipRegion* ARegion)
    : TCShapePolygon(ARegion ? &ARegion->Region() : nullptr, false), FClipRegion(ARegion)
{
}

ComPtr<IClipRegion> Com(TClipRegion& Region)
{
    return TwinOf<TCClipRegion, IClipRegion>(Region);
}

ComPtr<IShapePolygon> RegionCom(TClipRegion& Region)
{
    // Reusing the polygon's present twin keeps its identity: two requests give the same object as
    // long as that twin lives.
    if (TTwinLink* Link = Region.Region().ComSlot().First())
        if (auto Twin = ComPtr<IUnknown>(Link->Twin()).As<IShapePolygon>())
            return Twin;
    return ComPtr<IShapePolygon>(CreateComObject<TCClipRegionShape>(&Region));
}

} // namespace ovl
