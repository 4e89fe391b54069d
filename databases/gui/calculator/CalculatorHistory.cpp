/*
 * Keeps a list of expressions, newest first, between runs. Loading and saving go through the
 * registry and share the key and the value names made here, while adding works on the list in
 * memory alone, so a change lasts only once it is saved.
 */
#include "databases/gui/calculator/CalculatorHistory.h"

#include "base/ProductFacts.h"
#include "platform/registry/RegIniFile.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SCalcHistorySection = "History";
constexpr const char* SCalcHistoryCount = "Count";

std::string CalcHistoryItemName(int Index)
{
    return "Item " + std::to_string(Index);
}

} // namespace

std::string CalculatorHistoryKey(const std::string& RegistryKey)
{
    return RegistryKey.empty() ? CurrentProduct::RegistryBranch() + "\\Calculator" : RegistryKey;
}

void LoadCalculatorHistory(const std::string& RegistryKey, std::vector<std::string>& Items)
{
    Items.clear();
    try {
        // Opened for reading only, so that loading needs no right to write.
        TRegIniFile Ini(CalculatorHistoryKey(RegistryKey), KEY_READ);
        const int Count = Ini.ReadInteger(SCalcHistorySection, SCalcHistoryCount, 0);
        for (int i = 0; i < Count; ++i) {
            std::string Item = Ini.ReadString(SCalcHistorySection, CalcHistoryItemName(i), "");
            if (!Item.empty())
                Items.push_back(std::move(Item));
        }
    } catch (...) {
        // Swallowed: a history that cannot be read is an empty one.
    }
}

void SaveCalculatorHistory(const std::string& RegistryKey, const std::vector<std::string>& Items)
{
    try {
        TRegIniFile Ini(CalculatorHistoryKey(RegistryKey));
        // The old section goes first: after five entries, saving three would otherwise leave "Item
        // 3" and "Item 4" behind.
        Ini.EraseSection(SCalcHistorySection);
        Ini.WriteInteger(SCalcHistorySection, SCalcHistoryCount, static_cast<int>(Items.size()));
        for (size_t i = 0; i < Items.size(); ++i)
            Ini.WriteString(SCalcHistorySection, CalcHistoryItemName(static_cast<int>(i)),
                            Items[i]);
    } catch (...) {
        // Swallowed: the history is a convenience: losing it must not fail the calculation.
    }
}

void AddToCalculatorHistory(std::vector<std::string>& Items, const std::string& Expression)
{
    if (Expression.empty())
        return;
    // Erasing before inserting moves a repeated expression to the front: a, b, c with c added
    // becomes c, a, b. A 31st entry pushes out the oldest.
    std::erase(Items, Expression);
    Items.insert(Items.begin(), Expression);
    if (Items.size() > size_t(CalculatorHistoryLimit))
        Items.resize(CalculatorHistoryLimit);
}

} // namespace ovl
