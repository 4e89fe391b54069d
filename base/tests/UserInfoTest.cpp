/*
 * Checks that the organisation name is empty in a fresh registry folder and then reads back as the
 * non-ASCII text written under the machine root key.
 */
#include "base/UserInfo.h"

#include "platform/registry/Registry.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace ovl::test {
namespace {

TEST(UserInfo, OrganisationFromTheMachineHive)
{
    test::TestFolder folder;
    std::optional<std::string> saved;
    // Copied into a string, since the setenv below may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv("OVL_REGISTRY_DIR"))
        saved = old;
    ::setenv("OVL_REGISTRY_DIR", folder.Path().c_str(), 1);

    EXPECT_EQ(GetRegisteredOrganization(), "");
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(kRegisteredInfoKey, true));
        reg.WriteString("RegisteredOrganization", "ООО «Карта»");
    }
    EXPECT_EQ(GetRegisteredOrganization(), "ООО «Карта»");
    EXPECT_FALSE(GetWindowsUserName().empty());

    if (saved)
        ::setenv("OVL_REGISTRY_DIR", saved->c_str(), 1);
    else
        ::unsetenv("OVL_REGISTRY_DIR");
}

} // namespace
} // namespace ovl::test
