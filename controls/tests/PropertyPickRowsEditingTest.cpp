// Flag, colour, file-name, folder and computer rows in a property tree on the
// offscreen platform: real clicks and keys, each edit reporting one change.

#include "controls/colors/ColorSelector.h"
#include "controls/dialogs/FolderDialog.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyActions.h"
#include "controls/inspector/PropertyFileRows.h"
#include "controls/inspector/PropertyFlagRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "controls/tests/DropDownHookAside.h"
#include "controls/tests/RowEditorFixture.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>

namespace ovl::test {

namespace {

using TLog = std::vector<std::string>;

class PickRowsTest : public RowEditorTest {
protected:
    /// The middle of the row's value at x pixels right of the value's origin.
    QPoint ValueAt(TProperty* prop, int x) const
    {
        const TRect r = tree->DisplayRect(prop->Node(), false);
        return {tree->SourceWidth() + 3 + x, (r.Top + r.Bottom) / 2};
    }
    void Click(const QPoint& at)
    {
        Mouse(tree->viewport(), QEvent::MouseButtonPress, at);
        Mouse(tree->viewport(), QEvent::MouseButtonRelease, at);
    }
    /// Makes prop current and opens its editor with the focus, as Enter does.
    void Open(TProperty* prop)
    {
        tree->setFocus();
        tree->SetCurrent(prop);
        Key(tree, Qt::Key_Return);
        Drain();
    }
    /// Clicks the row's first action (painted first, so that its span is known).
    void ClickButton(TProperty* prop)
    {
        tree->grab();
        TPropertyAction* action = prop->Actions(0);
        ASSERT_GT(action->LastDrawRight(), action->LastDrawLeft());
        Click({(action->LastDrawLeft() + action->LastDrawRight()) / 2, ValueAt(prop, 0).y()});
    }
};

/// Answers folder dialogs and input boxes through the handlers of the test.
class ScriptedPickDialogs : public TAnsweringDialogService {
public:
    std::function<int(TFolderDialogForm& form)> OnFolder;
    std::string Input;

    std::function<int(QFileDialog& dialog)> OnFile;

    int ExecDialog(QDialog& dialog) override
    {
        if (auto* file = dynamic_cast<QFileDialog*>(&dialog); file && OnFile)
            return OnFile(*file);
        auto* form = dynamic_cast<TFolderDialogForm*>(&dialog);
        return form && OnFolder ? OnFolder(*form) : mrCancel;
    }
    bool InputQuery(const std::string&, const std::string&, std::string& value) override
    {
        value = Input;
        return true;
    }
};

TEST_F(PickRowsTest, FlagClickTogglesOneFlag)
{
    TPropertyFlags* row = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddFlags("Флаги", 1, std::array<int, 3>{16, 24, 31}, {1});
    });
    Click(ValueAt(row, 20));
    EXPECT_TRUE(changes.empty()) << "reported before the click was handled";
    Drain();
    EXPECT_EQ(changes, TLog{"3"});
    // Pressed on one flag and released on another: nothing.
    Mouse(tree->viewport(), QEvent::MouseButtonPress, ValueAt(row, 4));
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, ValueAt(row, 36));
    Drain();
    EXPECT_EQ(changes, TLog{"3"});
}

TEST_F(PickRowsTest, ColourPickedFromTheSelector)
{
    // The selector's own grid: the bar's colour gallery the program puts in
    // its place has tests of its own.
    const TDropDownHookAside ownDropDown;
    TPropertyColor* row = nullptr;
    Fill([&](TProperties& p) { row = p.AddColor("Цвет", clBlack, {1}); });
    tree->setFocus();
    tree->SetCurrent(row);
    Drain();
    TColorSelectorInProperty* edit = row->Edit();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->hasFocus());
    // Space on the row drops the selector down.
    Key(tree, Qt::Key_Space);
    Drain();
    EXPECT_TRUE(edit->hasFocus());
    ASSERT_TRUE(edit->IsDroppedDown());
    TRect cell;
    edit->GetCellsRect(3, 4, 3, 4, cell);
    const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    Mouse(edit->PopupControl(), QEvent::MouseButtonPress, at);
    Mouse(edit->PopupControl(), QEvent::MouseButtonRelease, at);
    Drain();
    const TColor picked = TColorSelector::PaletteColorAt(3, 4);
    ASSERT_NE(picked, clBlack);
    EXPECT_EQ(row->Color(), picked);
    EXPECT_EQ(changes, TLog{ColorToString(picked)});
    // Tab leaves for the tree.
    Key(edit, Qt::Key_Tab);
    Drain();
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(PickRowsTest, FileNameTypedAndCommittedOnce)
{
    TPropertyFileName* row = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddFileName("Файл", "", "Открыть", "Все|*.*", "txt", {1});
        p.AddText("Текст", "", {2});
    });
    Open(row);
    ASSERT_NE(row->Edit(), nullptr);
    EXPECT_GT(row->Edit()->width(), 150) << "the whole value column";
    Type(row->Edit(), "/tmp/data.txt");
    Key(row->Edit(), Qt::Key_Return);
    Drain();
    EXPECT_EQ(changes, TLog{"/tmp/data.txt"});
    // Leaving the row commits nothing new.
    tree->SetCurrent(Rows().Properties(1));
    Drain();
    EXPECT_EQ(changes, TLog{"/tmp/data.txt"});
    EXPECT_EQ(row->FileName(), "/tmp/data.txt");

    // A file chosen in the dialog (F4) is reported at once, the same one not.
    std::string chosen = "/tmp/data.txt";
    auto owned = std::make_unique<ScriptedPickDialogs>();
    owned->OnFile = [&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(chosen));
        return mrOk;
    };
    TScopedDialogService scope(std::move(owned));
    Open(row);
    Key(row->Edit(), Qt::Key_F4);
    Drain();
    EXPECT_EQ(changes.size(), 1u);
    chosen = "/tmp/other.txt";
    Key(row->Edit(), Qt::Key_F4);
    Drain();
    EXPECT_EQ(changes, (TLog{"/tmp/data.txt", "/tmp/other.txt"}));
}

TEST_F(PickRowsTest, BrowseButtonsReportOnceAndCancelChangesNothing)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QDir(temp.path()).mkpath("maps");
    const std::string maps = temp.filePath("maps").toStdString();
    auto owned = std::make_unique<ScriptedPickDialogs>();
    ScriptedPickDialogs* dialogs = owned.get();
    TScopedDialogService scope(std::move(owned));

    TPropertyFolder* folder = nullptr;
    TPropertyComputer* computer = nullptr;
    Fill([&](TProperties& p) {
        folder = p.AddFolder("Папка", "", temp.path().toStdString(), "Выберите папку", {1});
        computer = p.AddComputer("Компьютер", "OLD", "Имя компьютера", {2});
    });
    dialogs->OnFolder = [&](TFolderDialogForm& form) {
        form.SelectPath(maps);
        return mrCancel;
    };
    ClickButton(folder);
    Drain();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(folder->Folder(), "");

    dialogs->OnFolder = [&](TFolderDialogForm& form) {
        form.SelectPath(maps);
        return mrOk;
    };
    ClickButton(folder);
    Drain();
    EXPECT_EQ(changes, TLog{maps});

    dialogs->Input = "SERVER";
    ClickButton(computer);
    Drain();
    EXPECT_EQ(changes, (TLog{maps, "SERVER"}));
    EXPECT_EQ(computer->Computer(), "SERVER");
}

TEST_F(PickRowsTest, FolderTypedInPlace)
{
    TPropertyFolder* folder = nullptr;
    Fill([&](TProperties& p) { folder = p.AddFolder("Папка", "/old", "", "", {1}); });
    Open(folder);
    ASSERT_NE(folder->Edit(), nullptr);
    EXPECT_EQ(folder->Edit()->Text(), "/old");
    Key(folder->Edit(), Qt::Key_A, Qt::ControlModifier);
    Type(folder->Edit(), "/new");
    Key(folder->Edit(), Qt::Key_Return);
    Drain();
    EXPECT_EQ(changes, TLog{"/new"});
}

} // namespace

} // namespace ovl::test
