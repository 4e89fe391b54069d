/*
 * Keeps a selection over a list of connection sets and carries out commands on it: load, save,
 * add, copy, remove, reorder, edit and apply. The selection is an index, FSelected, which
 * Selected() turns into a pointer, so code that changes the list's length or order must adjust the
 * index as well. Most field setters pass through Edit, which writes into the selected set and can
 * rebuild its connection string. The applied set is a separate choice, held by the list and
 * changed through Apply.
 */
#include "configurator/core/ConnectionManager.h"

#include "configurator/core/NameCharacters.h"

#include <algorithm>

namespace ovl {

// The comparison is exact, case included: an id that differs only in case counts as another
// provider, as it does when BuildConnectionString picks a layout.
int ProviderIndex(const std::string& provider)
{
    for (int i = 0; i < KProviderCount; ++i)
        if (provider == KProviderIds[i])
            return i;
    return -1;
}

TDBConMgr::TDBConMgr(std::string baseKey, std::string currentConnectionString)
    : FStore(std::move(baseKey)), FConnectionString(std::move(currentConnectionString))
{
}

void TDBConMgr::Load(const std::function<bool()>& confirmCreate)
{
    FHKLM_Enable = FStore.Load(FConnSets, FConnectionString, confirmCreate);
    // With no applied set IndexOf answers -1 and the first set is taken instead; an empty list
    // keeps -1, which Select stores as no selection.
    int row = FConnSets.IndexOf(FConnSets.CurrentConnectionSet());
    if (row < 0 && FConnSets.Count() > 0)
        row = 0;
    Select(row);
}

void TDBConMgr::Save() const
{
    FStore.Save(FConnSets);
}

TADOConnectionSet* TDBConMgr::Selected() const
{
    // ConnSets() lets callers change the list without touching FSelected, so the range is tested
    // on each call; a stale index gives null instead of the exception Connections would throw.
    return FSelected >= 0 && FSelected < FConnSets.Count() ? &FConnSets.Connections(FSelected)
                                                           : nullptr;
}

void TDBConMgr::Select(int index)
{
    FSelected = index >= 0 && index < FConnSets.Count() ? index : -1;
}

void TDBConMgr::AddNew()
{
    if (TADOConnectionSet* selected = Selected(); selected && selected->Name().empty())
        selected->SetName(SNoName);
    AddConnectionSet(FConnSets, std::string(), SNewConnection, false, true)
        .ConnectionStringFromParams();
    Select(FConnSets.Count() - 1);
}

bool TDBConMgr::AddCopy()
{
    TADOConnectionSet* selected = Selected();
    // No selection also answers true, so true does not prove that a set was added; false is kept
    // for a source without a name.
    if (!selected)
        return true;
    if (selected->Name().empty())
        return false;
    // Read before the list grows.
    const std::string name = SCopyOf + selected->Name();
    const std::string connectionString = selected->ConnectionString();
    AddConnectionSet(FConnSets, connectionString, name, false, true);
    Select(FConnSets.Count() - 1);
    return true;
}

bool TDBConMgr::Remove(const std::function<bool(const std::string& question)>& confirm)
{
    TADOConnectionSet* selected = Selected();
    if (!selected)
        return false;
    if (!confirm(SRemoveQuestion + ("\"" + selected->Name() + "\"?")))
        return false;
    const int index = FSelected;
    FConnSets.DeleteConnection(index); // no longer applied, if it was
    // Removing the last of three sets gives min(2, 1) = 1, the new last one; removing the only set
    // gives min(0, -1) = -1, no selection.
    Select(std::min(index, FConnSets.Count() - 1));
    return true;
}

void TDBConMgr::MoveUp()
{
    if (FSelected <= 0 || FSelected >= FConnSets.Count())
        return;
    FConnSets.MoveConnection(FSelected, FSelected - 1);
    --FSelected;
}

void TDBConMgr::MoveDown()
{
    if (FSelected < 0 || FSelected >= FConnSets.Count() - 1)
        return;
    FConnSets.MoveConnection(FSelected, FSelected + 1);
    ++FSelected;
}

void TDBConMgr::Apply()
{
    FConnSets.SetCurrentConnectionSet(Selected());
}

void TDBConMgr::Rebuild()
{
    if (TADOConnectionSet* set = Selected())
        set->ConnectionStringFromParams();
}

// V is deduced from both the setter and the value, so the setter must take its parameter by value
// to match. Callers pass false for rebuild where the field is not part of the stored string: the
// name and the hive flag.
template <class V> void TDBConMgr::Edit(void (TADOConnectionSet::*setter)(V), V value, bool rebuild)
{
    TADOConnectionSet* set = Selected();
    if (!set)
        return;
    (set->*setter)(std::move(value));
    if (rebuild)
        set->ConnectionStringFromParams();
}

void TDBConMgr::SetName(std::string value)
{
    Edit(&TADOConnectionSet::SetName, std::move(value), false);
}

void TDBConMgr::SetProvider(int index, const std::string& otherId)
{
    TADOConnectionSet* set = Selected();
    if (!set)
        return;
    set->SetProvider(index >= 0 && index < KProviderCount ? std::string(KProviderIds[index])
                                                          : otherId);
    // Read back from the set, so that an id passed as otherId gets the same clearing as one chosen
    // by index.
    const std::string& provider = set->Provider();
    if (provider == SProviderPostgreSQL) {
        set->SetNTAuthorization(false); // the server knows no Windows logins
    } else if (provider == SProviderOracle || provider == SProviderOracleOra) {
        // The Oracle layout writes neither field. A leftover value would be lost from the string
        // yet still count in SameConnectionParams, so the set would differ from one parsed out of
        // its own string.
        set->SetDBName(std::string());
        set->SetNTAuthorization(false);
    } else if (provider == SProviderParadox) {
        set->SetUserName(std::string());
        set->SetPassword(std::string());
        set->SetSavePassword(false);
        set->SetNTAuthorization(false);
    }
    Rebuild();
}

void TDBConMgr::SetServerName(std::string value)
{
    Edit(&TADOConnectionSet::SetServerName, std::move(value), true);
}

void TDBConMgr::SetDBName(std::string value)
{
    Edit(&TADOConnectionSet::SetDBName, std::move(value), true);
}

void TDBConMgr::SetUserName(std::string value)
{
    Edit(&TADOConnectionSet::SetUserName, std::move(value), true);
}

void TDBConMgr::SetPassword(std::string value)
{
    Edit(&TADOConnectionSet::SetPassword, std::move(value), true);
}

void TDBConMgr::SetSavePassword(bool value)
{
    Edit(&TADOConnectionSet::SetSavePassword, value, true);
}

void TDBConMgr::SetNTAuthorization(bool value)
{
    Edit(&TADOConnectionSet::SetNTAuthorization, value, true);
}

void TDBConMgr::SetConnectionForAll(bool value)
{
    Edit(&TADOConnectionSet::SetConnectionForAll, value, false);
}

void TDBConMgr::SetConnectionString(std::string value)
{
    if (TADOConnectionSet* set = Selected()) {
        // Here the string is the source and the parameters follow. It is not rebuilt, so text that
        // no parameter covers stays until a later edit rebuilds the string.
        set->SetConnectionString(std::move(value));
        set->ParamsFromConnectionString();
    }
}

std::string TDBConMgr::NameRefusal(const std::string& name)
{
    return ForbiddenCharacterRefusal("Название ", "подключения", name);
}

int TDBConMgr::FirstRefusedName() const
{
    // A set of the all-users hive this user cannot change is saved as it was read.
    for (int i = 0; i < FConnSets.Count(); ++i)
        if (FConnSets.Connections(i).CanModify() &&
            !NameRefusal(FConnSets.Connections(i).Name()).empty())
            return i;
    return -1;
}

std::string TDBConMgr::Warning() const
{
    if (const TADOConnectionSet* set = Selected())
        if (std::string refusal = NameRefusal(set->Name()); !refusal.empty())
            return refusal;
    return CheckWarning(FConnSets, Selected());
}

TDBConMgrActions TDBConMgr::Actions() const
{
    TDBConMgrActions a;
    const TADOConnectionSet* set = Selected();
    // With a single set FSelected is 0, which is neither above 0 nor below Count() - 1 = 0, so
    // neither move is offered.
    a.Up = set && FSelected > 0;
    a.Down = set && FSelected < FConnSets.Count() - 1;
    a.Apply = FConnSets.Count() > 0 && set != FConnSets.CurrentConnectionSet();
    a.Copy = set != nullptr;
    a.Check = set != nullptr;
    a.Remove = set && set->CanModify();
    a.Master = a.Remove;
    a.ForAll = set && FHKLM_Enable;
    a.CloseIsOk = FConnSets.CurrentConnectionSet() != nullptr;
    return a;
}

} // namespace ovl
