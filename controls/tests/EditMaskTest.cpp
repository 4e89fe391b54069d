/*
 * Checks edit masks from parsing to the masked edit. A mask string holds a layout, a flag for
 * saving literals and a blank character, parted by semicolons. TEditMask parses it into positions;
 * Apply then fits text into them, Saved takes the applied text back to the stored form, and
 * Accepts judges one character at one position. The later tests run the same rules through
 * TTextEdit and through FormatMaskText.
 */
#include "controls/edits/EditMask.h"

#include "controls/edits/TextEdit.h"
#include "testsupport/gui/WidgetDriver.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// 21 positions, of which 15 are digit slots and 6 are literals. With 0 as the blank, empty text
// shows as "00-00-0000 00:00:00.0".
const char* const DateTimeMask = "99\\-99\\-9999\\ 99\\:99\\:99\\.9;0;0";

TEST(EditMaskTest, ParsesFieldsAndPositions)
{
    const TEditMask mask(DateTimeMask);
    EXPECT_EQ(21, mask.Length());
    EXPECT_FALSE(mask.SaveLiterals());
    EXPECT_EQ(U'0', mask.BlankChar());
    std::string literals;
    for (const TMaskPosition& p : mask.Positions())
        literals += p.Kind == mckLiteral ? static_cast<char>(p.Literal) : '#';
    EXPECT_EQ("##-##-#### ##:##:##.#", literals);

    // Without the two trailing parts, literals are saved and the blank is "_". Position 0 is the
    // bracket, so 1 is the first digit slot, and "0" makes it required.
    const TEditMask defaults("(000)");
    EXPECT_TRUE(defaults.SaveLiterals());
    EXPECT_EQ(U'_', defaults.BlankChar());
    EXPECT_TRUE(defaults.Positions()[1].Required);

    // ";" inside the layout when escaped; ":" and "/" are the separators given.
    const TEditMask separators("00:00/0\\;;1;*", '.', '-');
    EXPECT_EQ(8, separators.Length());
    EXPECT_EQ(U'.', separators.Positions()[2].Literal);
    EXPECT_EQ(U'-', separators.Positions()[5].Literal);
    EXPECT_EQ(U';', separators.Positions()[7].Literal);
    EXPECT_EQ(U'*', separators.BlankChar());
    EXPECT_TRUE(TEditMask("").IsEmpty());
}

TEST(EditMaskTest, AppliesAndSavesText)
{
    // Applied fills empty slots with the blank character. In Saved a blank required slot becomes a
    // space and blank optional ones at the end are dropped: "(12_) ___" is stored as "(12 ) ". The
    // "_" within that layout is a literal space, not a blank. With 0 as the blank, zeros stay in
    // the stored text.
    struct Case {
        const char* Mask;
        const char* Text;
        const char* Applied;
        const char* Saved;
    } cases[] = {
        {DateTimeMask, "31-01-2001 08:05:30.5", "31-01-2001 08:05:30.5", "310120010805305"},
        {DateTimeMask, "3101200108", "31-01-2001 08:00:00.0", "310120010800000"},
        {DateTimeMask, "", "00-00-0000 00:00:00.0", "000000000000000"},
        {"99\\:99;1;0", "1x:30", "10:30", "10:30"},
        {"(000)_999;1;_", "(12", "(12_) ___", "(12 ) "},
        {"(000)_999;0;_", "495123", "(495) 123", "495123"},
        {">LL<ll", "abCD", "ABcd", "ABcd"},
        {"!999;0;_", "  7", "__7", "7"},
        {"#99;1; ", "-5", "-5 ", "-5"},
        {"", "free text", "free text", "free text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Mask) + " / " + c.Text);
        const TEditMask mask(c.Mask);
        EXPECT_EQ(c.Applied, mask.Apply(c.Text));
        EXPECT_EQ(c.Saved, mask.Saved(mask.Apply(c.Text)));
    }
}

TEST(EditMaskTest, AcceptsByKind)
{
    // By position: a letter of any alphabet, a letter or digit, any character, a digit, a digit or
    // sign, and a literal that accepts just itself. Positions before the start or past the end
    // accept nothing.
    const TEditMask mask("LAC0#\\x");
    struct Case {
        int Pos;
        char32_t Char;
        bool Accepted;
    } cases[] = {
        {0, 'q', true},  {0, '1', false}, {1, '1', true},   {1, '-', false}, {2, '-', true},
        {3, '7', true},  {3, 'a', false}, {4, '+', true},   {4, '5', true},  {5, 'x', true},
        {5, 'y', false}, {6, 'a', false}, {-1, 'a', false}, {0, U'ж', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pos << " " << c.Accepted);
        EXPECT_EQ(c.Accepted, mask.Accepts(c.Pos, c.Char)) << c.Pos << " " << int(c.Char);
    }
}

// The edit keeps the fields in place while the user types and deletes.
TEST(EditMaskTest, ComplexEditKeepsFieldsInPlace)
{
    QWidget form;
    form.resize(300, 60);
    auto* edit = new TTextEdit(&form);
    edit->setGeometry(10, 10, 200, 21);
    Activate(&form, edit);
    edit->SetText("1234");
    // Text already present is fitted to the new mask at once, with its digits spread over the
    // slots.
    edit->SetEditMask("99\\-99\\-9999;0;0");
    EXPECT_EQ("12-34-0000", edit->Text());
    EXPECT_EQ("12340000", edit->SavedText());

    edit->setCursorPosition(0);
    // Typing replaces slots and steps over literals, so after four digits the caret is at 6, the
    // start of the year.
    Type(edit, "3101");
    EXPECT_EQ("31-01-0000", edit->Text());
    EXPECT_EQ(6, edit->cursorPosition());
    // The refused "x" must not move the caret, or the year would land one slot too far.
    Type(edit, "x2001");
    EXPECT_EQ("31-01-2001", edit->Text());

    edit->setCursorPosition(1);
    Key(edit, Qt::Key_Backspace); // blanks the slot, the rest stays in place
    EXPECT_EQ("01-01-2001", edit->Text());
    EXPECT_EQ("01012001", edit->SavedText());
    edit->SetText("01-02");
    EXPECT_EQ("01-02-0000", edit->Text());

    edit->SetEditMask("");
    EXPECT_EQ("01-02-0000", edit->Text());
    // With the mask gone, the same edit takes a letter and grows beyond ten characters.
    Type(edit, "z");
    EXPECT_EQ("01-02-0000z", edit->Text());
}

// A value as the mask shows it, literals kept whatever the mask's own flag.
TEST(EditMaskTest, FormatMaskTextShowsTheMaskedText)
{
    struct Case {
        const char* Mask;
        const char* Value;
        const char* Shown;
    };
    // Characters are handed to the slots one by one: ten digits fill the 3 + 3 + 4 slots of the
    // bracketed mask. A character that doesn't fit uses up its slot, so "1a3" becomes "1 3". An
    // empty mask returns the value unchanged.
    const Case cases[] = {
        {"!99/99/00;1;_", "011008", "01/10/08"},
        {"!99/99/00;0;_", "011008", "01/10/08"},
        {"!000-00-00;1;_", "1550437", "155-04-37"},
        {"!\\(999\\)\\-000-0000;1;_", "4951550437", "(495)-155-0437"},
        {"!00 № 0000000;1;_", "621234567", "62 № 1234567"},
        {"!90:00:00.000;1;_", "192728125", "19:27:28.125"},
        // Literals the value has already are taken, not doubled.
        {"!000-00-00;1;_", "155-04-37", "155-04-37"},
        // Required slots left blank show as spaces; optional ones at the end go.
        {"!000-00-00;1;_", "155", "155-  -  "},
        {"000;0;_", "1a3", "1 3"},
        {"0099;1;_", "12", "12"},
        // "!" drops the blank optional slots at the front.
        {"!999;1;_", "  7", "7"},
        {"999;1;_", "  7", "  7"},
        {">LL<ll;1;_", "abCD", "ABcd"},
        {"", "как есть", "как есть"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mask << " " << c.Value << " " << c.Shown);
        EXPECT_EQ(c.Shown, FormatMaskText(c.Mask, c.Value)) << c.Mask << " " << c.Value;
    }
}

} // namespace
} // namespace ovl::test
