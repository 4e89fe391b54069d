// The calculator dialog driven with keys, clicks and a drag, and its
// history in the test registry hive.

#include "databases/gui/calculator/VisualCalcForm.h"

#include "controls/StatusBar.h"
#include "controls/dialogs/Calculator.h"
#include "controls/dialogs/CalculatorHook.h"
#include "controls/edits/FloatEdit.h"
#include "controls/edits/TextEdit.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/CalcField.h"
#include "databases/calculator/DatasetCalculator.h"
#include "databases/gui/DatabasesGuiRegistration.h"
#include "databases/gui/calculator/CalculatorHistory.h"
#include "databases/gui/calculator/VisualCalcFunctions.h"
#include "databases/gui/tests/DrivenDialogs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Startup.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace VisualCalcFormTest {

// A cast to a reference throws when the dialog is of another class, so a driver run on the wrong
// dialog fails at once.
TVisualCalcForm& CalcOf(QDialog& Dialog)
{
    return dynamic_cast<TVisualCalcForm&>(Dialog);
}

// Replaces the whole expression by typing, as a user does over a selection.
void TypeExpression(TVisualCalcForm& Form, const QString& Text)
{
    Activate(&Form, &Form.EditExpression());
    // With everything selected, the first character typed replaces the old expression.
    Form.EditExpression().selectAll();
    Type(&Form.EditExpression(), Text);
}

// Enter in the expression presses the default button.
void PressEnter(TVisualCalcForm& Form)
{
    Key(&Form.EditExpression(), Qt::Key_Return, Qt::NoModifier, "\r");
    // Lets the effects of the key finish, so that the caller can check the result straight away.
    Drain();
}

std::string ExpressionOf(TVisualCalcForm& Form)
{
    return Form.EditExpression().Text();
}

std::string ResultOf(TVisualCalcForm& Form)
{
    return Form.EditResult().text().toStdString();
}

// The row whose caption is Caption.
QTreeWidgetItem* Row(TVisualCalcForm& Form, const QString& Caption)
{
    // Compares the whole caption in column 0; null when there is no such row, which callers check.
    const auto Found = Form.ListView().findItems(Caption, Qt::MatchExactly, 0);
    return Found.isEmpty() ? nullptr : Found.first();
}

void DoubleClickRow(TVisualCalcForm& Form, const QString& Caption)
{
    QTreeWidgetItem* Item = Row(Form, Caption);
    ASSERT_NE(Item, nullptr) << Caption.toStdString();
    QTreeWidget& List = Form.ListView();
    // A row outside the visible part has a rectangle outside the viewport, where a click would
    // miss it.
    List.scrollToItem(Item);
    const QPoint At = List.visualItemRect(Item).center();
    QWidget* Port = List.viewport();
    // A double click is a press, a release, then the second press as a
    // double click: the first press only selects (the drag never starts
    // without a move).
    QMetaObject::invokeMethod(
        Port, [Port, At] { Mouse(Port, QEvent::MouseButtonRelease, At); }, Qt::QueuedConnection);
    // The press does not return until the button is released, so the release had to be queued
    // first; it arrives while the press is still being handled.
    Mouse(Port, QEvent::MouseButtonPress, At);
    Drain();
    // Only this second press inserts the row's text, and its release completes the sequence.
    Mouse(Port, QEvent::MouseButtonDblClick, At);
    Mouse(Port, QEvent::MouseButtonRelease, At);
    Drain();
}

// A separate history key per test, so that tests never see each other's.
std::string HistoryKey(const std::string& Name)
{
    // Tests that pass the same name share one history, so a new test needs a name of its own.
    return "\\Software\\OvlTests\\Calculator\\" + Name;
}

// Dialogs shown during a test go to a driven service. A test sets Drive first and then calls the
// function that shows the dialog; Drive works the form and must close it for that call to return.
class VisualCalcFormTest : public ::testing::Test {
protected:
    TDrivenDialogsScope Driven;
    TDrivenDialogs& Dialogs() { return *Driven.Dialogs; }
};

TEST_F(VisualCalcFormTest, TheIntegerCalculatorRefusesAFractionAndReturnsDiv)
{
    // Filled in by the driver and checked after the call, when the form can no longer be asked.
    std::string Shown;
    bool WholeSelected = false;
    std::string Refusal, Status, OkEnabledAfterRefusal;
    Dialogs().Drive = [&](QDialog& Dialog) {
        TVisualCalcForm& Form = CalcOf(Dialog);
        Shown = ExpressionOf(Form);
        WholeSelected = Form.EditExpression().selectedText() == "5";
        KeepFormPicture(Form, "VisualCalcForm");
        // 7/2 evaluates to 3.5. The integer calculator refuses it: the result shows the error
        // text, the status gives the reason and OK is off.
        TypeExpression(Form, "7/2");
        Form.ButtonCalc().click();
        Refusal = ResultOf(Form);
        Status = Form.StatusBar().SimpleText();
        OkEnabledAfterRefusal = Form.ButtonOk().isEnabled() ? "enabled" : "disabled";
        // DIV drops the fraction: 7 DIV 2 is 3.
        TypeExpression(Form, "7 DIV 2");
        EXPECT_EQ(Form.StatusBar().SimpleText(), "") << "editing clears the status";
        PressEnter(Form); // Вычислить is the default button while editing
        EXPECT_EQ(ResultOf(Form), "3");
        // A successful evaluation switches OK on and hands it the role of default button, so the
        // same key now closes the dialog.
        EXPECT_TRUE(Form.ButtonOk().isEnabled());
        EXPECT_TRUE(Form.ButtonOk().isDefault());
        PressEnter(Form); // now OK is
    };
    EXPECT_EQ(ShowIntegerCalculator(5, HistoryKey("Integer")), 3);
    EXPECT_EQ(Shown, "5");
    EXPECT_TRUE(WholeSelected);
    EXPECT_EQ(Refusal, SVisualCalcError);
    EXPECT_EQ(Status, SVisualCalcMustBeInteger);
    EXPECT_EQ(OkEnabledAfterRefusal, "disabled");
}

TEST_F(VisualCalcFormTest, TheFloatCalculatorReturnsTheNumberShown)
{
    // Value is what the calculator opens with and Shown its text in the expression; Result is the
    // text after evaluating Typed, and Returned the number handed back.
    struct TCase {
        double Value;
        QString Typed;
        const char* Shown;
        const char* Result;
        double Returned;
    };
    // The result is rounded to eight decimals, and the rounded number is what comes back: 1/3
    // returns 0.33333333. The last case also shows that 1e-3 opens as "0.001", without an
    // exponent.
    const TCase Cases[] = {
        {2.5, "1/3", "2.5", "0.33333333", 0.33333333},
        {-0.125, "2*3", "-0.125", "6", 6},
        {1e-3, "Sqrt(2)", "0.001", "1.41421356", 1.41421356},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Shown);
        std::string Shown, Result;
        // Set anew for each case, because it captures the strings of this pass of the loop.
        Dialogs().Drive = [&](QDialog& Dialog) {
            TVisualCalcForm& Form = CalcOf(Dialog);
            Shown = ExpressionOf(Form);
            TypeExpression(Form, C.Typed);
            Form.ButtonCalc().click();
            Result = ResultOf(Form);
            Form.ButtonOk().click();
        };
        // Compared exactly, so the unrounded quotient would fail here.
        EXPECT_EQ(ShowFloatCalculator(C.Value, HistoryKey("Float")), C.Returned)
            << C.Typed.toStdString();
        EXPECT_EQ(Shown, C.Shown);
        EXPECT_EQ(Result, C.Result);
    }
}

TEST_F(VisualCalcFormTest, AnExpressionThatFailsShowsTheCalculatorsMessageAndReturnsNothing)
{
    std::string Result, Status;
    // These start at values that the checks below reject, so a driver that never ran cannot pass.
    int Caret = -1;
    bool OkEnabled = true;
    Dialogs().Drive = [&](QDialog& Dialog) {
        TVisualCalcForm& Form = CalcOf(Dialog);
        // Foo is a name the calculator does not know, so this fails while being evaluated, not for
        // the kind of its result.
        TypeExpression(Form, "2 + Foo");
        Form.ButtonCalc().click();
        Result = ResultOf(Form);
        Status = Form.StatusBar().SimpleText();
        Caret = Form.EditExpression().cursorPosition();
        OkEnabled = Form.ButtonOk().isEnabled();
        EXPECT_FALSE(Form.EditExpression().hasSelectedText());
        Form.ButtonCancel().click();
    };
    // A cancelled calculator reports by exception; there is no number that would mean "no answer".
    EXPECT_THROW(ShowFloatCalculator(1, HistoryKey("Failed")), EAbort);
    EXPECT_EQ(Result, SVisualCalcError);
    EXPECT_FALSE(Status.empty());
    // The status must carry the message for this failure, not the general one.
    EXPECT_NE(Status, SVisualCalcNotCalculated);
    EXPECT_GE(Caret, 0);
    // "2 + Foo" has seven characters, so the caret has to stay within the text.
    EXPECT_LE(Caret, 7);
    EXPECT_FALSE(OkEnabled);
}

TEST_F(VisualCalcFormTest, AFloatCalculatorRefusesAResultThatIsNoNumber)
{
    std::string Status;
    Dialogs().Drive = [&](QDialog& Dialog) {
        TVisualCalcForm& Form = CalcOf(Dialog);
        // A quoted text evaluates without error, but to a string. So it is refused for its kind,
        // with a message other than that of a failed evaluation.
        TypeExpression(Form, "'abc'");
        Form.ButtonCalc().click();
        Status = Form.StatusBar().SimpleText();
        EXPECT_FALSE(Form.ButtonOk().isEnabled());
        // Escape closes the dialog as Cancel does, hence the same exception.
        Key(&Form, Qt::Key_Escape);
    };
    EXPECT_THROW(ShowFloatCalculator(1, HistoryKey("NoNumber")), EAbort);
    EXPECT_EQ(Status, SVisualCalcMustBeNumber);
}

TEST_F(VisualCalcFormTest, TheHistoryKeepsThirtyNewestFirstWithoutFailuresAndIsSavedOnCancel)
{
    const std::string Key = HistoryKey("History");
    std::vector<std::string> Stored;
    // Fills the history to its limit, from "0+1" as the newest to "29+1" as the oldest.
    for (int i = 0; i < CalculatorHistoryLimit; ++i)
        Stored.push_back(std::to_string(i) + "+1");
    SaveCalculatorHistory(Key, Stored);

    std::vector<std::string> Offered;
    Dialogs().Drive = [&](QDialog& Dialog) {
        TVisualCalcForm& Form = CalcOf(Dialog);
        Offered = Form.EditExpression().ComboItems();
        // "5+1" is in the stored history already and "100*2" is typed twice, so both repeats are
        // tried: a repeat moves up and is not added again.
        for (const QString Typed : {"5+1", "100*2", "2+", "7/2", "100*2"}) {
            TypeExpression(Form, Typed);
            Form.ButtonCalc().click();
        }
        Form.ButtonCancel().click();
    };
    // Leaving by exception must not lose the history; it is read back from the registry below.
    EXPECT_THROW(ShowIntegerCalculator(0, Key), EAbort);
    EXPECT_EQ(Offered, Stored) << "the history is the expression's drop-down list";

    std::vector<std::string> Saved;
    LoadCalculatorHistory(Key, Saved);
    // Stops here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(Saved.size(), size_t(CalculatorHistoryLimit));
    // "2+" failed to evaluate; "7/2" evaluated to a fraction the integer
    // calculator refused, which still counts as evaluated.
    EXPECT_EQ(Saved[0], "100*2");
    // The second "100*2" went to the front past "7/2", and "5+1" left its old place behind "4+1".
    EXPECT_EQ(Saved[1], "7/2");
    EXPECT_EQ(Saved[2], "5+1");
    EXPECT_EQ(Saved[3], "0+1");
    // Only "100*2" and "7/2" are new, which makes 32 entries; the limit of 30 cuts off "28+1" and
    // "29+1".
    EXPECT_EQ(Saved.back(), "27+1") << "the oldest entries drop out";
    EXPECT_EQ(std::count(Saved.begin(), Saved.end(), "2+"), 0);
    EXPECT_EQ(std::count(Saved.begin(), Saved.end(), "5+1"), 1);
}

TEST(CalculatorHistory, EditsOfTheListAndUnreadableEntries)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Before;
        std::string Added;
        std::vector<std::string> After;
    };
    // The newest entry goes to the front. A repeat is taken from its old place first, so b of a,
    // b, c gives b, a, c.
    const TCase Cases[] = {
        {"new first", {"a", "b"}, "c", {"c", "a", "b"}},
        {"a repeat moves up", {"a", "b", "c"}, "b", {"b", "a", "c"}},
        {"empty is not kept", {"a"}, "", {"a"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<std::string> Items = C.Before;
        AddToCalculatorHistory(Items, C.Added);
        EXPECT_EQ(Items, C.After) << C.Name;
    }

    const std::string Key = HistoryKey("Sparse");
    SaveCalculatorHistory(Key, {"x", "", "y"});
    // Holds an entry beforehand to show that loading replaces the list and does not add to it.
    std::vector<std::string> Loaded{"stale"};
    LoadCalculatorHistory(Key, Loaded);
    EXPECT_EQ(Loaded, (std::vector<std::string>{"x", "y"})) << "empty entries are skipped";
    // A key that does not exist gives an empty list, not an error, and also clears what was loaded
    // before.
    LoadCalculatorHistory(HistoryKey("Never written"), Loaded);
    EXPECT_TRUE(Loaded.empty());
}

TEST(VisualCalcFunctions, TheTableOffersEveryFunctionWithItsCaretMark)
{
    const auto Functions = VisualCalcFunctions();
    // A fixed count: adding or removing a function means changing it here. It also has to hold
    // before the loop below indexes the table.
    ASSERT_EQ(Functions.size(), 45u);
    // The aggregates stand at the start of the table, and a leading '#' in the caption marks them.
    for (int i = 0; i < AggregateFunctionCount; ++i) {
        SCOPED_TRACE(testing::Message() << "aggregate " << i);
        EXPECT_EQ(Functions[size_t(i)].Caption[0], '#');
    }
    for (const TVisualCalcFunction& F : Functions) {
        SCOPED_TRACE(F.Caption);
        const std::string Insertion = F.Insertion;
        const bool Call = Insertion.find('(') != std::string::npos;
        // '$' marks where the caret goes after the insertion. A text with a bracket must have the
        // mark and a text without one, such as a constant, must not.
        EXPECT_EQ(Call, Insertion.find('$') != std::string::npos) << F.Caption;
    }
    auto Description = [&](const std::string& Caption) {
        for (const TVisualCalcFunction& F : Functions)
            if (Caption == F.Caption)
                return std::string(F.Description);
        // An unknown caption gives an empty text, so the comparison fails with a readable message.
        return std::string();
    };
    // These take a list of values and are distinct from the aggregate "#Max(X)", which stands in
    // the same table.
    EXPECT_EQ(Description("Max(...)"), "Максимум из набора значений");
    EXPECT_EQ(Description("Min(...)"), "Минимум из набора значений");
}

TEST_F(VisualCalcFormTest, InsertionsFromTheListAndTheButtons)
{
    struct TCase {
        const char* Name;
        QString Start;
        int SelStart, SelLength;
        QString Row;    // a list row double-clicked, or
        QString Button; // a button clicked
        const char* Text;
        int Caret;
    };
    // Selected text becomes the first argument: with "23" selected, "1+23" turns into
    // "1+Middle(23, 1, 1)" and the caret stands at 11, just after the 23. With nothing selected it
    // stands right after the bracket, at 5 in "Left(, 1)". A constant or an operator replaces the
    // selection, and the buttons with mathematical signs insert the two-character forms.
    const TCase Cases[] = {
        {"wraps the selection", "x+1", 0, 3, "Abs(X)", "", "Abs(x+1)", 7},
        {"caret after the bracket", "", 0, 0, "Left(S,N)", "", "Left(, 1)", 5},
        {"at the caret", "2*", 2, 0, "Sqrt(X)", "", "2*Sqrt()", 7},
        {"a constant replaces", "abc", 0, 3, "Pi", "", "Pi", 2},
        {"middle of a selection", "1+23", 2, 2, "Middle(S,N1,N2)", "", "1+Middle(23, 1, 1)", 11},
        {"not equal", "a", 1, 0, "", "\u2260", "a<>", 3},
        {"less or equal", "a", 1, 0, "", "\u2264", "a<=", 3},
        {"greater or equal over a selection", "a=b", 1, 1, "", "\u2265", "a>=b", 3},
        {"a word operator", "7 ", 2, 0, "", "div", "7 div", 5},
        {"a digit", "1", 1, 0, "", "9", "19", 2},
    };
    // One form serves all the cases, since each sets both text and selection afresh.
    TVisualCalcForm Form;
    Form.show();
    Activate(&Form, &Form.EditExpression());
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Form.EditExpression().setText(C.Start);
        // Must follow setText, which drops the selection. In the cases of length 0 the start is
        // the end of the text.
        Form.EditExpression().setSelection(C.SelStart, C.SelLength);
        if (!C.Row.isEmpty()) {
            DoubleClickRow(Form, C.Row);
        } else {
            QToolButton* Button = Form.SpeedButton(C.Button.toStdString());
            ASSERT_NE(Button, nullptr) << C.Name;
            Button->click();
        }
        EXPECT_EQ(ExpressionOf(Form), C.Text) << C.Name;
        EXPECT_EQ(Form.EditExpression().cursorPosition(), C.Caret) << C.Name;
        // The selection must be gone, or the next key typed would overwrite what was inserted.
        EXPECT_FALSE(Form.EditExpression().hasSelectedText()) << C.Name;
    }
}

TEST_F(VisualCalcFormTest, ARowDraggedIntoTheExpressionGoesWhereTheMouseLets)
{
    TVisualCalcForm Form;
    Form.show();
    Activate(&Form, &Form.EditExpression());
    Form.EditExpression().setText("1+2");
    QTreeWidget& List = Form.ListView();
    QTreeWidgetItem* Item = Row(Form, "Left(S,N)");
    ASSERT_NE(Item, nullptr);
    List.scrollToItem(Item);
    QWidget* Port = List.viewport();
    const QPoint From = List.visualItemRect(Item).center();
    // Between "1" and "+": the caret follows the mouse over the expression.
    QLineEdit& Edit = Form.EditExpression();
    // Walks along the edit pixel by pixel to the first point where a click would put the caret
    // behind "1", so the test does not depend on the font.
    int X = 0;
    while (X < Edit.width() && Edit.cursorPositionAt(QPoint(X, Edit.height() / 2)) < 1)
        ++X;
    // Expressed in the list's coordinates although it lies over the edit: the list took the press,
    // so it also gets the moves and the release.
    const QPoint Over = Port->mapFromGlobal(Edit.mapToGlobal(QPoint(X, Edit.height() / 2)));
    // Queues one mouse event for delivery during the drag. The arguments are copied, and the event
    // itself is built only when it is sent, so nothing refers to a call that has ended.
    auto Post = [Port](QEvent::Type Type, QPoint At, Qt::MouseButton Button,
                       Qt::MouseButtons Buttons) {
        QMetaObject::invokeMethod(
            Port,
            [=] {
                QMouseEvent E(Type, QPointF(At), QPointF(Port->mapToGlobal(At)), Button, Buttons,
                              Qt::NoModifier);
                QApplication::sendEvent(Port, &E);
            },
            Qt::QueuedConnection);
    };
    int CaretWhileOver = -1;
    // Moves far enough from the press for it to count as a drag. A move names no button of its
    // own; the left one is only reported as held.
    Post(QEvent::MouseMove, From + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    Post(QEvent::MouseMove, Over, Qt::NoButton, Qt::LeftButton);
    // Queued between the last move and the release, so it reads the caret while the row is still
    // being dragged.
    QMetaObject::invokeMethod(
        Port, [&] { CaretWhileOver = Edit.cursorPosition(); }, Qt::QueuedConnection);
    Post(QEvent::MouseButtonRelease, Over, Qt::LeftButton, Qt::NoButton);
    Mouse(Port, QEvent::MouseButtonPress, From); // returns when the drag is over
    Drain();
    EXPECT_EQ(CaretWhileOver, 1);
    // "Left(, 1)" lands between "1" and "+2". The caret is placed behind its bracket: 1 + 5 = 6.
    EXPECT_EQ(ExpressionOf(Form), "1Left(, 1)+2");
    EXPECT_EQ(Edit.cursorPosition(), 6);
}

TEST_F(VisualCalcFormTest, FieldsComeFirstAndAggregatesOnlyOverAnActiveDataset)
{
    TMemoryDataSet Towns;
    Towns.FieldDefs().Add("NAME", ftString, 20);
    Towns.FieldDefs().Add("PEOPLE", ftInteger);
    Towns.Open();
    // The label goes into the description column only; the caption and the inserted text keep the
    // field's name.
    Towns.FieldByName("PEOPLE").SetDisplayLabel("Население");
    Towns.Append();
    Towns.FieldByName("NAME").SetAsString("Юг");
    Towns.FieldByName("PEOPLE").SetAsInteger(12);
    Towns.Post();
    struct TCase {
        const char* Name;
        bool Attach;
        bool Active;
        std::vector<std::string> FirstRows;
    };
    // With an open dataset its two fields lead and the aggregates follow. Without one, or with a
    // closed one, both groups are missing and the list begins with "Pi".
    const TCase Cases[] = {
        {"active dataset", true, true, {"NAME", "PEOPLE", "#Avg(X)", "#Max(X)"}},
        {"closed dataset", true, false, {"Pi", "Abs(X)"}},
        {"no dataset", false, false, {"Pi", "Abs(X)"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Active ? Towns.Open() : Towns.Close();
        // A new form for each case, given its dataset before it is shown, so that no rows are
        // carried over.
        TVisualCalcForm Form;
        if (C.Attach)
            Form.Calculator().SetDataset(&Towns);
        Form.show();
        Drain();
        for (size_t i = 0; i < C.FirstRows.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "row " << i);
            EXPECT_EQ(Form.ListView().topLevelItem(int(i))->text(0).toStdString(), C.FirstRows[i])
                << C.Name;
        }
        if (C.Active) {
            // Row 1 is PEOPLE, the field that was given a label.
            EXPECT_EQ(Form.ListView().topLevelItem(1)->text(1).toStdString(), "Поле \"Население\"");
            KeepFormPicture(Form, "VisualCalcFormWithFields");
            // A field row inserts the field's name, and the calculator knows it.
            Form.EditExpression().setText("");
            DoubleClickRow(Form, "PEOPLE");
            // Evaluates the bare field name against the dataset's only record, where PEOPLE is 12.
            Form.ButtonCalc().click();
            EXPECT_EQ(ResultOf(Form), "12");
        }
    }
}

TEST_F(VisualCalcFormTest, TheFloatEditsMoreOpensTheCalculatorAndTakesItsValue)
{
    // Puts both calculators in force for this test only; without them the button looked for below
    // would not be there.
    TScopedCalculatorHook Hook({ShowFloatCalculator, ShowIntegerCalculator});
    QWidget Owner;
    auto* Edit = new TFloatEdit(&Owner);
    // This edit writes its decimals with a comma, while the calculator has to open with a point.
    Edit->SetFormatSettings(FormatSettingsRussian());
    Edit->SetMaxValue(1000);
    Edit->SetValue(2.5);
    Activate(&Owner, Edit);
    std::string Opened;
    Dialogs().Drive = [&](QDialog& Dialog) {
        TVisualCalcForm& Form = CalcOf(Dialog);
        Opened = ExpressionOf(Form);
        TypeExpression(Form, "2.5*4");
        // Evaluates 2.5*4; the second Enter presses OK, and the 10 goes back into the edit, within
        // its maximum of 1000.
        PressEnter(Form);
        PressEnter(Form);
    };
    Edit->DropDown();
    Drain();
    // The panel can be fetched only after DropDown has opened it.
    auto* Panel = dynamic_cast<TCalculatorPanel*>(Edit->PopupControl());
    ASSERT_NE(Panel, nullptr);
    QToolButton* More = Panel->ButtonByCaption(SCalculatorMore);
    ASSERT_NE(More, nullptr) << "\"Ещё...\" shows while the calculator is in force";
    More->click();
    Drain();
    // The click must have opened exactly one dialog.
    EXPECT_EQ(Dialogs().Runs, 1);
    EXPECT_EQ(Opened, "2.5") << "the expression's decimal point is always '.'";
    EXPECT_EQ(Edit->Value(), 10);
    EXPECT_EQ(Edit->Text(), "10");
}

TEST_F(VisualCalcFormTest, AHistoryEntryIsChosenFromTheExpressionsList)
{
    TVisualCalcForm Form;
    // Given directly to the form, so this test neither reads nor writes the registry.
    Form.SetHistory({"1+2", "3*4"});
    Form.show();
    Activate(&Form, &Form.EditExpression());
    Key(&Form.EditExpression(), Qt::Key_F4);
    Drain();
    ASSERT_NE(Form.EditExpression().ComboList(), nullptr) << "F4 drops the history down";
    // The first Down goes to "1+2", the second to "3*4".
    Key(&Form.EditExpression(), Qt::Key_Down);
    Key(&Form.EditExpression(), Qt::Key_Down);
    // Goes to the open list: it takes the entry over but does not evaluate it, so the calculate
    // button is the default afterwards.
    Key(&Form.EditExpression(), Qt::Key_Return, Qt::NoModifier, "\r");
    Drain();
    EXPECT_EQ(ExpressionOf(Form), "3*4");
    EXPECT_TRUE(Form.ButtonCalc().isDefault());
    Form.ButtonCalc().click();
    EXPECT_EQ(ResultOf(Form), "12");
}

TEST_F(VisualCalcFormTest, OKWithAResultThatIsNoNumberSaysSoAndStaysOpen)
{
    TVisualCalcForm Form;
    // With this set, OK can be pressed before anything is evaluated, so the form itself has to
    // check the result when it is.
    Form.SetOkAllwaysEnabled(true);
    Form.SetRequiredKind(reqInteger);
    Form.show();
    TypeExpression(Form, "2+2");
    EXPECT_TRUE(Form.ButtonOk().isEnabled()) << "editing leaves OK enabled";
    Form.ButtonOk().click(); // nothing evaluated yet: the result is empty
    Drain();
    // The refusal is one error message through the dialog service, and the form stays open.
    ASSERT_EQ(Dialogs().Asked().size(), 1u);
    EXPECT_EQ(Dialogs().Asked()[0].Type, mtError);
    EXPECT_TRUE(Form.isVisible());
    // Rejected is also what a dialog reports before it has been closed, so this shows that nothing
    // was accepted.
    EXPECT_EQ(Form.result(), QDialog::Rejected);
    // Evaluating gives 4, a whole number, and the same button now closes the form.
    Form.ButtonCalc().click();
    Form.ButtonOk().click();
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.result(), QDialog::Accepted);
}

TEST_F(VisualCalcFormTest, TheUnitPutsTheCalculatorAndTheFieldDialogInForceWhileItRuns)
{
    TProgramUnits Program;
    RegisterDatabasesGuiUnits(Program);
    // Fetched once before the units start and used through all three stages, so the changes seen
    // below happen in this one object.
    const TBrowserItemDialogs& ItemDialogs = Program.Object<TBrowserItemDialogs>();
    TCalcField Field;
    // Tells whether a dialog was shown by the service's run counter, so it works whether or not
    // the call throws.
    auto FieldDialogRuns = [&] {
        const int Before = Dialogs().Runs;
        try {
            ItemDialogs.ShowCalcFieldDialog(Field);
        } catch (const Exception&) {
            // Swallowed: not registered
        }
        return Dialogs().Runs > Before;
    };
    // Registering the units alone puts nothing in force; that happens in Initialize.
    EXPECT_FALSE(CalculatorHook().FloatCalculator);
    EXPECT_FALSE(FieldDialogRuns());
    Program.List().Initialize();
    EXPECT_TRUE(CalculatorHook().FloatCalculator);
    EXPECT_TRUE(CalculatorHook().IntegerCalculator);
    EXPECT_TRUE(FieldDialogRuns());
    // Finalize has to undo both, the hook and the field dialog, or they would outlast the program
    // that set them.
    Program.List().Finalize();
    EXPECT_FALSE(CalculatorHook().FloatCalculator);
    EXPECT_FALSE(FieldDialogRuns());
}

} // namespace VisualCalcFormTest
} // namespace ovl::test
