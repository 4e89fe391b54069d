// File and folder edits: names and comma text, the dialogs through the dialog
// service, dropped names, and the file-name test.

#include "controls/edits/FileDirEdit.h"

#include "platform/gdi/Bitmap.h"
#include "platform/ui/DialogService.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {
namespace {

// Copies the list into a vector so that EXPECT_EQ can compare and print it as a whole.
std::vector<std::string> Names(const TStrings& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.Count(); ++i)
        result.push_back(list.Strings(i));
    return result;
}

/// Answers file dialogs through a handler that may look at the dialog and
/// choose files in it.
class TFileDialogAnswer : public TAnsweringDialogService {
public:
    // The return value becomes the dialog's result, such as mrOk or mrCancel. While it is empty,
    // the base service answers.
    std::function<int(QFileDialog&)> OnFileDialog;
    int ExecDialog(QDialog& dialog) override
    {
        // Dialogs other than QFileDialog fall through to the base service, even when a handler is
        // set.
        if (auto* fd = qobject_cast<QFileDialog*>(&dialog); fd && OnFileDialog)
            return OnFileDialog(*fd);
        return TAnsweringDialogService::ExecDialog(dialog);
    }
};

/// Sends a drop of the given local paths onto w; answers whether it was accepted.
bool DropFiles(QWidget* w, const QStringList& paths)
{
    // The events keep a pointer to this object and no copy, so it has to live until both have been
    // sent.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // The answer comes from the enter event. The drop is sent even after a refusal, so a caller
    // can also check that the widget ignores it.
    const bool accepted = enter.isAccepted();
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    return accepted;
}

// Gives each test its own temporary folder holding the folder "sub" and two files. One file name
// has a blank, so the quoting of comma text is put to use.
class FileDirEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a missing
        // folder.
        ASSERT_TRUE(FTemp.isValid());
        FDir = FTemp.path().toStdString();
        QDir(FTemp.path()).mkdir("sub");
        for (const char* name : {"a.txt", "b file.txt"}) {
            SCOPED_TRACE(name);
            QFile f(FTemp.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Joins with a forward slash, as Qt does in its paths. The name need not exist, so tests also
    // use it for files that are absent.
    std::string Path(const std::string& name) const { return FDir + "/" + name; }

    QTemporaryDir FTemp;
    std::string FDir;
};

TEST_F(FileDirEditTest, ConstructionDefaults)
{
    TFileEdit file;
    EXPECT_EQ(file.ButtonHint(), SFileEditButtonHint);
    EXPECT_EQ(file.ButtonWidth(), 18);
    EXPECT_TRUE(file.ButtonShow());
    EXPECT_FALSE(file.ArrowsShow());
    EXPECT_EQ(file.Style(), fnsOpen);
    EXPECT_EQ(file.DialogOptions(), TOpenOptions(ofHideReadOnly | ofEnableSizing));
    EXPECT_EQ(file.FilterIndex(), 1);
    EXPECT_FALSE(file.AcceptFiles());
    EXPECT_FALSE(file.ButtonUser());
    // Giving the edit its own bitmap is what turns ButtonUser from false to true.
    file.SetButtonBitmap(TBitmap(14, 12));
    EXPECT_TRUE(file.ButtonUser());
    // The assigned colour is not what is read back: after SetColor(clRed) the edit still reports
    // clWindow.
    file.SetColor(clRed);
    EXPECT_EQ(file.Color(), clWindow);

    TFolderEdit folder;
    EXPECT_EQ(folder.ButtonHint(), SFolderEditButtonHint);
    EXPECT_EQ(folder.Options(), TSelectDirExtOpts(sdNewUI));
    EXPECT_FALSE(folder.ArrowsShow());
    EXPECT_FALSE(folder.ButtonUser());
}

TEST_F(FileDirEditTest, FileNamesAndText)
{
    // The names go in through SetFileNames; text is the FileName() expected afterwards and
    // readBack the FileNames(). They differ from the input when multi is false: of "/x/a.txt" and
    // "/x/b.txt" the first alone is kept. With multi on, a name with a blank is quoted in the text
    // and comes back without its quotes.
    struct TCase {
        bool multi;
        std::vector<std::string> names;
        std::string text;
        std::vector<std::string> readBack;
    };
    const TCase cases[] = {
        {false, {}, "", {}},
        {false, {"/x/a.txt", "/x/b.txt"}, "/x/a.txt", {"/x/a.txt"}},
        // A single name with blanks stays one name.
        {false, {"/my files/a.txt"}, "/my files/a.txt", {"/my files/a.txt"}},
        {true, {"/x/a.txt", "/x/b.txt"}, "/x/a.txt,/x/b.txt", {"/x/a.txt", "/x/b.txt"}},
        {true,
         {"/my files/a.txt", "/x/b.txt"},
         "\"/my files/a.txt\",/x/b.txt",
         {"/my files/a.txt", "/x/b.txt"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        TFileEdit edit;
        // The option decides whether the names are joined or cut to the first, so it is set before
        // the names are.
        if (c.multi)
            edit.SetDialogOptions(edit.DialogOptions() | ofAllowMultiSelect);
        edit.SetFileNames(c.names);
        EXPECT_EQ(edit.FileName(), c.text);
        EXPECT_EQ(Names(edit.FileNames()), c.readBack) << c.text;
    }

    TFileEdit edit;
    int changes = 0;
    edit.SetOnChange([&](TCustomComplexEdit*) { ++changes; });
    // The blank does not split the name in a single-name edit, and setting the name from code does
    // not raise OnChange.
    edit.SetFileName("/x/c d.txt");
    EXPECT_EQ(Names(edit.FileNames()), std::vector<std::string>{"/x/c d.txt"});
    EXPECT_EQ(changes, 0);
    // A null list is a valid argument and clears both the text and the names.
    edit.SetFileNames(nullptr);
    EXPECT_EQ(edit.FileName(), "");
    EXPECT_EQ(edit.FileNames().Count(), 0);
}

TEST_F(FileDirEditTest, TypedTextUpdatesFileNames)
{
    QWidget form;
    auto* edit = new TFileEdit(&form);
    test::Activate(&form, edit);
    // The names are derived from the typed text. Without ofAllowMultiSelect the whole text is one
    // name, blank included.
    test::Type(edit, "a b.txt");
    EXPECT_EQ(Names(edit->FileNames()), std::vector<std::string>{"a b.txt"});

    // With the option on, the same typing is read as comma text, so "p,q" gives two names. The
    // text is emptied first to keep the earlier input out of the result.
    edit->SetDialogOptions(edit->DialogOptions() | ofAllowMultiSelect);
    edit->SetText("");
    test::Type(edit, "p,q");
    EXPECT_EQ(Names(edit->FileNames()), (std::vector<std::string>{"p", "q"}));
}

TEST_F(FileDirEditTest, ValidFileName)
{
    // A bare name passes. With a path, the folder must exist but the file need not: "new.txt" is
    // never created and is still valid, while "missing/a.txt" fails on its folder. Empty text and
    // a path ending in a slash fail because they hold no file name.
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"", false},           {"a.txt", true},
        {Path("a.txt"), true}, {Path("new.txt"), true},
        {Path("sub/"), false}, {Path("missing/a.txt"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TFileEdit::ValidFileName(c.name), c.valid) << c.name;
    }
}

TEST_F(FileDirEditTest, DialogStartsAtTheTextAndTakesTheChoice)
{
    auto owned = std::make_unique<TFileDialogAnswer>();
    // The scope takes ownership below. This raw pointer lets the test swap the handler between
    // runs and is valid as long as the scope lives.
    TFileDialogAnswer* service = owned.get();
    TScopedDialogService scope(std::move(owned));

    QWidget form;
    auto* edit = new TFileEdit(&form);
    // Descriptions and patterns alternate, separated by bars, which makes two filters here. The
    // index counts from 1, so 2 picks the second one, shown by the dialog as "Все (*.*)".
    edit->SetFilter("Тексты (*.txt)|*.txt;*.text|Все|*.*");
    edit->SetFilterIndex(2);
    edit->SetDialogTitle("Открыть");
    test::Activate(&form, edit);
    edit->SetFileName(Path("a.txt"));
    std::vector<std::string> modified;
    edit->SetModifyByUpDown(true);
    edit->SetOnModify([&](TCustomComplexEdit* s, TModifyReason) { modified.push_back(s->Text()); });
    // The counter is attached after the first name has been set, so it sees just what the dialog
    // does.
    int changes = 0;
    edit->SetOnChange([&](TCustomComplexEdit*) { ++changes; });

    QString seenDir, seenFile, seenFilter, seenTitle;
    // The state of the dialog is recorded before selectFile, because choosing another file would
    // overwrite the selection that the edit had prepared.
    service->OnFileDialog = [&](QFileDialog& d) {
        seenDir = d.directory().absolutePath();
        const QStringList sel = d.selectedFiles();
        seenFile = sel.isEmpty() ? QString() : QFileInfo(sel.front()).fileName();
        seenFilter = d.selectedNameFilter();
        seenTitle = d.windowTitle();
        d.selectFile(QString::fromStdString(Path("b file.txt")));
        return mrOk;
    };
    // The key event is handled synchronously: when Key returns, the handler has run and its
    // captured values can be checked.
    test::Key(edit, Qt::Key_F4);
    EXPECT_EQ(seenDir, FTemp.path());
    EXPECT_EQ(seenFile, "a.txt");
    EXPECT_EQ(seenFilter, "Все (*.*)");
    EXPECT_EQ(seenTitle, "Открыть");
    EXPECT_EQ(edit->FileName(), Path("b file.txt"));
    EXPECT_EQ(Names(edit->FileNames()), std::vector<std::string>{Path("b file.txt")});
    // OnModify fires once, and the new text is already in place when it does. One confirmed choice
    // also gives a single OnChange.
    EXPECT_EQ(modified, std::vector<std::string>{Path("b file.txt")});
    EXPECT_EQ(changes, 1);

    // Cancel changes nothing.
    service->OnFileDialog = [&](QFileDialog& d) {
        // A different file is chosen before cancelling, so the check would fail if the edit took
        // the selection without looking at the result.
        d.selectFile(QString::fromStdString(Path("a.txt")));
        return mrCancel;
    };
    test::Key(edit, Qt::Key_F4);
    EXPECT_EQ(edit->FileName(), Path("b file.txt"));

    // An empty edit starts in InitialDir.
    edit->SetText("");
    edit->SetInitialDir(Path("sub"));
    service->OnFileDialog = [&](QFileDialog& d) {
        seenDir = d.directory().absolutePath();
        return mrCancel;
    };
    test::Key(edit, Qt::Key_F4);
    EXPECT_EQ(seenDir.toStdString(), Path("sub"));
}

TEST_F(FileDirEditTest, DialogKindByStyleAndBeforeDialog)
{
    auto owned = std::make_unique<TFileDialogAnswer>();
    TFileDialogAnswer* service = owned.get();
    TScopedDialogService scope(std::move(owned));
    QFileDialog::AcceptMode seen = QFileDialog::AcceptOpen;
    service->OnFileDialog = [&](QFileDialog& d) {
        seen = d.acceptMode();
        return mrCancel;
    };
    const struct {
        TFilenameStyle style;
        // A null class with replace set is a case of its own: the handler then assigns null, and
        // the open dialog is used even for fnsSave.
        TOpenDialogClass replacement; // used when replace is set
        bool replace;
        QFileDialog::AcceptMode mode;
    } cases[] = {
        {fnsOpen, nullptr, false, QFileDialog::AcceptOpen},
        {fnsOpenPicture, nullptr, false, QFileDialog::AcceptOpen},
        {fnsSave, nullptr, false, QFileDialog::AcceptSave},
        {fnsSavePicture, nullptr, false, QFileDialog::AcceptSave},
        {fnsOpen, SaveDialogClass, true, QFileDialog::AcceptSave},
        {fnsSave, nullptr, true, QFileDialog::AcceptOpen}, // no class: the open dialog
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replace);
        TFileEdit edit;
        edit.SetStyle(c.style);
        // The handler receives the dialog class by reference and what it leaves there wins over
        // the style, so fnsOpen with SaveDialogClass shows a save dialog.
        if (c.replace)
            edit.SetOnBeforeDialog(
                [&](TCustomFileDirEdit*, TOpenDialogClass& cls) { cls = c.replacement; });
        edit.Execute();
        EXPECT_EQ(seen, c.mode) << c.style << " " << c.replace;
        // The handler cancels in each row, so no name may reach the edit.
        EXPECT_EQ(edit.FileName(), "");
    }
}

TEST_F(FileDirEditTest, SeveralChosenFilesBecomeCommaText)
{
    auto owned = std::make_unique<TFileDialogAnswer>();
    // The handler is set while the test still owns the service; after the move below, owned is
    // null.
    owned->OnFileDialog = [&](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        // The names given next are relative, so the folder has to be set first. The quotes keep
        // the blank in "b file.txt" from ending the name.
        d.setDirectory(FTemp.path());
        d.selectFile("\"a.txt\" \"b file.txt\"");
        return mrOk;
    };
    TScopedDialogService scope(std::move(owned));
    TFileEdit edit;
    edit.SetDialogOptions(edit.DialogOptions() | ofAllowMultiSelect);
    edit.Execute();
    EXPECT_EQ(Names(edit.FileNames()),
              (std::vector<std::string>{Path("a.txt"), Path("b file.txt")}));
    // The comma joins the full paths, and the second is quoted because of its blank.
    EXPECT_EQ(edit.FileName(), Path("a.txt") + ",\"" + Path("b file.txt") + "\"");
}

TEST_F(FileDirEditTest, DroppedFiles)
{
    TFileEdit edit;
    int drops = 0;
    edit.SetOnDropFiles([&](TCustomComplexEdit*) { ++drops; });
    // Accepting files is off by default. The enter event is refused, and the drop that DropFiles
    // sends anyway changes neither the text nor the counter.
    EXPECT_FALSE(DropFiles(&edit, {FTemp.filePath("a.txt")}));
    EXPECT_EQ(edit.FileName(), "");
    EXPECT_EQ(drops, 0);

    edit.SetAcceptFiles(true);
    EXPECT_TRUE(DropFiles(&edit, {FTemp.filePath("a.txt")}));
    EXPECT_EQ(edit.FileName(), Path("a.txt"));
    // Only the first name of a drop is taken; a second drop lists both.
    DropFiles(&edit, {FTemp.filePath("b file.txt"), FTemp.filePath("sub")});
    // ofAllowMultiSelect is not set here, yet the dropped name is added to the first one and both
    // are read back. The folder "sub", second in this drop, is left out.
    EXPECT_EQ(Names(edit.FileNames()),
              (std::vector<std::string>{Path("a.txt"), Path("b file.txt")}));
    EXPECT_EQ(edit.FileName(), Path("a.txt") + ",\"" + Path("b file.txt") + "\"");
    // The event is raised once for a drop and not for each path: three paths in two drops give 2.
    EXPECT_EQ(drops, 2);
}

TEST_F(FileDirEditTest, FolderEdit)
{
    TFolderEdit edit;
    edit.SetAcceptFiles(true);
    int changes = 0;
    edit.SetOnChange([&](TCustomComplexEdit*) { ++changes; });
    // A folder edit ignores a dropped file, so both the directory and the text stay empty.
    DropFiles(&edit, {FTemp.filePath("a.txt")});
    EXPECT_EQ(edit.Directory(), "");
    EXPECT_EQ(edit.Text(), "");
    DropFiles(&edit, {FTemp.filePath("sub")});
    EXPECT_EQ(edit.Directory(), Path("sub"));
    EXPECT_EQ(edit.Text(), Path("sub"));
    // At least one change is required; the exact number is left open.
    EXPECT_GE(changes, 1);

    // Moves the edit up from "sub" to the temporary folder. The dialog below should open there,
    // and choosing "sub" again is then a visible change.
    edit.SetDirectory(FDir);
    EXPECT_EQ(edit.Text(), FDir);

    auto owned = std::make_unique<TFileDialogAnswer>();
    QString seenDir, seenTitle;
    owned->OnFileDialog = [&](QFileDialog& d) {
        seenDir = d.directory().absolutePath();
        seenTitle = d.windowTitle();
        EXPECT_EQ(d.fileMode(), QFileDialog::Directory);
        d.selectFile(FTemp.filePath("sub"));
        return mrOk;
    };
    TScopedDialogService scope(std::move(owned));
    // The instruction shows up as the title of the dialog window.
    edit.SetInstruction("Выберите каталог");
    edit.Execute();
    EXPECT_EQ(seenDir, FTemp.path());
    EXPECT_EQ(seenTitle, "Выберите каталог");
    EXPECT_EQ(edit.Directory(), Path("sub"));
    EXPECT_EQ(edit.Text(), Path("sub"));
}

} // namespace
} // namespace ovl::test
