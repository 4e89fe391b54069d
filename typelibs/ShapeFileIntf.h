#pragma once
// The automation interfaces of shape files.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// An attribute column of a shape file seen by automation clients; values
/// are those of the file's current record. Once the column is gone every
/// member answers a neutral value and writes change nothing.
class IShapeField : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60100017, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The kind: 0 numeric, 1 date, 2 string, 3 logical.
    virtual ComResult<std::int32_t> GetFieldKind() = 0;
    /// The stored text without trailing blanks.
    virtual ComResult<std::string> GetAsRaw() = 0;
    virtual ComResult<void> SetAsRaw(const std::string& Value) = 0;
    virtual ComResult<std::string> GetAsString() = 0;
    virtual ComResult<void> SetAsString(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> GetAsInteger() = 0;
    virtual ComResult<void> SetAsInteger(std::int32_t Value) = 0;
    virtual ComResult<double> GetAsDouble() = 0;
    virtual ComResult<void> SetAsDouble(double Value) = 0;
    /// The date as days since 30 December 1899.
    virtual ComResult<double> GetAsDate() = 0;
    virtual ComResult<void> SetAsDate(double Value) = 0;
    virtual ComResult<bool> GetAsBoolean() = 0;
    virtual ComResult<void> SetAsBoolean(bool Value) = 0;
    virtual ComResult<std::string> GetName() = 0;
    /// Byte offset in the record (the status byte is 0).
    virtual ComResult<std::int32_t> GetOffset() = 0;
    /// Width in bytes.
    virtual ComResult<std::int32_t> GetSize() = 0;
    /// Decimal count.
    virtual ComResult<std::int32_t> GetScale() = 0;
};

} // namespace ovl
