/*
 * Exposes a drawing parameter record to automation clients as properties. Initialize fills the
 * record with defaults, the getters and setters work directly on its fields, and native code
 * reaches the whole record through ExDrawParamsOf. The texts share one string in the record, so
 * their accessors split and join it on each call.
 */
#include "exfonts/automation/ExDrawParamsTwin.h"

#include "base/values/DelimitedFields.h"
#include "exfonts/automation/SingleValue.h"

namespace ovl {

namespace {

// The separator of the texts in the record's Strings.
constexpr char TextSeparator = '\x01';

} // namespace

void TCExDrawParams::Initialize()
{
    TComAutoObject::Initialize();
    // Runs as part of creating the object, so a client that sets only some properties leaves the
    // rest at their defaults.
    InitExDrawParams(FExDrawParams);
}

ComResult<std::int32_t> TCExDrawParams::GetColor0()
{
    return FExDrawParams.Colors[0];
}

ComResult<void> TCExDrawParams::SetColor0(std::int32_t Value)
{
    // The number is stored as given, without a range check, and the empty result reports success.
    FExDrawParams.Colors[0] = Value;
    return {};
}

ComResult<std::int32_t> TCExDrawParams::GetColor1()
{
    return FExDrawParams.Colors[1];
}

ComResult<void> TCExDrawParams::SetColor1(std::int32_t Value)
{
    FExDrawParams.Colors[1] = Value;
    return {};
}

ComResult<std::int32_t> TCExDrawParams::GetColor2()
{
    return FExDrawParams.Colors[2];
}

ComResult<void> TCExDrawParams::SetColor2(std::int32_t Value)
{
    FExDrawParams.Colors[2] = Value;
    return {};
}

ComResult<std::int32_t> TCExDrawParams::GetColor3()
{
    return FExDrawParams.Colors[3];
}

ComResult<void> TCExDrawParams::SetColor3(std::int32_t Value)
{
    FExDrawParams.Colors[3] = Value;
    return {};
}

ComResult<std::int32_t> TCExDrawParams::GetBackColor()
{
    return FExDrawParams.BackColor;
}

ComResult<void> TCExDrawParams::SetBackColor(std::int32_t Value)
{
    FExDrawParams.BackColor = Value;
    return {};
}

ComResult<std::int32_t> TCExDrawParams::GetSmoothColor()
{
    return FExDrawParams.SmoothColor;
}

ComResult<void> TCExDrawParams::SetSmoothColor(std::int32_t Value)
{
    FExDrawParams.SmoothColor = Value;
    return {};
}

ComResult<std::int32_t> TCExDrawParams::GetSignIndex()
{
    return FExDrawParams.SignIndex;
}

ComResult<void> TCExDrawParams::SetSignIndex(std::int32_t Value)
{
    FExDrawParams.SignIndex = Value;
    return {};
}

ComResult<std::int32_t> TCExDrawParams::GetStateIndex()
{
    return FExDrawParams.StateIndex;
}

ComResult<void> TCExDrawParams::SetStateIndex(std::int32_t Value)
{
    // Only the low byte is kept: 257 is stored as 1 and -1 as 255, and the getter then returns
    // that stored value.
    FExDrawParams.StateIndex = static_cast<std::uint8_t>(Value);
    return {};
}

ComResult<double> TCExDrawParams::GetRotation()
{
    return FExDrawParams.Rotation;
}

ComResult<void> TCExDrawParams::SetRotation(double Value)
{
    // The client passes a double, but the value goes through SingleFromDouble before it reaches
    // the record.
    FExDrawParams.Rotation = SingleFromDouble(Value);
    return {};
}

ComResult<bool> TCExDrawParams::GetMirror()
{
    return FExDrawParams.Mirror;
}

ComResult<void> TCExDrawParams::SetMirror(bool Value)
{
    FExDrawParams.Mirror = Value;
    return {};
}

ComResult<double> TCExDrawParams::GetSize()
{
    return FExDrawParams.Size;
}

ComResult<void> TCExDrawParams::SetSize(double Value)
{
    FExDrawParams.Size = SingleFromDouble(Value);
    return {};
}

ComResult<std::int32_t> TCExDrawParams::GetTextCount()
{
    // The texts are counted from the separators: A, B and C are held as one string with the byte 1
    // between them. The text accessors run inside SafeCall, whose result becomes the method's own.
    return SafeCall([&] { return GetFieldCount(FExDrawParams.Strings, TextSeparator); });
}

ComResult<void> TCExDrawParams::SetTextCount(std::int32_t Count)
{
    return SafeCall([&] { SetFieldCount(FExDrawParams.Strings, Count, TextSeparator); });
}

ComResult<std::string> TCExDrawParams::GetTexts(std::int32_t Index)
{
    return SafeCall([&] { return GetDelimitedField(FExDrawParams.Strings, Index, TextSeparator); });
}

ComResult<void> TCExDrawParams::SetTexts(std::int32_t Index, const std::string& Value)
{
    // Every text accessor must use the same separator, or indexes would no longer point at the
    // same texts.
    return SafeCall([&] { SetDelimitedField(FExDrawParams.Strings, Index, Value, TextSeparator); });
}

ComResult<std::int32_t> TCExDrawParams::GetScaleIndex()
{
    return FExDrawParams.ScaleIndex;
}

ComResult<void> TCExDrawParams::SetScaleIndex(std::int32_t Value)
{
    // Narrowed to one byte like the state index, so 256 becomes 0.
    FExDrawParams.ScaleIndex = static_cast<std::uint8_t>(Value);
    return {};
}

const TExDrawParams* ExDrawParamsOf(const ComPtr<IExDrawParams>& Params)
{
    // The cast gives null for a null argument and also for an IExDrawParams implemented by another
    // class, so callers have to test the result. The pointer leads into the object itself: it is
    // valid only while that object lives, and it shows later property changes.
    const auto* Object = dynamic_cast<const TCExDrawParams*>(Params.get());
    return Object ? &Object->ExDrawParams() : nullptr;
}

} // namespace ovl
