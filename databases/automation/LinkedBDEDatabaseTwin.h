/*
 * Publishes the driver, directory, parameter and alias strings of a linked BDE database as an
 * automation object. Getters and setters reach the database through the CallAs and DoAs of the
 * shared database twin, which also supplies the general ILinkedDatabase members. Nothing is cached
 * or checked here, so a setter's rules are those of the database itself.
 */
#pragma once
// The twin of TLinkedBDEDatabase (ILinkedBDEDatabase).

#include "databases/automation/LinkedDatabaseTwin.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedBDEDatabase over a TLinkedBDEDatabase it does not own.
class TCLinkedBDEDatabase final : public TCLinkedDatabaseImpl<ILinkedBDEDatabase> {
public:
    // The parameter type is what makes the views below valid: the base keeps only a
    // TLinkedDatabase pointer, and CallAs and DoAs treat it as a TLinkedBDEDatabase.
    explicit TCLinkedBDEDatabase(TLinkedBDEDatabase* AObject)
        : TCLinkedDatabaseImpl<ILinkedBDEDatabase>(AObject)
    {
    }

    ComResult<std::string> DriverName() override
    {
        return CallAs<TLinkedBDEDatabase>(
            std::string(), [](TLinkedBDEDatabase& o) { return std::string(o.DriverName()); });
    }
    ComResult<void> SetDriverName(const std::string& Value) override
    {
        return DoAs<TLinkedBDEDatabase>([&](TLinkedBDEDatabase& o) { o.SetDriverName(Value); });
    }
    ComResult<std::string> Directory() override
    {
        return CallAs<TLinkedBDEDatabase>(
            std::string(), [](TLinkedBDEDatabase& o) { return std::string(o.Directory()); });
    }
    ComResult<void> SetDirectory(const std::string& Value) override
    {
        return DoAs<TLinkedBDEDatabase>([&](TLinkedBDEDatabase& o) { o.SetDirectory(Value); });
    }
    ComResult<std::string> AllParams() override
    {
        // An empty string can mean a database that is gone as well as one without parameters.
        return CallAs<TLinkedBDEDatabase>(
            std::string(), [](TLinkedBDEDatabase& o) { return std::string(o.AllParams()); });
    }
    ComResult<void> SetAllParams(const std::string& Value) override
    {
        return DoAs<TLinkedBDEDatabase>([&](TLinkedBDEDatabase& o) { o.SetAllParams(Value); });
    }
    ComResult<std::string> AliasName() override
    {
        return CallAs<TLinkedBDEDatabase>(
            std::string(), [](TLinkedBDEDatabase& o) { return std::string(o.AliasName()); });
    }
    ComResult<void> SetAliasName(const std::string& Value) override
    {
        return DoAs<TLinkedBDEDatabase>([&](TLinkedBDEDatabase& o) { o.SetAliasName(Value); });
    }
};

} // namespace ovl
