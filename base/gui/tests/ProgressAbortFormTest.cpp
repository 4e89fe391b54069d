/*
 * Checks the texts of the abort dialog and how its answers become exceptions of TProgressService.
 * RunWith plays one operation: it puts a recording dialog service in place, sets the position,
 * moves the clock forward and asks for an abort. The recorder copies the form's labels into FShown
 * and returns a preset answer. The clock reads FNow through a pointer, so elapsed times are exact
 * and no test has to wait.
 */
#include "base/gui/ProgressAbortForm.h"

#include "platform/ui/DialogService.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// What the abort dialog showed.
struct TShown {
    std::string Title, Caption, Complete, Time, Rest;
    bool AllShown = false;
};

/// Answers each abort dialog with a preset result and records what it showed.
class TRecordingDialogs : public TAnsweringDialogService {
public:
    TRecordingDialogs(int answer, TShown& shown) : FAnswer(answer), FShown(shown) {}
    int ExecDialog(QDialog& dialog) override
    {
        // A cast to a reference throws std::bad_cast on failure, so a dialog of another type
        // cannot be recorded by mistake.
        auto& form = dynamic_cast<TProgressAbortForm&>(dialog);
        FShown.Title = form.windowTitle().toStdString();
        FShown.Caption = form.LabelProgressText()->text().toStdString();
        FShown.Complete = form.LabelCompleteValue()->text().toStdString();
        FShown.Time = form.LabelTimeValue()->text().toStdString();
        FShown.Rest = form.LabelTimeRestValue()->text().toStdString();
        // isHidden() tells whether the button itself was hidden. The dialog is not shown here, so
        // isVisible() would be false either way.
        FShown.AllShown = !form.ButtonAll()->isHidden();
        return FAnswer;
    }

private:
    int FAnswer;
    // A reference, because the recorder is handed over in a unique_ptr within RunWith, while its
    // results are read after RunWith has ended.
    TShown& FShown;
};

/// A clock the test sets.
struct FixedClock : TProgressPlatform {
    TDateTime* Time;
    explicit FixedClock(TDateTime* time) : Time(time) {}
    TDateTime Now() override { return *Time; }
};

class ProgressAbortFormTest : public ::testing::Test {
protected:
    ProgressAbortFormTest()
    {
        InstallProgressGui(FService);
        FService.SetPlatform(std::make_unique<FixedClock>(&FNow));
        FService.ProgressAbortEnabled = true;
    }

    /// Runs an operation at 50 of 200 and asks for an abort.
    void RunWith(int answer)
    {
        // Emptied so that texts of an earlier run cannot satisfy the checks if no dialog appears.
        FShown = TShown{};
        TScopedDialogService scope(std::make_unique<TRecordingDialogs>(answer, FShown));
        FNow = 100.0;
        FService.BeginProgress(200, "Преобразование координат...", 0);
        // Ends the operation even when an abort exception leaves the scope, which brings Level()
        // back to 0.
        struct End {
            TProgressService& S;
            ~End() { S.EndProgress(); }
        } end{FService};
        FService.SetProgressPosition(50);
        // TDateTime counts in days, so this adds 65.432 seconds as a fraction of a day.
        FNow = 100.0 + EncodeTime(0, 1, 5, 432);
        FService.RequestProgressAbort();
        FService.SetProgressPosition(50);
    }

    // Declared before FService, whose clock keeps the address of this field.
    TDateTime FNow = 100.0;
    TProgressService FService;
    TShown FShown;
};

TEST_F(ProgressAbortFormTest, DialogShowsTheTextsAndEstimates)
{
    // 65.432 s for 25 % leaves 65.432 * 75 / 25 = 196.296 s, shown as 0:03:16.2, so the tenths are
    // cut off and not rounded.
    TProgressAbortForm form("Операция", true, EncodeTime(0, 1, 5, 432), 25.0);
    EXPECT_EQ(form.windowTitle().toStdString(), "Прерывание операции");
    EXPECT_EQ(form.size(), QSize(327, 196));
    EXPECT_EQ(form.LabelCompleteValue()->text().toStdString(), "25,0%");
    EXPECT_EQ(form.LabelTimeValue()->text().toStdString(), "0:01:05.4  с");
    EXPECT_EQ(form.LabelTimeRestValue()->text().toStdString(), "0:03:16.2  с");
    EXPECT_EQ(form.ButtonYes()->text().toStdString(), "&Прервать");
    EXPECT_EQ(form.ButtonAll()->text().toStdString(), "&Прервать все");
    EXPECT_EQ(form.ButtonNo()->text().toStdString(), "&Нет");
    EXPECT_FALSE(form.ButtonAll()->isHidden());

    // With 0 % done there is nothing to project from, so the remaining time stays empty.
    TProgressAbortForm none("x", false, 0.0, 0.0);
    EXPECT_EQ(none.LabelCompleteValue()->text().toStdString(), "0,0%");
    EXPECT_EQ(none.LabelTimeRestValue()->text().toStdString(), "");
    EXPECT_TRUE(none.ButtonAll()->isHidden());
}

TEST_F(ProgressAbortFormTest, AnswersBecomeTheAbortExceptions)
{
    EXPECT_THROW(RunWith(mrYes), EProgressAbortCur);
    EXPECT_EQ(FShown.Title, "Прерывание операции");
    EXPECT_EQ(FShown.Caption, "Преобразование координат...");
    EXPECT_EQ(FShown.Complete, "25,0%");
    EXPECT_EQ(FShown.Time, "0:01:05.4  с");
    EXPECT_EQ(FShown.Rest, "0:03:16.2  с");
    EXPECT_FALSE(FShown.AllShown);
    EXPECT_EQ(FService.Level(), 0);

    // The All button depends on this flag; the run above, made without it, recorded the button as
    // hidden.
    FService.ProgressAbortAllEnabled = true;
    EXPECT_THROW(RunWith(mrAll), EProgressAbortAll);
    EXPECT_TRUE(FShown.AllShown);
    EXPECT_NO_THROW(RunWith(mrNo));
    EXPECT_NO_THROW(RunWith(mrCancel)); // closed dialog: the work goes on
}

} // namespace
} // namespace ovl::test
