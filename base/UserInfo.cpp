/*
 * Finds the current user's name in the system's account database, falling back on the registry,
 * and the registered organisation in the registry alone.
 */
#include "base/UserInfo.h"

#include "platform/registry/Registry.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace ovl {

namespace {

std::string MachineValue(const std::string& name)
{
    try {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly(kRegisteredInfoKey) && reg.ValueExists(name))
            return reg.ReadString(name);
    } catch (const Exception&) {
        // Swallowed: a damaged or unreadable hive means the value is not there.
    }
    return {};
}

} // namespace

std::string GetWindowsUserName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives result 0 with found left null, hence both tests. The name
    // points into buffer, so it is returned as a copy.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return found->pw_name;
    return MachineValue("RegisteredOwner");
}

std::string GetRegisteredOrganization()
{
    return MachineValue("RegisteredOrganization");
}

} // namespace ovl
