#pragma once
// What the connection manager does, apart from its window: the list of named
// sets of both hives, the selected and the applied set, the editing of the
// selected set's parameters, and what the window may offer at each moment.

#include "configurator/core/ConnectionSet.h"
#include "configurator/core/ConnectionStore.h"

#include <functional>
#include <string>

namespace ovl {

/// Provider ids in the order of the manager's provider choice; a set of any
/// other provider has no index (-1).
inline constexpr int KProviderCount = 5;
inline constexpr const char* const KProviderIds[KProviderCount] = {
    SProviderSqlServer, SProviderPostgreSQL, SProviderOracle, SProviderOracleOra, SProviderParadox};

/// Index of `provider` in KProviderIds; -1 for any other.
int ProviderIndex(const std::string& provider);

/// What the manager's window may offer now (its idle update).
struct TDBConMgrActions {
    bool Up = false;        ///< the selected set may move up
    bool Down = false;      ///< ... and down
    bool Apply = false;     ///< a set is selected that is not the applied one
    bool Copy = false;      ///< a set is selected
    bool Check = false;     ///< a set is selected
    bool Remove = false;    ///< the selected set may be modified
    bool Master = false;    ///< the same
    bool ForAll = false;    ///< a set is selected and the all-users hive is writable
    bool CloseIsOk = false; ///< a set is applied: closing gives OK, else Cancel
};

/// The connection manager's logic, headless. It owns the sets; every editing
/// call writes into the selected set (none selected: nothing happens) and
/// rebuilds its stored string where the parameter is part of it.
class TDBConMgr {
public:
    /// Texts of the list commands.
    static constexpr const char* SNewConnection = "Новое подключение";
    static constexpr const char* SNoName = "<без имени>";
    static constexpr const char* SCopyOf = "Копия ";
    static constexpr const char* SRemoveQuestion = "Удалить подключение ";

    /// Why `name` cannot name a connection, as the other names of the
    /// configurator: a control character, a separator or an invisible
    /// character, with its position; empty when it can.
    static std::string NameRefusal(const std::string& name);
    /// The first modifiable set whose name NameRefusal refuses; -1 when none.
    int FirstRefusedName() const;

    /// The sets under `baseKey` + "\DBConnections"; the caller uses
    /// `currentConnectionString` now. Empty until Load.
    TDBConMgr(std::string baseKey, std::string currentConnectionString);

    /// Loads both hives (all users first), applies the set whose parameters
    /// equal the current string's (a current string is needed for that),
    /// offering through `confirmCreate` to add it as "Моё подключение" when
    /// none does; selects the applied set, else the first.
    void Load(const std::function<bool()>& confirmCreate);
    /// Saves every named set to its hive and replaces both stores.
    void Save() const;

    TADOConnectionSets& ConnSets() { return FConnSets; }
    const TADOConnectionSets& ConnSets() const { return FConnSets; }
    const std::string& RegKey() const { return FStore.RegKey(); }
    const std::string& ConnectionString() const { return FConnectionString; }
    /// The all-users hive could be opened for writing.
    bool HKLMEnable() const { return FHKLM_Enable; }

    /// Index of the selected set; -1 when none is.
    int SelectedIndex() const { return FSelected; }
    /// The selected set; null when none is.
    TADOConnectionSet* Selected() const;
    /// Selects the set at `index` (-1 or out of range: none).
    void Select(int index);

    /// Names an unnamed selected set "<без имени>", appends an empty
    /// modifiable set "Новое подключение" for the current user and selects it.
    void AddNew();
    /// Appends "Копия <name>" of the selected set for the current user and
    /// selects it; false (nothing added) when the selected set has no name.
    bool AddCopy();
    /// Removes the selected set once `confirm` agrees to the question
    /// "Удалить подключение "<name>"?"; the line at the same place (or the
    /// last) is selected then. Answers whether it was removed.
    bool Remove(const std::function<bool(const std::string& question)>& confirm);
    /// Moves the selected set one place up or down (nothing at the ends).
    void MoveUp();
    void MoveDown();
    /// The selected set becomes the applied one.
    void Apply();

    void SetName(std::string value);
    /// The provider of choice `index` of KProviderIds, or `otherId` when the
    /// index is outside it. PostgreSQL has no Windows login; an Oracle
    /// provider has no database; Paradox tables have no login.
    void SetProvider(int index, const std::string& otherId);
    void SetServerName(std::string value);
    void SetDBName(std::string value);
    void SetUserName(std::string value);
    void SetPassword(std::string value);
    void SetSavePassword(bool value);
    void SetNTAuthorization(bool value);
    /// The hive flag (the stored string does not change).
    void SetConnectionForAll(bool value);
    /// Replaces the stored string (from the connection wizard) and reads the
    /// parameters from it.
    void SetConnectionString(std::string value);

    /// The refusal of the selected set's name (NameRefusal), else the first
    /// missing parameter, as the warning the window shows; empty when
    /// nothing is wrong.
    std::string Warning() const;
    /// What the window may offer now.
    TDBConMgrActions Actions() const;

private:
    /// Rebuilds the selected set's stored string.
    void Rebuild();
    /// Calls `setter` on the selected set (if any), then rebuilds its string
    /// when `rebuild`.
    template <class V> void Edit(void (TADOConnectionSet::*setter)(V), V value, bool rebuild);

    TConnectionSetStore FStore;
    TADOConnectionSets FConnSets;
    std::string FConnectionString;
    bool FHKLM_Enable = false; // NOLINT(readability-identifier-naming): the data model's name
    int FSelected = -1;
};

} // namespace ovl
