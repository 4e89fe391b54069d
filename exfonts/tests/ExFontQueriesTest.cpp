/*
 * Checks the free functions that answer questions about a font's signs, using two small fonts
 * built in memory. A test adds figures or settings straight to the first state of an item, then
 * asks through the manager by handle, sign and sometimes state. Much of the coverage is about what
 * comes back when the font, item or state does not exist, because callers get a neutral value
 * there and no exception. The fonts start without a password; one test sets one to see a change
 * refused.
 */
#include "exfonts/fonts/ExFontQueries.h"

#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/PointFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/tests/FontFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test::exfont_queries_test {
namespace {

/// A manager holding one symbol font (handle 0) and one fill font (handle 1),
/// both made in memory.
class ExFontQueriesTest : public ::testing::Test {
protected:
    ExFontManager Manager;
    ScopedTyping Typing;
    // Borrowed pointers: the manager owns both fonts, so they are valid for as long as it lives.
    TExFont* Symbols = nullptr;
    TExFont* Fills = nullptr;

    void SetUp() override
    {
        // The order of the two `AddNew` calls fixes the handles used throughout: symbols 0, fills
        // 1.
        Symbols = Manager.AddNew();
        // Takes the caps from a throwaway font that lives until the end of this statement.
        Symbols->SetCaps(MakeFont(ExFontTypeSymbols, "S", {})->Caps());
        Symbols->SetItem(0, MakeItem(ExFontTypeSymbols, "contacts"));
        // Slot 1 exists but is empty, a different case from an index past the end. Several tests
        // ask for it to get the neutral answers.
        Symbols->SetItem(1, nullptr);
        Fills = Manager.AddNew();
        Fills->SetCaps(MakeFont(ExFontTypeFills, "F", {})->Caps());
        Fills->SetItem(0, MakeItem(ExFontTypeFills, "fill"));
        // Fonts made in memory have their items already: no file to load.
        for (TExFont* font : {Symbols, Fills}) {
            TExFontCaps caps = font->Caps();
            caps.Flag = 1;
            font->SetCaps(caps);
        }
    }

    // The figures of the symbol font's first state. The list starts empty, so counts in the tests
    // cover just what they add. The cast holds because items of a symbol font contain `TSymbol`.
    TFigures& SymbolFigures()
    {
        return static_cast<TSymbol&>(Symbols->Items(0)->GetItems(0, 0)).Figures();
    }

    void AddContact(float x, float y)
    {
        auto figure = NewFigure(fkContact);
        static_cast<TPointFigure&>(*figure).SetPos({x, y});
        SymbolFigures().AddFigure(std::move(figure));
    }
};

TEST_F(ExFontQueriesTest, ContactsByNumberAndLetter)
{
    auto dot = NewFigure(fkPoint);
    // A figure that is no contact goes in first, so figure positions and contact letters differ:
    // 'a' is the second figure. Code that took the letter as a plain figure index would find the
    // dot.
    SymbolFigures().AddFigure(std::move(dot));
    AddContact(1, 0);  // a
    AddContact(0, 2);  // b
    AddContact(-3, 4); // c
    TExDrawParams params;
    params.SignIndex = 0;
    // With size 10 one design unit equals the device scale. At scale 2 the contact c at (-3, 4)
    // moves the point (100, 200) to (94, 208).
    params.Size = 10;
    double x = 0;
    double y = 0;
    // Rotation 0, no mirror: the model point moves by the design point times
    // the model length per ten design units (DeviceScale × Size / 10).
    ASSERT_TRUE(GetExSymbolContactPosByName(Manager, 0, 100, 200, 'c', params, x, y, 2.0, false));
    EXPECT_DOUBLE_EQ(x, 100 - 3 * 2.0);
    EXPECT_DOUBLE_EQ(y, 200 + 4 * 2.0);
    // Upper case finds the same contact as lower case, while a digit names none.
    ASSERT_TRUE(GetExSymbolContactPosByName(Manager, 0, 0, 0, 'A', params, x, y, 1.0, false));
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_FALSE(GetExSymbolContactPosByName(Manager, 0, 0, 0, '1', params, x, y, 1.0, false));
    EXPECT_FALSE(GetExSymbolContactPos(Manager, 0, 0, 0, 3, params, x, y, 1.0, false))
        << "the fourth figure from the end is no contact";
    EXPECT_FALSE(GetExSymbolContactPos(Manager, 0, 0, 0, 9, params, x, y, 1.0, false));
    // Sign 1 is the empty slot, so even contact 0 is not found.
    params.SignIndex = 1;
    EXPECT_FALSE(GetExSymbolContactPos(Manager, 0, 0, 0, 0, params, x, y, 1.0, false));
}

TEST_F(ExFontQueriesTest, NamesOfContactsAndColoursAskTheLock)
{
    // Naming contact 2 first pads the list with two empty names. No contact figure has to exist
    // for this, and the letter 'c' reads the same entry. Asking for number 5, beyond the list,
    // gives an empty text.
    EXPECT_TRUE(SetExSymbolContactDescription(Manager, 0, 0, 2, "юг"));
    EXPECT_EQ(Symbols->Items(0)->ContactNames(), (std::vector<std::string>{"", "", "юг"}));
    EXPECT_EQ(GetExSymbolContactDescriptionByName(Manager, 0, 0, 'c'), "юг");
    EXPECT_EQ(GetExSymbolContactDescription(Manager, 0, 0, 5), "");
    EXPECT_FALSE(SetExSymbolContactDescription(Manager, 1, 0, 0, "x")) << "fills have no contacts";
    EXPECT_TRUE(SetExSymbolColorDescription(Manager, 1, 0, 1, "фон"));
    EXPECT_EQ(GetExSymbolColorDescription(Manager, 1, 0, 1), "фон");

    // From here a change needs the password. None is supplied, so the call asks once, shows the
    // refusal and leaves the colour names empty.
    Symbols->SetPassword("p");
    EXPECT_FALSE(SetExSymbolColorDescription(Manager, 0, 0, 0, "x"));
    EXPECT_TRUE(Symbols->Items(0)->ColorNames().empty());
    EXPECT_EQ(Typing.Service->PasswordsAsked, 1);
    ASSERT_EQ(Typing.Service->Asked().size(), 1u);
    EXPECT_EQ(Typing.Service->Asked()[0].Text,
              "Ex-шрифт S защищен паролем и не может быть изменен");
}

TEST_F(ExFontQueriesTest, AdjustColoursOfAState)
{
    // Repeated colours count once and the fixed one not at all, which leaves 1 and 3. `int{...}`
    // gives the four entries one type, as a braced range requires.
    for (int colour : {3, 1, 1, int{FixedAdjustColor}}) {
        auto figure = NewFigure(fkPoint);
        figure->SetAdjustColor(static_cast<std::uint8_t>(colour));
        SymbolFigures().AddFigure(std::move(figure));
    }
    EXPECT_EQ(GetExSymbolAdjustColorCountEx(Manager, 0, 0, 0, 0), 2);
    EXPECT_EQ(GetExSymbolAdjustColorNumberEx(Manager, 0, 0, 0, 0, 0), 1);
    // Numbers come in ascending order, not in the order of the figures: 3 was added first but is
    // second here.
    EXPECT_EQ(GetExSymbolAdjustColorNumberEx(Manager, 0, 0, 1, 0, 0), 3);
    EXPECT_EQ(GetExSymbolAdjustColorNumberEx(Manager, 0, 0, 2, 0, 0), -1);
    // In the set, colour n is bit n: colours 1 and 3 give 2 + 8 = 0b1010. The mask limits the
    // check to the low four bits.
    EXPECT_EQ(GetExSymbolAdjustColorSet(Manager, 0, 0, -1, -1) & 0x0F, 0b1010);
    EXPECT_EQ(GetExSymbolAdjustColorCountEx(Manager, 0, 1, 0, 0), 0) << "empty slot";
}

TEST_F(ExFontQueriesTest, TextPlaceholdersAndFigures)
{
    // Text numbers are also counted once, but keep the order of first appearance: 5, 2, 5 gives 5
    // then 2. The figure count below still sees all three.
    for (int number : {5, 2, 5}) {
        auto figure = NewFigure(fkTextInRect);
        static_cast<TRectangleTextFigure&>(*figure).SetNumber(number);
        SymbolFigures().AddFigure(std::move(figure));
    }
    EXPECT_EQ(GetExSymbolTextCount(Manager, 0, 0), 2);
    EXPECT_EQ(GetExSymbolTextNumber(Manager, 0, 0, 1), 2);
    EXPECT_EQ(GetExSymbolTextCountEx(Manager, 0, 0, 0, 0), 2);
    EXPECT_EQ(GetExSymbolTextNumberEx(Manager, 0, 0, 0, 0, 0), 5);
    EXPECT_EQ(GetExFontItemStateFigureCount(Manager, 0, 0, 0, 0), 3);
    // Compares addresses: the query returns the stored figure itself, not a copy.
    EXPECT_EQ(GetExFontItemStateFigurePointer(Manager, 0, 0, 0, 0, 1), &SymbolFigures().Item(1));
}

TEST_F(ExFontQueriesTest, DefaultBoundsFollowTheFormula)
{
    // The symbol and fill rows use sign numbers the fonts do not have, so the bounds come from the
    // formula and not from an item. Top is greater than Bottom, as y grows upwards.
    struct Case {
        HExFont Handle;
        int Sign;
        float Rotation;
        TRect Expected;
    };
    // k = (|sin(rotation / 90 × π)| × 0.4 + 1) × Size / 10, Size 10; device
    // scale 2; halves round to even.
    const Case cases[] = {
        {0, 5, 45, {-28, 28, 28, -28}}, // k 1.4: ±14 → ±28.5 → ±28
        {0, 14, 0, {-28, 28, 28, -28}}, // sign 14: ±14 → ±28.5
        {1, 5, 0, {0, 0, 20, -20}},     // fills: (0, 10, 10, 0), 0.5 → 0
        {BuiltInLines, 0, 0, {0, 20, 40, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Handle << " sign " << c.Sign << " turned " << c.Rotation);
        TExDrawParams params;
        params.SignIndex = c.Sign;
        params.Rotation = c.Rotation;
        params.Size = 10;
        TRect r{};
        GetExSymbolBoundsRect(Manager, c.Handle, params, 2.0, r);
        EXPECT_EQ(r.Left, c.Expected.Left) << c.Handle << " " << c.Sign;
        EXPECT_EQ(r.Top, c.Expected.Top) << c.Handle << " " << c.Sign;
        EXPECT_EQ(r.Right, c.Expected.Right) << c.Handle << " " << c.Sign;
        EXPECT_EQ(r.Bottom, c.Expected.Bottom) << c.Handle << " " << c.Sign;
    }
}

TEST_F(ExFontQueriesTest, FixedBackColours)
{
    // A reference into the font itself, so the changes made here are what the queries see.
    auto& polygon = static_cast<TPolygon&>(Fills->Items(0)->GetItems(0, 0));
    polygon.SetFixBkColor(true);
    polygon.SetBkColor(clRed);
    TColor colour = clBlack;
    EXPECT_TRUE(GetExSymbolFixedBackColor(Manager, 1, 0, 0, colour, 0));
    EXPECT_EQ(colour, clRed);
    // State 1 does not exist. The result is false, yet the colour is written: the red from the
    // previous call turns white.
    EXPECT_FALSE(GetExSymbolFixedBackColor(Manager, 1, 0, 1, colour, 0));
    EXPECT_EQ(colour, clWhite);
    EXPECT_FALSE(GetExSymbolFixedBackColor(Manager, 0, 0, 0, colour, 0)) << "not a fill font";
    EXPECT_TRUE(IsExSymbolFixedBackColor(Manager, 1, 0, 0, 0));
    polygon.SetFixBkColor(false);
    EXPECT_FALSE(IsExSymbolFixedBackColor(Manager, 1, 0, 0, 0));
    // Without a state or a fill font this query answers true, where the one fetching the colour
    // answers false. The two results are therefore not interchangeable.
    EXPECT_TRUE(IsExSymbolFixedBackColor(Manager, 1, 0, 1, 0)) << "no such state";
    EXPECT_TRUE(IsExSymbolFixedBackColor(Manager, 0, 0, 0, 0));
    // Among the built-in fills the answer changes between signs 8 and 9.
    EXPECT_FALSE(IsExSymbolFixedBackColor(Manager, BuiltInFills, 8, 0, 0));
    EXPECT_TRUE(IsExSymbolFixedBackColor(Manager, BuiltInFills, 9, 0, 0));
}

TEST_F(ExFontQueriesTest, NeutralAnswersWithoutFontOrItem)
{
    TExFontItemCaps caps;
    // The caps hold usable values even when the call returns false: the radius is 20.
    EXPECT_FALSE(GetExSymbolCaps(Manager, NoExFont, 0, caps));
    EXPECT_EQ(caps.Radius, 20);
    EXPECT_TRUE(GetExSymbolCaps(Manager, BuiltInSymbols, 3, caps));
    EXPECT_TRUE(GetExSymbolCaps(Manager, 0, 0, caps));
    EXPECT_EQ(caps.StateNumber, 1);
    EXPECT_EQ(GetExSymbolStateCount(Manager, 0, 0), 1);
    EXPECT_EQ(GetExSymbolStateName(Manager, 0, 0, 0), "contacts state");
    EXPECT_EQ(GetExSymbolStateCount(Manager, BuiltInSymbols, 0), 0);
    // An unknown font reports one scale of 1.0, so a caller can loop over scales and multiply
    // without a special case.
    EXPECT_EQ(GetExSymbolScaleCount(Manager, 7, 0), 1);
    EXPECT_EQ(GetExSymbolScaleValue(Manager, 7, 0, 0), 1.0);
    // Index 2 lies past the two slots, while the last two checks use the empty slot 1. Both give
    // the neutral answer.
    EXPECT_EQ(GetExFontItemPointer(Manager, 0, 2), nullptr);
    EXPECT_EQ(GetExSymbolDescription(Manager, 0, 0), "contacts");
    EXPECT_EQ(GetExSymbolDescription(Manager, 9, 0), "");
    EXPECT_EQ(GetExSymbolTextCount(Manager, 9, 0), 0);
    EXPECT_EQ(GetExSymbolTextNumberEx(Manager, 0, 1, 0, 0, 0), 0);
    EXPECT_EQ(GetExFontItemStateFigurePointer(Manager, 0, 1, 0, 0, 0), nullptr);
}

} // namespace
} // namespace ovl::test::exfont_queries_test
