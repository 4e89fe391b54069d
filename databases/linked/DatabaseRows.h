#pragma once
// Inspector rows that items, databases and datasets share: a group and the
// read-only status row with its "Проверить" button.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TProperties;

/// A main row Caption with id Id; its sub-rows.
TProperties& AddRowGroup(TProperties& Properties, const std::string& Caption, std::int32_t Id);
/// A read-only text row "Статус" showing Status on one line (line breaks
/// as blanks), with a button "Проверить" that runs Test.
void AddStatusRow(TProperties& Properties, const std::string& Status, std::int32_t Id,
                  std::function<void()> Test);
/// A text row with a drop-down of the names Names gives at each opening
/// (a failing Names gives none).
void AddNamesRow(TProperties& Properties, const std::string& Caption, const std::string& Text,
                 std::function<std::vector<std::string>()> Names, std::int32_t Id);
/// Says that the connection works, or shows Failure in an error box.
void ReportConnectionTest(bool Succeeded, const std::string& Failure);

} // namespace ovl
