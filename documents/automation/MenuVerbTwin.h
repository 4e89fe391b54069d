#pragma once
// The automation object of a menu command's state.

#include "base/MenuVerb.h"
#include "base/automation/AutomationBase.h"
#include "typelibs/core/MenuVerbIntf.h"

namespace ovl {

/// IMenuVerb over its own copy of a verb: what the command looked like when
/// the object was made, whatever the command does later. Every member
/// succeeds.
class TCMenuVerb final : public TAutoImpl<TComAutoObject, IMenuVerb> {
public:
    /// Copies AMenuVerb.
    explicit TCMenuVerb(const TMenuVerb& AMenuVerb) : FMenuVerb(AMenuVerb) {}

    ComResult<std::string> Caption() override;
    ComResult<bool> Checked() override;
    ComResult<bool> Default() override;
    ComResult<bool> Disabled() override;
    ComResult<bool> RadioItem() override;
    ComResult<std::int32_t> ShortCut() override;
    ComResult<bool> Visible() override;
    ComResult<std::int32_t> ImageIndex() override;

private:
    const TMenuVerb FMenuVerb;
};

/// A new object holding a copy of AMenuVerb; the result holds its only
/// reference.
ComPtr<IMenuVerb> MenuVerbToInterface(const TMenuVerb& AMenuVerb);

} // namespace ovl
