// The item dialog's pages working together: a page that shows a shared
// setting again leaves the one being typed in alone, and the example keeps
// its place as the focus goes round a page.

#include "databases/browser/BrowserItem.h"
#include "databases/gui/browser/Browser.h"
#include "databases/gui/items/BrowserItemForm.h"
#include "databases/gui/tests/ItemFormFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace ovl::test::browser_item_form_pages_test {

using namespace item_form_fixture;

class BrowserItemFormPagesTest : public ::testing::Test, public ItemFormFixture {};

// The integer and float pages show one display format: each keystroke in one
// has the other show the text again, and the one typed in must keep its
// cursor where the user put it.
TEST_F(BrowserItemFormPagesTest, TypingInsideTheFormatKeepsTheCursorOnEitherPage)
{
    struct Side {
        TItemSheet Sheet;
        TFieldView View;
        QLineEdit& (TBrowserItemForm::*Typed)() const;
        QLineEdit& (TBrowserItemForm::*Other)() const;
    };
    const Side Sides[] = {
        {isInteger, fvInteger, &TBrowserItemForm::EditDisplayIntFmt,
         &TBrowserItemForm::EditDisplayFloatFmt},
        {isFloat, fvFloat, &TBrowserItemForm::EditDisplayFloatFmt,
         &TBrowserItemForm::EditDisplayIntFmt},
    };
    for (const Side& S : Sides) {
        TBrowserItem& Target = Item("CODE", S.View);
        Target.SetDisplayFormat("0.00");
        EXPECT_TRUE(Edit(Target, [&S](TBrowserItemForm& Form) {
            ClickTab(Form, S.Sheet);
            QLineEdit& Typed = (Form.*S.Typed)();
            Activate(&Form, &Typed);
            Key(&Typed, Qt::Key_Home);
            Type(&Typed, "#,##");
            EXPECT_EQ(Typed.text().toStdString(), "#,##0.00");
            EXPECT_EQ(Typed.cursorPosition(), 4);
            EXPECT_EQ((Form.*S.Other)().text().toStdString(), "#,##0.00");
            ClickMiddle(&Form.ButtonOK());
        }));
        EXPECT_EQ(Target.DisplayFormat(), "#,##0.00") << S.Sheet;
    }
}

TEST_F(BrowserItemFormPagesTest, TheExampleComesBeforeTheGeneralControlsInTheFocusChain)
{
    TBrowserItem& Target = Item("NAME");
    EXPECT_FALSE(Edit(Target, [](TBrowserItemForm& Form) {
        int Example = -1;
        int FieldName = -1;
        int Index = 0;
        for (QWidget* W = Form.nextInFocusChain(); W != &Form; W = W->nextInFocusChain(), ++Index) {
            if (W == &Form.Example())
                Example = Index;
            if (W == &Form.ComboBoxFieldName())
                FieldName = Index;
        }
        ASSERT_GE(Example, 0);
        ASSERT_GE(FieldName, 0);
        EXPECT_LT(Example, FieldName);
        ClickMiddle(&Form.ButtonCancel());
    }));
}

} // namespace ovl::test::browser_item_form_pages_test
