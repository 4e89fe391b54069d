/*
 * Builds the special paste dialog and carries out the paste it describes. On OK the field texts
 * are checked, then the values are stored, then the dialog closes, so a refused value is never
 * stored. The paste runs the dialog first and then inserts the clipboard once for each cell of the
 * grid, inside one update of the layer. The layer's selection links the steps: the figures of each
 * paste are read from it, moved to their cell and collected, and at the end the whole collection
 * is selected.
 */
#include "documents/editing/PasteFromClipbrdForm.h"

#include "base/gui/Storage.h"
#include "controls/HelpLink.h"
#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "documents/editing/FigureClipboard.h"
#include "documents/editing/VectorContainer.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/layers/VectorLayer.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/DialogService.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace ovl {

namespace {

constexpr const char* SDXLabel = "Смещение по X:";
constexpr const char* SDYLabel = "Смещение по Y:";
constexpr const char* SMXLabel = "Повторить по X:";
constexpr const char* SMYLabel = "Повторить по Y:";
constexpr const char* SStepXLabel = "Шаг по X:";
constexpr const char* SStepYLabel = "Шаг по Y:";
constexpr const char* SSkipOriginal = "Не вставлять исходный фрагмент";
constexpr const char* SCancel = "Отмена";

/// The rows of the dialog: label at the left, edit at the right.
constexpr int LabelLeft = 8;
// Edits reach from 116 to 200, which leaves a margin of 8 pixels in a form 208 wide, the same as
// at the left.
constexpr int EditLeft = 116;
constexpr int EditWidth = 84;
constexpr int RowHeight = 22;

/// A float edit that takes any number (the step and offset have no range).
TFloatEdit* NewFloatEdit(QWidget* parent, const char* name)
{
    auto* edit = new TFloatEdit(parent);
    edit->setObjectName(name);
    // The huge limits stand for no limit. Text that is not a number is caught later by
    // CheckNumber, when OK is pressed.
    edit->SetMinValue(-1e300);
    edit->SetMaxValue(1e300);
    edit->SetAllowMinus(true);
    edit->SetRangeCheck(false);
    edit->SetValue(0);
    return edit;
}

TIntegerEdit* NewCountEdit(QWidget* parent, const char* name)
{
    auto* edit = new TIntegerEdit(parent);
    edit->setObjectName(name);
    // CheckCount reads these limits back from the edit, so the check and its message follow any
    // change made here.
    edit->SetMinValue(1);
    edit->SetMaxValue(TPasteFromClipbrdForm::MaxCount);
    edit->SetValue(1);
    return edit;
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption, QWidget* buddy, int top)
{
    auto* label = new QLabel(ToQString(caption), parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    // The label ends 4 pixels short of the edit: 116 - 8 - 4 gives a width of 104, which is what
    // FitCaptions measures the caption against.
    label->setGeometry(LabelLeft, top, EditLeft - LabelLeft - 4, RowHeight);
    buddy->setGeometry(EditLeft, top, EditWidth, RowHeight);
    return label;
}

/// The count an edit's text says; raises when it is no whole number in range.
void CheckCount(const TIntegerEdit& edit)
{
    int value = 0;
    // Judges the text as typed, not Value(). With limits 1 and 1000, "1000" passes, while "0",
    // "1001", "2.5" and an empty field raise the message naming both limits.
    if (!TryStrToInt(edit.Text(), value) || value < edit.MinValue() || value > edit.MaxValue())
        throw Exception(Format(SPasteCountRange, edit.MinValue(), edit.MaxValue()));
}

void CheckNumber(const TFloatEdit& edit)
{
    double value = 0;
    // Parses with the edit's own format settings, so the decimal separator is the one the field
    // uses. The finite test turns away infinity and NaN, which would ruin the coordinates of the
    // moved figures.
    if (!TryStrToFloat(edit.Text(), value, edit.FormatSettings()) || !std::isfinite(value))
        throw Exception(SPasteNotANumber);
}

} // namespace

TPasteFromClipbrdForm::TPasteFromClipbrdForm(QWidget* parent)
    : QDialog(parent), FHelpLink(std::make_unique<THelpLink>())
{
    setObjectName("PasteFromClipbrdForm");
    setWindowTitle(ToQString(SPasteSpecialCaption));
    FHelpLink->SetLink(SPasteSpecialHelpTopic);

    // Qt's default tab order follows the order of creation, so creating the edits from top to
    // bottom also sets how the keyboard walks the form. Rows are 24 pixels apart within each
    // group.
    FDXEdit = NewFloatEdit(this, "DXEdit");
    FDYEdit = NewFloatEdit(this, "DYEdit");
    NewLabel(this, "Label1", SDXLabel, FDXEdit, 6);
    NewLabel(this, "Label2", SDYLabel, FDYEdit, 30);
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(LabelLeft, 56, FormWidth - 2 * LabelLeft, 2);
    FMXEdit = NewCountEdit(this, "MXEdit");
    FMYEdit = NewCountEdit(this, "MYEdit");
    NewLabel(this, "Label3", SMXLabel, FMXEdit, 62);
    NewLabel(this, "Label4", SMYLabel, FMYEdit, 86);
    FStepXEdit = NewFloatEdit(this, "StepXEdit");
    FStepYEdit = NewFloatEdit(this, "StepYEdit");
    FLabelStepX = NewLabel(this, "LabelStepX", SStepXLabel, FStepXEdit, 110);
    FLabelStepY = NewLabel(this, "LabelStepY", SStepYLabel, FStepYEdit, 134);
    FCheckBox = new QCheckBox(ToQString(SSkipOriginal), this);
    FCheckBox->setObjectName("CheckBox");
    FCheckBox->setGeometry(LabelLeft - 4, 160, FormWidth - LabelLeft, RowHeight - 2);
    FOKBtn = new QPushButton("OK", this);
    FOKBtn->setObjectName("OKBtn");
    FOKBtn->setDefault(true);
    FOKBtn->setGeometry(28, 184, 75, 24);
    FCancelBtn = new QPushButton(ToQString(SCancel), this);
    FCancelBtn->setObjectName("CancelBtn");
    FCancelBtn->setGeometry(109, 184, 75, 24);

    // Both counts share one handler because the check box depends on the two together. The handler
    // uses the check box, step edits and step labels, so it may be attached only after they exist.
    FMXEdit->SetOnChange([this](TCustomComplexEdit*) { MXEditChange(); });
    FMYEdit->SetOnChange([this](TCustomComplexEdit*) { MXEditChange(); });
    // CheckFields raises on a bad value, and an exception must not leave a slot into Qt's event
    // handling, hence the guarded run.
    connect(FOKBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OKBtnClick(); }); });
    connect(FCancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // Needs all labels and the check box in place with their geometry set, since it measures them.
    FitCaptions();

    FStorage = new TStorage(this);
    FStorage->SetSection("TPasteFromClipbrdForm");
    RestoreValues();
    // Sets the enabled states explicitly, so they are right even if restoring the counts reported
    // no change.
    MXEditChange();
    setFixedSize(FormWidth, FormHeight);
}

TPasteFromClipbrdForm::~TPasteFromClipbrdForm() = default;

void TPasteFromClipbrdForm::FitCaptions()
{
    // The form keeps its small fixed size; its font, the system's small dialog
    // font to begin with, shrinks until every caption shows whole.
    QFont small = font();
    // Tries 12, 11, 10 and 9 pixels in turn and stops at the first that fits. If none does, the
    // dialog keeps 9.
    for (int pixels = DialogFontPixels; pixels >= MinFontPixels; --pixels) {
        small.setPixelSize(pixels);
        // Children inherit the dialog's font, so their size hints below already reflect this try.
        setFont(small);
        bool whole = FCheckBox->sizeHint().width() <= FCheckBox->width();
        for (const QLabel* label : findChildren<QLabel*>())
            whole = whole && label->sizeHint().width() <= label->width();
        if (whole)
            return;
    }
}

TPasteFromClipboardValues TPasteFromClipbrdForm::Values() const
{
    TPasteFromClipboardValues values;
    values.DX = FDXEdit->Value();
    values.DY = FDYEdit->Value();
    values.CountX = FMXEdit->Value();
    values.CountY = FMYEdit->Value();
    // Handed over even for an axis with one copy, where the index stays 0 and the step therefore
    // adds nothing.
    values.StepX = FStepXEdit->Value();
    values.StepY = FStepYEdit->Value();
    values.SkipOriginal = FCheckBox->isChecked();
    return values;
}

void TPasteFromClipbrdForm::MXEditChange()
{
    const int countX = FMXEdit->Value();
    const int countY = FMYEdit->Value();
    // With one copy in all, leaving out the original would leave nothing to paste. Disabling the
    // box does not clear its check mark, so the paste itself tests the counts again.
    FCheckBox->setEnabled(countX > 1 || countY > 1);
    FStepXEdit->setEnabled(countX > 1);
    FLabelStepX->setEnabled(countX > 1);
    FStepYEdit->setEnabled(countY > 1);
    FLabelStepY->setEnabled(countY > 1);
}

void TPasteFromClipbrdForm::CheckFields() const
{
    CheckNumber(*FDXEdit);
    CheckNumber(*FDYEdit);
    // The counts come before the steps because they decide which steps are checked. A disabled
    // step field may hold unreadable text without blocking OK.
    CheckCount(*FMXEdit);
    CheckCount(*FMYEdit);
    // A step is asked only along an axis of several copies.
    if (FMXEdit->Value() > 1)
        CheckNumber(*FStepXEdit);
    if (FMYEdit->Value() > 1)
        CheckNumber(*FStepYEdit);
}

void TPasteFromClipbrdForm::OKBtnClick()
{
    CheckFields();
    SaveValues();
    done(mrOk);
}

void TPasteFromClipbrdForm::RestoreValues()
{
    // The keys must match those in SaveValues exactly; a key changed in one place alone would
    // quietly bring back the default. The defaults describe a plain paste: no offset and one copy
    // along each axis.
    FCheckBox->setChecked(FStorage->ReadBoolean("CheckBox.Checked", false));
    FDXEdit->SetValue(FStorage->ReadDouble("DXEdit.Value", 0));
    FDYEdit->SetValue(FStorage->ReadDouble("DYEdit.Value", 0));
    FMXEdit->SetValue(FStorage->ReadInteger("MXEdit.Value", 1));
    FMYEdit->SetValue(FStorage->ReadInteger("MYEdit.Value", 1));
    FStepXEdit->SetValue(FStorage->ReadDouble("StepXEdit.Value", 0));
    FStepYEdit->SetValue(FStorage->ReadDouble("StepYEdit.Value", 0));
}

void TPasteFromClipbrdForm::SaveValues()
{
    FStorage->WriteBoolean("CheckBox.Checked", FCheckBox->isChecked());
    FStorage->WriteDouble("DXEdit.Value", FDXEdit->Value());
    FStorage->WriteDouble("DYEdit.Value", FDYEdit->Value());
    FStorage->WriteInteger("MXEdit.Value", FMXEdit->Value());
    FStorage->WriteInteger("MYEdit.Value", FMYEdit->Value());
    FStorage->WriteDouble("StepXEdit.Value", FStepXEdit->Value());
    FStorage->WriteDouble("StepYEdit.Value", FStepYEdit->Value());
}

bool ExecutePasteFromClipboardDialog(TPasteFromClipboardValues& Values)
{
    TPasteFromClipbrdForm form;
    if (DialogService().ExecDialog(form) != mrOk)
        return false;
    // Reached only on OK, so after Cancel the caller's values are unchanged. They are copied out
    // before the form is destroyed.
    Values = form.Values();
    return true;
}

bool PasteFromClipboardSpecial(TVectorContainer* Container, TVectorLayer* Layer)
{
    if (Container == nullptr || Layer == nullptr)
        return false;
    // The cast yields null for a null pointer too, so a layer without a user-interface object and
    // one whose object has no clipboard support both stop here.
    auto* clipboard = dynamic_cast<IFigureClipboard*>(VectorGui(*Layer));
    if (clipboard == nullptr)
        return false;
    TPasteFromClipboardValues values;
    // Asked before the update begins, so cancelling leaves the layer untouched.
    if (!ExecutePasteFromClipboardDialog(values))
        return false;
    // Guards against a check mark left on the disabled box: with a 1 by 1 grid SkipOriginal is
    // ignored and the single copy is pasted.
    const bool several = values.CountX > 1 || values.CountY > 1;
    TLayerFigures collected;
    Layer->InUpdate(SPasteFromClipboard, [&] {
        for (int i = 0; i < values.CountX; ++i)
            for (int j = 0; j < values.CountY; ++j) {
                if (i == 0 && j == 0 && values.SkipOriginal && several)
                    continue;
                // The edited set is emptied before each paste and then given the new copy's
                // figures, so it does not carry over from one copy to the next.
                Container->SetEditedFigures({});
                clipboard->PasteFigures(*Container);
                TLayerFigures pasted;
                Layer->GetSelectedFigures(pasted);
                Container->SetEditedFigures(pasted);
                // Each copy is pasted afresh, so its shift is counted from the pasted position and
                // does not build up. With DX 10, StepX 5 and CountX 3 the copies move by 10, 15
                // and 20 along X; with SkipOriginal only those at 15 and 20 are made.
                Layer->MoveFiguresModel(
                    pasted, {values.DX + i * values.StepX, values.DY + j * values.StepY});
                collected.insert(collected.end(), pasted.begin(), pasted.end());
            }
    });
    // The collected figures of all copies are selected together here, since inside the loop the
    // selection was read anew for each paste.
    Layer->SelectFigures(collected, nullptr);
    return !collected.empty();
}

} // namespace ovl
