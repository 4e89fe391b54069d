/*
 * Runs the special paste through its dialog and checks where the copies land, what undo and cancel
 * do, and which values the dialog keeps. A test sets Drive on the dialog service, then asks the
 * view to paste; Drive fills the form and presses a button, and its result decides whether figures
 * appear in the edited layer. The clipboard holds one square with its lower corner at (1, 1), from
 * which the expected positions follow. The dialog's stored values go to a temporary folder, so
 * each test starts from the defaults.
 */
#include "documents/editing/PasteFromClipbrdForm.h"

#include "controls/HelpLink.h"
#include "controls/edits/ComplexEdit.h"
#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "documents/editing/tests/VectorContainerFixture.h"
#include "platform/ui/DialogService.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace ovl::test {

namespace {

/// Runs every dialog through Drive, which answers its modal result; boxes
/// are noted and closed.
class TDrivingDialogService : public TDialogService {
public:
    int MessageBox(const TMessageRequest& request) override
    {
        Messages.push_back(request.Text);
        return mrOk;
    }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    int ExecDialog(QDialog& dialog) override
    {
        // The count rises even without a Drive, so it tells whether a dialog was asked for at all.
        ++Shown;
        // The cast is unchecked: this service suits only code that opens the paste form. Without a
        // Drive the dialog counts as cancelled.
        return Drive ? Drive(static_cast<TPasteFromClipbrdForm&>(dialog)) : int(mrCancel);
    }

    std::function<int(TPasteFromClipbrdForm&)> Drive;
    std::vector<std::string> Messages;
    int Shown = 0;
};

/// Fills the fields as a program does and presses OK.
int AcceptWith(TPasteFromClipbrdForm& form, const TPasteFromClipboardValues& v)
{
    form.DXEdit()->SetValue(v.DX);
    form.DYEdit()->SetValue(v.DY);
    form.MXEdit()->SetValue(v.CountX);
    form.MYEdit()->SetValue(v.CountY);
    form.StepXEdit()->SetValue(v.StepX);
    form.StepYEdit()->SetValue(v.StepY);
    form.CheckBox()->setChecked(v.SkipOriginal);
    // A real click takes the form through its own checks and storing; setting the result directly
    // would skip both.
    form.OKBtn()->click();
    return form.result();
}

std::vector<std::pair<double, double>> CornersOf(const TLayerFigures& figures)
{
    std::vector<std::pair<double, double>> corners;
    for (TFigure* figure : figures)
        corners.emplace_back(figure->Bounds().Xmin, figure->Bounds().Ymin);
    // Sorting makes the comparison independent of the order in which copies are pasted.
    std::sort(corners.begin(), corners.end());
    return corners;
}

} // namespace

class PasteFromClipbrdForm : public VectorContainerFixture {
protected:
    PasteFromClipbrdForm()
    {
        // The dialog keeps its values in a registry of the test's own.
        if (const char* old = std::getenv("OVL_REGISTRY_DIR"))
            OldRegistry = old;
        ::setenv("OVL_REGISTRY_DIR", Registry.path().toLocal8Bit().constData(), 1);
        auto service = std::make_unique<TDrivingDialogService>();
        Service = service.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(service));
        SelectEditMode();
        // The order is Xmin, Ymax, Xmax, Ymin: a square from (1, 1) to (3, 3).
        Gui().Clipboard = {TModelRect{1, 3, 3, 1}};
    }
    ~PasteFromClipbrdForm() override
    {
        // An empty string here means the variable was not set before, so it is removed and not
        // left empty.
        if (OldRegistry.empty())
            ::unsetenv("OVL_REGISTRY_DIR");
        else
            ::setenv("OVL_REGISTRY_DIR", OldRegistry.c_str(), 1);
    }
    /// The figures a special paste with v brings.
    TLayerFigures Paste(const TPasteFromClipboardValues& v)
    {
        // The values are captured by copy because Drive stays set after this method returns.
        Service->Drive = [v](TPasteFromClipbrdForm& form) { return AcceptWith(form, v); };
        // New figures are added at the end, so the old count marks where the pasted ones begin. A
        // count stays usable when the list grows, which an iterator might not.
        const size_t before = Edit->All().size();
        View->PasteFromClipboardWithMove();
        return TLayerFigures(Edit->All().begin() + std::ptrdiff_t(before), Edit->All().end());
    }

    QTemporaryDir Registry;
    std::string OldRegistry;
    TDrivingDialogService* Service = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
};

TEST_F(PasteFromClipbrdForm, CopiesStandOnTheGridOfOffsetAndSteps)
{
    // The values are DX, DY, the two counts, the two steps and the skip flag. Column i and row j
    // put a corner at 1 + DX + i * StepX, 1 + DY + j * StepY: with {0, 0, 3, 2, 10, 100} the last
    // copy (i = 2, j = 1) stands at (21, 101). Skipping drops the copy at i = j = 0, except when
    // it is the only one.
    const struct {
        const char* Name;
        TPasteFromClipboardValues Values;
        std::vector<std::pair<double, double>> Corners;
    } cases[] = {
        {"one copy", {10, 20, 1, 1, 5, 5, false}, {{11, 21}}},
        {"one copy, the box ignored", {10, 20, 1, 1, 5, 5, true}, {{11, 21}}},
        {"three by two",
         {0, 0, 3, 2, 10, 100, false},
         {{1, 1}, {1, 101}, {11, 1}, {11, 101}, {21, 1}, {21, 101}}},
        {"three by two without the first",
         {0, 0, 3, 2, 10, 100, true},
         {{1, 101}, {11, 1}, {11, 101}, {21, 1}, {21, 101}}},
        {"the X step of one column ignored", {0, 0, 1, 3, 50, 7, false}, {{1, 1}, {1, 8}, {1, 15}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TLayerFigures pasted = Paste(c.Values);
        EXPECT_EQ(CornersOf(pasted), c.Corners);
        TLayerFigures sorted = View->EditedFigures();
        // Both lists are sorted by pointer, so they are compared as sets.
        std::sort(sorted.begin(), sorted.end());
        TLayerFigures expected = pasted;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << "the copies end edited";
        EXPECT_EQ(View->EditPhase(), epGroup);
    }
}

TEST_F(PasteFromClipbrdForm, TheWholePasteIsOneUndoStep)
{
    // Earlier steps are cleared so that the count below is the paste's alone.
    Undo().Clear();
    Paste({0, 0, 2, 2, 10, 10, false});
    ASSERT_EQ(Undo().GetUndoCount(), 1);
    EXPECT_EQ(Undo().GetUndoCaption(0), "Вставка из буфера обмена");
    // One undo has to take back all four copies of the two by two grid.
    Undo().Undo(1);
    EXPECT_TRUE(Edit->All().empty());
}

TEST_F(PasteFromClipbrdForm, ACancelledDialogPastesNothing)
{
    Service->Drive = [](TPasteFromClipbrdForm&) { return int(mrCancel); };
    EXPECT_FALSE(PasteFromClipboardSpecial(View.get(), Edit));
    EXPECT_TRUE(Edit->All().empty());
    EXPECT_FALSE(PasteFromClipboardSpecial(nullptr, Edit));
    EXPECT_FALSE(PasteFromClipboardSpecial(View.get(), nullptr));
    // Three calls were made but one dialog appeared: a null view or layer returns false before
    // anything is shown.
    EXPECT_EQ(Service->Shown, 1) << "no dialog without a view or a layer";
}

TEST_F(PasteFromClipbrdForm, TheDialogComesBackWithTheLastAcceptedValues)
{
    // All seven values differ from each other, so two fields stored or read in each other's place
    // would show.
    Paste({1.5, -2, 3, 4, 0.25, 8, true});
    // A new form shares nothing with the accepted one except the stored values.
    TPasteFromClipbrdForm again;
    const TPasteFromClipboardValues v = again.Values();
    EXPECT_EQ(v.DX, 1.5);
    EXPECT_EQ(v.DY, -2);
    EXPECT_EQ(v.CountX, 3);
    EXPECT_EQ(v.CountY, 4);
    EXPECT_EQ(v.StepX, 0.25);
    EXPECT_EQ(v.StepY, 8);
    EXPECT_TRUE(v.SkipOriginal);

    Service->Drive = [](TPasteFromClipbrdForm& form) {
        form.MXEdit()->SetValue(7);
        form.CancelBtn()->click();
        return form.result();
    };
    View->PasteFromClipboardWithMove();
    // The 7 typed before Cancel is dropped and the 3 accepted earlier comes back.
    EXPECT_EQ(TPasteFromClipbrdForm().Values().CountX, 3) << "a cancelled use is forgotten";
}

TEST_F(PasteFromClipbrdForm, CountsOutsideTheirRangeAreRefused)
{
    // The texts cover a count below the range, one above it, words in place of numbers, and an
    // empty field.
    const struct {
        const char* Field;
        const char* Text;
    } cases[] = {
        {"MXEdit", "0"}, {"MYEdit", "1001"}, {"MXEdit", "два"}, {"DXEdit", "x"}, {"DYEdit", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " = " + c.Text);
        Service->Messages.clear();
        // Starting from -1 keeps a Drive that never ran from passing as the 0 expected below.
        int result = -1;
        Service->Drive = [&](TPasteFromClipbrdForm& form) {
            auto* edit = form.findChild<TCustomComplexEdit*>(c.Field);
            edit->SetText(c.Text);
            form.OKBtn()->click();
            // The result is read before Cancel is pressed, since closing the form sets it again.
            result = form.result();
            form.CancelBtn()->click();
            return form.result();
        };
        View->PasteFromClipboardWithMove();
        EXPECT_EQ(result, 0) << "the dialog stays open";
        EXPECT_EQ(Service->Messages.size(), 1u);
        EXPECT_TRUE(Edit->All().empty());
    }
    // A new form still offers the default count of 1.
    EXPECT_EQ(TPasteFromClipbrdForm().Values().CountX, 1) << "nothing refused is kept";
}

TEST_F(PasteFromClipbrdForm, TypedCountsEnableTheirFields)
{
    TPasteFromClipbrdForm form;
    form.show();
    QApplication::processEvents();
    // With the default single copy there is nothing to skip and no step to apply, so these fields
    // start disabled.
    EXPECT_FALSE(form.CheckBox()->isEnabled());
    EXPECT_FALSE(form.StepXEdit()->isEnabled());
    EXPECT_FALSE(form.LabelStepX()->isEnabled());
    EXPECT_FALSE(form.StepYEdit()->isEnabled());
    // The field is emptied so that the typed 3 is the whole number and does not join the default
    // 1.
    form.MXEdit()->SetText("");
    Activate(&form, form.MXEdit());
    Type(form.MXEdit(), "3");
    EXPECT_EQ(form.MXEdit()->Value(), 3);
    EXPECT_TRUE(form.CheckBox()->isEnabled());
    EXPECT_TRUE(form.StepXEdit()->isEnabled());
    EXPECT_TRUE(form.LabelStepX()->isEnabled());
    EXPECT_FALSE(form.StepYEdit()->isEnabled()) << "one row";
    EXPECT_EQ(form.windowTitle().toStdString(), "Специальная вставка");
    EXPECT_EQ(form.HelpLink().Link(), "Chapter7-3.htm#pic-7-4");
    EXPECT_EQ(form.size(), QSize(208, 212));
    for (QLabel* label : form.findChildren<QLabel*>())
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
    EXPECT_LE(form.CheckBox()->sizeHint().width(), form.CheckBox()->width());
    const QString shots = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/documents";
    QDir().mkpath(shots);
    EXPECT_TRUE(form.grab().save(shots + "/PasteFromClipbrdForm.png"));
}

} // namespace ovl::test
