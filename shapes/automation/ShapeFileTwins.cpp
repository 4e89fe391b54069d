#include "shapes/automation/ShapeFileTwins.h"

#include "shapes/ShapeField.h"

namespace ovl {

// Each member forwards to its column; the first argument of Call is the
// answer without one.

TCShapeField::TCShapeField(TShapeField* AShapeField)
{
    FShapeField.Attach(AShapeField, false);
}

ComResult<std::int32_t> TCShapeField::GetFieldKind()
{
    return FShapeField.Call(0, [](auto& f) { return static_cast<std::int32_t>(f.FieldKind()); });
}

ComResult<std::string> TCShapeField::GetAsRaw()
{
    return FShapeField.Call(std::string(), [](auto& f) { return f.AsRaw(); });
}

ComResult<void> TCShapeField::SetAsRaw(const std::string& Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsRaw(Value); });
}

ComResult<std::string> TCShapeField::GetAsString()
{
    return FShapeField.Call(std::string(), [](auto& f) { return f.AsString(); });
}

ComResult<void> TCShapeField::SetAsString(const std::string& Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsString(Value); });
}

ComResult<std::int32_t> TCShapeField::GetAsInteger()
{
    return FShapeField.Call(0, [](auto& f) { return static_cast<std::int32_t>(f.AsInteger()); });
}

ComResult<void> TCShapeField::SetAsInteger(std::int32_t Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsInteger(Value); });
}

ComResult<double> TCShapeField::GetAsDouble()
{
    return FShapeField.Call(0.0, [](auto& f) { return f.AsDouble(); });
}

ComResult<void> TCShapeField::SetAsDouble(double Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsDouble(Value); });
}

ComResult<double> TCShapeField::GetAsDate()
{
    return FShapeField.Call(0.0, [](auto& f) { return static_cast<double>(f.AsDate()); });
}

ComResult<void> TCShapeField::SetAsDate(double Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsDate(TDateTime(Value)); });
}

ComResult<bool> TCShapeField::GetAsBoolean()
{
    return FShapeField.Call(false, [](auto& f) { return f.AsBoolean(); });
}

ComResult<void> TCShapeField::SetAsBoolean(bool Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsBoolean(Value); });
}

ComResult<std::string> TCShapeField::GetName()
{
    return FShapeField.Call(std::string(), [](auto& f) { return f.Name(); });
}

ComResult<std::int32_t> TCShapeField::GetOffset()
{
    return FShapeField.Call(0, [](auto& f) { return f.Offset(); });
}

ComResult<std::int32_t> TCShapeField::GetSize()
{
    return FShapeField.Call(0, [](auto& f) { return f.Size(); });
}

ComResult<std::int32_t> TCShapeField::GetScale()
{
    return FShapeField.Call(0, [](auto& f) { return static_cast<std::int32_t>(f.Scale()); });
}

ComPtr<IShapeField> Com(TShapeField& ShapeField)
{
    return TwinOf<TCShapeField, IShapeField>(ShapeField);
}

} // namespace ovl
