// The colour dialog run through a scripted dialog service that plays the
// user's part on the real form: channels, code, apply, pages and buttons.

#include "controls/colors/ColorDialog.h"

#include "controls/edits/NumericEdit.h"
#include "controls/edits/TextEdit.h"
#include "controls/tests/TestColors.h"
#include "platform/ui/DialogService.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// Shows the form, runs the script on it and answers its result.
class TScriptedService : public TAnsweringDialogService {
public:
    // Plays the user on the shown form and returns the dialog result. With no script set, the
    // dialog counts as cancelled.
    std::function<int(TColorSelectDlg&)> Script;
    // Takes the place of a modal loop: the form is shown, the script runs to its end and its
    // answer is returned. A button click therefore does not end the dialog here; it just sets
    // form.result(), which scripts read when the button itself is under test. Any dialog other
    // than the colour form makes the reference cast throw.
    int ExecDialog(QDialog& dialog) override
    {
        auto& form = dynamic_cast<TColorSelectDlg&>(dialog);
        form.show();
        // The script types into fields, which needs an active window and its queued focus events
        // handled first.
        QApplication::setActiveWindow(&form);
        Drain();
        const int result = Script ? Script(form) : mrCancel;
        form.hide();
        return result;
    }
};

// Service must be declared before Scope, whose initialiser takes ownership of the object. The
// plain pointer stays behind so that a test can set the script.
struct TColorDialogRun {
    TScriptedService* Service = new TScriptedService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Service)};
};

// Sends real mouse events to the middle of the button, so a hidden or misplaced handler is not
// bypassed by a direct call.
void ClickPushButton(QPushButton* button)
{
    const QPoint at = button->rect().center();
    Mouse(button, QEvent::MouseButtonPress, at);
    Mouse(button, QEvent::MouseButtonRelease, at);
}

// In the order red, green, blue, whatever the byte order of TColor.
std::vector<int> Channels(const TColorSelectDlg& form)
{
    return {form.IntegerEdit1->Value(), form.IntegerEdit2->Value(), form.IntegerEdit3->Value()};
}

TEST(ColorDialogTest, RedShowsItsChannelsAndCode)
{
    TColorDialogRun run;
    TExColorDialog dialog;
    dialog.SetColor(Red);
    run.Service->Script = [](TColorSelectDlg& form) {
        EXPECT_EQ(Channels(form), (std::vector<int>{255, 0, 0}));
        // The code is written red first, while the TColor itself holds red in its lowest byte.
        EXPECT_EQ(form.TextEdit->Text(), "FF0000");
        EXPECT_EQ(form.windowTitle().toStdString(), SColorDialogTitle);
        EXPECT_EQ(form.size(), QSize(441, 341));
        return mrOk;
    };
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), Red);
    // The form exists during Execute alone; afterwards the component must not hand out a stale
    // pointer.
    EXPECT_EQ(dialog.Form(), nullptr);
}

TEST(ColorDialogTest, TypedChannelsAndPickedColourWriteTheCode)
{
    TColorDialogRun run;
    TExColorDialog dialog;
    dialog.SetColor(clBlack);
    run.Service->Script = [](TColorSelectDlg& form) {
        form.IntegerEdit3->setFocus();
        form.IntegerEdit3->selectAll();
        Type(form.IntegerEdit3, "255");
        EXPECT_EQ(form.TextEdit->Text(), "FF"); // no leading zeros when typed
        EXPECT_EQ(form.NewColor(), Blue);
        // The colour is already blue from the typing, and setting an equal colour reports nothing.
        // Going through black makes the next line a real change, which rewrites the code with all
        // six digits.
        form.ColorControls->SetColorValue(clBlack);
        form.ColorControls->SetColorValue(Blue); // as a picker sets it
        EXPECT_EQ(form.TextEdit->Text(), "0000FF");
        EXPECT_EQ(Channels(form), (std::vector<int>{0, 0, 255}));
        return mrOk;
    };
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), Blue);
}

TEST(ColorDialogTest, TypedCodeSetsTheColour)
{
    TColorDialogRun run;
    TExColorDialog dialog;
    dialog.SetActivePage(cdpRGB3DAdditive); // a page that keeps any colour exactly
    run.Service->Script = [](TColorSelectDlg& form) {
        form.TextEdit->setFocus();
        form.TextEdit->selectAll();
        // Drops z, q and g, and also the final b, because six digits are already there by then;
        // letters come out in upper case.
        Type(form.TextEdit, "12zq3a4g5b"); // only hexadecimal digits get in
        EXPECT_EQ(form.TextEdit->Text(), "123A45");
        // The same channels as the code 123A45, with blue in the highest byte.
        EXPECT_EQ(form.NewColor(), 0x453A12);
        EXPECT_EQ(Channels(form), (std::vector<int>{0x12, 0x3A, 0x45}));
        Key(form.TextEdit, Qt::Key_Return); // finishes the code, not the dialog
        EXPECT_TRUE(form.isVisible());
        // Return must not have accepted the form, so this answers mrCancel and Execute gives false
        // below.
        return form.result() == QDialog::Accepted ? mrOk : mrCancel;
    };
    EXPECT_FALSE(dialog.Execute());
}

TEST(ColorDialogTest, ApplyThenCancelKeepsTheAppliedColour)
{
    TColorDialogRun run;
    TExColorDialog dialog;
    dialog.SetApplyButtonVisible(true);
    std::vector<TColor> applied;
    // Reads the colour from the dialog, not the form, which shows that it is stored before the
    // handler runs.
    dialog.OnApply = [&](TExColorDialog* sender) { applied.push_back(sender->Color()); };
    run.Service->Script = [](TColorSelectDlg& form) {
        form.SetNewColor(Red);
        ClickPushButton(form.ApplyButton);
        // A later change that is not applied, so cancelling has something to throw away.
        form.SetNewColor(Blue);
        return mrCancel;
    };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(applied, std::vector<TColor>{Red});
    // Cancel drops blue but does not undo the applied red, although Execute answers false.
    EXPECT_EQ(dialog.Color(), Red);
}

// Buttons stand 80 pixels apart. Without the apply button, OK and Cancel each move one place to
// the right, from 201 and 281 to 281 and 361, and so close the gap.
TEST(ColorDialogTest, ButtonsMoveWithTheApplyButton)
{
    const struct {
        bool apply;
        int ok, cancel;
    } cases[] = {{true, 201, 281}, {false, 281, 361}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.apply << " " << c.ok << " " << c.cancel);
        TColorDialogRun run;
        TExColorDialog dialog;
        dialog.SetApplyButtonVisible(c.apply);
        run.Service->Script = [&](TColorSelectDlg& form) {
            EXPECT_EQ(form.OKBtn->x(), c.ok);
            EXPECT_EQ(form.CancelBtn->x(), c.cancel);
            EXPECT_EQ(form.ApplyButton->isVisible(), c.apply);
            // Switching while open moves them back and forth.
            dialog.SetApplyButtonVisible(!c.apply);
            dialog.SetApplyButtonVisible(c.apply);
            EXPECT_EQ(form.OKBtn->x(), c.ok);
            EXPECT_EQ(form.CancelBtn->x(), c.cancel);
            // Accepting through the moved button shows that it still works after the switching.
            ClickPushButton(form.OKBtn);
            return form.result() == QDialog::Accepted ? mrOk : mrCancel;
        };
        EXPECT_TRUE(dialog.Execute()) << c.apply;
    }
}

TEST(ColorDialogTest, PagesOpenOnTheirTab)
{
    // A page number beyond the last is clipped, so 9 opens the palettes. On that page the colour
    // comes from the cells, and the channel and code fields are read-only.
    const struct {
        int page;
        TColorDialogPages shown;
        bool readOnly;
    } cases[] = {
        {cdpRGB3DAdditive, cdpRGB3DAdditive, false},
        {cdpPalettes, cdpPalettes, true},
        {9, cdpPalettes, true},
        {cdpHSBWheel, cdpHSBWheel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << c.readOnly);
        TColorDialogRun run;
        TExColorDialog dialog;
        dialog.SetActivePage(c.page);
        dialog.SetPaletteIndex(7);
        run.Service->Script = [&](TColorSelectDlg& form) {
            EXPECT_EQ(form.TabBar->currentIndex(), c.shown);
            // Page numbers and the chooser's control types must match one to one, as the tab index
            // is used for both.
            EXPECT_EQ(form.ColorControls->ColorControlType(), int(c.shown));
            EXPECT_EQ(form.IntegerEdit1->ReadOnly(), c.readOnly);
            EXPECT_EQ(form.TextEdit->ReadOnly(), c.readOnly);
            EXPECT_EQ(form.ColorControls->PaletteIndex(), 7);
            return mrOk;
        };
        EXPECT_TRUE(dialog.Execute());
        // Reads back the page really shown, so 9 does not survive the run.
        EXPECT_EQ(dialog.ActivePage(), c.shown);
    }
}

TEST(ColorDialogTest, ArgbKeepsItsAlpha)
{
    TExColorDialog dialog;
    // Alpha 80, red FF. The ARGB order has red above blue, the reverse of TColor, so the channels
    // are swapped on the way in and again on the way out. Color() drops the alpha, which is kept
    // aside for ARGBColor().
    dialog.SetARGBColor(int32_t(0x80FF0000u));
    EXPECT_EQ(dialog.Color(), Red);
    EXPECT_EQ(uint32_t(dialog.ARGBColor()), 0x80FF0000u);
    // The dialog clips these itself, without a form being open.
    dialog.SetPaletteIndex(77);
    EXPECT_EQ(dialog.PaletteIndex(), 50);
    dialog.SetPaletteColorIndex(-1);
    EXPECT_EQ(dialog.PaletteColorIndex(), 0);
}

TEST(ColorDialogTest, ExecuteColorDialogStoresOnlyOnOk)
{
    TColorDialogRun run;
    // Serves as both the starting colour and the result.
    TColor color = Red;
    run.Service->Script = [](TColorSelectDlg& form) {
        form.SetNewColor(Blue);
        return mrCancel;
    };
    EXPECT_FALSE(ExecuteColorDialog(color));
    // The script did choose blue, so this fails if the colour is written back before the answer is
    // looked at.
    EXPECT_EQ(color, Red);
    run.Service->Script = [](TColorSelectDlg& form) {
        form.SetNewColor(Blue);
        return mrOk;
    };
    EXPECT_TRUE(ExecuteColorDialog(color));
    EXPECT_EQ(color, Blue);
}

} // namespace
} // namespace ovl::test
