/*
 * Pins down the conversion between shortcut texts and key codes, in which modifier flags are or-ed
 * onto a key value. The first test converts each pair both ways; the others cover what reading
 * tolerates and which inputs give zero or an empty text.
 */
#include "platform/rtl/ShortCut.h"

#include <gtest/gtest.h>

namespace ovl::test {

TEST(ShortCutText, TextsAndCodesBothWays)
{
    struct {
        const char* Text;
        TShortCut Code;
    } cases[] = {
        {"Ctrl+S", scCtrl | 'S'},
        {"Shift+Ctrl+Alt+F12", scShift | scCtrl | scAlt | 0x7B},
        {"F1", 0x70},
        {"Del", 0x2E},
        {"Ctrl+Ins", scCtrl | 0x2D},
        {"Alt+BkSp", scAlt | 0x08},
        {"Enter", 0x0D},
        {"Esc", 0x1B},
        {"PgDn", 0x22},
        {"Num 5", 0x65},
        {"Ctrl+;", scCtrl | 0xBA},
        {"Ctrl+-", scCtrl | 0xBD},
        {"Shift+0", scShift | '0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TextToShortCut(c.Text), c.Code) << c.Text;
        EXPECT_EQ(ShortCutToText(c.Code), c.Text) << c.Text;
    }
}

TEST(ShortCutText, ReadingIgnoresCaseAndModifierOrder)
{
    // Only reading is this lenient: writing uses one fixed spelling, with Shift before Ctrl before
    // Alt, as the F12 row above shows.
    EXPECT_EQ(TextToShortCut("ctrl+shift+s"), scCtrl | scShift | 'S');
    EXPECT_EQ(TextToShortCut("ALT+del"), scAlt | 0x2E);
}

TEST(ShortCutText, TextsNamingNoKeyGiveZero)
{
    for (const char* text : {"", "Ctrl+", "Ctrl+Foo", "Shift", "S+", "Ctrl+SS", "+"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TextToShortCut(text), 0) << text;
    }
    EXPECT_EQ(ShortCutToText(0), "");
    EXPECT_EQ(ShortCutToText(scCtrl | 0xFF), ""); // a code without a name
}

} // namespace ovl::test
