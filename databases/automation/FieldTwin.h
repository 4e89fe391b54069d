#pragma once
// The twin of a dataset's field (IField), and how automation members hand
// one out.

#include "databases/automation/ComponentTwin.h"
#include "databases/automation/ComponentTwinClass.h"
#include "typelibs/documents/DatasetIntf.h"

#include <utility>

namespace ovl {

class TField;

/// IField over a field; made by GetFieldTwin.
class TCField final : public TAutoImpl<TCComponent, IField> {
public:
    /// Attached to `AField`, not owning it.
    explicit TCField(TField* AField);

    /// The wrapped field, nullptr once detached.
    TField* Field() const { return Component().Field(); }

    ComResult<std::string> GetFieldName() override;
    ComResult<std::string> GetDisplayName() override;
    ComResult<std::int32_t> GetDataType() override;
    ComResult<std::int32_t> GetAlignment() override;
    ComResult<std::string> GetDefaultExpression() override;
    ComResult<std::int32_t> GetDisplayWidth() override;
    ComResult<ComPtr<IDataset>> GetLookupDataSet() override;
    ComResult<std::string> GetLookupKeyFields() override;
    ComResult<std::string> GetLookupResultField() override;
    ComResult<std::string> GetKeyFields() override;
    ComResult<bool> GetLookupCache() override;
    ComResult<std::string> GetOrigin() override;
    ComResult<bool> GetReadOnly() override;
    ComResult<bool> GetRequired() override;
    ComResult<bool> GetVisible() override;
    ComResult<Variant> GetValue() override;
    ComResult<void> SetValue(const Variant& Value) override;
    ComResult<std::string> GetAsString() override;
    ComResult<void> SetAsString(const std::string& Value) override;
    ComResult<std::int32_t> GetAsInteger() override;
    ComResult<void> SetAsInteger(std::int32_t Value) override;
    ComResult<double> GetAsFloat() override;
    ComResult<void> SetAsFloat(double Value) override;
    ComResult<bool> GetAsBoolean() override;
    ComResult<void> SetAsBoolean(bool Value) override;
    ComResult<double> GetAsDateTime() override;
    ComResult<void> SetAsDateTime(double Value) override;
    ComResult<bool> GetIsNull() override;
    ComResult<bool> GetLookup() override;
    ComResult<std::string> GetDisplayText() override;
    ComResult<bool> GetCalculated() override;
    ComResult<bool> GetCanModify() override;
    ComResult<std::int32_t> GetSize() override;
    ComResult<bool> IsBlob() override;
    ComResult<void> Clear() override;
    ComResult<void> RefreshLookupList() override;
    ComResult<void> FocusControl() override;

private:
    /// fn(field) as an automation result; `neutral` once detached.
    template <class R, class F> ComResult<R> Call(R neutral, F&& fn) const noexcept
    {
        return SafeCall([&]() -> R {
            TField* f = Field();
            return f ? R(fn(*f)) : std::move(neutral);
        });
    }
    /// fn(field) as an automation result; nothing once detached.
    template <class F> ComResult<void> Do(F&& fn) const noexcept
    {
        return SafeCall([&] {
            if (TField* f = Field())
                fn(*f);
        });
    }
};

/// The class of TCField: it wraps only fields.
const TComponentTwinClass& FieldTwinClass();

/// The twin of `Field`: the one already attached to it (which must be a
/// field's twin, else EInvalidCast; it keeps its own ownership), else a new
/// TCField that frees the field at its last release when `OwnComponent`.
/// Raises SNoComponentTwin without the process's registry or a field.
ComPtr<IField> GetFieldTwin(TField* Field, bool OwnComponent);

} // namespace ovl
