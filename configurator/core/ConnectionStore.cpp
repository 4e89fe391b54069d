#include "configurator/core/ConnectionStore.h"

#include "configurator/core/ConnectionSet.h"

namespace ovl {

namespace {

const char* const SNoApplied = "Необходимо указать какое подключение использовать.";
const char* const SNoProvider = "Необходимо выбрать тип сервера.";
const char* const SNoServer = "Необходимо указать имя сервера.";
const char* const SNoDatabase = "Необходимо указать имя базы данных.";
const char* const SNoUser = "Необходимо указать имя пользователя.";
const char* const SNoNetFolder = "Необходимо указать сетевой каталог.";
const char* const SNoTableFolder = "Необходимо указать размещение таблиц.";

// Beside the key while it is being replaced; read only when the key itself is
// missing (a save that stopped half way).
const char* const SOldSuffix = "Old";
const char* const SNewSuffix = "New";
// Value under the base key: the stored string of the set last applied.
const char* const SAppliedValue = "AppliedConnection";

HKEY RootOf(bool forAll)
{
    return forAll ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Refused writes (no rights) do nothing, as the stores of other users' hives must.
template <class F> void Quietly(F&& f)
{
    try {
        f();
    } catch (const ERegistryException&) {
        // Swallowed: a refused write is no failure here (see above).
    }
}

} // namespace

TConnectionSetStore::TConnectionSetStore(std::string baseKey)
    : FBaseKey(std::move(baseKey)), FRegKey(FBaseKey + "\\DBConnections")
{
}

std::string TConnectionSetStore::LoadApplied() const
{
    std::string applied;
    Quietly([&] {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(FBaseKey) && reg.ValueExists(SAppliedValue))
            applied = reg.ReadString(SAppliedValue);
    });
    return applied;
}

void TConnectionSetStore::SaveApplied(const std::string& connectionString) const
{
    Quietly([&] {
        TRegistry reg(KEY_ALL_ACCESS);
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(FBaseKey, true))
            reg.WriteString(SAppliedValue, connectionString);
    });
}

bool TConnectionSetStore::LoadFromRoot(TADOConnectionSets& sets, bool forAll) const
{
    TRegistry reg(KEY_ALL_ACCESS);
    reg.SetRootKey(RootOf(forAll));
    std::string key = FRegKey;
    if (!reg.KeyExists(key) && reg.KeyExists(key + SOldSuffix))
        key += SOldSuffix;
    bool writable = false;
    try {
        writable = reg.OpenKey(key, true);
    } catch (const ERegistryException&) {
        // A key the user may not write is read only; the read below says whether it is there.
        writable = false;
    }
    if (!writable && !reg.OpenKeyReadOnly(key))
        return false;
    const int count = reg.ValueExists("Count") ? reg.ReadInteger("Count") : 0;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        AddConnectionSet(sets, reg.ReadString("ConnectionSet" + n),
                         reg.ReadString("ConnectionSetName" + n), forAll, writable);
    }
    reg.CloseKey();
    return writable;
}

bool TConnectionSetStore::Load(TADOConnectionSets& sets, const std::string& currentConnectionString,
                               const std::function<bool()>& confirmCreate) const
{
    const bool machineWritable = LoadFromRoot(sets, true);
    LoadFromRoot(sets, false);

    // Without a current string nothing is in use: a set with nothing typed
    // in it must not count as its match.
    if (currentConnectionString.empty())
        return machineWritable;
    TADOConnectionSet current;
    current.SetConnectionString(currentConnectionString);
    current.ParamsFromConnectionString();
    for (int i = 0; i < sets.Count(); ++i)
        if (SameConnectionParams(sets.Connections(i), current)) {
            sets.SetCurrentConnectionSet(&sets.Connections(i));
            return machineWritable;
        }
    if (confirmCreate && confirmCreate())
        sets.SetCurrentConnectionSet(
            &AddConnectionSet(sets, currentConnectionString, SMyConnectionName, false, true));
    return machineWritable;
}

void TConnectionSetStore::Save(const TADOConnectionSets& sets) const
{
    const std::string temp = FRegKey + SNewSuffix;
    // A temporary key left by a save that stopped half way must not add its sets.
    for (bool forAll : {true, false}) {
        TRegistry reg(KEY_ALL_ACCESS);
        reg.SetRootKey(RootOf(forAll));
        Quietly([&] { reg.DeleteKey(temp); });
    }
    int counter[2] = {1, 1}; // machine, user
    for (int i = 0; i < sets.Count(); ++i) {
        const TADOConnectionSet& set = sets.Connections(i);
        TRegistry reg(KEY_ALL_ACCESS);
        reg.SetRootKey(RootOf(set.ConnectionForAll()));
        Quietly([&] {
            if (!reg.OpenKey(temp, true) || set.Name().empty())
                return;
            int& n = counter[set.ConnectionForAll() ? 0 : 1];
            reg.WriteString("ConnectionSet" + std::to_string(n), set.ConnectionString());
            reg.WriteString("ConnectionSetName" + std::to_string(n), set.Name());
            reg.CloseKey();
            ++n;
        });
    }
    ReplaceConnectionsKey(HKEY_LOCAL_MACHINE, counter[0] - 1);
    ReplaceConnectionsKey(HKEY_CURRENT_USER, counter[1] - 1);
}

void TConnectionSetStore::ReplaceConnectionsKey(HKEY root, int count) const
{
    const std::string temp = FRegKey + SNewSuffix;
    const std::string old = FRegKey + SOldSuffix;
    TRegistry reg(KEY_ALL_ACCESS);
    reg.SetRootKey(root);
    Quietly([&] {
        if (!reg.OpenKey(temp, true))
            return;
        reg.WriteInteger("Count", count);
        reg.CloseKey();
        // Each move is one change of the hive file; until the last one the
        // previous sets stay readable under the key or beside it.
        reg.DeleteKey(old);
        if (reg.KeyExists(FRegKey))
            reg.MoveKey(FRegKey, old, true);
        reg.MoveKey(temp, FRegKey, true);
        if (reg.KeyExists(FRegKey))
            reg.DeleteKey(old);
    });
}

TADOConnectionSet& AddConnectionSet(TADOConnectionSets& sets, const std::string& connectionString,
                                    const std::string& name, bool forAll, bool canModify)
{
    TADOConnectionSet& set = sets.AddNewConnection();
    set.SetConnectionString(connectionString);
    set.SetName(name);
    set.SetConnectionForAll(forAll);
    set.ParamsFromConnectionString();
    set.SetCanModify(canModify);
    return set;
}

std::string CheckWarning(const TADOConnectionSets& sets, const TADOConnectionSet* selected)
{
    if (!sets.CurrentConnectionSet())
        return SNoApplied;
    if (!selected)
        return {};
    const std::string& p = selected->Provider();
    if (p.empty())
        return SNoProvider;
    if (p == SProviderSqlServer || p == SProviderPostgreSQL) {
        if (selected->ServerName().empty())
            return SNoServer;
        if (selected->DBName().empty())
            return SNoDatabase;
        if (!selected->NTAuthorization() && selected->UserName().empty())
            return SNoUser;
    } else if (p == SProviderOracle || p == SProviderOracleOra) {
        if (selected->ServerName().empty())
            return SNoServer;
        if (!selected->NTAuthorization() && selected->UserName().empty())
            return SNoUser;
    } else if (p == SProviderParadox) {
        if (selected->ServerName().empty())
            return SNoNetFolder;
        if (selected->DBName().empty())
            return SNoTableFolder;
    }
    return {};
}

} // namespace ovl
