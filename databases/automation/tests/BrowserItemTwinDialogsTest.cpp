// The start-up unit of this library puts the program's item dialogs in
// force for the browser item twins while it runs.

#include "databases/automation/BrowserItemTwinDialogs.h"

#include "databases/automation/BrowserItemTwin.h"
#include "databases/automation/DatabasesAutomationRegistration.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/BrowserItems.h"
#include "platform/rtl/ProgramUnits.h"

#include <gtest/gtest.h>

namespace ovl::test {

TEST(BrowserItemTwinDialogs, TheUnitGivesTheProgramsDialogsWhileItRuns)
{
    // Starts from no dialogs, whatever was in force before, and brings the earlier state back when
    // the test ends.
    TScopedBrowserItemTwinDialogs scope({});
    TProgramUnits program;
    RegisterDatabasesAutomationUnits(program);
    TBrowserItemDialogs& dialogs = program.Object<TBrowserItemDialogs>();
    int shown = 0;
    // Counts each showing and answers true, so the total at the end tells how many calls reached
    // the dialog.
    dialogs.SetSeparatorDialog([&](TBrowserItem&) { return ++shown > 0; });
    TBrowserItems items;
    ComPtr<IBrowserItem> separator = Com(items.AddSeparator("Группа"));

    // Registering the unit is not enough; the dialogs come into force only with Initialize.
    EXPECT_TRUE(separator->EditProperties().Failed());
    program.Initialize();
    EXPECT_EQ(BrowserItemTwinDialogs().Dialogs, &dialogs);
    EXPECT_TRUE(separator->EditProperties().Succeeded());
    program.Finalize();
    EXPECT_EQ(BrowserItemTwinDialogs().Dialogs, nullptr);
    EXPECT_TRUE(separator->EditProperties().Failed());
    // Only the call between Initialize and Finalize reached the dialog; the two failed calls did
    // not.
    EXPECT_EQ(shown, 1);
}

TEST(BrowserItemTwinDialogs, AScopeBringsThePreviousDialogsBack)
{
    TBrowserItemDialogs outer;
    TBrowserItemDialogs inner;
    TScopedBrowserItemTwinDialogs first({&outer});
    {
        TScopedBrowserItemTwinDialogs second({&inner});
        // Addresses are compared because the two dialog objects are otherwise alike.
        EXPECT_EQ(&BrowserItemDialogsInForce(), &inner);
    }
    EXPECT_EQ(&BrowserItemDialogsInForce(), &outer);
}

} // namespace ovl::test
