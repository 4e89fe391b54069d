#pragma once
// The automation twin of a calculated field of a browser item list.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/BrowserItemIntf.h"

namespace ovl {

class TCalcField;

/// ICalcField over a TCalcField, which it never owns. Once the field is
/// gone it answers "", 0 and false and ignores puts and EditProperties.
class TCCalcField final : public TAutoImpl<TComAutoObject, ICalcField> {
public:
    /// The twin of AField (may be nullptr: a detached twin).
    explicit TCCalcField(TCalcField* AField);
    /// The field, or nullptr once it is gone.
    TCalcField* CalcField() const { return FCalcField.get(); }

    ComResult<bool> EditProperties() override;
    ComResult<std::string> FieldName() override;
    ComResult<void> SetFieldName(const std::string& Value) override;
    ComResult<std::int32_t> DataType() override;
    ComResult<void> SetDataType(std::int32_t Value) override;
    ComResult<std::string> Expression() override;
    ComResult<void> SetExpression(const std::string& Value) override;
    ComResult<std::int32_t> FieldSize() override;
    ComResult<void> SetFieldSize(std::int32_t Value) override;

private:
    TTwinRef<TCalcField> FCalcField{*this};
};

/// The field's twin, made on the first request; the field does not own it.
ComPtr<ICalcField> Com(TCalcField& Field);

} // namespace ovl
