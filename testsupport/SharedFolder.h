#pragma once
// A folder another user may write, as a project folder shared by a group
// (mode 0777) or a sticky one like /tmp (01777), and a file of ours outside
// it that the other user aims links at: the tests of saves in such folders
// plant links at every name a save touches and check that our file outside
// stayed as it was. Acting as another user needs the superuser (as CI runs
// the tests); CanActAsAnotherUser tells whether a test can.

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ovl::test {

class TestFolder;

/// The shared folder, the file outside it and the other user.
class SharedFolder {
public:
    /// The uid and gid the other user runs as ("nobody").
    static constexpr uid_t OtherUser = 65534;

    /// A new shared folder, sticky or plain, and our file outside it.
    explicit SharedFolder(bool Sticky);
    ~SharedFolder();
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    /// True when this process may run code as another user (it is root).
    static bool CanActAsAnotherUser();

    /// `Name` inside the shared folder.
    std::string operator/(const std::string& Name) const;
    /// The shared folder, without a trailing "/".
    std::string Path() const;
    /// Our file outside the shared folder that links are aimed at.
    const std::string& Victim() const { return FVictim; }

    /// Runs Body in a child process as the other user and waits for it;
    /// raises std::runtime_error when Body raised.
    void AsOtherUser(const std::function<void()>& Body) const;
    /// As the other user, puts a symbolic link to Victim at each of Names
    /// in the folder, removing what stood there when the folder lets it.
    void PlantLinks(const std::vector<std::string>& Names) const;
    /// "" while Victim holds its first bytes, mode, owner and inode; else
    /// what changed.
    std::string VictimChange() const;

private:
    std::unique_ptr<TestFolder> FRoot;
    std::string FVictim;
    ino_t FVictimInode = 0;
};

} // namespace ovl::test
