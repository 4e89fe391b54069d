/*
 * Drives the dialog that searches disks for a missing file, and the FindRequiredFile function that
 * runs it. Each search is confined to a temporary folder posing as the only mounted disk, and its
 * thread reports finds to the form, so the tests wait on the status text, the row count or the
 * thread's Finished flag. Buttons are clicked by object name, and scoped dialog services stand in
 * for the user where further dialogs open. Also covered are the Russian texts, the column widths
 * kept between runs and the search history.
 */
#include "datafiles/FindFileForm.h"

#include "datafiles/FindRequiredFile.h"
#include "datafiles/SearchHistory.h"
#include "datafiles/SearchThread.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace ovl::test::find_file_form_test {

namespace fs = std::filesystem;

// One temporary folder listed as the only disk.
class OneDisk {
public:
    // Creates the file along with its parent folders and returns its full name. Path, below, only
    // composes a name, which is how the tests get files that are missing.
    std::string File(const std::string& Relative) const
    {
        const fs::path Name = FRoot.Path() + "/" + Relative;
        fs::create_directories(Name.parent_path());
        WriteText(Name.string(), "data");
        return Name.string();
    }
    std::string Path(const std::string& Relative) const { return FRoot.Path() + "/" + Relative; }
    TMountTable Table() const
    {
        // One line in the layout of Linux's mountinfo, with the test folder as mount point, so the
        // search walks this folder and not the machine's real disks.
        return TMountTable::FromText("20 1 8:1 / " + FRoot.Path() + " rw - ext4 /dev/sda1 rw\n",
                                     FRoot.Path() + "/nosys");
    }

private:
    TestFolder FRoot;
};

// Gives null when no button has that name, so ClickButton checks before clicking.
QPushButton* Button(QWidget& Form, const char* Name)
{
    return Form.findChild<QPushButton*>(Name);
}

QTreeWidget* List(QWidget& Form)
{
    return Form.findChild<QTreeWidget*>("SearchedFilesLView");
}

std::string Status(QWidget& Form)
{
    return FromQString(Form.findChild<QStatusBar*>("StatusBar1")->currentMessage());
}

void ClickButton(QWidget& Form, const char* Name)
{
    QPushButton* B = Button(Form, Name);
    // A fatal failure leaves just this helper, not the calling test, which goes on with its next
    // line.
    ASSERT_NE(B, nullptr) << Name;
    Click(B, B->rect().center());
}

// A dialog service that shows each dialog and lets the test act on it.
class ActingService : public TAnsweringDialogService {
public:
    explicit ActingService(std::function<void(QDialog&)> Act) : FAct(std::move(Act)) {}
    // Runs the dialog without a modal loop: Act works on the visible dialog in the calling thread,
    // and the wait then lasts until the dialog has closed. Act therefore has to close it, or the
    // wait runs to its timeout and the result is not the user's choice.
    int ExecDialog(QDialog& Dialog) override
    {
        Dialog.show();
        FAct(Dialog);
        WaitUntil([&] { return !Dialog.isVisible(); });
        return Dialog.result();
    }

private:
    std::function<void(QDialog&)> FAct;
};

// A picture of Form for a person to look at, in the build's artifacts.
void KeepPicture(QWidget& Form, const char* Name)
{
    // The folder is created if needed, since saving a picture does not create folders.
    const QString Folder = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/documents";
    QDir().mkpath(Folder);
    EXPECT_TRUE(Form.grab().save(Folder + "/" + Name + ".png"));
}

void Prepare(TFindFileForm& Form, const OneDisk& Disk, const std::string& Missing,
             const std::vector<std::string>& History = {})
{
    Form.Setup(Missing, ".shp", "Шейп-файлы (*.shp)|*.shp", "Выбор шейп-файла",
               "Шейп-файл не найден, выберите его", History, Disk.Table());
}

TEST(FindFileTextsTest, PluralsSizesTimesAndTypes)
{
    // The last digit picks the form, except that 11 to 14 take the plural in every hundred. So 21
    // and 121 read "Найден ... файл", while 11 and 111 read "Найдено ... файлов". Zero takes the
    // plural too.
    const std::pair<int, const char*> Plurals[] = {
        {1, "Найден 1 файл"},        {2, "Найдено 2 файла"},      {5, "Найдено 5 файлов"},
        {11, "Найдено 11 файлов"},   {12, "Найдено 12 файлов"},   {13, "Найдено 13 файлов"},
        {14, "Найдено 14 файлов"},   {21, "Найден 21 файл"},      {22, "Найдено 22 файла"},
        {25, "Найдено 25 файлов"},   {111, "Найдено 111 файлов"}, {112, "Найдено 112 файлов"},
        {114, "Найдено 114 файлов"}, {121, "Найден 121 файл"},    {0, "Найдено 0 файлов"}};
    for (const auto& [Count, Text] : Plurals) {
        SCOPED_TRACE(Count);
        EXPECT_EQ(FoundFilesText(Count), Text) << Count;
    }

    // Exactly zero is left blank, while 0.1 still shows as 0Кб. Halves go to the even neighbour,
    // so 1.5 and 2.5 both give 2Кб, and 1023.6 becomes 1024Кб without moving to a larger unit.
    const std::pair<double, const char*> Sizes[] = {
        {0, ""}, {0.1, "0Кб"}, {1.5, "2Кб"}, {2.5, "2Кб"}, {1023.6, "1024Кб"}};
    for (const auto& [Size, Text] : Sizes) {
        SCOPED_TRACE(Size);
        EXPECT_EQ(FoundFileSizeText(Size), Text) << Size;
    }

    // Only the shape is checked, so the test does not depend on the machine's time zone.
    EXPECT_TRUE(std::regex_match(FoundFileTimeText(1700000000),
                                 std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)")))
        << FoundFileTimeText(1700000000);
    // An extension without a known type is put in capitals before "File", and a name without one
    // gives just "File". A known type such as PNG has to have a description of its own.
    EXPECT_EQ(FoundFileTypeText("/tmp/a.zzq"), "ZZQ File");
    EXPECT_EQ(FoundFileTypeText("/tmp/noext"), "File");
    EXPECT_NE(FoundFileTypeText("/tmp/a.png"), "PNG File");
}

TEST(FindFileFormTest, ListsWhatItFindsAndChoosesByClick)
{
    OneDisk Disk;
    // The file lies in "moved" while the form is asked for it in "gone", so only a search by name
    // can find it.
    const std::string Found = Disk.File("moved/map.shp");
    TFindFileForm Form;
    Prepare(Form, Disk, Disk.Path("gone/map.shp"));
    EXPECT_EQ(Form.windowTitle(), "Отсутствует файл");
    // Before a choice this is the bare name being sought; after ChooseBtn it is the full path of
    // the selected row.
    EXPECT_EQ(Form.FoundFileName(), "map.shp");
    EXPECT_EQ(Form.StartFilePath(), Disk.Path("gone/"));
    EXPECT_FALSE(Button(Form, "ChooseBtn")->isEnabled());
    Form.show();
    ASSERT_TRUE(WaitUntil([&] { return Status(Form) == "Найден 1 файл"; })) << Status(Form);
    QTreeWidget* Rows = List(Form);
    ASSERT_EQ(Rows->topLevelItemCount(), 1);
    EXPECT_EQ(FromQString(Rows->topLevelItem(0)->text(0)), "map.shp");
    EXPECT_EQ(FromQString(Rows->topLevelItem(0)->text(1)), Disk.Path("moved/"));
    // The file holds the four bytes of "data", about 0.004 of a kilobyte, which rounds to 0Кб and
    // is not left blank as a size of zero would be.
    EXPECT_EQ(FromQString(Rows->topLevelItem(0)->text(2)), "0Кб");
    // The first row is selected without a click, which is what lets ChooseBtn work at once.
    EXPECT_TRUE(Rows->topLevelItem(0)->isSelected());
    EXPECT_TRUE(Button(Form, "ChooseBtn")->isEnabled());
    ClickButton(Form, "ChooseBtn");
    EXPECT_EQ(Form.result(), mrOk);
    EXPECT_EQ(Form.FoundFileName(), Found);
    EXPECT_TRUE(Form.SearchThread()->Finished());
}

TEST(FindFileFormTest, StopPausesWithoutReportsAndContinueGoesOn)
{
    OneDisk Disk;
    // Enough files, each in a folder of its own, for the search to be still under way when the
    // first row appears and StopBtn is clicked.
    constexpr int Files = 300;
    for (int I = 0; I < Files; ++I)
        Disk.File("d" + std::to_string(I) + "/x" + std::to_string(I) + ".dat");
    TFindFileForm Form;
    Prepare(Form, Disk, Disk.Path("gone/*.dat"));
    Form.show();
    QTreeWidget* Rows = List(Form);
    ASSERT_TRUE(WaitUntil([&] { return Rows->topLevelItemCount() > 0; }));
    // The same button pauses and resumes; its caption shows which comes next.
    ClickButton(Form, "StopBtn");
    EXPECT_EQ(Status(Form), "Поиск приостановлен");
    EXPECT_EQ(Button(Form, "StopBtn")->text(), "Продолжить");
    EXPECT_TRUE(Form.SearchThread()->Suspended());
    const int Paused = Rows->topLevelItemCount();
    EXPECT_LT(Paused, Files);
    // A condition that stays false makes this a plain wait, giving a report already on its way the
    // time to arrive and be noticed. Neither the rows nor the status may change meanwhile.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(Rows->topLevelItemCount(), Paused);
    EXPECT_EQ(Status(Form), "Поиск приостановлен");
    KeepPicture(Form, "FindFileFormPaused");

    ClickButton(Form, "StopBtn");
    EXPECT_EQ(Button(Form, "StopBtn")->text(), "Остановить");
    // Finding the text at position 0 is a test of the beginning only, since the folder named after
    // it depends on how far the search has got.
    EXPECT_EQ(Status(Form).rfind("Поиск в ", 0), 0u) << Status(Form);
    // Every found file waits for the dialog's thread to show it: on a loaded
    // machine a round trip takes tens of milliseconds.
    ASSERT_TRUE(WaitUntil([&] { return Status(Form) == "Найдено 300 файлов"; }, 90000))
        << Status(Form);
    // Exactly 300 rows: no find was lost or listed twice across the pause.
    EXPECT_EQ(Rows->topLevelItemCount(), Files);
}

TEST(FindFileFormTest, TheListStopsAfterAThousandFiles)
{
    OneDisk Disk;
    // The loop includes MaxFoundFiles itself, so it makes one file more than the limit, 1001 in
    // all. That extra file is what sets off the message.
    for (int I = 0; I <= MaxFoundFiles; ++I)
        Disk.File("many/f" + std::to_string(I) + ".dat");
    // One more match in another folder, which must not add a row once the search has been ended.
    Disk.File("later/f.dat");
    auto Answers = std::make_unique<TAnsweringDialogService>();
    // The reference is taken before the pointer is moved into Scope. The service stays at the same
    // address, so its record can be read for as long as Scope lives.
    TAnsweringDialogService& Dialogs = *Answers;
    TScopedDialogService Scope(std::move(Answers));
    TFindFileForm Form;
    Prepare(Form, Disk, Disk.Path("many/*.dat"));
    Form.show();
    ASSERT_TRUE(WaitUntil([&] { return Form.SearchThread()->Finished(); }, 90000));
    // The thread being finished does not mean its last reports have been handled here, so pending
    // events are run before the rows and messages are counted.
    Drain();
    EXPECT_EQ(List(Form)->topLevelItemCount(), MaxFoundFiles + 1);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, "Обнаружено более 1000 файлов. Поиск прекращен");
    EXPECT_EQ(Dialogs.Asked()[0].Type, mtInformation);
    EXPECT_EQ(Status(Form), "Найден 1001 файл");
    // The thread was told to stop; it did not simply run out of folders.
    EXPECT_TRUE(Form.SearchThread()->Terminated());
}

TEST(FindFileFormTest, BrowsePicksAFileAndEscapeCancels)
{
    OneDisk Disk;
    const std::string Picked = Disk.File("picked/other.shp");
    {
        auto Answers = std::make_unique<TAnsweringDialogService>();
        // The answer is queued before the click, because the file dialog opens and returns within
        // it.
        Answers->QueueFileNames({Picked});
        TAnsweringDialogService& Dialogs = *Answers;
        TScopedDialogService Scope(std::move(Answers));
        TFindFileForm Form;
        Prepare(Form, Disk, Disk.Path("gone/map.shp"));
        Form.show();
        ClickButton(Form, "MyselfBtn");
        // Picking a file by hand accepts the form directly, without ChooseBtn.
        EXPECT_EQ(Form.result(), mrOk);
        EXPECT_EQ(Form.FoundFileName(), Picked);
        ASSERT_EQ(Dialogs.FileDialogsAsked().size(), 1u);
        EXPECT_EQ(Dialogs.FileDialogsAsked()[0].Title, "Шейп-файл не найден, выберите его");
        EXPECT_EQ(Dialogs.FileDialogsAsked()[0].FileName, "map.shp");
    }
    TFindFileForm Form;
    Prepare(Form, Disk, Disk.Path("gone/map.shp"));
    Form.show();
    // The key goes to the list, not to the form, so this also shows that the list lets Escape
    // through to close the dialog.
    Activate(&Form, List(Form));
    Key(List(Form), Qt::Key_Escape);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_NE(Form.result(), mrOk);
    // Cancelling has to end the search as well, and it has already ended when the key press
    // returns.
    EXPECT_TRUE(Form.SearchThread()->Finished());
}

TEST(FindFileFormTest, ColumnWidthsAreKeptBetweenRuns)
{
    OneDisk Disk;
    {
        TFindFileForm Form;
        Prepare(Form, Disk, Disk.Path("gone/map.shp"));
        Form.show();
        Drain();
        // Nothing stored: automatic widths, never below the design.
        const int Design[] = {110, 140, 59, 85, 101};
        for (int I = 0; I < 5; ++I)
            EXPECT_GE(List(Form)->columnWidth(I), Design[I]) << I;
        // Each column gets a different width, 150 to 154, so widths restored to the wrong column
        // would show.
        for (int I = 0; I < 5; ++I)
            List(Form)->setColumnWidth(I, 150 + I);
        // The widths are kept even though the dialog is cancelled.
        Form.done(mrCancel);
    }
    TFindFileForm Again;
    Prepare(Again, Disk, Disk.Path("gone/map.shp"));
    Again.show();
    Drain();
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(List(Again)->columnWidth(I), 150 + I) << I;
    Again.done(mrCancel);
}

// The search's thread must be gone before FindRequiredFile writes the
// history or frees the dialog; repeated, as the race would only show now
// and then.
TEST(FindRequiredFileTest, ClosingMidSearchJoinsTheThreadFirst)
{
    // Two hundred folders with the same file name keep the search busy, so the click below falls
    // in the middle of it.
    OneDisk Disk;
    for (int I = 0; I < 200; ++I)
        Disk.File("d" + std::to_string(I) + "/map.shp");
    TSearchHistory History;
    for (int Round = 0; Round < 20; ++Round) {
        // Even rounds accept and odd rounds cancel, so both ways of closing are tried ten times.
        const bool Choose = Round % 2 == 0;
        bool Joined = false;
        // The action runs inside FindRequiredFile, while the form is alive. It notes whether the
        // thread has finished right after the click, as the form is gone once the function
        // returns.
        TScopedDialogService Scope(std::make_unique<ActingService>([&](QDialog& Dialog) {
            auto& Form = static_cast<TFindFileForm&>(Dialog);
            WaitUntil([&] { return List(Form)->topLevelItemCount() > 0; });
            ClickButton(Form, Choose ? "ChooseBtn" : "ButtonCancel");
            Joined = Form.SearchThread()->Finished();
        }));
        TRequiredFile Required;
        Required.FileName = Disk.Path("gone/map.shp");
        // History is shared by the rounds and may already hold folders from earlier ones, so a
        // cancelled round is compared with this snapshot and not with an empty list.
        const std::vector<std::string> Before = History.Folders();
        if (Choose) {
            const std::string Found = FindRequiredFile(Required, History, Disk.Table());
            // A chosen file puts its folder first in the history, with a closing slash: for
            // .../d7/map.shp the entry is .../d7/.
            EXPECT_EQ(History.Folders().front(), fs::path(Found).parent_path().string() + "/");
        } else {
            EXPECT_EQ(ErrorOf([&] { FindRequiredFile(Required, History, Disk.Table()); }),
                      "Требуемый файл \"" + Disk.Path("gone/map.shp") + "\" не найден");
            EXPECT_EQ(History.Folders(), Before);
        }
        EXPECT_TRUE(Joined) << Round;
    }
}

TEST(FindRequiredFileTest, AnExistingFileComesBackAtOnceInItsCaseOnDisk)
{
    OneDisk Disk;
    const std::string OnDisk = Disk.File("Maps/Roads.shp");
    auto Answers = std::make_unique<TAnsweringDialogService>();
    TAnsweringDialogService& Dialogs = *Answers;
    TScopedDialogService Scope(std::move(Answers));
    TSearchHistory History;
    TRequiredFile Required;
    // Both the folder and the file name differ in case from what is on disk, and the result must
    // carry the spelling on disk.
    Required.FileName = Disk.Path("MAPS/roads.SHP");
    EXPECT_EQ(FindRequiredFile(Required, History, Disk.Table()), OnDisk);
    // A file found directly opens no dialog and leaves no trace in the history.
    EXPECT_EQ(Dialogs.DialogsRun(), 0);
    EXPECT_TRUE(Dialogs.FileDialogsAsked().empty());
    EXPECT_TRUE(History.Folders().empty());

    // No name: the open dialog asks, and its cancel says what is missing.
    Required.FileName.clear();
    Required.OpenTitle = "Выбор шейп-файла";
    // No file name has been queued, so the open dialog acts as cancelled.
    EXPECT_EQ(ErrorOf([&] { FindRequiredFile(Required, History, Disk.Table()); }),
              "Требуемое имя файла не задано");
    ASSERT_EQ(Dialogs.FileDialogsAsked().size(), 1u);
    EXPECT_EQ(Dialogs.FileDialogsAsked()[0].Title, "Выбор шейп-файла");
    // With an answer queued, the same call returns the picked file and does not throw.
    Dialogs.QueueFileNames({OnDisk});
    EXPECT_EQ(FindRequiredFile(Required, History, Disk.Table()), OnDisk);
}

// Pictures for a person to look at: the dialog in mid-search and paused.
TEST(FindFileFormTest, PicturesOfTheDialog)
{
    OneDisk Disk;
    // Cyrillic names with spaces in folders and files take the search and the list beyond plain
    // ASCII paths.
    for (int I = 0; I < 6; ++I)
        Disk.File("Карты/Область " + std::to_string(I) + "/дороги.shp");
    TFindFileForm Form;
    Prepare(Form, Disk, Disk.Path("Старые карты/дороги.shp"));
    Form.show();
    ASSERT_TRUE(WaitUntil([&] { return Status(Form) == "Найдено 6 файлов"; }));
    KeepPicture(Form, "FindFileForm");
    Form.done(mrCancel);
}

} // namespace ovl::test::find_file_form_test
