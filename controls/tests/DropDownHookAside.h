#pragma once
// The binary starts the controls' units, which put the bar's colour gallery
// (a modal popup) in place of every selector's own drop-down. The tests of
// the bare selector and of the units themselves set the hook they need for
// their span and give the program its own back at the end.

#include "controls/colors/ColorSelector.h"

#include <utility>

namespace ovl::test {

/// Puts `hook` (none: the selector's own grid) in force until destroyed,
/// then brings back the hook in force before it.
class TDropDownHookAside {
public:
    explicit TDropDownHookAside(TColorSelectorDropDownHook hook = nullptr)
        : FPrevious(ColorSelectorDropDownHook())
    {
        SetColorSelectorDropDownHook(std::move(hook));
    }
    ~TDropDownHookAside() { SetColorSelectorDropDownHook(std::move(FPrevious)); }
    TDropDownHookAside(const TDropDownHookAside&) = delete;
    TDropDownHookAside& operator=(const TDropDownHookAside&) = delete;

private:
    TColorSelectorDropDownHook FPrevious;
};

} // namespace ovl::test
