/*
 * Publishes a linked BDE query as an automation object, adding its live-request flag and its
 * parameters to the members that the BDE dataset twin shares among its descendants.
 */
#pragma once
// The twin of TLinkedBDEQuery (ILinkedBDEQuery).

#include "databases/automation/LinkedBDEDatasetTwin.h"
#include "databases/automation/LinkedParamsTwin.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedBDEQuery over a TLinkedBDEQuery it does not own.
class TCLinkedBDEQuery final : public TCLinkedBDEDatasetImpl<ILinkedBDEQuery> {
public:
    explicit TCLinkedBDEQuery(TLinkedBDEQuery* AObject)
        : TCLinkedBDEDatasetImpl<ILinkedBDEQuery>(AObject)
    {
    }

    ComResult<bool> RequestLive() override
    {
        return CallAs<TLinkedBDEQuery>(false,
                                       [](TLinkedBDEQuery& o) { return bool(o.RequestLive()); });
    }
    ComResult<void> SetRequestLive(bool Value) override
    {
        return DoAs<TLinkedBDEQuery>([&](TLinkedBDEQuery& o) { o.SetRequestLive(Value); });
    }
    ComResult<ComPtr<ILinkedParams>> Params() override
    {
        // Com turns the query's parameter object into its automation twin, so a client works on
        // the parameters through that object; the pointer is empty once the query is gone.
        return CallAs<TLinkedBDEQuery>(ComPtr<ILinkedParams>(),
                                       [](TLinkedBDEQuery& o) { return Com(o.Params()); });
    }
};

} // namespace ovl
