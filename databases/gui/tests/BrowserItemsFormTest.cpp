// The item-list dialog over a browser of a linked dataset, with the item,
// separator and calculated-field dialogs it opens, all driven with real
// keys and clicks on the offscreen platform.

#include "databases/gui/items/BrowserItemsForm.h"

#include "base/gui/Storage.h"
#include "controls/edits/NumericEdit.h"
#include "controls/edits/TextEdit.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "databases/gui/DatabasesGuiRegistration.h"
#include "databases/gui/items/BrowserSeparatorForm.h"
#include "databases/gui/items/CalcFieldPropertiesForm.h"
#include "databases/gui/tests/ItemFormFixture.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Startup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::browser_items_form_test {

using namespace item_form_fixture;

/// The stored form of a whole list: equal texts, equal lists.
std::string StoredList(const TBrowserItems& Items)
{
    TBytesStream S;
    {
        // The inner scope destroys the property stream before S is read, so the text is taken once
        // the writer has finished. S is merely lent to it and has to outlive it.
        auto P = TPropertyStreamXML::Class().Create(BorrowStream(S), "");
        Items.SaveTo(*P);
        P->CloseAll();
    }
    return std::string(S.Bytes().begin(), S.Bytes().end());
}

/// A double click as the mouse gives it: press, release, double click,
/// release, at At of W.
void DoubleClick(QWidget* W, QPoint At)
{
    // Click gives the first press and release, so whatever a plain click does to the row has
    // happened before the double click arrives.
    Click(W, At);
    Mouse(W, QEvent::MouseButtonDblClick, At);
    Mouse(W, QEvent::MouseButtonRelease, At);
    Drain();
}

/// "caption/field" of every row of the item list, "|"-separated.
std::string ListRows(const QTreeWidget& List)
{
    // A list without rows gives an empty text. A separator has no field, so its part ends in a
    // bare slash, as in "Главное/|Название/NAME".
    std::string Text;
    for (int I = 0; I < List.topLevelItemCount(); ++I)
        Text += (I ? "|" : "") + List.topLevelItem(I)->text(0).toStdString() + "/" +
                List.topLevelItem(I)->text(1).toStdString();
    return Text;
}

// Dialogs are worked by drivers queued in Service->Drivers. The driver of a dialog has to be
// queued before the step that opens it, because the dialog runs inside that step and the next line
// of the test is reached after it has closed.
class BrowserItemsFormTest : public ::testing::Test, public ItemFormFixture {
protected:
    BrowserItemsFormTest()
    {
        InstallBrowserItemsDialogs(Dialogs);
        // The calculated-field dialog is set apart from those InstallBrowserItemsDialogs puts in.
        // The test of missing dialogs uses this to build a set that holds this one alone.
        Dialogs.SetCalcFieldDialog(EditCalcField);
    }

    /// Runs the item-list dialog on the browser's items as the browser does
    /// and lets Drive work the form; the dialog's answer.
    bool EditList(std::function<void(TBrowserItemsForm&)> Drive,
                  const std::string& DatasetName = "Дома")
    {
        // Drive is copied into the driver. What a test body captures by reference in Drive stays
        // alive, since the dialog ends before this call returns. The cast to a reference throws
        // when another kind of dialog turns up, so a wrong order of drivers does not pass
        // unnoticed.
        Service->Drivers.push_back([Drive](QDialog& D) {
            auto& Form = dynamic_cast<TBrowserItemsForm&>(D);
            Drive(Form);
        });
        // The answer is true after OK and false after Cancel. A driver that returns without
        // pressing a button also gives false.
        return ShowBrowserItemsDialog(DatasetName, Browser->Items(), Rows.get(), &Host, Houses,
                                      Dialogs);
    }
    /// Queues the driver of the next nested dialog of type F.
    template <class F> void Then(std::function<void(F&)> Drive)
    {
        // One call serves one dialog. Call it before the click that opens the dialog, from inside
        // the driver of the outer form where dialogs are nested.
        Service->Drivers.push_back([Drive](QDialog& D) { Drive(dynamic_cast<F&>(D)); });
    }
    /// Clicks the tool button of Action.
    static void Press(QToolBar& Bar, QAction& Action)
    {
        // widgetForAction gives null for an action that is not on this bar. The assertions leave
        // Press alone, not the calling test, which then goes on without the click.
        QWidget* Button = Bar.widgetForAction(&Action);
        ASSERT_NE(Button, nullptr);
        // A disabled button would swallow the click without a sign, and a driver queued for its
        // dialog would be left waiting for the wrong one.
        ASSERT_TRUE(Button->isEnabled()) << Action.text().toStdString();
        ClickMiddle(Button);
        Drain();
    }
    /// Clicks row Row of List on its text.
    static void ClickRow(QTreeWidget& List, int Row, int Column = 1)
    {
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the tree itself. Column 1 is the default because column 0 also holds the check box,
        // which a click meant for selecting should not touch.
        const QRect Cell = List.visualRect(List.model()->index(Row, Column));
        Click(List.viewport(), Cell.center());
        Drain();
    }
    /// The separator dialog's driver: types Text and presses OK (or cancels).
    void SeparatorAnswers(const QString& Text, bool Ok)
    {
        // Text and Ok are captured by value, as the driver runs after this method has returned.
        Then<TBrowserSeparatorForm>([Text, Ok](TBrowserSeparatorForm& S) {
            // The text is typed before Cancel as well, so a cancelled dialog has something to
            // throw away.
            Retype(&S.EditCaption(), Text);
            ClickMiddle(Ok ? &S.ButtonOK() : &S.ButtonCancel());
        });
    }
};

// An empty dataset name is a case of its own: the caption becomes a general title instead of one
// with empty quotes.
TEST_F(BrowserItemsFormTest, TheCaptionNamesTheDataset)
{
    struct TCase {
        const char* Name;
        const char* Caption;
    };
    const TCase Cases[] = {
        {"Дома", "Элементы просмотра \"Дома\""},
        {"", "Главные элементы просмотра"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::string Caption;
        // The caption is copied out while the form exists and compared after it is gone. No button
        // is pressed, so the answer of the dialog is of no interest here.
        EditList([&](TBrowserItemsForm& Form) { Caption = Form.windowTitle().toStdString(); },
                 C.Name);
        EXPECT_EQ(Caption, C.Caption);
    }
}

TEST_F(BrowserItemsFormTest, RowsShowTheItemsAndIndentOnlyWithASeparator)
{
    // Indented holds one flag for each expected row and so gives the expected row count too. With
    // a separator the rows are the separator, NAME and CODE, hence false, true, true.
    struct TCase {
        bool WithSeparator;
        std::vector<bool> Indented;
    };
    const TCase Cases[] = {
        {false, {false, false}},
        {true, {false, true, true}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.WithSeparator ? "with a separator" : "without a separator");
        // The cases share one browser. Without clearing, the second case would add its three items
        // to the two of the first and show five rows.
        Browser->Items().Clear();
        if (C.WithSeparator)
            Browser->Items().AddSeparator("Главное");
        Item("NAME").SetDisplayName("Название");
        Item("CODE", fvInteger).SetVisible(false);
        EditList([&](TBrowserItemsForm& Form) {
            const QTreeWidget& List = Form.ListViewBrowserItems();
            // The count is asserted first because the loop below indexes Indented by row. A
            // failure here leaves the driver, not the whole test.
            ASSERT_EQ(List.topLevelItemCount(), int(C.Indented.size()));
            EXPECT_EQ(ListRows(List),
                      std::string(C.WithSeparator ? "Главное/|" : "") + "Название/NAME|CODE/CODE");
            for (int Row = 0; Row < List.topLevelItemCount(); ++Row) {
                SCOPED_TRACE(testing::Message() << "row " << Row);
                EXPECT_EQ(Form.RowIndented(Row), C.Indented[std::size_t(Row)]) << Row;
            }
            // Counting from the end finds the same items in both cases: NAME is next to last and
            // visible, CODE is last and hidden.
            const int Last = List.topLevelItemCount() - 1;
            EXPECT_EQ(List.topLevelItem(Last - 1)->checkState(0), Qt::Checked);
            EXPECT_EQ(List.topLevelItem(Last)->checkState(0), Qt::Unchecked);
            // Nothing chosen yet: the first row is, and the row actions are on.
            EXPECT_EQ(List.currentItem(), List.topLevelItem(0));
            EXPECT_TRUE(Form.BrowserItemProperties().isEnabled());
            EXPECT_TRUE(Form.BrowserMakeDefault().isEnabled());
            EXPECT_FALSE(Form.CalcFieldEdit().isEnabled()) << "no calculated field";
            if (C.WithSeparator)
                KeepFormPicture(Form, "BrowserItemsForm");
        });
    }
}

// The separator in row 0 is there to indent row 1, so that the place of the painted box differs
// from that of an unindented row.
TEST_F(BrowserItemsFormTest, TheCheckBoxWhereItIsPaintedSetsTheItemsVisibility)
{
    Browser->Items().AddSeparator("Главное");
    Item("NAME");
    EXPECT_TRUE(EditList([&](TBrowserItemsForm& Form) {
        QTreeWidget& List = Form.ListViewBrowserItems();
        const QRect Cell = List.visualRect(List.model()->index(1, 0));
        // The indented row's box lies one step right of an unindented one.
        Click(List.viewport(), QPoint(Cell.left() + 10, Cell.center().y()));
        // A click 10 pixels from the cell's left edge would hit an unindented box. In this row it
        // falls beside the box and must change nothing.
        EXPECT_EQ(List.topLevelItem(1)->checkState(0), Qt::Checked);
        // The indent step is 16 pixels, so the box is hit 26 pixels from the left edge of the
        // cell.
        Click(List.viewport(), QPoint(Cell.left() + 16 + 10, Cell.center().y()));
        EXPECT_EQ(List.topLevelItem(1)->checkState(0), Qt::Unchecked);
        EXPECT_FALSE(Form.BrowserItems().Items(1).Visible());
        // The space bar toggles the current row back.
        Activate(&Form, &List);
        // The click on the box has made row 1 the current one, so the key acts on it.
        Key(&List, Qt::Key_Space, Qt::NoModifier, " ");
        EXPECT_TRUE(Form.BrowserItems().Items(1).Visible());
        // The second space hides the item again. OK then carries a value that differs from the one
        // the dialog started with, which the check after it can tell from an unsaved list.
        Key(&List, Qt::Key_Space, Qt::NoModifier, " ");
        ClickMiddle(&Form.ButtonOK());
    }));
    // The form works on a list of its own, and OK brings the change into the browser's. The
    // separator's visibility was not touched and stays on.
    EXPECT_FALSE(Browser->Items().Items(1).Visible());
    EXPECT_TRUE(Browser->Items().Items(0).Visible());
}

TEST_F(BrowserItemsFormTest, CancelLeavesTheListAsItWasWhateverWasDoneInside)
{
    Item("NAME");
    Item("CODE", fvInteger);
    TCalcField& Area = Browser->Items().CalcFields().Add();
    Area.SetFieldName("AREA");
    Area.SetExpression("PRICE*2");
    // Comparing stored texts covers whatever the list saves, so a leak into a property that this
    // test does not name would show as well.
    const std::string Before = StoredList(Browser->Items());
    EXPECT_FALSE(EditList([&](TBrowserItemsForm& Form) {
        // A field added, a separator added, a row hidden, a row deleted, the
        // calculated field renamed: all of it inside, then cancelled.
        Then<TBrowserItemForm>([](TBrowserItemForm& I) {
            // The field name alone is filled in. The caption stays empty, which is why this row
            // reads "/PRICE" below.
            Retype(&I.ComboBoxFieldName(), "PRICE");
            ClickMiddle(&I.ButtonOK());
        });
        Press(Form.ToolBar(), Form.BrowserItemAdd());
        SeparatorAnswers("Прочее", true);
        Press(Form.ToolBar(), Form.BrowserItemSeparator());
        // The space bar needs a current row and the focus in the list, so the row is clicked and
        // the list activated before the key. NAME is hidden by it.
        ClickRow(Form.ListViewBrowserItems(), 0);
        Activate(&Form, &Form.ListViewBrowserItems());
        Key(&Form.ListViewBrowserItems(), Qt::Key_Space, Qt::NoModifier, " ");
        // Row 1 is still CODE, as both additions went to the end of the list.
        ClickRow(Form.ListViewBrowserItems(), 1);
        Press(Form.ToolBar(), Form.BrowserItemDelete());
        ClickRow(Form.ListViewCalcFields(), 0);
        Then<TCalcFieldPropertiesForm>([](TCalcFieldPropertiesForm& C) {
            Activate(&C, &C.EditFieldName());
            // The old name is selected so that typing replaces it. Otherwise "SQUARE" would be
            // added to "AREA".
            C.EditFieldName().selectAll();
            Type(&C.EditFieldName(), "SQUARE");
            C.ButtonOK().click();
        });
        Press(Form.CalcToolBar(), Form.CalcFieldEdit());
        // The list started as NAME, CODE. PRICE and the separator were appended and CODE was
        // deleted, which leaves three rows. This proves that the edits took effect inside before
        // Cancel drops them.
        EXPECT_EQ(ListRows(Form.ListViewBrowserItems()), "NAME/NAME|/PRICE|Прочее/");
        EXPECT_EQ(Form.ListViewCalcFields().topLevelItem(0)->text(0), "SQUARE");
        ClickMiddle(&Form.ButtonCancel());
    }));
    EXPECT_EQ(StoredList(Browser->Items()), Before);
}

// The nested dialog is cancelled but the outer one ends with OK. An item left behind by the
// addition would therefore reach the browser and show in the count at the end.
TEST_F(BrowserItemsFormTest, AdditionsCancelledInTheirDialogsLeaveNoRow)
{
    struct TCase {
        const char* What;
        bool Separator;
    };
    const TCase Cases[] = {{"a field", false}, {"a separator", true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Browser->Items().Clear();
        Item("NAME");
        EXPECT_TRUE(EditList([&](TBrowserItemsForm& Form) {
            if (C.Separator) {
                SeparatorAnswers("Лишний", false);
                Press(Form.ToolBar(), Form.BrowserItemSeparator());
            } else {
                Then<TBrowserItemForm>([](TBrowserItemForm& I) {
                    Retype(&I.ComboBoxFieldName(), "PRICE");
                    ClickMiddle(&I.ButtonCancel());
                });
                Press(Form.ToolBar(), Form.BrowserItemAdd());
            }
            // The visible rows and the form's item list are checked separately, since a row could
            // be gone while its item stayed behind.
            EXPECT_EQ(ListRows(Form.ListViewBrowserItems()), "NAME/NAME") << C.What;
            EXPECT_EQ(Form.BrowserItems().Count(), 1) << C.What;
            ClickMiddle(&Form.ButtonOK());
        }));
        EXPECT_EQ(Browser->Items().Count(), 1) << C.What;
    }
}

TEST_F(BrowserItemsFormTest, AnAdditionWhoseDialogIsMissingSaysSoAndLeavesNoRow)
{
    struct TCase {
        const char* Dialog;
        bool Separator;
    };
    const TCase Cases[] = {{"Свойства элемента браузера", false}, {"Свойства разделителя", true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Dialog);
        // This set has the calculated-field dialog alone, so asking for either of the other two
        // finds nothing to run.
        TBrowserItemDialogs Partial;
        Partial.SetCalcFieldDialog(EditCalcField);
        Browser->Items().Clear();
        Item("NAME");
        // Asked keeps growing over the cases, so the number of messages is compared with the count
        // taken here.
        const std::size_t Boxes = Service->Asked().size();
        // The driver is queued by hand because EditList passes the complete set of dialogs, while
        // this call needs Partial.
        Service->Drivers.push_back([&](QDialog& D) {
            auto& Form = dynamic_cast<TBrowserItemsForm&>(D);
            Press(Form.ToolBar(),
                  C.Separator ? Form.BrowserItemSeparator() : Form.BrowserItemAdd());
            EXPECT_EQ(ListRows(Form.ListViewBrowserItems()), "NAME/NAME") << C.Dialog;
            EXPECT_EQ(Form.BrowserItems().Count(), 1) << C.Dialog;
            EXPECT_TRUE(Form.isVisible()) << "the form goes on";
            ClickMiddle(&Form.ButtonOK());
        });
        EXPECT_TRUE(
            ShowBrowserItemsDialog("Дома", Browser->Items(), Rows.get(), &Host, Houses, Partial));
        // Exactly one message is expected, and it names the dialog that could not be opened. The
        // assertion also guards the call of back() that follows.
        ASSERT_EQ(Service->Asked().size(), Boxes + 1) << C.Dialog;
        EXPECT_EQ(Service->Asked().back().Text,
                  std::string("Диалог \"") + C.Dialog + "\" недоступен в этой программе");
        EXPECT_EQ(Browser->Items().Count(), 1) << C.Dialog;
    }
}

TEST_F(BrowserItemsFormTest, AddedFieldsAndSeparatorsComeLastAndSelected)
{
    Item("NAME");
    EXPECT_TRUE(EditList([&](TBrowserItemsForm& Form) {
        QTreeWidget& List = Form.ListViewBrowserItems();
        Then<TBrowserItemForm>([](TBrowserItemForm& I) {
            // The dialog offers the etalon dataset's fields.
            EXPECT_EQ(I.ComboBoxFieldName().count(), 6);
            Retype(&I.ComboBoxFieldName(), "PRICE");
            Retype(&I.EditDescription(), "Цена");
            ClickMiddle(&I.ButtonOK());
        });
        Press(Form.ToolBar(), Form.BrowserItemAdd());
        // The new row is last, directly after NAME, and is the current one without a click.
        EXPECT_EQ(List.currentItem(), List.topLevelItem(1));
        // No separator is listed yet, so the new field stands unindented.
        EXPECT_FALSE(Form.RowIndented(1));
        Then<TBrowserSeparatorForm>([](TBrowserSeparatorForm& S) {
            // A new separator comes with a caption and is visible, so pressing OK at once is
            // enough to add it.
            EXPECT_EQ(S.EditCaption().Text(), "Разделитель");
            EXPECT_TRUE(S.CheckVisible().isChecked());
            ClickMiddle(&S.ButtonOK());
        });
        Press(Form.ToolBar(), Form.BrowserItemSeparator());
        EXPECT_EQ(ListRows(List), "NAME/NAME|Цена/PRICE|Разделитель/");
        EXPECT_EQ(List.currentItem(), List.topLevelItem(2));
        // The separator stands last, below both fields, and still indents them. What counts is
        // that the list has one, not where it stands.
        EXPECT_TRUE(Form.RowIndented(0) && Form.RowIndented(1)) << "a separator is listed now";
        ClickMiddle(&Form.ButtonOK());
    }));
    ASSERT_EQ(Browser->Items().Count(), 3);
    EXPECT_EQ(Browser->Items().Items(1).FieldName(), "PRICE");
    // A separator is an item like the others, told apart by its field view.
    EXPECT_EQ(Browser->Items().Items(2).FieldView(), fvSeparator);
}

// The same action serves both kinds of row. The cast in Then checks the kind of dialog: a
// separator dialog opened for a field, or the other way round, would fail it.
TEST_F(BrowserItemsFormTest, PropertiesOpenTheDialogOfTheRowsKind)
{
    Browser->Items().AddSeparator("Главное");
    Item("NAME");
    EXPECT_TRUE(EditList([&](TBrowserItemsForm& Form) {
        QTreeWidget& List = Form.ListViewBrowserItems();
        // A double click on a separator opens the separator dialog.
        SeparatorAnswers("Основное", true);
        // The double click goes to column 1, clear of the check box in column 0.
        DoubleClick(List.viewport(), List.visualRect(List.model()->index(0, 1)).center());
        EXPECT_EQ(List.topLevelItem(0)->text(0), "Основное");
        // The tool button on a field opens the item dialog, on the etalon's
        // data.
        ClickRow(List, 1);
        Then<TBrowserItemForm>([](TBrowserItemForm& I) {
            EXPECT_EQ(I.ComboBoxFieldName().currentText(), "NAME");
            EXPECT_EQ(I.Example().DataSource()->DataSet()->FieldCount(), 6);
            Retype(&I.EditDescription(), "Название");
            ClickMiddle(&I.ButtonOK());
        });
        Press(Form.ToolBar(), Form.BrowserItemProperties());
        // Both edits are seen in the rows at once, before OK. The field's caption has changed and
        // its field name has not.
        EXPECT_EQ(ListRows(List), "Основное/|Название/NAME");
        EXPECT_EQ(List.currentItem(), List.topLevelItem(1)) << "the row stays chosen";
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_EQ(Browser->Items().Items(0).DisplayName(), "Основное");
    EXPECT_EQ(Browser->Items().Items(1).DisplayName(), "Название");
}

TEST_F(BrowserItemsFormTest, DeletingAndDefaultsRebuildTheRows)
{
    Item("NAME");
    Item("CODE");
    Item("PRICE");
    EXPECT_TRUE(EditList([&](TBrowserItemsForm& Form) {
        QTreeWidget& List = Form.ListViewBrowserItems();
        ClickRow(List, 2);
        Press(Form.ToolBar(), Form.BrowserItemDelete());
        // The last row went: the one above it is chosen now.
        EXPECT_EQ(ListRows(List), "NAME/NAME|CODE/CODE");
        EXPECT_EQ(List.currentItem(), List.topLevelItem(1));
        // No row is clicked between the deletions. Each one leaves a neighbour chosen, so the
        // button stays on: CODE goes first, then NAME.
        Press(Form.ToolBar(), Form.BrowserItemDelete());
        Press(Form.ToolBar(), Form.BrowserItemDelete());
        EXPECT_EQ(List.topLevelItemCount(), 0);
        // With no row left there is nothing for the row actions to work on, while the defaults can
        // still be asked for.
        EXPECT_FALSE(Form.BrowserItemDelete().isEnabled());
        EXPECT_FALSE(Form.BrowserItemProperties().isEnabled());
        Press(Form.ToolBar(), Form.BrowserMakeDefault());
        // The defaults are one separator and the six fields of the dataset, seven rows in all.
        // Captions are made from the field names, so NAME becomes "Name".
        EXPECT_EQ(ListRows(List), "Основные атрибуты/|Name/NAME|Code/CODE|Price/PRICE|Note/NOTE|"
                                  "Photo/PHOTO|Data/DATA");
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_EQ(Browser->Items().Count(), 7);
}

TEST_F(BrowserItemsFormTest, WithoutAnEtalonDatasetThereAreNoDefaults)
{
    // The flag starts as true, so a driver that did not run would fail the check below instead of
    // passing it.
    bool Enabled = true;
    Service->Drivers.push_back([&](QDialog& D) {
        auto& Form = dynamic_cast<TBrowserItemsForm&>(D);
        Enabled = Form.BrowserMakeDefault().isEnabled();
    });
    // EditList cannot be used here since it passes the fixture's dataset. The driver presses no
    // button, hence the false answer.
    EXPECT_FALSE(ShowBrowserItemsDialog("", Browser->Items(), nullptr, nullptr, nullptr, Dialogs));
    EXPECT_FALSE(Enabled);
}

// One nested dialog changes two lists: the calculated field goes into its own list, and an item
// showing it is appended to the item list. Both new rows become current in their trees.
TEST_F(BrowserItemsFormTest, ANewCalculatedFieldBringsItsItem)
{
    Item("NAME");
    EXPECT_TRUE(EditList([&](TBrowserItemsForm& Form) {
        Then<TCalcFieldPropertiesForm>([](TCalcFieldPropertiesForm& C) {
            Activate(&C, &C.EditFieldName());
            Type(&C.EditFieldName(), "AREA");
            Activate(&C, &C.ComboDataType());
            QTest::keyClick(&C.ComboDataType(), Qt::Key_Down); // "Целое"
            Activate(&C, &C.EditExpression());
            Type(&C.EditExpression(), "CODE*2");
            C.ButtonOK().click();
        });
        Press(Form.CalcToolBar(), Form.CalcFieldAdd());
        QTreeWidget& Calc = Form.ListViewCalcFields();
        ASSERT_EQ(Calc.topLevelItemCount(), 1);
        EXPECT_EQ(Calc.topLevelItem(0)->text(0), "AREA");
        EXPECT_EQ(Calc.topLevelItem(0)->text(1), "CODE*2");
        EXPECT_EQ(Calc.topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(Calc.currentItem(), Calc.topLevelItem(0));
        // The caption is made from the name of the field, "AREA" giving "Area", in the same way as
        // for the default items.
        EXPECT_EQ(ListRows(Form.ListViewBrowserItems()), "NAME/NAME|Area/AREA");
        EXPECT_EQ(Form.ListViewBrowserItems().currentItem(),
                  Form.ListViewBrowserItems().topLevelItem(1));
        ClickMiddle(&Form.ButtonOK());
    }));
    ASSERT_EQ(Browser->Items().CalcFields().Count(), 1);
    // The one key press in the type box has to arrive as the integer type, and the view of the
    // item follows from it.
    EXPECT_EQ(Browser->Items().CalcFields().Items(0).DataType(), ftInteger);
    EXPECT_EQ(Browser->Items().Items(1).FieldView(), fvInteger) << "the view of its type";
}

// Names are compared with regard to case, so "area" stays when "AREA" is renamed. Every item of
// the exact name follows, here the first and the third, and the captions are left as they were.
TEST_F(BrowserItemsFormTest, ARenamedCalculatedFieldRenamesTheItemsOfExactlyItsName)
{
    struct TCase {
        const char* OldName;
        const char* NewName;
        const char* Rows; // after the rename
    };
    const TCase Cases[] = {
        {"AREA", "SQUARE", "AREA/SQUARE|area/area|Другое/SQUARE"},
        // An unnamed field names no item: nothing is renamed.
        {"", "SQUARE", "AREA/AREA|area/area|Другое/AREA"},
        // Same name: nothing to do.
        {"AREA", "AREA", "AREA/AREA|area/area|Другое/AREA"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.OldName);
        Browser->Items().Clear();
        // The calculated fields are cleared as well as the items, so that row 0 of their list is
        // the field of this case.
        Browser->Items().CalcFields().Clear();
        Item("AREA");
        Item("area");
        Item("AREA").SetDisplayName("Другое");
        Browser->Items().CalcFields().Add().SetFieldName(C.OldName);
        EXPECT_TRUE(EditList([&](TBrowserItemsForm& Form) {
            // The click chooses the field's row first. The driver is queued after it and before
            // the double click that opens the dialog.
            ClickRow(Form.ListViewCalcFields(), 0, 0);
            Then<TCalcFieldPropertiesForm>([&](TCalcFieldPropertiesForm& F) {
                Activate(&F, &F.EditFieldName());
                F.EditFieldName().selectAll();
                Type(&F.EditFieldName(), C.NewName);
                F.ButtonOK().click();
            });
            // A double click on the row edits it.
            QTreeWidget& Calc = Form.ListViewCalcFields();
            DoubleClick(Calc.viewport(), Calc.visualRect(Calc.model()->index(0, 1)).center());
            EXPECT_EQ(Calc.topLevelItem(0)->text(0).toStdString(), C.NewName);
            EXPECT_EQ(ListRows(Form.ListViewBrowserItems()), C.Rows) << C.OldName;
            ClickMiddle(&Form.ButtonOK());
        }));
    }
}

TEST_F(BrowserItemsFormTest, ARemovedCalculatedFieldKeepsItsItem)
{
    Item("AREA");
    Browser->Items().CalcFields().Add().SetFieldName("AREA");
    Browser->Items().CalcFields().Add().SetFieldName("VOLUME");
    EXPECT_TRUE(EditList([&](TBrowserItemsForm& Form) {
        QTreeWidget& Calc = Form.ListViewCalcFields();
        ClickRow(Calc, 0, 0);
        // By the popup menu's entry.
        const QPoint At = Calc.visualRect(Calc.model()->index(0, 0)).center();
        // The context menu event is sent directly to the viewport with both its local and its
        // global position.
        QContextMenuEvent RightClick(QContextMenuEvent::Mouse, At,
                                     Calc.viewport()->mapToGlobal(At));
        QApplication::sendEvent(Calc.viewport(), &RightClick);
        // The menu may take a moment to appear, and the key below has to reach an open menu.
        ASSERT_TRUE(WaitUntil([&] { return Form.PopupMenuCalcFields().isVisible(); }));
        // The entry is made active first because Return triggers the active entry of a menu.
        Form.PopupMenuCalcFields().setActiveAction(&Form.CalcFieldRemove());
        Key(&Form.PopupMenuCalcFields(), Qt::Key_Return);
        Drain();
        ASSERT_EQ(Calc.topLevelItemCount(), 1);
        EXPECT_EQ(Calc.topLevelItem(0)->text(0), "VOLUME");
        // VOLUME has moved up to row 0 and is chosen, so the next removal by the tool button needs
        // no click on the row.
        EXPECT_EQ(Calc.currentItem(), Calc.topLevelItem(0));
        Press(Form.CalcToolBar(), Form.CalcFieldRemove());
        EXPECT_EQ(Calc.topLevelItemCount(), 0);
        EXPECT_FALSE(Form.CalcFieldRemove().isEnabled());
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_EQ(Browser->Items().CalcFields().Count(), 0);
    // Both calculated fields are gone, yet the item that shows AREA stays in the list. Removing a
    // field does not remove its item, although adding one creates it.
    ASSERT_EQ(Browser->Items().Count(), 1);
    EXPECT_EQ(Browser->Items().Items(0).FieldName(), "AREA");
}

TEST_F(BrowserItemsFormTest, TheStorageKeepsTheFourColumnWidths)
{
    Item("NAME");
    // Widths a run before may have stored are where the drag starts.
    int Dragged = 0, Typed = 0;
    EXPECT_TRUE(EditList([&](TBrowserItemsForm& Form) {
        QHeaderView* Header = Form.ListViewBrowserItems().header();
        // The edge of the first column dragged 40 pixels right.
        Dragged = Header->sectionSize(0) + 40;
        // The second width is set by a call instead of a drag. Both widths differ from those at
        // the start, so finding them again later proves that they were stored.
        Typed = Form.ListViewCalcFields().columnWidth(0) + 23;
        // The edge is the last pixel of the first section. For a section of 100 pixels at position
        // 0 it is 99, and a drag from 99 to 139 makes the section 140 wide.
        const int Edge = Header->sectionViewportPosition(0) + Header->sectionSize(0) - 1;
        const int Y = Header->height() / 2;
        Mouse(Header->viewport(), QEvent::MouseButtonPress, {Edge, Y});
        Mouse(Header->viewport(), QEvent::MouseMove, {Edge + 20, Y});
        Mouse(Header->viewport(), QEvent::MouseMove, {Edge + 40, Y});
        Mouse(Header->viewport(), QEvent::MouseButtonRelease, {Edge + 40, Y});
        EXPECT_EQ(Header->sectionSize(0), Dragged);
        Form.ListViewCalcFields().setColumnWidth(0, Typed);
        ClickMiddle(&Form.ButtonOK());
    }));
    std::vector<int> Widths;
    // A second run of the dialog reads back what the first one stored. It is cancelled, which does
    // not matter for the reading done here.
    EXPECT_FALSE(EditList([&](TBrowserItemsForm& Form) {
        Widths = {Form.ListViewBrowserItems().columnWidth(0),
                  Form.ListViewCalcFields().columnWidth(0)};
        EXPECT_EQ(Form.Storage().ReadInteger(TBrowserItemsForm::ItemsColumnWidth1, 0), Dragged);
        EXPECT_EQ(Form.Storage().ReadInteger(TBrowserItemsForm::CalcColumnWidth1, 0), Typed);
        // The second columns were not set by this test, so no exact width is expected. The default
        // of 0 would show that nothing was stored for them.
        EXPECT_GT(Form.Storage().ReadInteger(TBrowserItemsForm::ItemsColumnWidth2, 0), 0);
        EXPECT_GT(Form.Storage().ReadInteger(TBrowserItemsForm::CalcColumnWidth2, 0), 0);
        EXPECT_EQ(Form.Storage().Section(), "TBrowserItemsForm");
        ClickMiddle(&Form.ButtonCancel());
    }));
    EXPECT_EQ(Widths, (std::vector<int>{Dragged, Typed}));
}

TEST_F(BrowserItemsFormTest, TheListsEditPropertiesRunsTheRegisteredDialog)
{
    TProgramUnits Program;
    RegisterDatabasesGuiUnits(Program);
    // The same dialog set is used before Initialize, between it and Finalize, and after. What
    // changes is whether the units have put their dialogs into it.
    TBrowserItemDialogs& Registered = Program.Object<TBrowserItemDialogs>();
    TBrowserItems& Items = Browser->Items();
    // Before the units are initialized there is no item-list dialog to run, and the call throws
    // instead of answering false.
    EXPECT_THROW(Items.EditProperties(Registered, "Дома", Rows.get(), Houses, &Host), Exception);
    Program.List().Initialize();
    Service->Drivers.push_back([](QDialog& D) {
        auto& Form = dynamic_cast<TBrowserItemsForm&>(D);
        // The dataset's fields were added before the dialog opened.
        EXPECT_EQ(Form.ListViewBrowserItems().topLevelItemCount(), 6);
        ClickRow(Form.ListViewBrowserItems(), 5);
        Press(Form.ToolBar(), Form.BrowserItemDelete());
        ClickMiddle(&Form.ButtonOK());
    });
    EXPECT_TRUE(Items.EditProperties(Registered, "Дома", Rows.get(), Houses, &Host));
    // Six fields were added and the one in row 5 was deleted in the dialog, which leaves five.
    EXPECT_EQ(Items.Count(), 5);
    EXPECT_TRUE(Browser->Modified());
    Program.List().Finalize();
    // Finalize takes the dialog out again, so the call fails as it did at the start.
    EXPECT_THROW(Items.EditProperties(Registered, "Дома", Rows.get(), Houses, &Host), Exception);
}

} // namespace ovl::test::browser_items_form_test
