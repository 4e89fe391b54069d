#pragma once
// A non-visual component that names the registry branch of a program's
// settings (company, product, version, plug-in, section). Storages on forms
// find their manager by name.

#include "base/streams/StorageValues.h"

#include <QObject>

#include <string>
#include <vector>

namespace ovl {

class TProgramUnits;
struct TStorageManagerList;

/// Names a registry branch. Owned by its Qt parent (the owner); every
/// manager is listed in the program it was made in while both live.
class TStorageManager : public QObject {
public:
    /// A manager named "StorageManager" + the smallest N >= 1 that no other
    /// manager of `owner` uses, listed in the running program (raises
    /// EUnitNotStarted when none runs).
    explicit TStorageManager(QObject* owner = nullptr);
    ~TStorageManager() override;

    /// Unique among the managers of the owner, not empty; a refused name
    /// raises Exception and keeps the old one.
    const std::string& ManagerName() const { return FManagerName; }
    void SetManagerName(const std::string& value);
    /// Branch parts, checked as TStorageBranch checks them.
    const std::string& Company() const { return FBranch.Company(); }
    void SetCompany(const std::string& value) { FBranch.SetCompany(value); }
    const std::string& Product() const { return FBranch.Product(); }
    void SetProduct(const std::string& value) { FBranch.SetProduct(value); }
    const std::string& Version() const { return FBranch.Version(); }
    void SetVersion(const std::string& value) { FBranch.SetVersion(value); }
    const std::string& Plugin() const { return FBranch.Plugin(); }
    void SetPlugin(const std::string& value) { FBranch.SetPlugin(value); }
    const std::string& Section() const { return FBranch.Section(); }
    void SetSection(const std::string& value) { FBranch.SetSection(value); }
    /// Whether writes also go to the machine's hive (default false).
    bool StoreToLocalMachine() const { return FStoreToLocalMachine; }
    void SetStoreToLocalMachine(bool value) { FStoreToLocalMachine = value; }

    /// The branch key, ending with "\" (see TStorageBranch::Key).
    std::string GetStorageManagerKey(bool withPluginAndSection) const;

    /// The managers of the running program in the order of their creation
    /// (none when no program runs).
    static const std::vector<TStorageManager*>& Managers();

private:
    friend struct TStorageManagerList;

    bool NameUsedByOwner(const std::string& name) const;

    /// The list this manager is in; null once its program has ended.
    TStorageManagerList* FList = nullptr;

    std::string FManagerName;
    TStorageBranch FBranch;
    bool FStoreToLocalMachine = false;
};

/// Adds the start-up unit that gives a program its list of storage managers.
void AddStorageManagersUnit(TProgramUnits& Program);

} // namespace ovl
