#pragma once
// The automation twin of shape file columns.

#include "base/automation/AutomationBase.h"
#include "typelibs/ShapeFileIntf.h"

namespace ovl {

class TShapeField;

/// IShapeField over a column that it never owns. Once the column is gone
/// every member answers a neutral value and writes change nothing.
class TCShapeField : public TAutoImpl<TComAutoObject, IShapeField> {
public:
    /// AShapeField may be nullptr (the twin stays neutral).
    explicit TCShapeField(TShapeField* AShapeField = nullptr);
    /// The column, or nullptr once it is gone.
    TShapeField* ShapeField() const { return FShapeField.get(); }

    ComResult<std::int32_t> GetFieldKind() override;
    ComResult<std::string> GetAsRaw() override;
    ComResult<void> SetAsRaw(const std::string& Value) override;
    ComResult<std::string> GetAsString() override;
    ComResult<void> SetAsString(const std::string& Value) override;
    ComResult<std::int32_t> GetAsInteger() override;
    ComResult<void> SetAsInteger(std::int32_t Value) override;
    ComResult<double> GetAsDouble() override;
    ComResult<void> SetAsDouble(double Value) override;
    ComResult<double> GetAsDate() override;
    ComResult<void> SetAsDate(double Value) override;
    ComResult<bool> GetAsBoolean() override;
    ComResult<void> SetAsBoolean(bool Value) override;
    ComResult<std::string> GetName() override;
    ComResult<std::int32_t> GetOffset() override;
    ComResult<std::int32_t> GetSize() override;
    ComResult<std::int32_t> GetScale() override;

private:
    TTwinRef<TShapeField> FShapeField{*this};
};

/// The column's own twin, made on the first request; the column does not
/// own it.
ComPtr<IShapeField> Com(TShapeField& ShapeField);

} // namespace ovl
