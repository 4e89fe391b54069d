#pragma once
// The twin of the parameters of a linked query or procedure.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

class TLinkedParams;

/// "Список параметров пуст": a parameter object that holds neither list.
inline constexpr const char* SNoParamList = "Список параметров пуст";

/// ILinkedParams over a TLinkedParams, which it does not own: the BDE list
/// when there is one, else the ADO collection (both over one store).
class TCLinkedParams final : public TAutoImpl<TComAutoObject, ILinkedParams> {
public:
    explicit TCLinkedParams(TLinkedParams* AParams);
    /// The parameters, or nullptr once they are gone.
    TLinkedParams* LinkedParams() const { return FLinkedParams.get(); }

    ComResult<std::int32_t> Count() override;
    ComResult<Variant> Values(std::int32_t Index) override;
    ComResult<void> SetValues(std::int32_t Index, const Variant& Value) override;
    ComResult<Variant> ValuesByName(const std::string& Name) override;
    ComResult<void> SetValuesByName(const std::string& Name, const Variant& Value) override;

private:
    TTwinRef<TLinkedParams> FLinkedParams{*this};
};

/// The parameters' twin, made on the first request.
ComPtr<ILinkedParams> Com(TLinkedParams& Params);

} // namespace ovl
