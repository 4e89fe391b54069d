/*
 * Carries automation reads and writes of the broker and computer names to a
 * TLinkedOLEnterpriseDatabase. The server GUID and name come from the dispatch base, and AppServer
 * from the remote base under it, so only these two properties are added here. Getters go through
 * CallAs and setters through DoAs, each naming the model class to work on.
 */
#pragma once
// The twin of TLinkedOLEnterpriseDatabase (ILinkedOLEnterpriseDatabase).

#include "databases/automation/LinkedDispatchDatabaseTwin.h"
#include "databases/linked/remote/LinkedOLEnterpriseDatabase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedOLEnterpriseDatabase over a TLinkedOLEnterpriseDatabase it does not own.
class TCLinkedOLEnterpriseDatabase final
    : public TCLinkedDispatchDatabaseImpl<ILinkedOLEnterpriseDatabase> {
public:
    explicit TCLinkedOLEnterpriseDatabase(TLinkedOLEnterpriseDatabase* AObject)
        : TCLinkedDispatchDatabaseImpl<ILinkedOLEnterpriseDatabase>(AObject)
    {
    }

    ComResult<std::string> BrokerName() override
    {
        // The conversion gives the lambda a std::string result of its own, whatever string type
        // the model's getter returns.
        return CallAs<TLinkedOLEnterpriseDatabase>(
            std::string(),
            [](TLinkedOLEnterpriseDatabase& o) { return std::string(o.BrokerName()); });
    }
    ComResult<void> SetBrokerName(const std::string& Value) override
    {
        return DoAs<TLinkedOLEnterpriseDatabase>(
            [&](TLinkedOLEnterpriseDatabase& o) { o.SetBrokerName(Value); });
    }
    ComResult<std::string> ComputerName() override
    {
        return CallAs<TLinkedOLEnterpriseDatabase>(
            std::string(),
            [](TLinkedOLEnterpriseDatabase& o) { return std::string(o.ComputerName()); });
    }
    ComResult<void> SetComputerName(const std::string& Value) override
    {
        return DoAs<TLinkedOLEnterpriseDatabase>(
            [&](TLinkedOLEnterpriseDatabase& o) { o.SetComputerName(Value); });
    }
};

} // namespace ovl
