/*
 * Checks the read-only COM twin of a menu item's description, made by MenuVerbToInterface from a
 * TMenuVerb. One helper builds a verb with telling values; the tests read them back through the
 * typed interface and by name, try the limits of the short cut and the defaults, and change the
 * source afterwards to show that the twin holds its own copy.
 */
#include "documents/automation/MenuVerbTwin.h"

#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {

namespace menu_verb_twin_test {

/// Every flag set apart from Visible, so that a member reading its
/// neighbour's field shows.
TMenuVerb OddVerb()
{
    // Checked, Default, Disabled and RadioItem alternate between true and false, so a getter that
    // reads the flag next to its own gives the wrong answer.
    TMenuVerb verb;
    verb.Caption = "Свойства слоя...";
    verb.Checked = true;
    verb.Default = false;
    verb.Disabled = true;
    verb.RadioItem = false;
    verb.ShortCut = scCtrl | scShift | 'P';
    verb.Visible = false;
    verb.EditDefault = true;
    verb.ImageIndex = 4743;
    return verb;
}

} // namespace menu_verb_twin_test

using namespace menu_verb_twin_test;

TEST(MenuVerbTwin, EveryMemberAnswersItsOwnFieldThroughTheInterfaceAndByName)
{
    // Both answers are compared with Expected as text, which lets one table hold strings, flags
    // and numbers.
    const TMenuVerb source = OddVerb();
    ComPtr<IMenuVerb> verb = MenuVerbToInterface(source);
    const struct {
        const char* Name;
        std::function<Variant()> Direct;
        Variant Expected;
    } cases[] = {
        {"Caption", [&] { return Variant(verb->Caption().Value()); }, Variant("Свойства слоя...")},
        {"Checked", [&] { return Variant(verb->Checked().Value()); }, Variant(true)},
        {"Default", [&] { return Variant(verb->Default().Value()); }, Variant(false)},
        {"Disabled", [&] { return Variant(verb->Disabled().Value()); }, Variant(true)},
        {"RadioItem", [&] { return Variant(verb->RadioItem().Value()); }, Variant(false)},
        {"ShortCut", [&] { return Variant(verb->ShortCut().Value()); },
         Variant(int(scCtrl | scShift | 'P'))},
        {"Visible", [&] { return Variant(verb->Visible().Value()); }, Variant(false)},
        {"ImageIndex", [&] { return Variant(verb->ImageIndex().Value()); }, Variant(4743)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Direct().AsString(), c.Expected.AsString());
        const ComResult<Variant> byName = CallByName(*verb, c.Name);
        ASSERT_TRUE(byName.Succeeded());
        EXPECT_EQ(byName.Value().AsString(), c.Expected.AsString());
    }
    // The editing-default mark is no member, and nothing can be written.
    EXPECT_TRUE(CallByName(*verb, "EditDefault").Failed());
    // The write must fail, and the caption read afterwards must be the old one.
    EXPECT_TRUE(PutByName(*verb, "Caption", {Variant("x")}).Failed());
    EXPECT_EQ(verb->Caption().Value(), "Свойства слоя...");
}

TEST(MenuVerbTwin, AShortCutKeepsItsSixteenBitsAndAnEmptyVerbItsDefaults)
{
    TMenuVerb verb;
    verb.ShortCut = 0xE07F; // every modifier bit and a key above 0x7F would not sign-extend
    // Read as a signed 16-bit number, 0xE07F would come out as -8065 instead of 57471.
    EXPECT_EQ(MenuVerbToInterface(verb)->ShortCut().Value(), 0xE07F);
    // A default verb is visible, and its image index is -1, not 0, which could be a real image.
    ComPtr<IMenuVerb> empty = MenuVerbToInterface(TMenuVerb{});
    EXPECT_EQ(empty->Caption().Value(), "");
    EXPECT_TRUE(empty->Visible().Value());
    EXPECT_EQ(empty->ImageIndex().Value(), -1);
    EXPECT_EQ(empty->ShortCut().Value(), 0);
}

TEST(MenuVerbTwin, KeepsTheStateOfItsMaking)
{
    TMenuVerb source = OddVerb();
    ComPtr<IMenuVerb> verb = MenuVerbToInterface(source);
    // The source changes after the twin is made; a twin that kept a reference to it would show the
    // new values.
    source.Caption = "Другое";
    source.Checked = false;
    source.ImageIndex = 1;
    EXPECT_EQ(verb->Caption().Value(), "Свойства слоя...");
    EXPECT_TRUE(verb->Checked().Value());
    EXPECT_EQ(verb->ImageIndex().Value(), 4743);
}

} // namespace ovl::test
