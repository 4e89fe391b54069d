/*
 * Forwards each dialog request to the free function that runs the matching form, and hands back
 * its answer.
 */
#include "databases/gui/dialogs/DatabaseFormDialogs.h"

#include "databases/gui/dialogs/ConnectionStringForm.h"
#include "databases/gui/dialogs/DatabaseItemSelectForm.h"
#include "databases/gui/dialogs/DatabaseLoginForm.h"

namespace ovl {

bool TDatabaseFormDialogs::ShowDatabaseLoginDialog(const std::string& DatabaseName,
                                                   std::string& UserName, std::string& Password)
{
    // The ovl:: prefix is needed: unqualified, the name would find this method first and call
    // itself without end.
    return ovl::ShowDatabaseLoginDialog(DatabaseName, UserName, Password);
}

bool TDatabaseFormDialogs::SelectDatabaseItems(std::vector<TDatabaseItems> Groups, int& GroupIndex,
                                               std::vector<std::string>& List)
{
    // Groups is this method's own copy, so it can be moved on.
    return ovl::SelectDatabaseItems(std::move(Groups), GroupIndex, List);
}

bool TDatabaseFormDialogs::EditConnectionString(std::string& ConnectionString)
{
    return ShowConnectionStringDialog(ConnectionString);
}

} // namespace ovl
