// The calculated-field dialog and the link unbind question, driven with keys
// and clicks.

#include "databases/gui/items/CalcFieldPropertiesForm.h"

#include "controls/edits/NumericEdit.h"
#include "controls/edits/TextEdit.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/CalcField.h"
#include "databases/gui/browser/LinkUnbindForm.h"
#include "databases/gui/tests/DrivenDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace ovl::test {
namespace CalcFieldPropertiesFormTest {

// The cast is to a reference, so a dialog of another class throws std::bad_cast and fails the test
// instead of letting it go on with a wrong object.
TCalcFieldPropertiesForm& FormOf(QDialog& Dialog)
{
    return dynamic_cast<TCalcFieldPropertiesForm&>(Dialog);
}

class CalcFieldPropertiesFormTest : public ::testing::Test {
protected:
    TDrivenDialogs& Dialogs() { return *Driven.Dialogs; }
    TDrivenDialogsScope Driven;
};

TEST_F(CalcFieldPropertiesFormTest, TheFieldsTypeIsShownAndStoredByItsCaption)
{
    struct TCase {
        TFieldType Type;
        const char* Shown;
        TFieldType Stored; // after OK without a change
    };
    const TCase Cases[] = {
        {ftString, "Строка", ftString},
        {ftInteger, "Целое", ftInteger},
        {ftWord, "Целое (слово)", ftWord},
        {ftDateTime, "Дата и время", ftDateTime},
        {ftVariant, "Вариант", ftVariant},
        // A type the dialog does not offer shows, and is stored, as a string.
        {ftBlob, "Строка", ftString},
        {ftGraphic, "Строка", ftString},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Shown);
        TCalcField Field;
        Field.SetFieldName("F");
        Field.SetDataType(C.Type);
        std::string Shown;
        // Has to be set before EditCalcField, because the handler runs while that call has the
        // dialog open. Shown is captured by reference so that the caption can still be checked
        // once the dialog is gone.
        Dialogs().Drive = [&](QDialog& Dialog) {
            Shown = FormOf(Dialog).ComboDataType().currentText().toStdString();
            FormOf(Dialog).ButtonOK().click();
        };
        EXPECT_TRUE(EditCalcField(Field));
        // The number is added because three of the types share the caption "Строка", so the trace
        // alone would not tell ftString, ftBlob and ftGraphic apart.
        EXPECT_EQ(Shown, C.Shown) << int(C.Type);
        EXPECT_EQ(Field.DataType(), C.Stored) << int(C.Type);
    }
}

TEST_F(CalcFieldPropertiesFormTest, TheSizeIsEditableOnlyForAString)
{
    // The form is used without being shown: the enabled state must follow the combo box as soon as
    // its index changes. Index 0 is "Строка", the one type for which a size can be entered.
    TCalcFieldPropertiesForm Form;
    ASSERT_EQ(Form.ComboDataType().count(), 12);
    for (int i = 0; i < Form.ComboDataType().count(); ++i) {
        SCOPED_TRACE(testing::Message() << "type " << i);
        Form.ComboDataType().setCurrentIndex(i);
        EXPECT_EQ(Form.EditSize().isEnabled(), i == 0) << i;
        EXPECT_EQ(Form.LabelSize().isEnabled(), i == 0) << i;
    }
}

TEST_F(CalcFieldPropertiesFormTest, OKWritesWhatWasTypedAndCancelLeavesTheField)
{
    // Both rounds type exactly the same and differ only in the button clicked at the end, so any
    // difference in the field comes from that button.
    for (const bool Ok : {true, false}) {
        SCOPED_TRACE(Ok ? "OK" : "Cancel");
        TCalcField Field;
        Field.SetFieldName("Площадь");
        // Starts with a type whose size is locked. The type must therefore be switched to string
        // before the size is typed, and the switch has to unlock the size edit.
        Field.SetDataType(ftFloat);
        Field.SetFieldSize(0);
        Field.SetExpression("A*B");
        std::string Name, Expression;
        Dialogs().Drive = [&](QDialog& Dialog) {
            TCalcFieldPropertiesForm& Form = FormOf(Dialog);
            // Read before anything is typed, to check later that the dialog was filled from the
            // field.
            Name = Form.EditFieldName().Text();
            Expression = Form.EditExpression().Text();
            if (Ok)
                KeepFormPicture(Form, "CalcFieldPropertiesForm");
            Activate(&Form, &Form.EditFieldName());
            // Without selecting first, the typed text would be added to "Площадь" instead of
            // replacing it.
            Form.EditFieldName().selectAll();
            Type(&Form.EditFieldName(), "Name");
            // The type by keys: "Строка" is the first entry.
            Activate(&Form, &Form.ComboDataType());
            QTest::keyClick(&Form.ComboDataType(), Qt::Key_Home);
            EXPECT_TRUE(Form.EditSize().isEnabled());
            Activate(&Form, &Form.EditSize());
            Form.EditSize().selectAll();
            Type(&Form.EditSize(), "40");
            Activate(&Form, &Form.EditExpression());
            Form.EditExpression().selectAll();
            Type(&Form.EditExpression(), "Left(A, 3)");
            (Ok ? Form.ButtonOK() : Form.ButtonCancel()).click();
        };
        // The return value tells the caller whether the field was written: true after OK, false
        // after Cancel.
        EXPECT_EQ(EditCalcField(Field), Ok);
        EXPECT_EQ(Name, "Площадь");
        EXPECT_EQ(Expression, "A*B");
        EXPECT_EQ(Field.FieldName(), Ok ? "Name" : "Площадь");
        EXPECT_EQ(Field.DataType(), Ok ? ftString : ftFloat);
        EXPECT_EQ(Field.FieldSize(), Ok ? 40 : 0);
        EXPECT_EQ(Field.Expression(), Ok ? "Left(A, 3)" : "A*B");
    }
}

TEST_F(CalcFieldPropertiesFormTest, TheFieldsEditPropertiesRunsTheRegisteredDialog)
{
    TBrowserItemDialogs ItemDialogs;
    // The field reaches the dialog only through this registered function, so EditProperties is
    // checked together with the registration.
    ItemDialogs.SetCalcFieldDialog(EditCalcField);
    TCalcField Field;
    Field.SetDataType(ftInteger);
    Dialogs().Drive = [&](QDialog& Dialog) {
        TCalcFieldPropertiesForm& Form = FormOf(Dialog);
        EXPECT_EQ(Form.windowTitle().toStdString(), "Вычисляемое поле");
        Activate(&Form, &Form.EditFieldName());
        // The field was given no name, so nothing is selected beforehand and the result is just
        // "N".
        Type(&Form.EditFieldName(), "N");
        // Return pressed inside the edit has to accept the dialog as a click on OK would; no
        // button is touched in this test.
        Key(&Form.EditFieldName(), Qt::Key_Return, Qt::NoModifier, "\r");
    };
    EXPECT_TRUE(Field.EditProperties(ItemDialogs));
    EXPECT_EQ(Field.FieldName(), "N");
    EXPECT_EQ(Field.DataType(), ftInteger);
}

TEST_F(CalcFieldPropertiesFormTest, TheUnbindQuestionAnswersByItsButtons)
{
    struct TCase {
        const char* Name;
        std::function<void(TLinkUnbindForm&)> Press;
        int Result;
    };
    // The first three cases click a button, the others end the dialog by key or by closing it.
    // Escape and closing must count as mrCancel, so that leaving the question unanswered neither
    // unbinds nor deletes.
    const TCase Cases[] = {
        {"Разорвать", [](TLinkUnbindForm& F) { F.ButtonUnbind().click(); }, mrYes},
        {"Удалить", [](TLinkUnbindForm& F) { F.ButtonDelete().click(); }, mrNo},
        {"Отмена", [](TLinkUnbindForm& F) { F.ButtonCancel().click(); }, mrCancel},
        {"Escape", [](TLinkUnbindForm& F) { Key(&F, Qt::Key_Escape); }, mrCancel},
        {"Enter",
         [](TLinkUnbindForm& F) {
             // The button needs the focus first, since this case is about Enter on the focused
             // button.
             Activate(&F, &F.ButtonUnbind());
             Key(&F.ButtonUnbind(), Qt::Key_Return, Qt::NoModifier, "\r");
         },
         mrYes},
        {"closed", [](TLinkUnbindForm& F) { F.close(); }, mrCancel},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::string Caption;
        Dialogs().Drive = [&](QDialog& Dialog) {
            auto& Form = dynamic_cast<TLinkUnbindForm&>(Dialog);
            Caption = Form.windowTitle().toStdString();
            // The result alone is not enough here: the "Enter" case gives mrYes too, and the
            // picture would be taken twice.
            if (C.Result == mrYes && std::string(C.Name) == "Разорвать")
                KeepFormPicture(Form, "LinkUnbindForm");
            C.Press(Form);
        };
        EXPECT_EQ(ShowLinkUnbindDialog("Владелец"), C.Result) << C.Name;
        // The owner's name passed in appears in the title between quotes.
        EXPECT_EQ(Caption, "Разрыв связи с \"Владелец\"");
    }
}

} // namespace CalcFieldPropertiesFormTest
} // namespace ovl::test
