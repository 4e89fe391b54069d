#pragma once
// The automation twin of a projection.

#include "base/automation/AutomationBase.h"
#include "typelibs/figures/ProjectionIntf.h"

namespace ovl {

class TProjection;

/// IProjection over a projection it never owns. Once the projection is
/// gone it answers: empty texts, 0 for numbers and units, main scale 1,
/// IsAvailable true, nil points; setting the origin is ignored.
class TCProjection final : public TAutoImpl<TComAutoObject, IProjection> {
public:
    explicit TCProjection(TProjection* AProjection);
    /// The projection, or nullptr once it is gone.
    TProjection* Projection() const { return FProjection.get(); }

    ComResult<std::string> Name() override;
    ComResult<std::string> Description() override;
    ComResult<std::int32_t> ImageIndex() override;
    ComResult<bool> HasPreview() override;
    ComResult<bool> IsAvailable() override;
    ComResult<std::string> ProjectionClass() override;
    ComResult<std::string> ProjectionType() override;
    ComResult<std::string> ProjectionProps() override;
    ComResult<ComPtr<IModelPoint>> Project(const ComPtr<IModelPoint>& Point) override;
    ComResult<ComPtr<IModelPoint>> Unproject(const ComPtr<IModelPoint>& Point) override;
    ComResult<std::int32_t> MapUnit() override;
    /// Fails with E_INVALIDARG for an ordinal that is no unit.
    ComResult<std::int32_t> FlatUnit(std::int32_t MapUnit) override;
    ComResult<double> MainScale() override;
    ComResult<double> DirectionAt(const ComPtr<IModelPoint>& Point) override;
    ComResult<double> VertScaleAt(const ComPtr<IModelPoint>& Point) override;
    ComResult<double> HorzScaleAt(const ComPtr<IModelPoint>& Point) override;
    ComResult<double> ScaleAt(const ComPtr<IModelPoint>& Point) override;
    ComResult<double> OriginX() override;
    ComResult<void> SetOriginX(double Value) override;
    ComResult<double> OriginY() override;
    ComResult<void> SetOriginY(double Value) override;

private:
    TTwinRef<TProjection> FProjection{*this};
};

/// The projection's twin, made on the first request; it does not own it.
ComPtr<IProjection> Com(TProjection& projection);
/// The projection behind an interface of a TCProjection; nullptr for another
/// implementation, a null interface or a projection that is gone.
TProjection* ProjectionOfIntf(const ComPtr<IProjection>& Intf);

} // namespace ovl
