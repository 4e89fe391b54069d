#pragma once
// A plain object that answers one interface besides IUnknown and frees
// itself with its last reference; for small adapters handed to clients.

#include "platform/automation/Unknown.h"

#include <atomic>
#include <cstdint>

namespace ovl {

/// Implements IUnknown for an object whose only interface is TIntf (which
/// must declare a static IID). Made with new; the first ComPtr owns it.
template <class TIntf> class TRefCounted : public TIntf {
public:
    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid != IUnknown::IID && iid != TIntf::IID)
            return E_NOINTERFACE;
        *object = static_cast<TIntf*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++FRefCount; }
    std::uint32_t Release() override
    {
        const std::uint32_t Count = --FRefCount;
        if (Count == 0)
            delete this;
        return Count;
    }

protected:
    virtual ~TRefCounted() = default;

private:
    std::atomic<std::uint32_t> FRefCount{0};
};

} // namespace ovl
