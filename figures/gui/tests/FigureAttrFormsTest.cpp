/*
 * Plays a user on the attribute list dialog and the single-attribute dialog with synthetic mouse
 * and key events, then checks the attributes and the undo history left behind. The fixture
 * installs a dialog service that answers ExecDialog with queued scripts, so a script has to be
 * queued before the click or EditProperties call that opens its dialog. An outer script stays on
 * the stack while it queues and triggers the scripts of dialogs opened from it. A script closes
 * its dialog with a button or key, and that result decides whether EditProperties reports true and
 * the edits reach the caller's list.
 */
#include "controls/edits/NumericEdit.h"
#include "figures/FigureAttrs.h"
#include "figures/UndoManager.h"
#include "figures/gui/FigureAttrForm.h"
#include "figures/gui/FigureAttrTexts.h"
#include "figures/gui/FigureAttrsForm.h"
#include "platform/ui/DialogService.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace ovl::test {

namespace {

/// Runs each dialog shown, in the order they come, through the next queued
/// script, which plays the user on the real dialog; records message boxes.
class TScriptedDialogs : public TDialogService {
public:
    using TScript = std::function<void(QDialog&)>;
    void Queue(TScript Script) { FScripts.push_back(std::move(Script)); }
    int MessageBox(const TMessageRequest& Request) override
    {
        // The text is kept and the box answered at once, so an error message cannot block a test
        // and can be compared afterwards.
        Messages.push_back(Request.Text);
        return mrOk;
    }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    int ExecDialog(QDialog& Dialog) override
    {
        // The expectation does not stop the function, so an unexpected dialog is also answered
        // with Cancel instead of reading an empty queue.
        EXPECT_FALSE(FScripts.empty()) << "a dialog without a script";
        if (FScripts.empty())
            return mrCancel;
        // Taken out of the queue before it runs: a script may queue and open a further dialog,
        // which re-enters this method and must find its own script at the front.
        TScript Script = std::move(FScripts.front());
        FScripts.pop_front();
        // Starting from Rejected means that a script which never accepts the dialog counts as
        // Cancel.
        Dialog.setResult(QDialog::Rejected);
        Dialog.show();
        // Keyboard focus belongs to the active window, so the dialog is activated before the
        // script types into it.
        QApplication::setActiveWindow(&Dialog);
        Drain();
        Script(Dialog);
        Drain();
        return Dialog.result() == QDialog::Accepted ? mrOk : mrCancel;
    }
    std::vector<std::string> Messages;

private:
    std::deque<TScript> FScripts;
};

/// A list that records its changes.
class TUndoAttrs : public TFigureAttrs {
public:
    // Handing out a manager is what lets the tests count and undo the steps of this list.
    TUndoManager* GetUndoManager() override { return &Undo; }
    TUndoManager Undo;
};

void Click(QWidget* W)
{
    const QPoint Centre = W->rect().center();
    Mouse(W, QEvent::MouseButtonPress, Centre);
    Mouse(W, QEvent::MouseButtonRelease, Centre);
    Drain();
}

/// A click on the box of a check box (its centre may lie beyond its text).
void ClickCheck(QCheckBox* Box)
{
    const QPoint At(8, Box->height() / 2);
    Mouse(Box, QEvent::MouseButtonPress, At);
    Mouse(Box, QEvent::MouseButtonRelease, At);
    Drain();
}

void ClickRow(QTreeWidget* List, int Row)
{
    // visualItemRect answers in viewport coordinates, so the events go to the viewport and not to
    // the list itself.
    const QRect R = List->visualItemRect(List->topLevelItem(Row));
    Mouse(List->viewport(), QEvent::MouseButtonPress, R.center());
    Mouse(List->viewport(), QEvent::MouseButtonRelease, R.center());
    Drain();
}

QWidget* ToolButton(TFigureAttrsForm& Form, QAction* Action)
{
    // A QAction has no geometry to click; the tool bar knows the button it made for it.
    return Form.ToolBar()->widgetForAction(Action);
}

std::vector<std::string> Names(const TFigureAttrs& Attrs)
{
    std::vector<std::string> Result;
    for (int I = 0; I < Attrs.Count(); ++I)
        Result.push_back(Attrs[I].FieldName());
    return Result;
}

class FigureAttrFormsTest : public ::testing::Test {
protected:
    FigureAttrFormsTest()
    {
        auto Service = std::make_unique<TScriptedDialogs>();
        // The plain pointer is taken before the service is moved into Scope, and is valid only as
        // long as the service lives there.
        Dialogs = Service.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(Service));
    }
    /// The script of an attribute dialog that checks the proposed name and
    /// answers with OK or Cancel.
    void QueueAttrDialog(const char* ProposedName, bool Ok,
                         std::function<void(TFigureAttrForm&)> Edit = {})
    {
        // Captures by value, since the script runs after this function has returned. ProposedName
        // is copied only as a pointer, so callers pass string literals.
        Dialogs->Queue([=](QDialog& D) {
            // A cast to a reference throws std::bad_cast if some other dialog comes up.
            auto& Form = dynamic_cast<TFigureAttrForm&>(D);
            EXPECT_EQ(Form.EditFieldName()->text().toStdString(), ProposedName);
            if (Edit)
                Edit(Form);
            Click(Ok ? Form.ButtonOK() : Form.ButtonCancel());
        });
    }

    TScriptedDialogs* Dialogs = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
    // Lives as long as the test, so what one dialog copies a later one can paste.
    TFigureAttrClipboard Clipboard;
};

TEST_F(FigureAttrFormsTest, ListDialogEditsCopiesAndCommitsOneStep)
{
    TUndoAttrs Attrs;
    Dialogs->Queue([&](QDialog& D) {
        auto& Form = dynamic_cast<TFigureAttrsForm&>(D);
        QTreeWidget* List = Form.ListView();
        // The list is empty, so there is no row to edit.
        EXPECT_FALSE(Form.ButtonEdit()->isEnabled());

        QueueAttrDialog("Attr", true, [](TFigureAttrForm& A) {
            Activate(&A, A.ComboBoxType());
            Key(A.ComboBoxType(), Qt::Key_Down); // "Целое"
            EXPECT_FALSE(A.EditSize()->isEnabled());
            Activate(&A, A.EditDisplayName());
            Type(A.EditDisplayName(), "Номер");
        });
        Click(Form.ButtonAdd());
        QueueAttrDialog("Attr1", true);
        Click(Form.ButtonAdd());
        // A cancelled add uses up no name: the next one is offered "Attr2" again, and four adds
        // leave three rows.
        QueueAttrDialog("Attr2", false);
        Click(Form.ButtonAdd());
        QueueAttrDialog("Attr2", true);
        Click(Form.ButtonAdd());
        // A failed ASSERT returns from this script only; the dialog then counts as cancelled and
        // the test goes on after EditProperties.
        ASSERT_EQ(List->topLevelItemCount(), 3);
        EXPECT_EQ(List->currentIndex().row(), 2) << "the new row is focused";
        EXPECT_EQ(List->topLevelItem(0)->text(1).toStdString(), "Номер");
        EXPECT_EQ(List->topLevelItem(0)->text(2).toStdString(), "Целое");

        // Edit: the second row becomes a float of size 8.
        ClickRow(List, 1);
        QueueAttrDialog("Attr1", true, [](TFigureAttrForm& A) {
            Activate(&A, A.ComboBoxType());
            // End and then Home reach the first entry whatever the row's type was, so the three
            // steps down start from a known place.
            Key(A.ComboBoxType(), Qt::Key_End);
            Key(A.ComboBoxType(), Qt::Key_Home);
            for (int I = 0; I < 3; ++I)
                Key(A.ComboBoxType(), Qt::Key_Down); // "Вещественное"
            EXPECT_TRUE(A.EditPrecision()->isEnabled());
            Activate(&A, A.EditSize());
            A.EditSize()->selectAll();
            Type(A.EditSize(), "8");
        });
        Click(Form.ButtonEdit());
        // The column joins size and precision: the 8 just typed and the untouched precision 0.
        EXPECT_EQ(List->topLevelItem(1)->text(4).toStdString(), "8.0");

        // Move the first row down, then delete the last row.
        ClickRow(List, 0);
        EXPECT_FALSE(Form.AttrUp()->isEnabled());
        // The order becomes Attr1, Attr, Attr2, and the focus follows the moved row to index 1.
        Click(ToolButton(Form, Form.AttrDown()));
        EXPECT_EQ(List->topLevelItem(1)->text(0).toStdString(), "Attr");
        EXPECT_EQ(List->currentIndex().row(), 1);
        ClickRow(List, 2);
        EXPECT_FALSE(Form.AttrDown()->isEnabled());
        Click(Form.ButtonDelete());
        ASSERT_EQ(List->topLevelItemCount(), 2);
        EXPECT_EQ(List->currentIndex().row(), 1) << "the new last row is focused";
        EXPECT_TRUE(List->topLevelItem(1)->isSelected());

        // Rename in place: the name rules apply; an empty name is refused.
        ClickRow(List, 0);
        // F2 opens the editor only if the list has the focus, which the click on a button took
        // elsewhere. Row 0 is now "Attr1".
        Activate(&Form, List);
        Key(List, Qt::Key_F2);
        auto* Editor = List->findChild<QLineEdit*>();
        ASSERT_NE(Editor, nullptr);
        Editor->selectAll();
        // The leading digit and the space each become an underscore, which gives "__nd".
        Type(Editor, "2 nd");
        Key(Editor, Qt::Key_Return);
        Drain();
        EXPECT_EQ(List->topLevelItem(0)->text(0).toStdString(), "__nd");
        Activate(&Form, List);
        Key(List, Qt::Key_F2);
        // Looked up again, because each F2 brings a new editor and the earlier pointer must not be
        // used once its editor has closed.
        Editor = List->findChild<QLineEdit*>();
        ASSERT_NE(Editor, nullptr);
        Editor->selectAll();
        Key(Editor, Qt::Key_Delete);
        Key(Editor, Qt::Key_Return);
        Drain();
        EXPECT_EQ(List->topLevelItem(0)->text(0).toStdString(), "__nd");
        EXPECT_EQ(Attrs.Count(), 0) << "the list waits for OK";
        Click(Form.ButtonOK());
    });
    EXPECT_TRUE(EditProperties(Attrs, nullptr, &Clipboard));
    // "Attr1" was moved to the front and renamed, "Attr" follows it, and "Attr2" was deleted.
    EXPECT_EQ(Names(Attrs), (std::vector<std::string>{"__nd", "Attr"}));
    EXPECT_EQ(Attrs[0].FieldType(), ftFloat);
    EXPECT_EQ(Attrs[0].Size(), 8);
    EXPECT_EQ(Attrs[1].FieldType(), ftInteger);
    EXPECT_EQ(Attrs[1].DisplayName(), "Номер");
    // The adds, edits, move, deletion and rename arrive as one step, so a single undo leads back
    // to the empty list.
    EXPECT_EQ(Attrs.Undo.GetUndoCount(), 1);
    Attrs.Undo.Undo(1);
    EXPECT_EQ(Attrs.Count(), 0);
}

TEST_F(FigureAttrFormsTest, CancelLeavesListAndHistory)
{
    TUndoAttrs Attrs;
    Attrs.Add()->SetFieldName("Kept");
    // Forgets the steps of the setup, so that the count of 0 below speaks of the dialog alone.
    Attrs.Undo.Clear();
    Dialogs->Queue([&](QDialog& D) {
        auto& Form = dynamic_cast<TFigureAttrsForm&>(D);
        ClickRow(Form.ListView(), 0);
        Click(Form.ButtonDelete());
        EXPECT_EQ(Form.ListView()->topLevelItemCount(), 0);
        // Escape rejects a QDialog, so the deletion stays in the dialog's own copy.
        Key(&Form, Qt::Key_Escape);
    });
    EXPECT_FALSE(EditProperties(Attrs, nullptr, &Clipboard));
    EXPECT_EQ(Names(Attrs), std::vector<std::string>{"Kept"});
    EXPECT_EQ(Attrs.Undo.GetUndoCount(), 0);
}

TEST_F(FigureAttrFormsTest, FailedAddIsShownAndAddsNothing)
{
    TUndoAttrs Attrs;
    Dialogs->Queue([&](QDialog& D) {
        auto& Form = dynamic_cast<TFigureAttrsForm&>(D);
        // Throws out of ExecDialog as if the attribute dialog could not open. The list form has to
        // catch it, show its text and stay usable for the Escape below.
        Dialogs->Queue([](QDialog&) { throw Exception("диалог атрибута не открыт"); });
        Click(Form.ButtonAdd());
        EXPECT_EQ(Form.ListView()->topLevelItemCount(), 0);
        Key(&Form, Qt::Key_Escape);
    });
    EXPECT_FALSE(EditProperties(Attrs, nullptr, &Clipboard));
    EXPECT_EQ(Dialogs->Messages, std::vector<std::string>{"диалог атрибута не открыт"});
    EXPECT_EQ(Attrs.Count(), 0);
}

TEST_F(FigureAttrFormsTest, CopyInOneDialogPasteInAnother)
{
    TUndoAttrs Source, Target;
    Source.Add()->SetFieldName("A");
    TFigureAttr* B = Source.Add();
    B->SetFieldName("B");
    B->SetFieldType(ftDate);
    Dialogs->Queue([&](QDialog& D) {
        auto& Form = dynamic_cast<TFigureAttrsForm&>(D);
        // Nothing has been copied yet, so pasting only brings up the message.
        Click(ToolButton(Form, Form.AttrPaste()));
        EXPECT_EQ(Dialogs->Messages, std::vector<std::string>{SAttrClipboardEmpty});
        // No row was clicked, yet both attributes are copied, as the two rows pasted below show.
        // The clipboard keeps them although this dialog is cancelled.
        Click(ToolButton(Form, Form.AttrCopy()));
        Click(Form.ButtonCancel());
    });
    EditProperties(Source, nullptr, &Clipboard);
    Dialogs->Queue([&](QDialog& D) {
        auto& Form = dynamic_cast<TFigureAttrsForm&>(D);
        // The target list is empty, so there is nothing to copy.
        EXPECT_FALSE(Form.AttrCopy()->isEnabled());
        Click(ToolButton(Form, Form.AttrPaste()));
        EXPECT_EQ(Form.ListView()->topLevelItemCount(), 2);
        Click(Form.ButtonOK());
    });
    EXPECT_TRUE(EditProperties(Target, nullptr, &Clipboard));
    EXPECT_EQ(Names(Target), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Target[1].FieldType(), ftDate);
}

TEST_F(FigureAttrFormsTest, AttributeDialogLoadsAndSavesAsOneStep)
{
    TUndoAttrs Attrs;
    // The reference is used again after the dialog and the undo, both of which change this
    // attribute in place.
    TFigureAttr& Attr = *Attrs.Add();
    Attr.SetFieldType(ftCurrency); // refused: stays a string
    Attr.SetDefaultValue("x");
    Attrs.Undo.Clear();
    Dialogs->Queue([&](QDialog& D) {
        auto& Form = dynamic_cast<TFigureAttrForm&>(D);
        // Entry 0 is the string type, for which a size can be entered but no precision.
        EXPECT_EQ(Form.ComboBoxType()->currentIndex(), 0);
        EXPECT_TRUE(Form.EditSize()->isEnabled());
        EXPECT_FALSE(Form.EditPrecision()->isEnabled());
        EXPECT_TRUE(Form.CheckBoxVisible()->isChecked());
        Activate(&Form, Form.EditFieldName());
        Form.EditFieldName()->selectAll();
        Type(Form.EditFieldName(), "Name");
        ClickCheck(Form.CheckBoxReadOnly());
        ClickCheck(Form.CheckBoxVisible());
        Activate(&Form, Form.EditDefaultValue());
        Key(Form.EditDefaultValue(), Qt::Key_Return); // the default button
    });
    EXPECT_TRUE(EditProperties(Attr));
    EXPECT_EQ(Attr.FieldName(), "Name");
    EXPECT_TRUE(Attr.ReadOnly());
    EXPECT_FALSE(Attr.Visible());
    EXPECT_EQ(Attrs.Undo.GetUndoCount(), 1);
    Attrs.Undo.Undo(1);
    // Undo brings back "Attr", the name Add had given.
    EXPECT_EQ(Attr.FieldName(), "Attr");
    EXPECT_TRUE(Attr.Visible());
}

} // namespace

} // namespace ovl::test
