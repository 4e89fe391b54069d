#include "base/gui/StorageManager.h"

#include "base/gui/Storage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <algorithm>

namespace ovl {

namespace {

// Managers are GUI objects: the list belongs to the GUI thread.
std::vector<TStorageManager*>& ManagerList()
{
    thread_local std::vector<TStorageManager*> list;
    return list;
}

} // namespace

TStorageManager::TStorageManager(QObject* owner) : QObject(owner)
{
    for (int n = 1;; ++n) {
        const std::string name = "StorageManager" + std::to_string(n);
        if (!NameUsedByOwner(name)) {
            FManagerName = name;
            break;
        }
    }
    ManagerList().push_back(this);
}

TStorageManager::~TStorageManager()
{
    std::erase(ManagerList(), this);
    // Storages of the owner that named this manager forget the name.
    if (QObject* owner = parent())
        for (QObject* child : owner->children())
            if (auto* storage = dynamic_cast<TStorage*>(child))
                storage->SetManagerName(storage->ManagerName());
}

const std::vector<TStorageManager*>& TStorageManager::Managers()
{
    return ManagerList();
}

bool TStorageManager::NameUsedByOwner(const std::string& name) const
{
    return std::any_of(ManagerList().begin(), ManagerList().end(), [&](TStorageManager* m) {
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
