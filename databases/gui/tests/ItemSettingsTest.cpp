// The settings two pages of the item dialog share: the rules that tie them
// and who is told of a change.

#include "databases/gui/items/pages/ItemSettings.h"

#include "databases/browser/BrowserItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovl::test::item_settings_test {

// One row per rule. Bars and WordWrap are put on the item first, Change is the single setter call
// under test, and the Expected fields are what the item must hold afterwards. Name only labels a
// failure.
struct ScrollCase {
    const char* Name;
    TScrollStyle Bars;
    bool WordWrap;
    std::function<void(TItemSettings&)> Change;
    TScrollStyle ExpectedBars;
    bool ExpectedWrap;
};

TEST(ItemSettingsTest, ScrollBarsCombineAndAHorizontalBarEndsWordWrap)
{
    // H and V return a function to run later, so On is captured by value: the outer parameter is
    // gone by the time a case calls Change.
    const auto H = [](bool On) { return [On](TItemSettings& S) { S.SetHorizontalScroller(On); }; };
    const auto V = [](bool On) { return [On](TItemSettings& S) { S.SetVerticalScroller(On); }; };
    const ScrollCase Cases[] = {
        {"horizontal on, none before", ssNone, true, H(true), ssHorizontal, false},
        {"horizontal on beside vertical", ssVertical, true, H(true), ssBoth, false},
        {"horizontal off keeps vertical", ssBoth, false, H(false), ssVertical, false},
        {"horizontal off alone", ssHorizontal, false, H(false), ssNone, false},
        {"vertical on keeps wrap", ssNone, true, V(true), ssVertical, true},
        {"vertical on beside horizontal", ssHorizontal, false, V(true), ssBoth, false},
        {"vertical off keeps horizontal", ssBoth, false, V(false), ssHorizontal, false},
        {"wrap on keeps bars", ssVertical, false, [](TItemSettings& S) { S.SetWordWrap(true); },
         ssVertical, true},
    };
    for (const ScrollCase& Case : Cases) {
        // A fresh item and fresh settings for each row keep one case from leaking into the next.
        // The starting bars and wrap go onto the item before Start receives it.
        TBrowserItem Copy(nullptr);
        Copy.SetMemoScrollBars(Case.Bars);
        Copy.SetMemoWordWrap(Case.WordWrap);
        TItemSettings Settings;
        Settings.Start(Copy, TItemSources());
        Case.Change(Settings);
        // The item is checked straight after the setter, with no step to apply the change, so a
        // setter has to write through to the item given to Start.
        EXPECT_EQ(Copy.MemoScrollBars(), Case.ExpectedBars) << Case.Name;
        EXPECT_EQ(Copy.MemoWordWrap(), Case.ExpectedWrap) << Case.Name;
        // ssBoth counts for both flags. In the second row ssVertical plus a horizontal bar gives
        // ssBoth, so both getters must answer true.
        EXPECT_EQ(Settings.HorizontalScroller(),
                  Case.ExpectedBars == ssHorizontal || Case.ExpectedBars == ssBoth)
            << Case.Name;
        EXPECT_EQ(Settings.VerticalScroller(),
                  Case.ExpectedBars == ssVertical || Case.ExpectedBars == ssBoth)
            << Case.Name;
    }
}

TEST(ItemSettingsTest, PagesHearOfSharedChangesBeforeTheExample)
{
    TBrowserItem Copy(nullptr);
    // Hidden before Start, so the two checks below can tell the item's own flag, now true, from
    // the one the settings keep, still false.
    Copy.SetVisible(false);
    TItemSettings Settings;
    Settings.Start(Copy, TItemSources());
    EXPECT_TRUE(Copy.Visible()) << "the example shows a hidden item too";
    EXPECT_FALSE(Settings.Visible()) << "and it stays hidden on OK";

    std::vector<std::string> Heard;
    // Both callbacks write into one list, so the comparison covers their order as well as their
    // number.
    Settings.SetNotify([&] { Heard.push_back("shared"); }, [&] { Heard.push_back("edited"); });
    const std::vector<std::function<void()>> SharedChanges = {
        [&] { Settings.SetView(fvMemo); },
        [&] { Settings.SetWordWrap(true); },
        [&] { Settings.SetHorizontalScroller(true); },
        [&] { Settings.SetVerticalScroller(false); },
        [&] { Settings.SetRangeCheck(true); },
        [&] { Settings.SetDisplayFormat("0.0"); },
        [&] { Settings.SetAutoDisplay(false); },
    };
    for (std::size_t I = 0; I < SharedChanges.size(); ++I) {
        // Clearing first means each change must produce exactly one "shared" followed by one
        // "edited", with nothing left over from the change before.
        Heard.clear();
        SharedChanges[I]();
        EXPECT_EQ(Heard, (std::vector<std::string>{"shared", "edited"})) << "change " << I;
    }
    // These values must outlast the later changes in the list. Word wrap is not among them, since
    // the horizontal bar set after it ends the wrap.
    EXPECT_EQ(Copy.FieldView(), fvMemo);
    EXPECT_TRUE(Copy.RangeCheck());
    EXPECT_EQ(Copy.DisplayFormat(), "0.0");
    EXPECT_FALSE(Copy.AutoDisplay());

    Heard.clear();
    Settings.SetVisible(true);
    EXPECT_TRUE(Heard.empty()) << "the example does not change with the visibility on OK";
    // A page's own edit reaches only the second callback, because the other page has nothing to
    // refresh.
    Settings.Edited();
    EXPECT_EQ(Heard, std::vector<std::string>{"edited"});
}

} // namespace ovl::test::item_settings_test
