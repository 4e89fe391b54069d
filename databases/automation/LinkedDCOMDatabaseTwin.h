/*
 * Publishes a linked DCOM database as an automation object, adding the computer name to what the
 * dispatch database twin already offers.
 */
#pragma once
// The twin of TLinkedDCOMDatabase (ILinkedDCOMDatabase).

#include "databases/automation/LinkedDispatchDatabaseTwin.h"
#include "databases/linked/remote/LinkedDCOMDatabase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedDCOMDatabase over a TLinkedDCOMDatabase it does not own.
class TCLinkedDCOMDatabase final : public TCLinkedDispatchDatabaseImpl<ILinkedDCOMDatabase> {
public:
    // Takes the exact type because the accessors below view the attached database as a
    // TLinkedDCOMDatabase.
    explicit TCLinkedDCOMDatabase(TLinkedDCOMDatabase* AObject)
        : TCLinkedDispatchDatabaseImpl<ILinkedDCOMDatabase>(AObject)
    {
    }

    ComResult<std::string> ComputerName() override
    {
        // Empty once the database is gone.
        return CallAs<TLinkedDCOMDatabase>(
            std::string(), [](TLinkedDCOMDatabase& o) { return std::string(o.ComputerName()); });
    }
    ComResult<void> SetComputerName(const std::string& Value) override
    {
        return DoAs<TLinkedDCOMDatabase>([&](TLinkedDCOMDatabase& o) { o.SetComputerName(Value); });
    }
};

} // namespace ovl
