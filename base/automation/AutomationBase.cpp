/*
 * Gives automation objects a set-up that never raises, and adds a connection point container to
 * those with an event interface. Initialize builds the container; the lookup methods read it
 * afterwards and treat its absence as having no points.
 */
#include "base/automation/AutomationBase.h"

namespace ovl {

void TComAutoObject::Initialize()
{
    try {
        TAutoObject::Initialize();
    } catch (...) {
        // Swallowed: an automation object stays usable when its class's own set-up fails (see the
        // header).
    }
}

TDocObject::~TDocObject()
{
    // The handler given to the connection point holds a bare this, so the points are released
    // while the object still exists.
    FConnectionPoints.reset();
}

void TDocObject::Initialize()
{
    TComAutoObject::Initialize();
    FConnectionPoints = std::make_unique<TConnectionPoints>();
    // Without an event interface the container stays empty, and every lookup answers
    // E_NOINTERFACE.
    if (EventIID() != GUID_NULL) {
        FConnectionPoints->CreateConnectionPoint(
            EventIID(), ckSingle, [this](const ComPtr<IUnknown>& sink, bool connecting) {
                EventConnect(sink, connecting);
            });
    }
}

ComResult<std::vector<ComPtr<IConnectionPoint>>> TDocObject::EnumConnectionPoints()
{
    return SafeCall([&] {
        return FConnectionPoints ? FConnectionPoints->Points()
                                 : std::vector<ComPtr<IConnectionPoint>>();
    });
}

ComResult<ComPtr<IConnectionPoint>> TDocObject::FindConnectionPoint(const TGUID& iid)
{
    ComPtr<IConnectionPoint> point = FConnectionPoints ? FConnectionPoints->Find(iid) : nullptr;
    if (!point)
        return TComError{E_NOINTERFACE, SInterfaceNotSupported};
    return point;
}

HRESULT TDocObject::QueryExtraInterface(const TGUID& iid, void** object)
{
    // Only this one interface is added here; other IIDs go on to the base.
    if (iid != IConnectionPointContainer::IID)
        return TComAutoObject::QueryExtraInterface(iid, object);
    *object = static_cast<IConnectionPointContainer*>(this);
    return S_OK;
}

} // namespace ovl
