// The edit lock reached from items, states and figure lists through the
// font manager that lists their font.

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/tests/FontFixtures.h"
#include "testsupport/RegistryDirTest.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

class ExFontEditLock : public RegistryDirTest {
protected:
    // Separate for each test, so a password confirmed in one test cannot open the font of another.
    ExFontManager Manager;

    /// A symbol font locked by the password "ключ", listed by Manager.
    TExFont& LockedFont()
    {
        auto font = MakeFont(ExFontTypeSymbols, "Знаки", {"A"});
        font->SetPassword("ключ");
        // The font goes through its file form, so the one Manager lists is a fresh object that has
        // not had its password confirmed.
        const std::vector<std::uint8_t> file = FontBytes(*font);
        TBytesStream s;
        // The loader expects the font's bytes behind an int32 length.
        WriteStreamInteger(s, static_cast<std::int32_t>(file.size()));
        s.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
        // Writing left the position at the end; loading has to start at the length.
        s.SetPosition(0);
        return *Manager.LoadFontFromStream(s, true);
    }
};

TEST_F(ExFontEditLock, ItemsStatesAndListsAskTheLockOfTheirFont)
{
    TExFont& font = LockedFont();
    TExFontItem& item = *font.Items(0);
    // The handle in the item is the link by which Manager gets from an item to its locked font.
    ASSERT_EQ(item.Exfont(), font.Handle());
    TCustomSymbol& state = item.GetItems(0, 0);
    const TFigures& figures = static_cast<TSymbol&>(state).Figures();
    ScopedTyping typing;

    typing.Service->Typed = {"не тот"};
    EXPECT_FALSE(figures.CheckCanModify(Manager));
    EXPECT_EQ(typing.Service->PasswordsAsked, 1);
    ASSERT_EQ(typing.Service->Asked().size(), 1u) << "the refusal box";

    typing.Service->Typed = {"ключ"};
    EXPECT_TRUE(item.CheckCanModify(Manager));
    EXPECT_TRUE(state.CheckCanModify(Manager));
    EXPECT_TRUE(figures.CheckCanModify(Manager));
    // One wrong and one right entry make two; the later checks of the state and the list ask
    // nothing more.
    EXPECT_EQ(typing.Service->PasswordsAsked, 2) << "the font keeps the confirmed password";
}

TEST_F(ExFontEditLock, FreeCopiesAreUnlockedAndListsWithoutAStateRefuse)
{
    TExFont& font = LockedFont();
    ScopedTyping typing;
    const auto copy = TExFontItem::CreateCopy(*font.Items(0), ExFontTypeSymbols);
    // A copy carries NoExFont instead of the handle, so no font's lock applies to it or its
    // states.
    EXPECT_EQ(copy->Exfont(), NoExFont);
    EXPECT_TRUE(copy->CheckCanModify(Manager));
    EXPECT_TRUE(copy->GetItems(0, 0).CheckCanModify(Manager));
    // A list without an owning state leads to no item or font, and the answer is a refusal without
    // a password prompt.
    EXPECT_FALSE(TFigures().CheckCanModify(Manager));
    EXPECT_EQ(typing.Service->PasswordsAsked, 0);
}

} // namespace
} // namespace ovl::test
