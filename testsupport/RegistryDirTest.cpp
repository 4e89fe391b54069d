/*
 * Points OVL_REGISTRY_DIR at the fixture's own temporary folder before a test and puts the former
 * state back after it. A derived fixture that overrides SetUp or TearDown has to call these too.
 */
#include "testsupport/RegistryDirTest.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace ovl::test {

void RegistryDirTest::SetUp()
{
    ASSERT_FALSE(FDir.Path().empty());
    // Copied before setenv, which may invalidate the pointer from getenv. FOldEnv stays empty when
    // the variable was unset, so TearDown knows to unset it again.
    if (const char* old = std::getenv("OVL_REGISTRY_DIR"))
        FOldEnv = old;
    ::setenv("OVL_REGISTRY_DIR", FDir.Path().c_str(), 1);
}

void RegistryDirTest::TearDown()
{
    if (FOldEnv)
        ::setenv("OVL_REGISTRY_DIR", FOldEnv->c_str(), 1);
    else
        ::unsetenv("OVL_REGISTRY_DIR");
    // A test may have taken the rights away to see a read-only hive.
    ::chmod(FDir.Path().c_str(), 0700);
}

std::string RegistryDirTest::ReadFile(const std::string& path)
{
    return ReadText(path);
}

void RegistryDirTest::WriteFile(const std::string& path, const std::string& text, mode_t mode)
{
    // The umask cuts the mode of a newly created file, so chmod sets it exactly afterwards.
    WriteText(path, text);
    ::chmod(path.c_str(), mode);
}

std::vector<std::string> RegistryDirTest::Listing() const
{
    std::vector<std::string> names = FDir.Entries();
    std::erase_if(names, [](const std::string& name) {
        return name == ".user.reg.changes" || name == ".machine.reg.changes";
    });
    return names;
}

} // namespace ovl::test
