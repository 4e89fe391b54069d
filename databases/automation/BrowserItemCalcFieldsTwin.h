#pragma once
// The automation twin of the calculated fields of a browser item list.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/BrowserItemIntf.h"

namespace ovl {

class TCalcFields;

/// ICalcFields over a TCalcFields, which it never owns. Once the list is
/// gone it answers 0 and nil and ignores the actions.
class TCCalcFields final : public TAutoImpl<TComAutoObject, ICalcFields> {
public:
    /// The twin of AFields (may be nullptr: a detached twin).
    explicit TCCalcFields(TCalcFields* AFields);
    /// The list, or nullptr once it is gone.
    TCalcFields* CalcFields() const { return FCalcFields.get(); }

    ComResult<std::int32_t> Count() override;
    ComResult<ComPtr<ICalcField>> Item(std::int32_t Index) override;
    ComResult<void> Clear() override;
    ComResult<ComPtr<ICalcField>> Add() override;
    ComResult<void> Delete(std::int32_t Index) override;

private:
    TTwinRef<TCalcFields> FCalcFields{*this};
};

/// The list's twin, made on the first request; the list does not own it.
ComPtr<ICalcFields> Com(TCalcFields& Fields);

} // namespace ovl
