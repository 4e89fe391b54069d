/*
 * Drives the switch through the process environment: a case writes the variable with setenv or a
 * scope object, then asks IsDeveloperMode again, so an answer remembered from an earlier call
 * would fail. Scopes nest like a stack, the inner one giving back what the outer one set. The
 * environment is shared by the whole process, so both tests undo their own changes.
 */
#include "platform/rtl/DeveloperMode.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ovl::test {
namespace {

TEST(DeveloperMode, ReadsTheVariableOnEveryCall)
{
    // Declared first, so its destructor puts back the value found at entry after the loop has
    // overwritten the variable.
    const TDeveloperModeScope restore(false);
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"true", true}, {"TRUE", true}, {" yes\n", true}, {"On", true},   {"0", false},
        {"", false}, {"no", false},  {"2", false},   {"truex", false}, {"off", false},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        ::setenv(kDeveloperModeVariable, value, 1);
        EXPECT_EQ(IsDeveloperMode(), expected) << '"' << value << '"';
    }
    ::unsetenv(kDeveloperModeVariable);
    EXPECT_FALSE(IsDeveloperMode());
}

TEST(DeveloperMode, ScopeRestoresValueOrAbsence)
{
    ::unsetenv(kDeveloperModeVariable);
    {
        const TDeveloperModeScope on(true);
        EXPECT_TRUE(IsDeveloperMode());
        {
            const TDeveloperModeScope off(false);
            EXPECT_FALSE(IsDeveloperMode());
        }
        EXPECT_TRUE(IsDeveloperMode());
    }
    EXPECT_EQ(std::getenv(kDeveloperModeVariable), nullptr);

    ::setenv(kDeveloperModeVariable, "yes", 1);
    {
        const TDeveloperModeScope off(false);
        EXPECT_FALSE(IsDeveloperMode());
    }
    EXPECT_STREQ(std::getenv(kDeveloperModeVariable), "yes");
    ::unsetenv(kDeveloperModeVariable);
}

} // namespace
} // namespace ovl::test
