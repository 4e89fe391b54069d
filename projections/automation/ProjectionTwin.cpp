/*
 * Exposes a projection to automation through an interface object that may outlive it. Members that
 * need the projection go through FProjection, whose Call runs the lambda on a live projection and
 * otherwise returns the neutral value passed first. Names, units and other facts of the class come
 * from ClassOf, while coordinates, scales and the origin come from the instance. Com leads from a
 * projection to its twin and ProjectionOfIntf leads back.
 */
#include "projections/automation/ProjectionTwin.h"

#include "geometry/automation/ValueWrappers.h"
#include "projections/Projection.h"

namespace ovl {

namespace {

constexpr const char* SNoSuchUnit = "Неизвестная единица измерения";

using PointResult = ComPtr<IModelPoint>;

const TProjectionClassInfo& ClassOf(const TProjection& p)
{
    return *p.ClassType();
}

} // namespace

TCProjection::TCProjection(TProjection* AProjection)
{
    FProjection.Attach(AProjection, false);
}

ComPtr<IProjection> Com(TProjection& projection)
{
    return TwinOf<TCProjection, IProjection>(projection);
}

TProjection* ProjectionOfIntf(const ComPtr<IProjection>& Intf)
{
    // The cast gives null both for a null interface and for another implementation of IProjection,
    // so the test below covers the two cases together.
    auto* twin = dynamic_cast<TCProjection*>(Intf.get());
    return twin ? twin->Projection() : nullptr;
}

// Each member forwards to the projection; the first argument of Call is the
// answer without one.

ComResult<std::string> TCProjection::Name()
{
    return FProjection.Call(std::string(), [](auto& p) { return ClassOf(p).GetName(); });
}

ComResult<std::string> TCProjection::Description()
{
    return FProjection.Call(std::string(), [](auto& p) { return ClassOf(p).GetDescription(); });
}

ComResult<std::int32_t> TCProjection::ImageIndex()
{
    return FProjection.Call(std::int32_t(0), [](auto& p) { return ClassOf(p).GetImageIndex(); });
}

ComResult<bool> TCProjection::HasPreview()
{
    return FProjection.Call(false, [](auto& p) { return ClassOf(p).HasPreview(); });
}

ComResult<bool> TCProjection::IsAvailable()
{
    // Answers without consulting FProjection, so it cannot be used to find out whether the
    // projection still exists.
    return true;
}

ComResult<std::string> TCProjection::ProjectionClass()
{
    return FProjection.Call(std::string(), [](auto& p) { return ClassOf(p).GetProjectionClass(); });
}

ComResult<std::string> TCProjection::ProjectionType()
{
    return FProjection.Call(std::string(), [](auto& p) { return ClassOf(p).GetProjectionType(); });
}

ComResult<std::string> TCProjection::ProjectionProps()
{
    return FProjection.Call(std::string(), [](auto& p) { return ClassOf(p).GetProjectionProps(); });
}

ComResult<ComPtr<IModelPoint>> TCProjection::Project(const ComPtr<IModelPoint>& Point)
{
    return FProjection.Call(PointResult(), [&](auto& p) {
        // The point is unpacked inside the lambda. A nil point is therefore an error only while
        // the projection lives; afterwards it is not looked at and the answer is a nil point.
        const TFlatPoint f = p.PointProject(IntfToModelPoint(Point));
        // Flat coordinates travel in a model point too, as the interface has one point type for
        // both planes; Unproject repacks them the other way.
        return MakeModelPointIntf(TModelPoint{f.X, f.Y});
    });
}

ComResult<ComPtr<IModelPoint>> TCProjection::Unproject(const ComPtr<IModelPoint>& Point)
{
    return FProjection.Call(PointResult(), [&](auto& p) {
        const TModelPoint m = IntfToModelPoint(Point);
        return MakeModelPointIntf(p.PointUnproject(TFlatPoint{m.X, m.Y}));
    });
}

ComResult<std::int32_t> TCProjection::MapUnit()
{
    return FProjection.Call(std::int32_t(0), [](auto& p) {
        return static_cast<std::int32_t>(ClassOf(p).GetMapUnit());
    });
}

ComResult<std::int32_t> TCProjection::FlatUnit(std::int32_t MapUnit)
{
    // Checked before the projection is consulted, so a bad ordinal fails even when the projection
    // is gone. The test relies on muUnknown and muNautMiles being the first and last units, and it
    // makes the cast below valid.
    if (MapUnit < muUnknown || MapUnit > muNautMiles)
        return TComError{E_INVALIDARG, SNoSuchUnit};
    return FProjection.Call(std::int32_t(0), [&](auto& p) {
        return static_cast<std::int32_t>(ClassOf(p).GetFlatUnit(static_cast<TModelUnit>(MapUnit)));
    });
}

ComResult<double> TCProjection::MainScale()
{
    // The neutral scale is 1, not 0, so a caller that multiplies or divides by it keeps its
    // numbers.
    return FProjection.Call(1.0, [](auto& p) { return p.GetMainScale(); });
}

ComResult<double> TCProjection::DirectionAt(const ComPtr<IModelPoint>& Point)
{
    return FProjection.Call(0.0,
                            [&](auto& p) { return p.GetDirectionAt(IntfToModelPoint(Point)); });
}

ComResult<double> TCProjection::VertScaleAt(const ComPtr<IModelPoint>& Point)
{
    return FProjection.Call(0.0,
                            [&](auto& p) { return p.GetVertScaleAt(IntfToModelPoint(Point)); });
}

ComResult<double> TCProjection::HorzScaleAt(const ComPtr<IModelPoint>& Point)
{
    return FProjection.Call(0.0,
                            [&](auto& p) { return p.GetHorzScaleAt(IntfToModelPoint(Point)); });
}

ComResult<double> TCProjection::ScaleAt(const ComPtr<IModelPoint>& Point)
{
    return FProjection.Call(0.0, [&](auto& p) { return p.GetScaleAt(IntfToModelPoint(Point)); });
}

ComResult<double> TCProjection::OriginX()
{
    return FProjection.Call(0.0, [](auto& p) { return p.OriginX(); });
}

ComResult<void> TCProjection::SetOriginX(double Value)
{
    // SetOrigin takes both coordinates, so the current Y is read back and passed along; SetOriginY
    // does the same with X.
    return FProjection.Do([&](auto& p) { p.SetOrigin(Value, p.OriginY()); });
}

ComResult<double> TCProjection::OriginY()
{
    return FProjection.Call(0.0, [](auto& p) { return p.OriginY(); });
}

ComResult<void> TCProjection::SetOriginY(double Value)
{
    return FProjection.Do([&](auto& p) { p.SetOrigin(p.OriginX(), Value); });
}

} // namespace ovl
