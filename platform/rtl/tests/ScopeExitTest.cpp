#include "platform/rtl/ScopeExit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace ovl::test {
namespace {

TEST(ScopeExit, RunsOnceOnEveryExitUnlessReleased)
{
    struct TCase {
        const char* Name;
        bool Raise;
        bool Release;
        int Expected;
    };
    const TCase cases[] = {
        {"normal end", false, false, 1},
        {"exception", true, false, 1},
        {"released", false, true, 0},
        {"released, then an exception", true, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int runs = 0;
        try {
            TScopeExit undo([&runs] { ++runs; });
            if (c.Release)
                undo.Release();
            if (c.Raise)
                throw std::runtime_error("midway");
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.Raise);
        }
        EXPECT_EQ(runs, c.Expected);
    }
}

TEST(ScopeExit, NestedScopesUndoInReverseOrder)
{
    std::string order;
    try {
        const TScopeExit outer([&order] { order += "outer "; });
        const TScopeExit inner([&order] { order += "inner "; });
        throw std::runtime_error("midway");
    } catch (const std::runtime_error&) {
        // The order of the undos and the catch is what the test compares.
        order += "caught";
    }
    EXPECT_EQ(order, "inner outer caught");
}

TEST(ScopeExit, AFailingUndoReachesTheCallerOnlyWhenNothingElseDoes)
{
    // Ended normally: the undo's failure is what the caller sees.
    EXPECT_THROW({ const TScopeExit undo([] { throw std::logic_error("undo"); }); },
                 std::logic_error);
    // Ended by a failure: that one reaches the caller, the undo's is dropped.
    try {
        const TScopeExit undo([] { throw std::logic_error("undo"); });
        throw std::runtime_error("midway");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "midway");
    } catch (const std::logic_error&) {
        ADD_FAILURE() << "the undo's failure replaced the block's";
    }
}

} // namespace
} // namespace ovl::test
