#pragma once
// Login, item selection and connection strings answered from a script, recording what they were
// asked.

#include "databases/linked/DatabaseDialogs.h"
#include "platform/rtl/Exception.h"

#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

/// A group as the selection was offered it.
struct OfferedGroup {
    std::string Name;
    int ImageIndex = 0;
    std::vector<std::string> Names;
};

class ScriptedDatabaseDialogs : public TDatabaseDialogs {
public:
    /// OK with these texts; false: cancel.
    bool LoginAccepted = false;
    std::string LoginUser;
    std::string LoginPassword;
    /// (database name, user name) of every login asked.
    std::vector<std::pair<std::string, std::string>> LoginsAsked;

    /// OK choosing Chosen on group ChosenGroup; false: cancel.
    bool SelectAccepted = true;
    int ChosenGroup = 0;
    std::vector<std::string> Chosen;
    std::vector<OfferedGroup> Offered;

    /// OK with EditedString; false: cancel.
    bool EditAccepted = false;
    std::string EditedString;
    /// The strings the editor was opened over.
    std::vector<std::string> EditsAsked;

    bool ShowDatabaseLoginDialog(const std::string& DatabaseName, std::string& UserName,
                                 std::string& Password) override
    {
        LoginsAsked.emplace_back(DatabaseName, UserName);
        if (!LoginAccepted)
            return false;
        UserName = LoginUser;
        Password = LoginPassword;
        return true;
    }

    bool SelectDatabaseItems(std::vector<TDatabaseItems> Groups, int& GroupIndex,
                             std::vector<std::string>& List) override
    {
        Offered.clear();
        bool Any = false;
        for (const TDatabaseItems& G : Groups) {
            Offered.push_back({G.Name, G.ImageIndex, *G.Strings});
            Any = Any || !G.Strings->empty();
        }
        if (!Any)
            throw Exception(SNoDatabaseItems);
        if (!SelectAccepted)
            return false;
        GroupIndex = ChosenGroup;
        List = Chosen;
        return true;
    }

    bool EditConnectionString(std::string& ConnectionString) override
    {
        EditsAsked.push_back(ConnectionString);
        if (!EditAccepted)
            return false;
        ConnectionString = EditedString;
        return true;
    }
};

} // namespace ovl::test
