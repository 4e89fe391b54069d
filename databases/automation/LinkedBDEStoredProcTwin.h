/*
 * Publishes a linked BDE stored procedure as an automation object: the procedure name is read and
 * written as a string, while the parameters are handed out as a twin of their own.
 */
#pragma once
// The twin of TLinkedBDEStoredProc (ILinkedBDEStoredProc).

#include "databases/automation/LinkedBDEDatasetTwin.h"
#include "databases/automation/LinkedParamsTwin.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedBDEStoredProc over a TLinkedBDEStoredProc it does not own.
class TCLinkedBDEStoredProc final : public TCLinkedBDEDatasetImpl<ILinkedBDEStoredProc> {
public:
    explicit TCLinkedBDEStoredProc(TLinkedBDEStoredProc* AObject)
        : TCLinkedBDEDatasetImpl<ILinkedBDEStoredProc>(AObject)
    {
    }

    ComResult<std::string> ProcedureName() override
    {
        return CallAs<TLinkedBDEStoredProc>(
            std::string(), [](TLinkedBDEStoredProc& o) { return std::string(o.ProcedureName()); });
    }
    ComResult<void> SetProcedureName(const std::string& Value) override
    {
        // Value is captured by reference, so the lambda must run before this method returns.
        return DoAs<TLinkedBDEStoredProc>(
            [&](TLinkedBDEStoredProc& o) { o.SetProcedureName(Value); });
    }
    ComResult<ComPtr<ILinkedParams>> Params() override
    {
        // An empty pointer stands for a procedure that is gone; test it before use.
        return CallAs<TLinkedBDEStoredProc>(
            ComPtr<ILinkedParams>(), [](TLinkedBDEStoredProc& o) { return Com(o.Params()); });
    }
};

} // namespace ovl
