#pragma once
// The automation twin of a document's standard scale.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/CompositionIntf.h"

namespace ovl {

class TStandardScale;

/// IStandardScale over a scale it does not own; once the scale is gone,
/// getters answer neutral values and setters do nothing.
class TCStandardScale final : public TAutoImpl<TComAutoObject, IStandardScale> {
public:
    explicit TCStandardScale(TStandardScale* AStandardScale);
    /// The scale, or nullptr once it is gone.
    TStandardScale* StandardScale() const { return FStandardScale.get(); }

    ComResult<double> Scale() override;
    ComResult<void> SetScale(double Value) override;
    ComResult<std::int32_t> KeyIndex() override;
    ComResult<void> SetKeyIndex(std::int32_t Value) override;
    ComResult<std::int32_t> Key() override;
    ComResult<std::string> Description() override;

private:
    TTwinRef<TStandardScale> FStandardScale{*this};
};

/// The scale's twin, made on the first request.
ComPtr<IStandardScale> Com(TStandardScale& scale);

} // namespace ovl
