/*
 * Presents a figure attribute and the list of attributes to automation callers as interface
 * pointers. Getters go through Call, which needs a fallback answer, and setters through Do, which
 * has no value to return. The list hands out its attributes wrapped by Com, so callers work with
 * IFigureAttr and not with TFigureAttr itself. No value is cached here: a read asks the attached
 * object each time.
 */
#include "figures/automation/FigureAttrTwin.h"

#include "figures/FigureAttrs.h"

namespace ovl {

// Each member forwards to its object; the first argument of Call is the
// answer without one.

// -- TCFigureAttr ------------------------------------------------------------------

TCFigureAttr::TCFigureAttr(TFigureAttr* AFigureAttr)
{
    FFigureAttr.Attach(AFigureAttr, false);
}

ComResult<std::int32_t> TCFigureAttr::GetFieldType()
{
    // Without an object the answer is ftString, so the caller still gets a value of the
    // enumeration; the cast is there because the interface carries the type as a 32-bit integer.
    return FFigureAttr.Call(std::int32_t(ftString),
                            [](auto& a) { return std::int32_t(a.FieldType()); });
}

ComResult<void> TCFigureAttr::SetFieldType(std::int32_t Value)
{
    // Reverses the cast in GetFieldType, so a number read there can be written back as it is.
    return FFigureAttr.Do([&](auto& a) { a.SetFieldType(static_cast<TFieldType>(Value)); });
}

ComResult<std::string> TCFigureAttr::GetFieldName()
{
    return FFigureAttr.Call(std::string(), [](auto& a) { return a.FieldName(); });
}

ComResult<void> TCFigureAttr::SetFieldName(const std::string& Value)
{
    return FFigureAttr.Do([&](auto& a) { a.SetFieldName(Value); });
}

ComResult<std::string> TCFigureAttr::GetDisplayName()
{
    return FFigureAttr.Call(std::string(), [](auto& a) { return a.DisplayName(); });
}

ComResult<void> TCFigureAttr::SetDisplayName(const std::string& Value)
{
    return FFigureAttr.Do([&](auto& a) { a.SetDisplayName(Value); });
}

ComResult<std::string> TCFigureAttr::GetDefaultValue()
{
    return FFigureAttr.Call(std::string(), [](auto& a) { return a.DefaultValue(); });
}

ComResult<void> TCFigureAttr::SetDefaultValue(const std::string& Value)
{
    return FFigureAttr.Do([&](auto& a) { a.SetDefaultValue(Value); });
}

ComResult<bool> TCFigureAttr::GetReadOnly()
{
    return FFigureAttr.Call(false, [](auto& a) { return a.ReadOnly(); });
}

ComResult<void> TCFigureAttr::SetReadOnly(bool Value)
{
    return FFigureAttr.Do([&](auto& a) { a.SetReadOnly(Value); });
}

ComResult<bool> TCFigureAttr::GetVisible()
{
    return FFigureAttr.Call(false, [](auto& a) { return a.Visible(); });
}

ComResult<void> TCFigureAttr::SetVisible(bool Value)
{
    return FFigureAttr.Do([&](auto& a) { a.SetVisible(Value); });
}

ComResult<std::int32_t> TCFigureAttr::GetSize()
{
    return FFigureAttr.Call(std::int32_t(0), [](auto& a) { return a.Size(); });
}

ComResult<void> TCFigureAttr::SetSize(std::int32_t Value)
{
    return FFigureAttr.Do([&](auto& a) { a.SetSize(Value); });
}

ComResult<std::int32_t> TCFigureAttr::GetPrecision()
{
    return FFigureAttr.Call(std::int32_t(0), [](auto& a) { return a.Precision(); });
}

ComResult<void> TCFigureAttr::SetPrecision(std::int32_t Value)
{
    return FFigureAttr.Do([&](auto& a) { a.SetPrecision(Value); });
}

// -- TCFigureAttrs -----------------------------------------------------------------

TCFigureAttrs::TCFigureAttrs(TFigureAttrs* AFigureAttrs)
{
    FFigureAttrs.Attach(AFigureAttrs, false);
}

ComResult<std::int32_t> TCFigureAttrs::GetCount()
{
    // Without a list the count is 0, so a loop over the items ends before its first GetItem.
    return FFigureAttrs.Call(std::int32_t(0), [](auto& l) { return std::int32_t(l.Count()); });
}

ComResult<ComPtr<IFigureAttr>> TCFigureAttrs::GetItem(std::int32_t Index)
{
    // Index goes to the list's Item unchanged, so which values are valid is decided there; without
    // a list the result is an empty pointer.
    return FFigureAttrs.Call(ComPtr<IFigureAttr>(), [&](auto& l) { return Com(l.Item(Index)); });
}

ComResult<ComPtr<IFigureAttr>> TCFigureAttrs::Add()
{
    // The list's Add gives a pointer while Com takes a reference, hence the dereference. The
    // caller can fill in the new attribute through the setters of the returned interface.
    return FFigureAttrs.Call(ComPtr<IFigureAttr>(), [](auto& l) { return Com(*l.Add()); });
}

ComResult<void> TCFigureAttrs::Delete(std::int32_t Index)
{
    return FFigureAttrs.Do([&](auto& l) { l.Delete(Index); });
}

ComResult<void> TCFigureAttrs::Move(std::int32_t FromIndex, std::int32_t ToIndex)
{
    return FFigureAttrs.Do([&](auto& l) { l.Move(FromIndex, ToIndex); });
}

ComResult<void> TCFigureAttrs::Clear()
{
    return FFigureAttrs.Do([](auto& l) { l.Clear(); });
}

ComPtr<IFigureAttr> Com(TFigureAttr& FigureAttr)
{
    // GetItem and Add reach this overload because their list yields TFigureAttr; the template
    // arguments name the wrapper class and the interface it is returned as.
    return TwinOf<TCFigureAttr, IFigureAttr>(FigureAttr);
}

ComPtr<IFigureAttrs> Com(TFigureAttrs& FigureAttrs)
{
    return TwinOf<TCFigureAttrs, IFigureAttrs>(FigureAttrs);
}

} // namespace ovl
