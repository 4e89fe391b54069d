#pragma once
// The dialogs that linked databases show: the login, the choice of tables
// and procedures, and the editor of connection strings. The forms live
// above this library; the program hands them in at start-up.

#include "databases/linked/DatabaseItems.h"

#include <string>
#include <vector>

namespace ovl {

/// Message of a selection offered no names at all.
inline constexpr const char* SNoDatabaseItems = "В базе данных нет доступных элементов";

/// Shows the login and item selection dialogs.
class TDatabaseDialogs {
public:
    virtual ~TDatabaseDialogs() = default;
    /// Asks for the login of DatabaseName, starting with UserName and an
    /// empty password. True on OK with both set; false (both unchanged) on
    /// cancel.
    virtual bool ShowDatabaseLoginDialog(const std::string& DatabaseName, std::string& UserName,
                                         std::string& Password) = 0;
    /// Offers the non-empty groups on tabs. On OK: true, GroupIndex the
    /// chosen tab's group position in Groups and List the selected names in
    /// list order; on cancel false with both untouched. Raises
    /// Exception(SNoDatabaseItems) when no group has names.
    virtual bool SelectDatabaseItems(std::vector<TDatabaseItems> Groups, int& GroupIndex,
                                     std::vector<std::string>& List) = 0;
    /// Lets the user edit an OLE DB connection string, starting from
    /// ConnectionString. True on OK with the edited text; false (the text
    /// unchanged) on cancel.
    virtual bool EditConnectionString(std::string& ConnectionString) = 0;
};

} // namespace ovl
