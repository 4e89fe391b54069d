/*
 * Drives the preset list that text, integer and float edits can drop down. A TComboForm supplies
 * the window and the log of commits; a test adds one edit to it, switches on combo mode, hands
 * over the presets and presses the button, and then reads the open list through ComboList(). Keys
 * and wheel turns go to the edit, which keeps the focus and passes them on, whereas pointer events
 * go to the list's viewport. The checks cover which presets become rows, the row chosen at the
 * start, the size of the list, and how a choice reaches the text.
 */
#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "controls/edits/TextEdit.h"
#include "controls/tests/ModifyLog.h"
#include "controls/trees/ComboList.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Types.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

// Gives no rows when there is no list, so a test that needs one open must check that separately.
std::vector<std::string> ShownRows(TCustomComplexEdit* edit)
{
    std::vector<std::string> rows;
    if (TPopupListBox* list = edit->ComboList())
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

// Member order matters: Form has to exist before Other is made as its child, and Log, declared
// first, is destroyed last, after the form has taken its edits down.
struct TComboForm {
    test::TModifyLog Log;
    QWidget Form;
    QLineEdit* Other = new QLineEdit(&Form);

    TComboForm() { Form.resize(300, 200); }
    template <class TEdit> TEdit* Add()
    {
        auto* edit = new TEdit(&Form);
        edit->setGeometry(10, 10, 80, 21);
        Other->move(10, 150);
        Log.Attach(edit);
        test::Activate(&Form, edit);
        return edit;
    }
};

TEST(ComboEdit, PresetsAreFilteredByTheKindOfEdit)
{
    // The integer edit reads "$10" as hexadecimal and shows 16. The float edit accepts point and
    // comma alike and writes its own separator, so "1,25" becomes 1.25 or stays 1,25. In "a\x01z"
    // the escape ends at the z, which is no hexadecimal digit.
    const std::vector<std::string> presets{"0.5", "abc", "", "12", "1,25", "$10", "a\x01z"};
    TFormatSettings comma = FormatSettingsInvariant();
    comma.DecimalSeparator = ',';
    struct TCase {
        const char* Name;
        std::function<TCustomComplexEdit*(TComboForm&)> Make;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        {"text edit: all but the empty one",
         [](TComboForm& f) { return f.Add<TTextEdit>(); },
         {"0.5", "abc", "12", "1,25", "$10", "a\x01z"}},
        {"integer edit: integers, written in decimal",
         [](TComboForm& f) { return f.Add<TIntegerEdit>(); },
         {"12", "16"}},
        {"float edit: numbers with the locale's point",
         [](TComboForm& f) { return f.Add<TFloatEdit>(); },
         {"0.5", "12", "1.25"}},
        {"float edit: numbers with the locale's comma",
         [&](TComboForm& f) {
             auto* e = f.Add<TFloatEdit>();
             // Set before the presets arrive and the list opens, so the rows are written with the
             // comma.
             e->SetFormatSettings(comma);
             return e;
         },
         {"0,5", "12", "1,25"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TComboForm f;
        TCustomComplexEdit* edit = c.Make(f);
        edit->SetComboMode(true);
        edit->SetComboItems(presets);
        edit->PressButton();
        ASSERT_TRUE(edit->IsDroppedDown());
        EXPECT_EQ(ShownRows(edit), c.Expected);
        EXPECT_TRUE(edit->hasFocus());
        edit->CloseUp(false);
        Drain();
    }
}

TEST(ComboEdit, TheTextPreselectsItsRowIgnoringCase)
{
    struct TCase {
        const char* Text;
        int Row;
    };
    // The Cyrillic words need case folding beyond ASCII. Without a match there is neither a
    // current row nor a selected one.
    const TCase cases[] = {{"ДВА", 1}, {"Один", 0}, {"x", -1}, {"", -1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TComboForm f;
        auto* edit = f.Add<TTextEdit>();
        edit->SetComboMode(true);
        edit->SetComboItems({"один", "два", "три"});
        edit->SetText(c.Text);
        edit->PressButton();
        ASSERT_NE(edit->ComboList(), nullptr);
        EXPECT_EQ(edit->ComboList()->currentRow(), c.Row);
        EXPECT_EQ(edit->ComboList()->selectedItems().size(), c.Row >= 0 ? 1 : 0);
    }
}

TEST(ComboEdit, ListSizeFollowsTheRowCount)
{
    struct TCase {
        const char* Name;
        int Presets;
        int Count;
        int Rows;
        bool Scrolls;
    };
    // A count of 0 leaves the size to the list: ten presets are shown in full, but eleven shrink
    // it to eight rows with scrolling. A count of 5 is taken as it is.
    const TCase cases[] = {
        {"eleven presets", 11, 0, 8, true},
        {"ten presets", 10, 0, 10, false},
        {"five of twenty", 20, 5, 5, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TComboForm f;
        auto* edit = f.Add<TIntegerEdit>();
        std::vector<std::string> presets;
        for (int i = 0; i < c.Presets; ++i)
            presets.push_back(std::to_string(i));
        edit->SetComboMode(true);
        edit->SetComboItems(presets);
        edit->SetComboDropDownCount(c.Count);
        edit->PressButton();
        TPopupListBox* list = edit->ComboList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->height(), c.Rows * list->fontMetrics().height() + 2);
        EXPECT_EQ(list->verticalScrollBar()->maximum() > 0, c.Scrolls);
        EXPECT_GE(list->width(), edit->width());
    }
}

// Moving through the rows leaves the text alone; the click is what writes it and commits, once,
// with mrEnter. Right acts like Down here.
TEST(ComboEdit, KeysAndThePointerChooseARow)
{
    TComboForm f;
    auto* edit = f.Add<TTextEdit>();
    edit->SetComboMode(true);
    edit->SetComboItems({"один", "два\x01", "три"});
    edit->SetText("один");
    edit->PressButton();
    TPopupListBox* list = edit->ComboList();
    ASSERT_NE(list, nullptr);

    Key(edit, Qt::Key_Down); // the edit keeps the focus and sends the key on
    EXPECT_EQ(list->currentRow(), 1);
    Key(edit, Qt::Key_Right);
    EXPECT_EQ(list->currentRow(), 2);
    Key(edit, Qt::Key_Home);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(edit->Text(), "один");

    // The item's rectangle is in viewport coordinates, so the events must go to the viewport and
    // not to the list.
    const QRect second = list->visualItemRect(list->item(1));
    test::Mouse(list->viewport(), QEvent::MouseMove, second.center(), Qt::NoButton);
    EXPECT_EQ(list->currentRow(), 1);
    test::Mouse(list->viewport(), QEvent::MouseButtonPress, second.center());
    test::Mouse(list->viewport(), QEvent::MouseButtonRelease, second.center());
    EXPECT_FALSE(edit->IsDroppedDown());
    EXPECT_EQ(edit->Text(), "два"); // without U+0001
    EXPECT_EQ(f.Log.Events, (test::TEvents{{mrEnter, "два"}}));
    Drain();
    EXPECT_TRUE(edit->hasFocus());
}

TEST(ComboEdit, HandlersMayPreselectAndChooseThemselves)
{
    TComboForm f;
    auto* edit = f.Add<TTextEdit>();
    edit->SetComboMode(true);
    edit->SetComboItems({"a", "b", "c"});
    // The handler's index replaces the row found from the text. With a selection handler set,
    // Enter reports the row to it and leaves the text empty.
    edit->SetOnComboDropDown([](TCustomComplexEdit*, int& index) { index = 2; });
    int chosen = -1;
    edit->SetOnComboSelected([&](TCustomComplexEdit*, int index) { chosen = index; });
    edit->PressButton();
    ASSERT_NE(edit->ComboList(), nullptr);
    EXPECT_EQ(edit->ComboList()->currentRow(), 2);
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_FALSE(edit->IsDroppedDown());
}

TEST(ComboEdit, TheWheelScrollsAnOpenListInsteadOfStepping)
{
    TComboForm f;
    auto* edit = f.Add<TIntegerEdit>();
    std::vector<std::string> presets;
    for (int i = 0; i < 30; ++i)
        presets.push_back(std::to_string(i));
    edit->SetComboMode(true);
    edit->SetComboItems(presets);
    edit->SetText("5");
    edit->PressButton();
    TPopupListBox* list = edit->ComboList();
    ASSERT_NE(list, nullptr);
    Drain();
    const int top = list->verticalScrollBar()->value();
    EXPECT_EQ(top, 5); // the row of the text at the top
    // Aimed at the edit, since that is where the wheel arrives while the list is open. One notch
    // down scrolls by one row, and the number must not step.
    QWheelEvent e(QPointF(5, 5), QPointF(edit->mapToGlobal(QPoint(5, 5))), QPoint(),
                  QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &e);
    EXPECT_EQ(list->verticalScrollBar()->value(), top + 1);
    EXPECT_EQ(edit->Text(), "5");
}

TEST(ComboEdit, OwnerDrawnRowsGoUnchangedToTheHandler)
{
    TComboForm f;
    auto* edit = f.Add<TIntegerEdit>();
    edit->SetComboMode(true);
    edit->SetComboItems({"x", "", "7"});
    edit->SetComboItemHeight(20);
    edit->SetComboDropDownWidth(150);
    std::vector<int> drawn;
    // With a draw handler the integer edit keeps "x" and the empty preset too, so the index still
    // points into the caller's own presets.
    edit->SetOnComboDraw(
        [&](TCustomComplexEdit*, TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState) {
            drawn.push_back(index);
            canvas.FillRect(rect);
        });
    edit->PressButton();
    TPopupListBox* list = edit->ComboList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ShownRows(edit), (std::vector<std::string>{"x", "", "7"}));
    EXPECT_EQ(list->height(), 3 * 20 + 2);
    EXPECT_EQ(list->width(), 150);
    // Paints the list at once. Pending events are not run before this, as an earlier paint would
    // add its rows to drawn as well.
    list->grab();
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2}));
}

} // namespace
} // namespace ovl::test
