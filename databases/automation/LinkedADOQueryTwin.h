#pragma once
// The twin of TLinkedADOQuery (ILinkedADOQuery).

#include "databases/automation/LinkedADOCustomDatasetTwin.h"
#include "databases/automation/LinkedParamsTwin.h"
#include "databases/linked/ado/LinkedADOQuery.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedADOQuery over a TLinkedADOQuery it does not own.
class TCLinkedADOQuery final : public TCLinkedADOCustomDatasetImpl<ILinkedADOQuery> {
public:
    explicit TCLinkedADOQuery(TLinkedADOQuery* AObject)
        : TCLinkedADOCustomDatasetImpl<ILinkedADOQuery>(AObject)
    {
    }

    ComResult<ComPtr<ILinkedParams>> Params() override
    {
        return CallAs<TLinkedADOQuery>(ComPtr<ILinkedParams>(),
                                       [](TLinkedADOQuery& o) { return Com(o.Params()); });
    }
};

} // namespace ovl
