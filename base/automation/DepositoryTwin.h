#pragma once
// The automation twin of a depository.

#include "base/automation/AutomationBase.h"
#include "typelibs/core/DepositoryIntf.h"

namespace ovl {

class TDepository;

/// IDepository over a TDepository. Made by Com(depository) it does not own
/// the depository; made without one (by a client) it owns an empty one.
class TCDepository final : public TAutoImpl<TComAutoObject, IDepository> {
public:
    explicit TCDepository(TDepository* ADepository = nullptr);
    /// Without a depository: creates and owns an empty one.
    void Initialize() override;
    /// The depository, or nullptr once it is gone.
    TDepository* Depository() const { return FDepository.get(); }

    ComResult<std::int32_t> Count() override;
    ComResult<void> Clear() override;
    ComResult<Variant> Value(const Variant& Index) override;
    ComResult<void> SetValue(const Variant& Index, const Variant& AValue) override;
    ComResult<std::string> Name(std::int32_t Index) override;
    ComResult<void> Delete(const Variant& Index) override;
    ComResult<std::int32_t> IndexOf(const std::string& AName) override;
    ComResult<bool> Exists(const std::string& AName) override;

private:
    TTwinRef<TDepository> FDepository{*this};
};

/// The depository's twin, made on the first request; the depository does
/// not own it.
ComPtr<IDepository> Com(TDepository& depository);

} // namespace ovl
