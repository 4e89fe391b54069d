#include "base/values/IfThen.h"

#include <gtest/gtest.h>

namespace ovl::test {

TEST(IfThen, TheFlagPicksTheFirstValue)
{
    static_assert(IfThenInt(true, -1, 2) == -1 && IfThenInt(false, -1, 2) == 2);
    EXPECT_EQ(IfThenWide(true, "Да", ""), "Да");
    EXPECT_EQ(IfThenWide(false, "Да", "Нет"), "Нет");
    // Usable where a handler must be given and nothing is to be done.
    void (*Handler)() = NoOperation;
    Handler();
}

} // namespace ovl::test
