/*
 * Checks how a file request becomes a list of full names. The first group runs ExecFileDialog
 * against TAnsweringDialogService, which hands out queued file names and button answers in place
 * of a user, so each test must queue its replies before the call and in the order they will be
 * asked for. Afterwards the service's records show how many dialogs and messages came up.
 * FileDialogNameFilters is checked directly as a text conversion, and the last test drives a real
 * QFileDialog from a polling timer, because the call blocks until the dialog closes.
 */
#include "platform/ui/FileDialog.h"

#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ovl::test {
namespace {

// Each test gets its own folder holding roads.shp, rivers.shp and an empty folder sub. The scope
// is declared last, so it is destroyed first, while the folder still exists.
class FileDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto service = std::make_unique<TAnsweringDialogService>();
        // The plain pointer has to be taken before the move, since FScope owns the service
        // afterwards. Tests use it to queue replies and read the records.
        FService = service.get();
        FScope = std::make_unique<TScopedDialogService>(std::move(service));
        WriteText(FDir / "roads.shp", "x");
        WriteText(FDir / "rivers.shp", "x");
        std::filesystem::create_directory(FDir / "sub");
    }

    TestFolder FDir;
    TAnsweringDialogService* FService = nullptr;
    std::unique_ptr<TScopedDialogService> FScope;
};

TEST_F(FileDialogTest, OpenAnswersWholeNamesAndAsksAgainForMissingOnes)
{
    TFileDialogRequest request;
    request.InitialDir = FDir.Path();
    request.DefaultExt = ".shp";
    request.FileMustExist = true;
    request.PathMustExist = true;
    request.HideReadOnly = true;
    request.Filter = "Shape files|*.shp;*.shpx|All files|*.*";
    // Three names and two button answers are queued: each of the two refusals shows one message,
    // which uses up one mrOk, and the third name is accepted without a message.
    FService->QueueFileNames({"lakes"});         // missing: refused, asked again
    FService->QueueFileNames({"nowhere/roads"}); // folder missing
    FService->QueueFileNames({"roads"});         // the default extension makes it whole
    FService->QueueAnswer(mrOk);
    FService->QueueAnswer(mrOk);
    std::vector<std::string> names{"untouched"};
    ASSERT_TRUE(ExecFileDialog(request, names));
    // On success the old content of the list is replaced, not added to.
    EXPECT_EQ(names, std::vector<std::string>{FDir / "roads.shp"});
    ASSERT_EQ(FService->FileDialogsAsked().size(), 3u);
    ASSERT_EQ(FService->Asked().size(), 2u);
    EXPECT_NE(FService->Asked()[0].Text.find("Файл не найден"), std::string::npos);
    EXPECT_NE(FService->Asked()[1].Text.find("Путь не найден"), std::string::npos);
    EXPECT_EQ(FService->LastFolder(), FDir.Path() + "/");

    // The next dialog starts in the last folder; a refused name and then
    // nothing left cancels with the names untouched.
    TFileDialogRequest next;
    next.FileMustExist = true;
    FService->QueueFileNames({"lakes.shp"});
    FService->QueueAnswer(mrOk);
    names = {"untouched"};
    EXPECT_FALSE(ExecFileDialog(next, names));
    EXPECT_EQ(names, std::vector<std::string>{"untouched"});
}

TEST_F(FileDialogTest, MultiSelectGivesEveryName)
{
    TFileDialogRequest request;
    request.InitialDir = FDir / "sub";
    request.MultiSelect = true;
    request.FileMustExist = true;
    // A relative name is resolved against InitialDir: "../roads.shp" typed in sub comes back as
    // the plain path of roads.shp in the parent, with no ".." left in it. An absolute name keeps
    // its own folder.
    FService->QueueFileNames({"../roads.shp", FDir / "rivers.shp"});
    std::vector<std::string> names;
    ASSERT_TRUE(ExecFileDialog(request, names));
    EXPECT_EQ(names, (std::vector<std::string>{FDir / "roads.shp", FDir / "rivers.shp"}));

    request.MultiSelect = false; // one name only, whatever was typed
    FService->QueueFileNames({FDir / "rivers.shp", FDir / "roads.shp"});
    ASSERT_TRUE(ExecFileDialog(request, names));
    EXPECT_EQ(names, std::vector<std::string>{FDir / "rivers.shp"});
}

TEST_F(FileDialogTest, SaveConfirmsOverwritesAndRefusesReadOnlyFiles)
{
    WriteText(FDir / "locked.shp", "x");
    ::chmod((FDir / "locked.shp").c_str(), 0444);
    TFileDialogRequest request;
    request.Kind = fdSave;
    request.FileName = FDir / "roads.shp";
    // The extension is given without its dot here and with it in the first test; both forms
    // complete a bare name to one ending in .shp.
    request.DefaultExt = "shp";
    request.OverwritePrompt = true;
    request.NoReadOnlyReturn = true;
    request.PathMustExist = true;
    // Permission bits do not stop root from writing, so a mode of 0444 would not make the file
    // read-only for that user. The name and the answer to its message are left out together,
    // otherwise the remaining replies would go to the wrong questions.
    const bool root = ::geteuid() == 0;
    if (!root)
        FService->QueueFileNames({"locked"}); // refused: read-only
    FService->QueueFileNames({"roads"});      // exists: the user says No
    FService->QueueFileNames({"rivers"});     // exists: Yes
    if (!root)
        FService->QueueAnswer(mrOk);
    FService->QueueAnswer(mrNo);
    FService->QueueAnswer(mrYes);
    std::vector<std::string> names;
    ASSERT_TRUE(ExecFileDialog(request, names));
    EXPECT_EQ(names, std::vector<std::string>{FDir / "rivers.shp"});
    // The proposed name is shown without its folder, where the dialog starts.
    EXPECT_EQ(FService->FileDialogsAsked().front().FileName, "roads.shp");
    EXPECT_EQ(FService->Asked().back().Type, mtConfirmation);

    FService->QueueFileNames({"new"}); // a new name needs no question
    // The count is taken before the call, so the comparison below shows that no message was added.
    const size_t asked = FService->Asked().size();
    ASSERT_TRUE(ExecFileDialog(request, names));
    EXPECT_EQ(names, std::vector<std::string>{FDir / "new.shp"});
    EXPECT_EQ(FService->Asked().size(), asked);
}

TEST(FileDialogFilters, DescriptionAndMaskPairs)
{
    EXPECT_EQ(FileDialogNameFilters("Shape files|*.shp;*.shpx|All files|*.*"),
              (std::vector<std::string>{"Shape files (*.shp *.shpx)", "All files (*.*)"}));
    // An empty description is replaced by its mask, a last description without a mask gets "*",
    // and spaces around a description are dropped.
    EXPECT_EQ(FileDialogNameFilters("|*.gdi| Odd "),
              (std::vector<std::string>{"*.gdi (*.gdi)", "Odd (*)"}));
    // Masks already named in the description are not repeated. "Raster (*.rst)" has a different
    // mask from its pair, *.png, so its text stays and the real mask is added after it.
    EXPECT_EQ(
        FileDialogNameFilters("Windows Bitmap (*.bmp;*.dib)|*.bmp;*.dib|Raster (*.rst)|*.png"),
        (std::vector<std::string>{"Windows Bitmap (*.bmp *.dib)", "Raster (*.rst) (*.png)"}));
    EXPECT_TRUE(FileDialogNameFilters("").empty());
}

// Acts on the modal dialog once it is up. The dialog may handle events while it
// is being made, so a single timer can fire before it shows and leave it open
// for ever.
void WhenModal(const std::function<void(QDialog*)>& act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // The timer stops before act runs, so events handled inside act cannot trigger it a second
        // time. It is released with deleteLater because this code runs inside the timer's own
        // signal.
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}

// The Qt dialog itself, driven as a user would.
TEST(QtFileDialog, OpensAndClosesWithTheChosenName)
{
    TestFolder dir;
    WriteText(dir / "plan.map", "x");
    std::vector<std::string> names;
    TFileDialogRequest request;
    request.InitialDir = dir.Path();
    request.FileMustExist = true;
    request.Filter = "Maps|*.map";
    bool seen = false;
    WhenModal([&](QDialog* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        seen = true;
        dialog->selectFile("plan.map");
        // accept is protected in QFileDialog but public in QDialog; being virtual, the call still
        // reaches the file dialog's own version with its checks.
        static_cast<QDialog*>(dialog)->accept(); // as the Open button does
    });
    ASSERT_TRUE(ExecFileDialog(request, names));
    EXPECT_TRUE(seen);
    EXPECT_EQ(names, std::vector<std::string>{dir / "plan.map"});

    WhenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ExecFileDialog(request, names));
}

} // namespace
} // namespace ovl::test
