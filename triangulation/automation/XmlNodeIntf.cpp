#include "triangulation/automation/XmlNodeIntf.h"

#include <atomic>

namespace ovl {

namespace {

class TXMLNodeIntf final : public IXMLNodeIntf {
public:
    explicit TXMLNodeIntf(IXMLNode ANode) : FNode(ANode) {}

    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid != IUnknown::IID && iid != IXMLNodeIntf::IID)
            return E_NOINTERFACE;
        *object = static_cast<IXMLNodeIntf*>(this);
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
    IXMLNode Node() override { return FNode; }

private:
    IXMLNode FNode;
    std::atomic<std::uint32_t> FRefCount{0};
};

} // namespace

ComPtr<IXMLNodeIntf> MakeXMLNodeIntf(IXMLNode Node)
{
    return ComPtr<IXMLNodeIntf>(new TXMLNodeIntf(Node));
}

} // namespace ovl
