/*
 * Exposes the procedure name of a linked ADO stored procedure to automation; the other dataset
 * members come from TCLinkedADOCustomDatasetImpl.
 */
#pragma once
// The twin of TLinkedADOStoredProc (ILinkedADOStoredProc).

#include "databases/automation/LinkedADOCustomDatasetTwin.h"
#include "databases/linked/ado/LinkedADOStoredProc.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedADOStoredProc over a TLinkedADOStoredProc it does not own.
class TCLinkedADOStoredProc final : public TCLinkedADOCustomDatasetImpl<ILinkedADOStoredProc> {
public:
    // Taking a TLinkedADOStoredProc, and not the wider base class, is what makes the casts in the
    // members below fit the wrapped object.
    explicit TCLinkedADOStoredProc(TLinkedADOStoredProc* AObject)
        : TCLinkedADOCustomDatasetImpl<ILinkedADOStoredProc>(AObject)
    {
    }

    ComResult<std::string> ProcedureName() override
    {
        return CallAs<TLinkedADOStoredProc>(
            std::string(), [](TLinkedADOStoredProc& o) { return std::string(o.ProcedureName()); });
    }
    ComResult<void> SetProcedureName(const std::string& Value) override
    {
        // Passes on the name alone; the twin itself neither opens nor runs anything here.
        return DoAs<TLinkedADOStoredProc>(
            [&](TLinkedADOStoredProc& o) { o.SetProcedureName(Value); });
    }
};

} // namespace ovl
