// Text, text-combo and memo rows: values, merges, memo fields, and the
// editors in a real property tree driven by keys offscreen.

#include "controls/inspector/PropertyEditors.h"
#include "controls/inspector/PropertyTree.h"
#include "controls/tests/RowEditorFixture.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "testsupport/gui/WidgetDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

TEST(PropertyText, ValuesAndAssign)
{
    TProperties list(nullptr);
    TPropertyText* row = list.AddText("t", "12", {1});
    EXPECT_TRUE(row->Interactive());
    EXPECT_EQ(row->AsInteger(), 12);
    // The display text stands in for the value in the readings: AsString returns it, and AsInteger
    // falls from 12 to 0 because it is not a number. The value itself is untouched, as the copy's
    // Text shows below.
    row->SetDisplayText("двенадцать");
    EXPECT_EQ(row->AsString(), "двенадцать");
    EXPECT_EQ(row->AsInteger(), 0);
    EXPECT_FALSE(list.AddText("t", "0", {2})->AsBoolean());

    row->SetEditMask("00;1;_");
    row->SetAlignment(taRightJustify);
    row->SetMaxLength(5);
    row->SetInteractive(false);
    TPropertyText copy(&list);
    copy.Assign(row);
    EXPECT_EQ(copy.Text(), "12");
    EXPECT_EQ(copy.DisplayText(), "двенадцать");
    EXPECT_EQ(copy.EditMask(), "00;1;_");
    EXPECT_EQ(copy.Alignment(), taRightJustify);
    EXPECT_EQ(copy.MaxLength(), 5);
    EXPECT_FALSE(copy.Interactive());
}

TEST(PropertyText, MergeOfTextsAndLengths)
{
    // Texts survive only when equal. Lengths do not follow a plain maximum: 10 with 20 gives 20,
    // but 10 with 0 gives 0.
    struct TCase {
        const char* A;
        const char* B;
        int LengthA, LengthB;
        const char* Text;
        int Length;
    } cases[] = {
        {"abc", "abd", 10, 0, "", 0},
        {"abc", "abc", 10, 20, "abc", 20},
        {"abc", "abc", 7, 7, "abc", 7},
        {"", "x", 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TProperties a(nullptr), b(nullptr);
        a.AddText("t", c.A, {1})->SetMaxLength(c.LengthA);
        b.AddText("t", c.B, {1})->SetMaxLength(c.LengthB);
        // Rows are paired by their ids and merged into the first list; the second is only read
        // here.
        a.CompoundWith({&b});
        ASSERT_EQ(a.Count(), 1);
        auto* row = static_cast<TPropertyText*>(a.Properties(0));
        EXPECT_EQ(row->Text(), c.Text) << c.A << " " << c.B;
        EXPECT_EQ(row->MaxLength(), c.Length) << c.LengthA << " " << c.LengthB;
    }
    // A shared display text no longer stands for the merged value.
    TProperties a(nullptr), b(nullptr);
    a.AddText("t", "1", {1})->SetDisplayText("один");
    b.AddText("t", "2", {1})->SetDisplayText("один");
    a.CompoundWith({&b});
    EXPECT_EQ(a.Properties(0)->AsString(), "");
}

TEST(PropertyText, ComboItemsMerge)
{
    // Drop-down items are kept only if both lists are the same throughout. One differing or
    // missing item empties the list, and no common part is kept, while the equal text "x" stays in
    // every case.
    struct TCase {
        std::vector<std::string> A, B;
        size_t Count;
    } cases[] = {
        {{"a", "b"}, {"a", "b"}, 2},
        {{"a", "b"}, {"a", "c"}, 0},
        {{"a", "b"}, {"a"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        TProperties a(nullptr), b(nullptr);
        a.AddTextCombo("t", "x", std::span<const std::string>(c.A), {1});
        b.AddTextCombo("t", "x", std::span<const std::string>(c.B), {1});
        a.CompoundWith({&b});
        auto* row = static_cast<TPropertyTextCombo*>(a.Properties(0));
        EXPECT_EQ(size_t(row->Items().Count()), c.Count);
        EXPECT_EQ(row->Text(), "x");
    }
}

TEST(PropertyText, UserComboSurvivesOnlyTheQuickMerge)
{
    // The extra row makes the second list differ in shape from the first, which decides the way
    // CompoundWith goes.
    auto fill = [](TProperties& list, const std::string& text, bool extra) {
        list.AddTextComboUser("u", text, [](TProperty*, TStrings&) {}, {1});
        list.AddText("t", "x", {2});
        if (extra)
            list.AddText("e", "y", {3});
    };
    TProperties a(nullptr), b(nullptr);
    fill(a, "first", false);
    fill(b, "second", false);
    // The lists match row for row, so the user combo stays, and with the first list's text even
    // though the second list says otherwise.
    a.CompoundWith({&b});
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.Properties(0)->AsString(), "first");

    TProperties c(nullptr), d(nullptr);
    fill(c, "first", false);
    fill(d, "second", true);
    // Now the lists differ. Row "e" goes because only one list has it, and the user combo goes
    // although both do, which leaves just the plain text row with id 2.
    c.CompoundWith({&d});
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Properties(0)->Id(), 2);
}

TEST(PropertyMemo, RowsAndMerge)
{
    // The row count is held between 1 and 20: 30 becomes 20 and 0 becomes 1. The smallest height a
    // memo may be given is 2 rows, or 1 if it was made with one row or none.
    struct TCase {
        int RowCount, Min, Row;
    } cases[] = {{1, 1, 1}, {2, 2, 2}, {5, 2, 5}, {30, 2, 20}, {0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.RowCount << " " << c.Min << " " << c.Row);
        TProperties list(nullptr);
        TPropertyMemo* row = list.AddMemo("m", "text", c.RowCount, {1});
        EXPECT_EQ(row->MinRowNumber(), c.Min) << c.RowCount;
        EXPECT_EQ(row->MaxRowNumber(), 20) << c.RowCount;
        EXPECT_EQ(row->RowNumber(), c.Row) << c.RowCount;
    }
    TProperties a(nullptr), b(nullptr);
    a.AddMemo("m", "one", 2, {1})->SetMaxLength(10);
    b.AddMemo("m", "two", 4, {1})->SetMaxLength(20);
    a.CompoundWith({&b});
    auto* merged = static_cast<TPropertyMemo*>(a.Properties(0));
    EXPECT_EQ(merged->Text(), "");
    EXPECT_EQ(merged->MaxLength(), 20);
}

TEST(PropertyMemo, PaintsWordWrapped)
{
    TProperties list(nullptr);
    TPropertyMemo* row = list.AddMemo("m", "one two three four five six", 3, {1});
    TRecordingDC dc;
    TCanvas canvas(&dc);
    row->PaintValueText(canvas, {0, 0, 60, 45}, 0);
    int lines = 0;
    for (const auto& call : dc.Calls())
        if (call.Call.Kind == TDrawCall::dcText) {
            ++lines;
            // Every wrapped line keeps the left inset of 2, not only the first.
            EXPECT_GE(call.Call.Points.at(0).X, 2);
        }
    // The exact number of lines depends on the font's measurements, so only the fact of wrapping
    // is checked.
    EXPECT_GT(lines, 1);
}

// ---- editors in a tree

using PropertyTextEditorTest = RowEditorTest;

TEST_F(PropertyTextEditorTest, EditorLifeCycle)
{
    Fill([](TProperties& p) {
        p.AddText("A", "old", {1});
        p.AddText("B", "b", {2});
    });
    auto* a = static_cast<TPropertyText*>(Rows().Properties(0));
    EXPECT_FALSE(a->Edit());
    // Making a row current is what creates its editor; before that Edit is null.
    tree->SetCurrent(a);
    TComplexEditInProperty* edit = a->Edit();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->Text(), "old");
    EXPECT_FALSE(edit->ButtonShow());

    // A value set from code goes into the open editor but is not reported as a change. The check
    // of changes waits for Drain, so that a late report would be seen.
    a->SetText("new");
    EXPECT_EQ(edit->Text(), "new");
    tree->SetParamWidth(tree->ParamWidth() - 10); // shows the editor again
    // The same editor is moved to its new place. A new one would lose the cursor and whatever was
    // being typed.
    EXPECT_EQ(a->Edit(), edit);
    Drain();
    EXPECT_TRUE(changes.empty());

    auto* b = static_cast<TPropertyText*>(Rows().Properties(1));
    tree->SetCurrent(b);
    EXPECT_FALSE(a->Edit());
    EXPECT_TRUE(b->Edit());

    // The current row moves away and back because the read-only state is looked at when the row
    // becomes current.
    tree->SetCurrent(a);
    b->SetReadOnly(true);
    tree->SetCurrent(b);
    EXPECT_FALSE(b->Edit()); // a read-only row is not edited
}

TEST_F(PropertyTextEditorTest, InteractiveReportsEachKeystroke)
{
    Fill([](TProperties& p) {
        p.AddText("A", "", {1});
        p.AddText("B", "", {2})->SetInteractive(false);
        p.AddText("C", "", {3});
    });
    auto* a = static_cast<TPropertyText*>(Rows().Properties(0));
    auto* b = static_cast<TPropertyText*>(Rows().Properties(1));
    tree->SetCurrent(a);
    // A current row has its editor visible while the tree keeps the focus; Return moves the focus
    // into the editor.
    Key(tree, Qt::Key_Return);
    Drain();
    ASSERT_TRUE(a->Edit() && a->Edit()->hasFocus());
    Type(a->Edit(), "ab");
    Drain();
    // Two keystrokes give two reports, but both read "ab" and not "a" first: they are delivered
    // after both characters are in.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "ab"}));

    changes.clear();
    Key(a->Edit(), Qt::Key_Tab);
    Drain();
    EXPECT_EQ(tree->Current(), b);
    Key(tree, Qt::Key_Return);
    Drain();
    ASSERT_TRUE(b->Edit() && b->Edit()->hasFocus());
    Type(b->Edit(), "xy");
    Drain();
    // The row is not interactive, so typing alone reports nothing. Return below commits the whole
    // text as one change, moves to the next row and gives the focus back to the tree.
    EXPECT_TRUE(changes.empty());
    Key(b->Edit(), Qt::Key_Return);
    Drain();
    EXPECT_EQ(changes, std::vector<std::string>{"xy"});
    EXPECT_EQ(tree->Current(), Rows().Properties(2));
    EXPECT_TRUE(tree->hasFocus());
    EXPECT_EQ(b->Text(), "xy");
}

TEST_F(PropertyTextEditorTest, HidingCommitsWhatWasTyped)
{
    Fill([](TProperties& p) {
        p.AddText("A", "", {1})->SetInteractive(false);
        p.AddText("B", "", {2});
    });
    auto* a = static_cast<TPropertyText*>(Rows().Properties(0));
    tree->SetCurrent(a);
    Key(tree, Qt::Key_Return);
    Drain();
    Type(a->Edit(), "typed");
    // No Return or Tab is sent. Leaving the row hides its editor, and that has to store the text
    // first, or the typing would be lost.
    tree->SetCurrent(Rows().Properties(1));
    Drain();
    EXPECT_EQ(a->Text(), "typed");
    EXPECT_EQ(changes, std::vector<std::string>{"typed"});
}

TEST_F(PropertyTextEditorTest, DropDownItems)
{
    std::vector<std::string> asked;
    Fill([&](TProperties& p) {
        p.AddTextCombo("A", "", {"один", "два\x01", "три"}, {1});
        p.AddTextComboUser("B", "",
                           [&](TProperty* prop, TStrings& items) {
                               asked.push_back(prop->Name());
                               items.Add("из обработчика");
                           },
                           {2});
    });
    auto* a = static_cast<TPropertyText*>(Rows().Properties(0));
    tree->SetCurrent(a);
    TComplexEditInProperty* edit = a->Edit();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->ButtonShow());
    EXPECT_TRUE(edit->ComboMode());
    EXPECT_EQ(edit->ComboItems().size(), 3u);

    // The item ending in #1 gets a separator line along its bottom.
    TRecordingDC dc;
    TCanvas canvas(&dc);
    // The drawing callback is called directly, so the list need not be dropped down. Index 1 is
    // the marked item.
    edit->OnComboDraw()(edit, canvas, 1, TRect{0, 0, 100, 14}, 0);
    bool separator = false;
    std::string text;
    for (const auto& call : dc.Calls()) {
        // The line sits 2 pixels above the bottom of the 14 pixel item, at Y 12.
        separator = separator ||
                    (call.Call.Kind == TDrawCall::dcPolyline && call.Call.Points.at(0).Y == 12);
        if (call.Call.Kind == TDrawCall::dcText)
            text += call.Call.Text;
    }
    EXPECT_TRUE(separator);
    EXPECT_EQ(text, "два"); // the mark itself is not shown
    int height = 0;
    // The height comes back through the last argument. Index -1 asks for something other than a
    // list item and gets 11, while item 0 gets 14.
    edit->OnComboMeasure()(edit, canvas, -1, height);
    EXPECT_EQ(height, 11);
    edit->OnComboMeasure()(edit, canvas, 0, height);
    EXPECT_EQ(height, 14);

    tree->SetCurrent(Rows().Properties(1));
    auto* b = static_cast<TPropertyText*>(Rows().Properties(1));
    ASSERT_TRUE(b->Edit());
    EXPECT_EQ(asked, std::vector<std::string>{"B"});
    EXPECT_EQ(b->Edit()->ComboItems(), std::vector<std::string>{"из обработчика"});
}

TEST_F(PropertyTextEditorTest, MemoKeys)
{
    Fill([](TProperties& p) {
        p.AddMemo("M", "", 3, {1});
        p.AddText("T", "", {2});
    });
    auto* memo = static_cast<TPropertyMemo*>(Rows().Properties(0));
    tree->SetCurrent(memo);
    Key(tree, Qt::Key_Return);
    Drain();
    ASSERT_TRUE(memo->Memo() && memo->Memo()->hasFocus());
    EXPECT_EQ(memo->Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    Type(memo->Memo(), "a");
    // Inside a memo Return belongs to the text: the row stays current, and the carriage return
    // typed is stored as a plain line feed.
    Key(memo->Memo(), Qt::Key_Return, Qt::NoModifier, "\r");
    Type(memo->Memo(), "b");
    Drain();
    EXPECT_EQ(memo->Text(), "a\nb");
    EXPECT_EQ(tree->Current(), memo);
    // "a", the line break and "b" are one report each.
    EXPECT_EQ(changes.size(), 3u);

    memo->SetText("from code");
    EXPECT_EQ(memo->Memo()->toPlainText(), QString("from code"));
    Drain();
    // Still 3: text set from code reaches the memo without counting as an edit.
    EXPECT_EQ(changes.size(), 3u);

    // Since Return is taken by the text, Tab is the key that leaves the memo, and leaving it
    // removes the editor.
    Key(memo->Memo(), Qt::Key_Tab);
    Drain();
    EXPECT_EQ(tree->Current(), Rows().Properties(1));
    EXPECT_FALSE(memo->Memo());
}

} // namespace ovl::test
