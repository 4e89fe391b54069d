// The controls' start-up entries: what is in force once the list has run.

#include "controls/ControlsStartup.h"

#include "base/gui/Cursors.h"
#include "controls/colors/ColorGalleryPopup.h"
#include "controls/colors/ColorSelector.h"
#include "controls/inspector/PropertyIdTable.h"
#include "controls/inspector/PropertyIds.h"
#include "controls/tests/DropDownHookAside.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/BarItems.h"
#include "platform/ui/BarManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

using TPopupRoutine = void (*)(TColorSelector*);

// The order matters: the hook is put aside first, the list is filled but not run, then Initialize
// and Finalize are called in turn, with the state checked between each step.
TEST(ControlsStartupTest, EveryUnitInForceAfterTheList)
{
    // The binary's program set the hook already: the list below starts from none.
    const TDropDownHookAside programHookAside;
    // These three outlive the inner block, so the list that works on them is destroyed first.
    TCursorTable cursors;
    TBarItemRegistry registry;
    TPropertyIdTable ids;
    {
        TStartupList list;
        AddControlsUnits(list, registry, cursors, ids);
        // Adding the units has no effect on the tables or the hook; that waits for Initialize.
        EXPECT_FALSE(ids.Filled());
        EXPECT_TRUE(registry.ClassNames().empty());
        EXPECT_FALSE(ColorSelectorDropDownHook());
        EXPECT_FALSE(cursors.IsInstalled(crColorSelect));

        // This id marks where the shared counter stands. If it is 1000, the table gets 1001 to
        // 1153 and the next call gives 1154.
        const int32_t before = NewPropertyId();
        list.Initialize();
        // The block is the next 153 ids, in order, and nobody else took one.
        for (int i = 0; i < TPropertyIdTable::Count; ++i)
            ASSERT_EQ(ids.Id(i), before + 1 + i) << i;
        EXPECT_EQ(NewPropertyId(), before + 1 + TPropertyIdTable::Count);

        const std::vector<std::string> kinds = {"TContainerModeBarButton",
                                                "TContainerModeBarLargeButton", "TSubModeBarButton",
                                                "TVerbBarButton", "TdxBarColorButton"};
        // The vectors are compared by position, so a changed order fails too. In byte order the
        // lower-case d of TdxBarColorButton comes after the capitals.
        EXPECT_EQ(registry.ClassNames(), kinds);
        for (const std::string& name : kinds) {
            SCOPED_TRACE(name);
            std::unique_ptr<TBarItem> item(registry.CreateItem(name, nullptr));
            ASSERT_NE(item, nullptr) << name;
            EXPECT_EQ(item->ClassName(), name);
            EXPECT_TRUE(registry.Find(name)->VisibleToUser) << name;
        }
        EXPECT_EQ(registry.Find("TdxBarColorButton")->Control, bckOwnDropDown);

        // One routine serves every selector: the bar utilities' popup.
        const TPopupRoutine* hook = ColorSelectorDropDownHook().target<TPopupRoutine>();
        // target gives null for an empty hook, and also for a lambda, since it matches the exact
        // stored type. A plain function pointer is needed for the address comparison below.
        ASSERT_NE(hook, nullptr);
        EXPECT_EQ(*hook, &ShowBarColorPopup);
        EXPECT_TRUE(cursors.IsInstalled(crColorSelect));
        list.Finalize();
    }
    EXPECT_FALSE(ColorSelectorDropDownHook());
}

TEST(ControlsStartupTest, IdTableRefusesMisuse)
{
    // An index is good from 0 to Count - 1, and only after the single permitted Fill.
    TPropertyIdTable ids;
    EXPECT_THROW(ids.Id(0), EListError); // not filled yet
    ids.Fill();
    EXPECT_THROW(ids.Fill(), EListError);
    EXPECT_THROW(ids.Id(-1), EListError);
    EXPECT_THROW(ids.Id(TPropertyIdTable::Count), EListError);
    EXPECT_EQ(ids.Id(TPropertyIdTable::Count - 1), ids.Id(0) + TPropertyIdTable::Count - 1);
}

TEST(ControlsStartupTest, ColourSelectorStateEndsWithItsProgram)
{
    // The hook may or may not be set before this test, so the end state is compared with what was
    // found, not with a fixed value.
    const bool hooked = bool(ColorSelectorDropDownHook());
    const TColor first = CustomColors().Get(0);
    {
        TProgramUnits own;
        AddColorSelectorUnit(own);
        own.Initialize();
        EXPECT_FALSE(ColorSelectorDropDownHook()) << "a program starts with the grid";
        SetColorSelectorDropDownHook([](TColorSelector*) {});
        // Flipping the low 24 bits guarantees a colour unlike the first: 0x0000FF would become
        // 0xFFFF00.
        CustomColors().Set(0, TColor(first ^ 0xFFFFFF));
        EXPECT_EQ(CustomColors().Get(0), TColor(first ^ 0xFFFFFF));
    }
    // There is no explicit Finalize here: leaving the block destroys the units, and that alone
    // must bring back the earlier hook and colour.
    EXPECT_EQ(bool(ColorSelectorDropDownHook()), hooked);
    if (hooked)
        EXPECT_EQ(*ColorSelectorDropDownHook().target<TPopupRoutine>(), &ShowBarColorPopup);
    EXPECT_EQ(CustomColors().Get(0), first);
}

} // namespace
} // namespace ovl::test
