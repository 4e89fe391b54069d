// The edit-mask editor driven with real keys and clicks: the mask and its
// parts, the samples and loading them from files.

#include "databases/gui/items/MaskEditForm.h"

#include "controls/edits/TextEdit.h"
#include "databases/gui/tests/DialogDriving.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exception.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test::mask_edit_form_test {

using namespace dialog_driving;

class MaskEditFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto Owned = std::make_unique<ScriptedFormService>();
        // The scope takes over ownership, so a plain pointer is kept for queueing drivers and
        // files. It is valid only as long as Scope holds the service.
        Service = Owned.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(Owned));
    }

    /// Runs the editor on Value with Drive; the mask returned, or "(abort)".
    std::string Edit(const std::string& Value, std::function<void(TMaskEditForm&)> Drive)
    {
        // Queued before the editor is called, because the driver has to be waiting when the dialog
        // runs. Each call of Edit adds one driver for one dialog.
        Service->Drivers.push_back([Drive](QDialog& D) { Drive(dynamic_cast<TMaskEditForm&>(D)); });
        // A marker no test mask equals, so an editor that returns without writing a result is told
        // apart from one that returns an empty mask.
        std::string Result = "(unchanged)";
        try {
            EditInputMask(Value, Result);
        } catch (const EAbort&) {
            // Cancelling leaves the editor as EAbort; turning it into a text lets the tests
            // compare both endings in the same way.
            return "(abort)";
        }
        return Result;
    }

    static void ClickRow(TMaskEditForm& Form, int Row)
    {
        QListWidget& List = Form.ListBox();
        // visualItemRect is in the coordinates of the viewport, so the click has to go to the
        // viewport and not to the list widget.
        Click(List.viewport(), List.visualItemRect(List.item(Row)).center());
    }

    // The index in Samples() is used as the row of the list box, so the two must run in the same
    // order. Answers -1 when no line has that description.
    static int RowOf(TMaskEditForm& Form, const std::string& Description)
    {
        const std::vector<std::string> Lines = Form.Samples();
        for (std::size_t I = 0; I < Lines.size(); ++I)
            if (MaskSampleDescription(Lines[I]) == Description)
                return int(I);
        return -1;
    }

    // Owned by Scope.
    ScriptedFormService* Service = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
};

TEST_F(MaskEditFormTest, OKAtOnceReturnsTheMaskAsGiven)
{
    const std::string Result = Edit("!000;1;_", [](TMaskEditForm& Form) {
        EXPECT_EQ(Form.windowTitle(), "Редактор маски для редактирования текста");
        // The mask has three parts divided by semicolons: the layout "!000", the save flag "1"
        // shown by the check box, and the blank character "_".
        EXPECT_EQ(Form.InputMask().text(), "!000;1;_");
        EXPECT_TRUE(Form.SaveMaskCheck().isChecked());
        EXPECT_EQ(Form.Blanks().text(), "_");
        EXPECT_EQ(Form.TestEdit().EditMask(), "!000;1;_");
        // No sample is selected on opening, since none of them has this mask.
        EXPECT_EQ(Form.ListBox().currentRow(), -1);
        KeepFormPicture(Form, "MaskEditForm");
        ClickMiddle(&Form.OKBtn());
    });
    EXPECT_EQ(Result, "!000;1;_");
    EXPECT_EQ(Edit("!000;1;_", [](TMaskEditForm& Form) { ClickMiddle(&Form.CancelBtn()); }),
              "(abort)");
}

TEST_F(MaskEditFormTest, TheSaveBoxAndTheBlankRewriteTheMask)
{
    const std::string Result = Edit("!000;1;_", [](TMaskEditForm& Form) {
        ClickMiddle(&Form.SaveMaskCheck());
        // Only the middle part changes, from 1 to 0; the layout and the blank stay as they were.
        EXPECT_EQ(Form.InputMask().text(), "!000;0;_");
        Activate(&Form, &Form.Blanks());
        Form.Blanks().selectAll();
        Type(&Form.Blanks(), "#");
        EXPECT_EQ(Form.InputMask().text(), "!000;0;#");
        EXPECT_EQ(Form.TestEdit().EditMask(), "!000;0;#");
        // A mask typed with its own fields sets the box and the blank.
        Activate(&Form, &Form.InputMask());
        // Selecting everything first makes the typed text replace the old mask instead of being
        // added to it.
        Form.InputMask().selectAll();
        Type(&Form.InputMask(), "LL;1;*");
        EXPECT_TRUE(Form.SaveMaskCheck().isChecked());
        EXPECT_EQ(Form.Blanks().text(), "*");
        // An emptied blank takes the mask's own.
        Activate(&Form, &Form.Blanks());
        Form.Blanks().selectAll();
        // The blank field is now empty, yet the mask keeps its "*", so clearing the field does not
        // produce a mask without a blank.
        Key(&Form.Blanks(), Qt::Key_Backspace);
        EXPECT_EQ(Form.InputMask().text(), "LL;1;*");
        ClickMiddle(&Form.OKBtn());
    });
    EXPECT_EQ(Result, "LL;1;*");
}

TEST_F(MaskEditFormTest, ChoosingASamplePutsItsMask)
{
    const std::string Result = Edit("", [](TMaskEditForm& Form) {
        // The number of built-in samples; it changes with DefaultMaskSamples.
        EXPECT_EQ(Form.ListBox().count(), 13);
        const int Date = RowOf(Form, "Дата");
        ASSERT_GE(Date, 0);
        ClickRow(Form, Date);
        EXPECT_EQ(Form.InputMask().text(), "!99/99/00;1;_");
        EXPECT_EQ(Form.ListBox().currentRow(), Date);
        // Typing into the test field follows the mask.
        Activate(&Form, &Form.TestEdit());
        // Typing starts at the first position. The mask supplies the slashes itself, so the six
        // digits 311299 become 31/12/99.
        Form.TestEdit().setCursorPosition(0);
        Type(&Form.TestEdit(), "311299");
        EXPECT_EQ(Form.TestEdit().Text(), "31/12/99");
        KeepFormPicture(Form, "MaskEditFormDate");
        // Another mask than the sample's drops the selection.
        ClickMiddle(&Form.SaveMaskCheck());
        EXPECT_EQ(Form.InputMask().text(), "!99/99/00;0;_");
        EXPECT_EQ(Form.ListBox().currentRow(), -1);
        ClickMiddle(&Form.OKBtn());
    });
    EXPECT_EQ(Result, "!99/99/00;0;_");
}

TEST(MaskSamplesTest, SampleLinesSplitIntoTheirParts)
{
    // Line is a sample as stored, split by bars into Description, Sample and Mask. Shown is the
    // sample text as it looks through the mask.
    struct Case {
        const char* Line;
        const char* Description;
        const char* Sample;
        const char* Mask;
        const char* Shown;
    };
    // The ten digits 4951550437 fill the nines and zeros of the telephone mask in turn, and the
    // escaped brackets and dash stand as they are: (495)-155-0437. A line without a mask shows its
    // sample unchanged, so "a | b" shows "b", and a line without bars is all description.
    const Case Cases[] = {
        {"Дата | 011008 | !99/99/00;1;_", "Дата", "011008", "!99/99/00;1;_", "01/10/08"},
        {"Телефон федеральный | 4951550437 | !\\(999\\)\\-000-0000;1;_", "Телефон федеральный",
         "4951550437", "!\\(999\\)\\-000-0000;1;_", "(495)-155-0437"},
        {"Время с миллисекундами | 192728125 | !90:00:00.000;1;_", "Время с миллисекундами",
         "192728125", "!90:00:00.000;1;_", "19:27:28.125"},
        // Only one blank after the second bar belongs to the layout.
        {"Отступ|12|  99;0;_", "Отступ", "12", " 99;0;_", " 12"},
        {"a | b", "a", "b", "", "b"},
        {"без черт", "без черт", "", "", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Line);
        EXPECT_EQ(MaskSampleDescription(C.Line), C.Description) << C.Line;
        EXPECT_EQ(MaskSampleText(C.Line), C.Sample) << C.Line;
        EXPECT_EQ(MaskSampleMask(C.Line), C.Mask) << C.Line;
        // An empty expected mask means that the line must count as having none.
        EXPECT_EQ(MaskSampleHasMask(C.Line), *C.Mask != 0) << C.Line;
        EXPECT_EQ(MaskSampleShown(C.Line), C.Shown) << C.Line;
    }
    // The built-in lines must meet the same condition, or choosing one would have no mask to put
    // into the editor.
    for (const std::string& Line : DefaultMaskSamples()) {
        SCOPED_TRACE(Line);
        EXPECT_TRUE(MaskSampleHasMask(Line)) << Line;
    }
}

TEST_F(MaskEditFormTest, LoadedSamplesReplaceTheListOrAreRefusedWhole)
{
    TestFolder Folder;
    const std::string Good = Folder / "good.dem";
    // Windows line ends and an empty line between the samples: both must vanish, leaving two clean
    // lines.
    WriteText(Good, "Код | 12 | 00;1;_\r\n\r\nСерия | AB | LL;1;_\r\n");
    const std::string Middle = Folder / "middle.dem";
    // The line without a mask stands between good ones here, and in the next file it is the last
    // and has no line end. A reader that stopped early or kept the good lines would fail on one of
    // them.
    WriteText(Middle, "Код | 12 | 00;1;_\na | b\nСерия | AB | LL;1;_\n");
    const std::string Last = Folder / "last.dem";
    WriteText(Last, "Код | 12 | 00;1;_\nСерия | AB");
    const std::string Ansi = Folder / "ansi.dem";
    // Written in code page 1251 but expected back below as UTF-8, so loading has to recognise the
    // encoding and convert it.
    WriteText(Ansi, Utf8ToCp1251("Индекс | 634000 | !000000;1;_\n"));

    // Each click on the load button takes the next name from this queue. The refused files come
    // first, while the list still holds the built-in samples it is compared with.
    Service->QueueFileNames({Middle});
    Service->QueueFileNames({Last});
    Service->QueueFileNames({Good});
    Service->QueueFileNames({Ansi});
    Edit("", [&](TMaskEditForm& Form) {
        const std::vector<std::string> Before = Form.Samples();
        for (int Refused = 0; Refused < 2; ++Refused) {
            SCOPED_TRACE(testing::Message() << "refused " << Refused);
            ClickMiddle(&Form.Masks());
            // Asserted before back() is used, which needs a message to be there. The count also
            // shows that each refusal brings up exactly one.
            ASSERT_EQ(Service->Asked().size(), std::size_t(Refused + 1));
            EXPECT_EQ(Service->Asked().back().Text, "Неверная маска");
            EXPECT_EQ(Form.Samples(), Before) << "the samples are kept";
        }
        ClickMiddle(&Form.Masks());
        EXPECT_EQ(Form.Samples(),
                  (std::vector<std::string>{"Код | 12 | 00;1;_", "Серия | AB | LL;1;_"}));
        // Choosing a loaded row shows that the visible list was refilled too, not only the lines
        // behind Samples().
        ClickRow(Form, 1);
        EXPECT_EQ(Form.InputMask().text(), "LL;1;_");
        ClickMiddle(&Form.Masks());
        EXPECT_EQ(Form.Samples(), std::vector<std::string>{"Индекс | 634000 | !000000;1;_"});
        ClickMiddle(&Form.CancelBtn());
    });
    // Four loads asked for four files. The assertion also guards front(), which needs at least one
    // request.
    ASSERT_EQ(Service->FileDialogsAsked().size(), 4u);
    const TFileDialogRequest& Asked = Service->FileDialogsAsked().front();
    EXPECT_EQ(Asked.Title, "Загрузка образцов масок");
    EXPECT_EQ(Asked.Filter, "Маски редактирования (*.dem)|*.dem|Все файлы (*.*)|*.*");
    EXPECT_TRUE(Asked.FileMustExist);
    // Still the two messages from the refused files, so the two good ones loaded without any.
    EXPECT_EQ(Service->Asked().size(), 2u);
}

} // namespace ovl::test::mask_edit_form_test
