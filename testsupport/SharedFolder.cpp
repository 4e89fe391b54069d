/*
 * Builds a root folder holding "shared", which anyone may write, and "own" with the victim file,
 * then lets a child process act in "shared" under another uid. The constructor records the
 * victim's inode, and VictimChange later compares the file with that and with the constants below.
 * The switch of user happens in the child, so the test process keeps its own rights.
 */
#include "testsupport/SharedFolder.h"

#include "testsupport/ChildProcess.h"
#include "testsupport/TestFolder.h"

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl::test {

namespace {

constexpr const char* VictimText = "our own settings\n";
constexpr mode_t VictimMode = 0644;

} // namespace

SharedFolder::SharedFolder(bool Sticky) : FRoot(std::make_unique<TestFolder>())
{
    // The other user must reach the shared folder through ours.
    ::chmod(FRoot->Path().c_str(), 0755);
    const std::string Shared = *FRoot / "shared";
    const std::string Own = *FRoot / "own";
    // The umask cuts the mode given to mkdir: under 022 the folder would get 0755 and shut the
    // other user out, hence the chmod.
    if (::mkdir(Shared.c_str(), 0777) != 0 || ::mkdir(Own.c_str(), 0755) != 0 ||
        ::chmod(Shared.c_str(), Sticky ? 01777 : 0777) != 0)
        throw std::runtime_error("cannot make the shared folder");
    FVictim = Own + "/settings";
    WriteText(FVictim, VictimText);
    ::chmod(FVictim.c_str(), VictimMode);
    struct stat St {};
    ::stat(FVictim.c_str(), &St);
    // The inode gives away a replacement file even when its text and mode are the same.
    FVictimInode = St.st_ino;
}

// Defined here, where TestFolder is complete; unique_ptr cannot delete an incomplete type.
SharedFolder::~SharedFolder() = default;

bool SharedFolder::CanActAsAnotherUser()
{
    return ::geteuid() == 0;
}

std::string SharedFolder::operator/(const std::string& Name) const
{
    return Path() + "/" + Name;
}

std::string SharedFolder::Path() const
{
    return *FRoot / "shared";
}

void SharedFolder::AsOtherUser(const std::function<void()>& Body) const
{
    RunInChild([&] {
        // The group goes first: once setuid has given up root, setgid would be refused.
        if (::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0)
            throw std::runtime_error("cannot become the other user");
        Body();
    });
}

void SharedFolder::PlantLinks(const std::vector<std::string>& Names) const
{
    AsOtherUser([&] {
        for (const std::string& Name : Names) {
            const std::string At = *this / Name;
            // A sticky folder keeps our files from the other user: the
            // link goes only where nothing of ours stands.
            ::unlink(At.c_str());
            ::symlink(FVictim.c_str(), At.c_str());
        }
    });
}

std::string SharedFolder::VictimChange() const
{
    struct stat St {};
    // lstat does not follow links, so a link put in the victim's place shows up by its own inode.
    if (::lstat(FVictim.c_str(), &St) != 0)
        return "gone";
    if (St.st_ino != FVictimInode)
        return "replaced";
    // The number is printed in decimal: 0600 reads "mode 384".
    if ((St.st_mode & 07777) != VictimMode)
        return "mode " + std::to_string(St.st_mode & 07777);
    if (St.st_uid != ::geteuid())
        return "owner " + std::to_string(St.st_uid);
    if (ReadText(FVictim) != VictimText)
        return "written";
    return {};
}

} // namespace ovl::test
