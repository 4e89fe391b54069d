#pragma once
// The depository's automation interface.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A document's depository of named values seen by automation clients.
/// Names are UTF-8 and compared exactly; positions count from 0.
class IDepository : public IDispatch {
public:
    static constexpr TGUID IID{
        0x600F0005, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Number of entries.
    virtual ComResult<std::int32_t> Count() = 0;
    /// Removes every entry.
    virtual ComResult<void> Clear() = 0;
    /// A text Index names the entry (unassigned when there is none); any
    /// other Index is a position.
    virtual ComResult<Variant> Value(const Variant& Index) = 0;
    /// A text Index names the entry (appended when there is none); any other
    /// Index is a position.
    virtual ComResult<void> SetValue(const Variant& Index, const Variant& AValue) = 0;
    /// Name of the entry at position Index.
    virtual ComResult<std::string> Name(std::int32_t Index) = 0;
    /// An integral Index is a position; anything else is taken as a name and
    /// removes that entry when there is one.
    virtual ComResult<void> Delete(const Variant& Index) = 0;
    /// Position of the entry named exactly AName; -1 when none.
    virtual ComResult<std::int32_t> IndexOf(const std::string& AName) = 0;
    /// Whether an entry is named exactly AName.
    virtual ComResult<bool> Exists(const std::string& AName) = 0;
};

} // namespace ovl
