#pragma once
// The dialogs that linked databases show, as the forms of this library.

#include "databases/linked/DatabaseDialogs.h"

namespace ovl {

/// Shows TDatabaseLoginForm, TDatabaseItemSelectForm and
/// TConnectionStringForm.
class TDatabaseFormDialogs : public TDatabaseDialogs {
public:
    bool ShowDatabaseLoginDialog(const std::string& DatabaseName, std::string& UserName,
                                 std::string& Password) override;
    bool SelectDatabaseItems(std::vector<TDatabaseItems> Groups, int& GroupIndex,
                             std::vector<std::string>& List) override;
    /// Shows TConnectionStringForm.
    bool EditConnectionString(std::string& ConnectionString) override;
};

} // namespace ovl
