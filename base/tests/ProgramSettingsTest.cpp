// The program-wide settings and hooks of this library belong to the program
// that sets them: what a test sets in a program of its own ends with it and
// never reaches the next test.

#include "base/BaseRegistration.h"
#include "base/Progress.h"
#include "base/values/AngleText.h"
#include "base/values/Colors.h"
#include "platform/rtl/ProgramUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ovl::test {
namespace {

struct TCarryCase {
    std::string Name;
    /// Changes the running program's setting or hook.
    std::function<void()> Change;
    /// Whether the running program shows the change.
    std::function<bool()> Changed;
};

TEST(ProgramSettings, WhatAProgramSetsEndsWithIt)
{
    const TCarryCase cases[] = {
        {"progress hook",
         [] { ProgressService().OnProgressBegin = [](int, const std::string&, bool) {}; },
         [] { return bool(ProgressService().OnProgressBegin); }},
        {"progress abort switch", [] { ProgressService().ProgressAbortEnabled = true; },
         [] { return ProgressService().ProgressAbortEnabled; }},
        {"open progress operation", [] { BeginProgress(10, "inner", 0); },
         [] { return ProgressService().Level() > 0; }},
        {"default angle precision", [] { SetDefaultAnglePrecision(2); },
         [] { return DefaultAnglePrecision() == 2; }},
        {"blinking highlight phase", [] { SwitchFlashColor(); },
         [] { return GetFlashColor() != clYellow; }},
    };
    for (const TCarryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Changed()) << "the binary's program starts without the change";
        {
            TProgramUnits own;
            RegisterBaseUnits(own);
            own.Initialize();
            c.Change();
            ASSERT_TRUE(c.Changed());
        }
        EXPECT_FALSE(c.Changed());
    }
}

} // namespace
} // namespace ovl::test
