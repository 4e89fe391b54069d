#pragma once
// The automation interfaces of figure attributes and their lists.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// One user attribute seen by automation clients. Once the attribute is gone
/// reads answer neutral values (FieldType 1, "", false, 0) and writes do
/// nothing. A write follows the attribute's own rules (clamping, renaming).
class IFigureAttr : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60070012, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The ordinal of the field type.
    virtual ComResult<std::int32_t> GetFieldType() = 0;
    virtual ComResult<void> SetFieldType(std::int32_t Value) = 0;
    virtual ComResult<std::string> GetFieldName() = 0;
    virtual ComResult<void> SetFieldName(const std::string& Value) = 0;
    virtual ComResult<std::string> GetDisplayName() = 0;
    virtual ComResult<void> SetDisplayName(const std::string& Value) = 0;
    virtual ComResult<std::string> GetDefaultValue() = 0;
    virtual ComResult<void> SetDefaultValue(const std::string& Value) = 0;
    virtual ComResult<bool> GetReadOnly() = 0;
    virtual ComResult<void> SetReadOnly(bool Value) = 0;
    virtual ComResult<bool> GetVisible() = 0;
    virtual ComResult<void> SetVisible(bool Value) = 0;
    virtual ComResult<std::int32_t> GetSize() = 0;
    virtual ComResult<void> SetSize(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetPrecision() = 0;
    virtual ComResult<void> SetPrecision(std::int32_t Value) = 0;
};

/// A list of user attributes seen by automation clients. Once the list is
/// gone reads answer a count of 0 and null, and changes do nothing.
class IFigureAttrs : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60070014, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetCount() = 0;
    /// The attribute at Index (0-based); an index out of range fails.
    virtual ComResult<ComPtr<IFigureAttr>> GetItem(std::int32_t Index) = 0;
    /// A new attribute appended to the list.
    virtual ComResult<ComPtr<IFigureAttr>> Add() = 0;
    virtual ComResult<void> Delete(std::int32_t Index) = 0;
    virtual ComResult<void> Move(std::int32_t FromIndex, std::int32_t ToIndex) = 0;
    virtual ComResult<void> Clear() = 0;
};

} // namespace ovl
