#pragma once
// The calculator's history of expressions, kept in the user's registry hive
// under a key: section "History" with "Count" and the values "Item 0",
// "Item 1", ...

#include <string>
#include <vector>

namespace ovl {

/// Most expressions a history keeps.
inline constexpr int CalculatorHistoryLimit = 30;

/// The key of a history: RegistryKey, or the program's branch followed by
/// "\Calculator" when it is empty.
std::string CalculatorHistoryKey(const std::string& RegistryKey);

/// Items := the history stored under the key, skipping empty entries; empty
/// when nothing can be read (every failure is swallowed).
void LoadCalculatorHistory(const std::string& RegistryKey, std::vector<std::string>& Items);

/// Replaces the history stored under the key with Items; every failure is
/// swallowed (a history is not worth an error box).
void SaveCalculatorHistory(const std::string& RegistryKey, const std::vector<std::string>& Items);

/// Puts Expression first in Items, removing equal entries, and keeps at most
/// CalculatorHistoryLimit of them; nothing for an empty expression.
void AddToCalculatorHistory(std::vector<std::string>& Items, const std::string& Expression);

} // namespace ovl
