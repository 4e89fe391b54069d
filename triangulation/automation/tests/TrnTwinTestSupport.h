#pragma once
// What the tests of the triangulation's twins share: the twins' start-up and
// a client's callback object.

#include "platform/automation/Unknown.h"
#include "shapes/automation/ShapeTwins.h"
#include "testsupport/units/LinkedUnits.h"
#include "triangulation/automation/TrnElementTwins.h"

#include <vector>

namespace ovl::test {

/// Registers the shape and triangulation twins once per test binary.
inline void StartTrnTwins()
{
    StartLinkedUnits();
}

/// A client's callback or filter object on the stack: records the
/// identifier and arguments of every call. Called as a filter (an element
/// and an out Boolean), it accepts every element but the nodes unless
/// AcceptNodes.
class TRecordingSink final : public IDispatch {
public:
    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        *object = nullptr;
        if (iid != IUnknown::IID && iid != IDispatch::IID)
            return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++FRefs; }
    std::uint32_t Release() override { return --FRefs; }
    ComResult<TDispID> GetIDOfName(std::string_view) override { return TDispID{1}; }
    ComResult<Variant> Invoke(TDispID id, TInvokeKind, TDispArgs& args) override
    {
        Ids.push_back(id);
        Calls.push_back(args);
        if (args.size() == 2 && args[1].VarType() == varBoolean) {
            auto Figure = InterfaceFromVariant<ITrnFigure>(args[0]);
            args[1] = Variant(AcceptNodes || Figure->GetElementKind().Value() != 4);
        }
        return Variant();
    }

    std::vector<TDispID> Ids;
    std::vector<TDispArgs> Calls;
    bool AcceptNodes = true;

private:
    std::uint32_t FRefs = 1;
};

} // namespace ovl::test
