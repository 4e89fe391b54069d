#include "base/gui/StorageManager.h"

#include "base/gui/Storage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ProgramUnits.h"

#include <algorithm>

namespace ovl {

/// The managers of one program. A manager may outlive the program it was
/// made in (a test's own program): the list lets its managers go first.
struct TStorageManagerList {
    TStorageManagerList() = default;
    TStorageManagerList(const TStorageManagerList&) = delete;
    TStorageManagerList& operator=(const TStorageManagerList&) = delete;
    ~TStorageManagerList()
    {
        for (TStorageManager* manager : Managers)
            manager->FList = nullptr;
    }

    std::vector<TStorageManager*> Managers;
};

namespace {

constexpr const char* SStorageManagersUnit = "StorageManagers";

} // namespace

void AddStorageManagersUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(SStorageManagersUnit,
                           [&Program] { Program.Object<TStorageManagerList>(); });
}

TStorageManager::TStorageManager(QObject* owner) : QObject(owner)
{
    for (int n = 1;; ++n) {
        const std::string name = "StorageManager" + std::to_string(n);
        if (!NameUsedByOwner(name)) {
            FManagerName = name;
            break;
        }
    }
    // Storages on forms find their manager by name among those of the
    // running program, which ends with it.
    FList = &TProgramUnits::Running<TStorageManagerList>(SStorageManagersUnit);
    FList->Managers.push_back(this);
}

TStorageManager::~TStorageManager()
{
    if (FList)
        std::erase(FList->Managers, this);
    // Storages of the owner that named this manager forget the name.
    if (QObject* owner = parent())
        for (QObject* child : owner->children())
            if (auto* storage = dynamic_cast<TStorage*>(child))
                storage->SetManagerName(storage->ManagerName());
}

const std::vector<TStorageManager*>& TStorageManager::Managers()
{
    static const std::vector<TStorageManager*> none;
    const auto* list = TProgramUnits::FindRunning<TStorageManagerList>();
    return list ? list->Managers : none;
}

bool TStorageManager::NameUsedByOwner(const std::string& name) const
{
    const std::vector<TStorageManager*>& managers = Managers();
    return std::any_of(managers.begin(), managers.end(), [&](TStorageManager* m) {
        return m != this && m->parent() == parent() && m->FManagerName == name;
    });
}

void TStorageManager::SetManagerName(const std::string& value)
{
    if (value.empty())
        throw Exception(SStorageEmptyManagerName);
    if (NameUsedByOwner(value))
        throw Exception(Format(SStorageDuplicateManagerName, value));
    FManagerName = value;
}

std::string TStorageManager::GetStorageManagerKey(bool withPluginAndSection) const
{
    return FBranch.Key(withPluginAndSection);
}

} // namespace ovl
