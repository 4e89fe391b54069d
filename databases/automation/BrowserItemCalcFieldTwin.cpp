#include "databases/automation/BrowserItemCalcFieldTwin.h"

#include "databases/automation/BrowserItemTwin.h"
#include "databases/automation/BrowserItemTwinDialogs.h"
#include "databases/browser/CalcField.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace ovl {

TCCalcField::TCCalcField(TCalcField* AField)
{
    FCalcField.Attach(AField, false);
}

ComPtr<ICalcField> Com(TCalcField& Field)
{
    return TwinOf<TCCalcField, ICalcField>(Field);
}

// Each member forwards to the field; the first argument of Call is the
// answer once the field is gone.

ComResult<bool> TCCalcField::EditProperties()
{
    return FCalcField.Call(false,
                           [](auto& f) { return f.EditProperties(BrowserItemDialogsInForce()); });
}

ComResult<std::string> TCCalcField::FieldName()
{
    return FCalcField.Call(std::string(), [](auto& f) { return f.FieldName(); });
}

ComResult<void> TCCalcField::SetFieldName(const std::string& Value)
{
    return FCalcField.Do([&](auto& f) { f.SetFieldName(Value); });
}

ComResult<std::int32_t> TCCalcField::DataType()
{
    return FCalcField.Call(0, [](auto& f) { return std::int32_t(f.DataType()); });
}

ComResult<void> TCCalcField::SetDataType(std::int32_t Value)
{
    return FCalcField.Do([&](auto& f) {
        // The field made for it is chosen by this type: no ordinal past the
        // last type may reach it.
        if (Value < 0 || Value >= FieldTypeCount)
            throw Exception(Format(SBrowserItemBadOrdinal, Value, FieldTypeCount - 1));
        f.SetDataType(static_cast<TFieldType>(Value));
    });
}

ComResult<std::string> TCCalcField::Expression()
{
    return FCalcField.Call(std::string(), [](auto& f) { return f.Expression(); });
}

ComResult<void> TCCalcField::SetExpression(const std::string& Value)
{
    return FCalcField.Do([&](auto& f) { f.SetExpression(Value); });
}

ComResult<std::int32_t> TCCalcField::FieldSize()
{
    return FCalcField.Call(0, [](auto& f) { return f.FieldSize(); });
}

ComResult<void> TCCalcField::SetFieldSize(std::int32_t Value)
{
    return FCalcField.Do([&](auto& f) { f.SetFieldSize(Value); });
}

} // namespace ovl
