#pragma once
// The dialogs that linked databases show, as the forms of this library.

#include "databases/DatabaseDialogs.h"

namespace ovl {

/// Shows TDatabaseLoginForm and TDatabaseItemSelectForm.
class TDatabaseFormDialogs : public TDatabaseDialogs {
public:
    bool ShowDatabaseLoginDialog(const std::string& DatabaseName, std::string& UserName,
                                 std::string& Password) override;
    bool SelectDatabaseItems(std::vector<TDatabaseItems> Groups, int& GroupIndex,
                             std::vector<std::string>& List) override;
};

} // namespace ovl
