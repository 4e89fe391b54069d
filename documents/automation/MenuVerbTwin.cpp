/*
 * Presents a menu verb to automation clients as a read-only object whose members return the fields
 * of FMenuVerb. MenuVerbToInterface creates a new object on each call, so two calls for one verb
 * give two distinct twins.
 */
#include "documents/automation/MenuVerbTwin.h"

namespace ovl {

ComPtr<IMenuVerb> MenuVerbToInterface(const TMenuVerb& AMenuVerb)
{
    return ComPtr<IMenuVerb>(CreateComObject<TCMenuVerb>(AMenuVerb));
}

ComResult<std::string> TCMenuVerb::Caption()
{
    return FMenuVerb.Caption;
}

ComResult<bool> TCMenuVerb::Checked()
{
    return FMenuVerb.Checked;
}

ComResult<bool> TCMenuVerb::Default()
{
    return FMenuVerb.Default;
}

ComResult<bool> TCMenuVerb::Disabled()
{
    return FMenuVerb.Disabled;
}

ComResult<bool> TCMenuVerb::RadioItem()
{
    return FMenuVerb.RadioItem;
}

ComResult<std::int32_t> TCMenuVerb::ShortCut()
{
    // The braces allow only a widening conversion, so a wider field type would fail to compile
    // instead of losing bits.
    return std::int32_t{FMenuVerb.ShortCut};
}

ComResult<bool> TCMenuVerb::Visible()
{
    return FMenuVerb.Visible;
}

ComResult<std::int32_t> TCMenuVerb::ImageIndex()
{
    return std::int32_t{FMenuVerb.ImageIndex};
}

} // namespace ovl
