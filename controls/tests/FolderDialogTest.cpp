// The folder and computer dialogs answered by a scripted dialog service: the
// folder chosen in the tree, Cancel, the per-selection test gating OK, and the
// computer's name typed into the input box.

#include "controls/dialogs/FolderDialog.h"

#include "controls/dialogs/ComputerDialog.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ovl::test {

namespace {

/// Answers dialogs and input boxes through the handlers of the test.
class ScriptedDialogs : public TAnsweringDialogService {
public:
    // Gets the open form, may select folders in it, and returns the result of the dialog. While it
    // is empty the dialog is cancelled.
    std::function<int(TFolderDialogForm& form)> OnFolder;
    // The value comes in with the initial text and leaves with the typed one; the result tells
    // whether the box was confirmed.
    std::function<bool(const std::string& prompt, std::string& value)> OnInput;

    int ExecDialog(QDialog& dialog) override
    {
        // A dialog of another type gives null here and is answered with mrCancel.
        auto* form = dynamic_cast<TFolderDialogForm*>(&dialog);
        return form && OnFolder ? OnFolder(*form) : mrCancel;
    }
    bool InputQuery(const std::string&, const std::string& prompt, std::string& value) override
    {
        return OnInput && OnInput(prompt, value);
    }
};

// Sets up a small tree, "a" with "inner" below it and "b" beside it, and installs the scripted
// service for the time of one test.
class FolderDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        QDir(temp.path()).mkpath("a/inner");
        QDir(temp.path()).mkpath("b");
        auto owned = std::make_unique<ScriptedDialogs>();
        dialogs = owned.get();
        scope = std::make_unique<TScopedDialogService>(std::move(owned));
    }
    std::string Path(const char* name) const { return FromQString(temp.filePath(name)); }

    QTemporaryDir temp;
    // Not owned: the service belongs to scope, and tests use this pointer to set their handlers
    // after it is installed.
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<TScopedDialogService> scope;
};

TEST_F(FolderDialogTest, ConfirmedFolderBecomesTheDirectory)
{
    TFolderDialog dialog;
    dialog.SetRoot(FromQString(temp.path()));
    dialog.SetDirectory(Path("a"));
    dialog.SetInstruction("Выберите папку");
    // Filled inside the handler, since the form is reached only while Execute runs.
    std::string selectedAtStart, status, treeRoot;
    dialogs->OnFolder = [&](TFolderDialogForm& form) {
        selectedAtStart = form.SelectedPath();
        // The cast is unchecked, so it relies on the tree showing a QFileSystemModel directly,
        // with no proxy model between them.
        treeRoot = FromQString(static_cast<QFileSystemModel*>(form.Tree()->model())
                                   ->filePath(form.Tree()->rootIndex()));
        form.SelectPath(Path("b"));
        status = FromQString(form.StatusLabel()->text());
        // Current() follows the selection while the form is still open; Directory() is checked
        // after Execute has returned.
        EXPECT_EQ(dialog.Current(), Path("b"));
        return mrOk;
    };
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(selectedAtStart, Path("a"));
    EXPECT_EQ(treeRoot, FromQString(temp.path()));
    EXPECT_EQ(status, Path("b"));
    EXPECT_EQ(dialog.Directory(), Path("b"));
    // The display form is the last part of the path, "b", and not the full path.
    EXPECT_EQ(dialog.DisplayDirectory(), "b");
}

TEST_F(FolderDialogTest, CancelLeavesTheDirectory)
{
    TFolderDialog dialog;
    dialog.SetDirectory(Path("a"));
    dialogs->OnFolder = [&](TFolderDialogForm& form) {
        // Moves the selection away from "a", so that Cancel has a change to throw away.
        form.SelectPath(Path("b"));
        return mrCancel;
    };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Directory(), Path("a"));
}

TEST_F(FolderDialogTest, FolderTestGatesOk)
{
    TFolderDialog dialog;
    dialog.SetRoot(FromQString(temp.path()));
    // With fdoNoCurPath the status label that shows the path stays hidden. No directory is set
    // either, so the form starts without a selection and with OK disabled.
    dialog.SetOptions(fdoNoCurPath);
    // The handler touches canAccept for "a" alone. OK becoming enabled for "a/inner" shows that
    // the flag arrives as true, and that refusing a folder does not refuse the ones below it.
    dialog.OnFolderTest = [&](TFolderDialog* sender, const std::string& folder, bool& canAccept) {
        EXPECT_EQ(sender, &dialog);
        if (folder == Path("a"))
            canAccept = false;
    };
    dialogs->OnFolder = [&](TFolderDialogForm& form) {
        EXPECT_FALSE(form.OkButton()->isEnabled()) << "nothing selected";
        EXPECT_TRUE(form.StatusLabel()->isHidden());
        form.SelectPath(Path("a"));
        EXPECT_FALSE(form.OkButton()->isEnabled());
        form.SelectPath(Path("a/inner"));
        EXPECT_TRUE(form.OkButton()->isEnabled());
        return mrCancel;
    };
    EXPECT_FALSE(dialog.Execute());
}

TEST(ComputerDialog, TheNameGivenComesBack)
{
    auto owned = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* dialogs = owned.get();
    TScopedDialogService scope(std::move(owned));
    TComputerDialog dialog;
    dialog.SetInstruction("Укажите компьютер");
    dialog.SetComputer("OLD");
    std::string prompt, initial;
    dialogs->OnInput = [&](const std::string& p, std::string& value) {
        prompt = p;
        initial = value;
        // Written out, this is two blanks, two backslashes, SERVER2 and a blank. The dialog strips
        // the blanks and the leading backslashes, leaving "SERVER2".
        value = "  \\\\SERVER2 ";
        return true;
    };
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(prompt, "Укажите компьютер");
    EXPECT_EQ(initial, "OLD");
    EXPECT_EQ(dialog.Computer(), "SERVER2");

    // A name of blanks makes Execute fail whether or not the box is confirmed, and the name from
    // the earlier run is kept.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        dialogs->OnInput = [confirm](const std::string&, std::string& value) {
            value = "  ";
            return confirm;
        };
        EXPECT_FALSE(dialog.Execute()) << confirm;
        EXPECT_EQ(dialog.Computer(), "SERVER2");
    }
}

} // namespace

} // namespace ovl::test
