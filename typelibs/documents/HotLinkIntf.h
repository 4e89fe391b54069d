#pragma once
// The automation interface of a vector layer's hot link.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

class ICustomContainer;

/// The settings of a hot link, and running it on a map view.
class IHotLink : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60040039, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<bool> Enabled() = 0;
    virtual ComResult<void> SetEnabled(bool Value) = 0;
    /// Name of the attribute field holding the hot-link texts.
    virtual ComResult<std::string> Attr() = 0;
    virtual ComResult<void> SetAttr(const std::string& Value) = 0;
    virtual ComResult<std::string> DefaultCode() = 0;
    virtual ComResult<void> SetDefaultCode(const std::string& Value) = 0;
    virtual ComResult<std::string> Parameters() = 0;
    virtual ComResult<void> SetParameters(const std::string& Value) = 0;
    /// Runs the hot-link text AttrValue on the map view Container; nothing
    /// when Container is no map view of this program.
    virtual ComResult<void> Execute(const ComPtr<ICustomContainer>& Container,
                                    const std::string& AttrValue) = 0;
    virtual ComResult<std::int32_t> DefID() = 0;
    virtual ComResult<void> SetDefID(std::int32_t Value) = 0;
};

} // namespace ovl
