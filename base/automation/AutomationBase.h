#pragma once
// The bases of the automation twins of model objects.
//
// A twin forwards each member of its interface to its model object, which it
// never owns when the object made it: the object creates its twin on the
// first request (`Com`), keeps it in its TTwinSlot and tells it when it goes;
// the twin then answers neutral values (0, -1 for an index, false, "", null)
// and its setters do nothing. A twin made by an automation client without an
// object creates a fresh object in Initialize and owns it. No exception
// leaves a member: each answers a ComResult.

#include "platform/automation/AutoObject.h"
#include "platform/automation/ConnectionPoints.h"

#include <memory>
#include <vector>

namespace ovl {

/// Base of every twin: initialisation never fails.
class TComAutoObject : public TAutoObject {
public:
    /// Runs the automation object's initialisation and swallows what it
    /// raises, so that the object is usable anyway.
    void Initialize() override;
};

/// Base of the twins with an event interface (EventIID): one connection
/// point for it that takes one sink at a time; the sink is EventSink().
class TDocObject : public TComAutoObject, public IConnectionPointContainer {
public:
    ~TDocObject() override;
    /// TComAutoObject's initialisation, then the connection points.
    void Initialize() override;

    ComResult<std::vector<ComPtr<IConnectionPoint>>> EnumConnectionPoints() override;
    ComResult<ComPtr<IConnectionPoint>> FindConnectionPoint(const TGUID& iid) override;

protected:
    HRESULT QueryExtraInterface(const TGUID& iid, void** object) override;

private:
    std::unique_ptr<TConnectionPoints> FConnectionPoints;
};

} // namespace ovl
