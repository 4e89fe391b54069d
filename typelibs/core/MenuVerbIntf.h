#pragma once
// The automation interface of a menu command's state.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A read-only copy of a menu command's state, taken when it was asked for.
class IMenuVerb : public IDispatch {
public:
    static constexpr TGUID IID{
        0x600D0016, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> Caption() = 0;
    virtual ComResult<bool> Checked() = 0;
    /// The default (bold) entry of its menu.
    virtual ComResult<bool> Default() = 0;
    virtual ComResult<bool> Disabled() = 0;
    virtual ComResult<bool> RadioItem() = 0;
    /// The 16-bit shortcut code (key with the modifier bits); 0 for none.
    virtual ComResult<std::int32_t> ShortCut() = 0;
    virtual ComResult<bool> Visible() = 0;
    /// Index into the program's image list; -1 for none.
    virtual ComResult<std::int32_t> ImageIndex() = 0;
};

} // namespace ovl
