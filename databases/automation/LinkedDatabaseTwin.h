/*
 * Gives automation clients a view of one linked database without owning it. The template holds a
 * single reference, FLinkedDatabase, and the interface members go through its Call or Do: Call
 * takes the value to return once the database is gone, Do then does nothing. Engine twins derive
 * from the template with their own interface and use CallAs and DoAs to reach members of their
 * engine's type. Members that are only declared in the template have their bodies in
 * LinkedDatabaseTwinImpl.h, which an instantiating source has to include.
 */
#pragma once
// The twin of a linked database; the engines' twins extend it.

#include "base/automation/AutomationBase.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseClass.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"

namespace ovl {

/// The folder of `Folder` when it is a twin of a folder of `Database`, else
/// the database's root.
TLinkedDatabaseFolder& TargetFolder(TLinkedDatabase& Database, const ComPtr<IDispatch>& Folder);

/// The members of ILinkedDatabase over a linked database it does not own,
/// for any interface I that begins with them.
template <class I> class TCLinkedDatabaseImpl : public TAutoImpl<TComAutoObject, I> {
public:
    /// The database, or nullptr once it is gone.
    TLinkedDatabase* LinkedDatabase() const { return FLinkedDatabase.get(); }

    ComResult<std::int32_t> GetImageIndex() override
    {
        // The image is asked of the database class, not of the database; -1 stands for a database
        // that is gone.
        return FLinkedDatabase.Call(-1, [](auto& d) { return d.DatabaseClass().GetImageIndex(); });
    }
    ComResult<std::string> GetTypeName(bool Full) override
    {
        return FLinkedDatabase.Call(std::string(),
                                    [&](auto& d) { return d.DatabaseClass().GetTypeName(Full); });
    }
    ComResult<bool> InsertItems(const ComPtr<IDispatch>& Folder) override
    {
        // TargetFolder runs inside the call because it needs the live database. A folder of
        // another database is not refused: the items then go to this database's root.
        return FLinkedDatabase.Call(
            false, [&](auto& d) { return d.InsertItems(TargetFolder(d, Folder)); });
    }
    ComResult<bool> InsertQueries(const ComPtr<IDispatch>& Folder) override
    {
        return FLinkedDatabase.Call(
            false, [&](auto& d) { return d.InsertQueries(TargetFolder(d, Folder)); });
    }
    ComResult<ComPtr<IDatabaseInterface>> GetDatabaseInterface() override;
    ComResult<ComPtr<ILinkedDatabaseItem>> FindItem(const std::string& ItemName) override;
    ComResult<ComPtr<ILinkedDatabaseItem>> FindItemByID(std::int32_t ItemID) override;
    ComResult<ComPtr<ILinkedDataset>> FindDataset(const std::string& ItemName) override;
    ComResult<ComPtr<ILinkedDataset>> FindDatasetByID(std::int32_t ItemID) override;
    ComResult<void> NeedConnected() override
    {
        return FLinkedDatabase.Do([](auto& d) { d.NeedConnected(); });
    }
    ComResult<void> CheckConnected() override
    {
        // There is no value to return, so the outcome shows only in whether the ComResult reports
        // a failure.
        return FLinkedDatabase.Do([](auto& d) { d.CheckConnected(); });
    }
    ComResult<void> CheckDisconnected() override
    {
        return FLinkedDatabase.Do([](auto& d) { d.CheckDisconnected(); });
    }
    ComResult<void> CopyToClipboard() override;
    ComResult<void> Lock() override
    {
        // The twin keeps no record of its locks and has no code here to undo them on release, so
        // the client has to pair Lock with Unlock.
        return FLinkedDatabase.Do([](auto& d) { d.Lock(); });
    }
    ComResult<void> Unlock() override
    {
        return FLinkedDatabase.Do([](auto& d) { d.Unlock(); });
    }
    ComResult<std::int32_t> GetLockCount() override
    {
        // -1 keeps a database that is gone apart from one with a count of 0.
        return FLinkedDatabase.Call(-1, [](auto& d) { return d.LockCount(); });
    }
    ComResult<ComPtr<ILinkedDatabaseFolder>> GetRoot() override;
    ComResult<std::string> GetName() override
    {
        return FLinkedDatabase.Call(std::string(), [](auto& d) { return d.Name(); });
    }
    ComResult<void> SetName(const std::string& Value) override
    {
        return FLinkedDatabase.Do([&](auto& d) { d.SetName(Value); });
    }
    ComResult<std::int32_t> GetIndex() override
    {
        return FLinkedDatabase.Call(-1, [](auto& d) { return d.Index(); });
    }
    ComResult<std::int32_t> GetStatus() override
    {
        // Clients receive the bare number, so renumbering the status values would change what they
        // see.
        return FLinkedDatabase.Call(0, [](auto& d) { return std::int32_t(d.Status()); });
    }
    ComResult<std::string> GetStatusString() override
    {
        return FLinkedDatabase.Call(std::string(), [](auto& d) { return d.StatusString(); });
    }
    ComResult<bool> GetConnected() override
    {
        return FLinkedDatabase.Call(false, [](auto& d) { return d.Connected(); });
    }
    ComResult<bool> GetLoginPrompt() override
    {
        return FLinkedDatabase.Call(false, [](auto& d) { return d.LoginPrompt(); });
    }
    ComResult<void> SetLoginPrompt(bool Value) override
    {
        return FLinkedDatabase.Do([&](auto& d) { d.SetLoginPrompt(Value); });
    }
    ComResult<bool> GetKeepConnection() override
    {
        return FLinkedDatabase.Call(false, [](auto& d) { return d.KeepConnection(); });
    }
    ComResult<void> SetKeepConnection(bool Value) override
    {
        return FLinkedDatabase.Do([&](auto& d) { d.SetKeepConnection(Value); });
    }
    ComResult<std::int32_t> GetID() override
    {
        return FLinkedDatabase.Call(0, [](auto& d) { return d.Id(); });
    }

protected:
    explicit TCLinkedDatabaseImpl(TLinkedDatabase* ADatabase)
    {
        // False attaches without ownership: releasing the twin leaves the database alive.
        FLinkedDatabase.Attach(ADatabase, false);
    }

    /// fn(database as TEngine) as an automation result; `neutral` once the
    /// database is gone.
    template <class TEngine, class R, class F> ComResult<R> CallAs(R neutral, F&& fn) const noexcept
    {
        // Being noexcept, this must not let an exception out, or the program ends; a failure in fn
        // has to become the ComResult inside TTwinRef. TEngine has to match the type the derived
        // constructor accepted.
        return FLinkedDatabase.template CallAs<TEngine>(std::move(neutral), std::forward<F>(fn));
    }
    /// fn(database as TEngine); nothing once the database is gone.
    template <class TEngine, class F> ComResult<void> DoAs(F&& fn) const noexcept
    {
        return FLinkedDatabase.template DoAs<TEngine>(std::forward<F>(fn));
    }

private:
    // Initialised before the constructor body, which needs it ready for Attach.
    TTwinRef<TLinkedDatabase> FLinkedDatabase{*this};
};

/// ILinkedDatabase over a database of an engine without a twin of its own.
class TCLinkedDatabase final : public TCLinkedDatabaseImpl<ILinkedDatabase> {
public:
    explicit TCLinkedDatabase(TLinkedDatabase* ADatabase)
        : TCLinkedDatabaseImpl<ILinkedDatabase>(ADatabase)
    {
    }
};

} // namespace ovl
