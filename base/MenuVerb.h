#pragma once
// A menu command's state as plain data, for code that builds menus and bar
// items without touching a menu class.

#include "platform/rtl/ShortCut.h"

#include <cstdint>
#include <string>

namespace ovl {

/// Index into an image list; -1 is no image.
using TImageIndex = int32_t;

struct TMenuVerb {
    std::string Caption;
    bool Checked = false;
    /// The default (bold) entry of a menu.
    bool Default = false;
    bool Disabled = false;
    bool RadioItem = false;
    TShortCut ShortCut = 0;
    bool Visible = true;
    /// Marks the verb of the default editing command; menus do not read it.
    bool EditDefault = false;
    TImageIndex ImageIndex = -1;
};

} // namespace ovl
