// The grid description dialog driven as a user would: the file chooser at
// once, the two refusals of OK, the description it hands to the grid and the
// values it keeps for the next time.

#include "triangulation/gui/AddGridFileForm.h"

#include "controls/edits/FileDirEdit.h"
#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "platform/ui/DialogService.h"
#include "testsupport/RegistryDirTest.h"
#include "testsupport/gui/WidgetDriver.h"
#include "triangulation/files/GridData.h"

#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {
namespace {

/// Answers the file chooser with a file, and runs the grid dialog shown,
/// handing it to a driver.
class TGridDialogService : public TAnsweringDialogService {
public:
    // An empty name makes the chooser end as cancelled; otherwise this file is selected in it and
    // the chooser is accepted.
    std::string ChosenFile;
    int FileDialogs = 0;
    std::string FileDialogTitle;
    // Runs while the grid form is on screen. It must be set before the form is executed, since
    // calling an empty std::function throws.
    std::function<void(TAddGridFileForm&)> OnForm;

    // Replaces the modal loop with a direct call. The chooser's request comes through here as well
    // as the form's own, and the counter shows whether it came before the driver started.
    int ExecDialog(QDialog& Dialog) override
    {
        if (auto* File = qobject_cast<QFileDialog*>(&Dialog)) {
            ++FileDialogs;
            FileDialogTitle = File->windowTitle().toStdString();
            if (ChosenFile.empty())
                return mrCancel;
            File->selectFile(QString::fromStdString(ChosenFile));
            return mrOk;
        }
        if (auto* Form = dynamic_cast<TAddGridFileForm*>(&Dialog)) {
            Form->show();
            Drain();
            OnForm(*Form);
            Drain();
            // A form that the driver left open counts as cancelled, because nobody remains to
            // close it; a closed form gives the result it set itself.
            return Form->isVisible() ? mrCancel : Form->result();
        }
        return TAnsweringDialogService::ExecDialog(Dialog);
    }
};

void Click(QWidget* W)
{
    Mouse(W, QEvent::MouseButtonPress, W->rect().center());
    Mouse(W, QEvent::MouseButtonRelease, W->rect().center());
}

// Clears the field before typing, so an empty Text leaves it blank. It is a template because the
// file name edit and the number edits are different classes.
template <class TEdit> void Retype(QWidget* Form, TEdit* Edit, const QString& Text)
{
    Activate(Form, Edit);
    Edit->selectAll();
    Key(Edit, Qt::Key_Delete);
    Type(Edit, Text);
}

class AddGridFileFormTest : public RegistryDirTest {
protected:
    void SetUp() override
    {
        RegistryDirTest::SetUp();
        auto Owned = std::make_unique<TGridDialogService>();
        // Taken before the move below, which hands ownership to Scope; the pointer is for use only
        // while Scope lives.
        Service = Owned.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(Owned));
        const std::int32_t Cells[] = {1, 2, 3, 4, 5, 6};
        // The length is passed explicitly because the bytes contain zeros, at which a plain C
        // string would end. Six cells of 4 bytes give 24 bytes.
        WriteText(Dir / "dem.raw", std::string(reinterpret_cast<const char*>(Cells), sizeof Cells));
    }
    void TearDown() override
    {
        Scope.reset();
        RegistryDirTest::TearDown();
    }

    TestFolder Dir;
    TGridDialogService* Service = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
};

TEST_F(AddGridFileFormTest, DescribesAGridAndRemembersIt)
{
    Service->ChosenFile = Dir / "dem.raw";
    Service->OnForm = [&](TAddGridFileForm& F) {
        // The chooser opened as the dialog came up and its file is taken.
        EXPECT_EQ(Service->FileDialogs, 1);
        EXPECT_EQ(Service->FileDialogTitle, SAddGridFileDialogTitle);
        EXPECT_EQ(F.FilenameEdit->FileName(), Dir / "dem.raw");
        EXPECT_EQ(F.DataTypeIndex(), gdDouble);
        EXPECT_EQ(F.windowTitle().toStdString(), SAddGridFileCaption);

        Retype(&F, F.FilenameEdit, "");
        Click(F.ButtonOk);
        Retype(&F, F.FilenameEdit, QString::fromStdString(Dir / "none.raw"));
        Click(F.ButtonOk);
        // A failed ASSERT leaves just this lambda. The form is then still visible, so ExecDialog
        // reports a cancel.
        ASSERT_EQ(Service->Asked().size(), 2u);
        EXPECT_EQ(Service->Asked()[0].Text, SAddGridNoFileName);
        EXPECT_EQ(Service->Asked()[1].Text, SAddGridNoFile);
        EXPECT_TRUE(F.isVisible());

        Retype(&F, F.FilenameEdit, QString::fromStdString(Dir / "dem.raw"));
        Click(F.RadioGroupDataType[gdInteger]);
        // 3 columns by 2 rows of 4-byte integers match the 24 bytes written in SetUp.
        Retype(&F, F.EditCountX, "3");
        Retype(&F, F.EditCountY, "2");
        Retype(&F, F.EditStepX, "10");
        Retype(&F, F.EditStepY, "5");
        Retype(&F, F.EditLeft, "-100");
        Retype(&F, F.EditTop, "50");
        Retype(&F, F.EditCellFactor, "2");
        Click(F.ButtonOk);
        EXPECT_FALSE(F.isVisible());
    };
    TCustomGridData Grid;
    // The lambda above runs inside this call, so its checks are done before the grid is examined.
    EditGridProperties(Grid);
    EXPECT_EQ(Grid.FileName(), Dir / "dem.raw");
    EXPECT_EQ(Grid.DataType(), gdInteger);
    EXPECT_EQ(Grid.CountX(), 3);
    EXPECT_EQ(Grid.StepY(), 5);
    EXPECT_EQ(Grid.Left(), -100);
    EXPECT_EQ(Grid.CellFactor(), 2);
    // Column 2 of row 1, counted from zero, is cell 1 * 3 + 2 = 5. It holds 6, and the factor 2
    // makes it 12.
    EXPECT_EQ(Grid.GetCellValue(2, 1), 12);

    // The next dialog starts from the listed values, not the scaling.
    Service->ChosenFile.clear();
    // Shows that the form really came up, since EAbort alone would not prove that the checks in
    // the lambda ran.
    bool Seen = false;
    Service->OnForm = [&](TAddGridFileForm& F) {
        Seen = true;
        EXPECT_EQ(F.FilenameEdit->FileName(), Dir / "dem.raw");
        EXPECT_EQ(F.DataTypeIndex(), gdInteger);
        EXPECT_EQ(F.EditCountX->Value(), 3);
        EXPECT_EQ(F.EditCountY->Value(), 2);
        EXPECT_EQ(F.EditStepX->Value(), 10);
        EXPECT_EQ(F.EditStepY->Value(), 5);
        EXPECT_EQ(F.EditLeft->Value(), -100);
        EXPECT_EQ(F.EditTop->Value(), 50);
        // The first dialog was given 2, yet the factor starts at 1 again.
        EXPECT_EQ(F.EditCellFactor->Value(), 1);
        Click(F.ButtonCancel);
    };
    TCustomGridData Other;
    EXPECT_THROW(EditGridProperties(Other), EAbort);
    EXPECT_TRUE(Seen);
    // The cancelled dialog must leave the grid without loaded cells.
    EXPECT_EQ(Other.GetCellData(), nullptr);
}

} // namespace
} // namespace ovl::test
