#pragma once
// The named connections kept in the registry, for all users (machine hive) and
// for the current user, under <base key>\DBConnections.

#include "platform/registry/Registry.h"

#include <functional>
#include <string>

namespace ovl {

class TADOConnectionSet;
class TADOConnectionSets;

/// Loads and saves the connection sets of one base key
/// ("\Software\Trelvanex\Ostravelin" for the configurator).
class TConnectionSetStore {
public:
    /// The store under `baseKey` + "\DBConnections".
    explicit TConnectionSetStore(std::string baseKey);

    /// The key of the sets.
    const std::string& RegKey() const { return FRegKey; }

    /// The stored string (a password only when remembered) of the set last
    /// applied with OK, kept in the current user's hive under the base key;
    /// empty when none was.
    std::string LoadApplied() const;
    /// Keeps `connectionString` as the set last applied (empty: none).
    void SaveApplied(const std::string& connectionString) const;

    /// Appends the sets of one hive (machine when `forAll`) to `sets`; answers
    /// whether the key could be opened for writing (so its sets may be
    /// modified). A key that opens neither way adds nothing.
    bool LoadFromRoot(TADOConnectionSets& sets, bool forAll) const;

    /// Loads the all-users sets, then the current user's, and applies the
    /// first whose parameters equal those of `currentConnectionString` (an
    /// empty string applies none). When none does and the string is not
    /// empty, `confirmCreate` is asked whether to add it as "Моё подключение"
    /// for the current user (then applied).
    /// Answers whether the machine hive is writable.
    bool Load(TADOConnectionSets& sets, const std::string& currentConnectionString,
              const std::function<bool()>& confirmCreate) const;

    /// Saves every named set to the hive its flag chooses, numbered per hive
    /// in list order, then replaces the stored key of each hive. A hive the
    /// user may not write stays as it was.
    void Save(const TADOConnectionSets& sets) const;

    /// Puts the temporary key (with "Count" = `count`) in place of the key of
    /// the sets in one hive; the old key stays until the new one is in place.
    void ReplaceConnectionsKey(HKEY root, int count) const;

private:
    std::string FBaseKey;
    std::string FRegKey;
};

/// Appends a set with that string, name, hive flag and modify right, parses
/// its parameters and returns it.
TADOConnectionSet& AddConnectionSet(TADOConnectionSets& sets, const std::string& connectionString,
                                    const std::string& name, bool forAll, bool canModify);

/// The first missing parameter of the selected set, as the warning text the
/// connection manager shows; empty when nothing is missing.
std::string CheckWarning(const TADOConnectionSets& sets, const TADOConnectionSet* selected);

/// Registry branch of the configurator's stored connections.
inline constexpr const char* SConfiguratorBaseKey = "\\Software\\Trelvanex\\Ostravelin";

/// Name of a set created from the caller's connection string.
inline constexpr const char* SMyConnectionName = "Моё подключение";

} // namespace ovl
