/*
 * Declares the automation face of a set of database interfaces: callers add, find, paste and
 * remove interfaces through it, and reach linked databases and datasets inside them. The objects
 * it answers are themselves twins, and one reference to the set, filled by the constructor, stands
 * behind the members. Com is the way to get the twin of a given set.
 */
#pragma once
// The twin of a program's set of database interfaces.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"

namespace ovl {

class TDatabaseInterfaces;

/// IDatabaseInterfaces over a TDatabaseInterfaces, which it does not own.
class TCDatabaseInterfaces final : public TAutoImpl<TComAutoObject, IDatabaseInterfaces> {
public:
    // Attaches without taking ownership, so the set may be destroyed while this twin is still
    // referenced.
    explicit TCDatabaseInterfaces(TDatabaseInterfaces* AInterfaces);
    /// The set, or nullptr once it is gone.
    TDatabaseInterfaces* DatabaseInterfaces() const { return FDatabaseInterfaces.get(); }

    ComResult<ComPtr<IDatabaseInterface>> AddNew() override;
    ComResult<ComPtr<IDatabaseInterface>> AddFromFile(const std::string& FileName) override;
    ComResult<void> Delete(std::int32_t Index) override;
    ComResult<void> MakeInternal(std::int32_t Index) override;
    ComResult<void> Clear() override;
    // InterfaceID is GUID text as GetID of an interface's twin gives it; an unknown one answers an
    // empty reference.
    ComResult<ComPtr<IDatabaseInterface>>
    FindInterfaceByID(const std::string& InterfaceID) override;
    ComResult<ComPtr<IDatabaseInterface>> FindInterface(const std::string& InterfaceName) override;
    ComResult<ComPtr<ILinkedDatabase>> FindDatabaseByID(const std::string& InterfaceID,
                                                        std::int32_t DatabaseID) override;
    ComResult<ComPtr<ILinkedDatabase>> FindDatabase(const std::string& InterfaceName,
                                                    const std::string& DatabaseName) override;
    ComResult<ComPtr<ILinkedDataset>> FindDatasetByID(const std::string& InterfaceID,
                                                      std::int32_t DatabaseID,
                                                      std::int32_t DatasetID) override;
    ComResult<ComPtr<ILinkedDataset>> FindDataset(const std::string& InterfaceName,
                                                  const std::string& DatabaseName,
                                                  const std::string& DatasetName) override;
    ComResult<ComPtr<IDatabaseInterface>> PasteFromClipboard() override;
    ComResult<bool> CanPasteFromClipboard() override;
    ComResult<std::int32_t> GetCount() override;
    ComResult<ComPtr<IDatabaseInterface>> GetInterface(std::int32_t Index) override;

private:
    // Holds the link to the set and is built with the twin itself; the constructor then attaches
    // the set, and DatabaseInterfaces() reads null from here once it is gone.
    TTwinRef<TDatabaseInterfaces> FDatabaseInterfaces{*this};
};

/// The set's twin, made on the first request.
ComPtr<IDatabaseInterfaces> Com(TDatabaseInterfaces& Interfaces);

} // namespace ovl
