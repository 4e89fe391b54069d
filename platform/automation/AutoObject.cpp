#include "platform/automation/AutoObject.h"

namespace ovl {

TAutoObject::~TAutoObject() = default;

void TAutoObject::EventConnect(const ComPtr<IUnknown>& sink, bool connecting)
{
    if (connecting)
        FEventSink = sink;
    else
        FEventSink.reset();
}

std::uint32_t TAutoObject::DoRelease() noexcept
{
    const std::uint32_t count = --FRefCount;
    if (count == 0) {
        FRefCount = 1; // references taken and dropped while dying must not free twice
        delete this;
    }
    return count;
}

HRESULT TAutoObject::QueryExtraInterface(const TGUID&, void**)
{
    return E_NOINTERFACE;
}

} // namespace ovl
