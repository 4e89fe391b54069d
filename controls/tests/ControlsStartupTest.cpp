// The controls' start-up entries: what is in force once the list has run.

#include "controls/ControlsStartup.h"

#include "base/gui/Cursors.h"
#include "controls/ColorSelector.h"
#include "platform/rtl/Startup.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(ControlsStartupTest, ColourCursorAndSelectorHook)
{
    TCursorTable table;
    {
        TStartupList list;
        AddColorComponentsUnit(list, table);
        AddBarUtilitiesUnit(list);
        EXPECT_FALSE(table.IsInstalled(crColorSelect));
        EXPECT_FALSE(ColorSelectorDropDownHook());
        list.Initialize();
        EXPECT_TRUE(table.IsInstalled(crColorSelect));
        EXPECT_TRUE(ColorSelectorDropDownHook());
        list.Finalize();
    }
    EXPECT_FALSE(ColorSelectorDropDownHook());
}

} // namespace
} // namespace ovl::test
