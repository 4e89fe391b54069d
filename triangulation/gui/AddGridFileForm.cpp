/*
 * Shows a modal form for describing a raw grid file and copies its fields into a TGridDescription.
 * ExecuteAddGridFileForm builds the form, runs it through the dialog service and calls
 * GetDescription after OK. The constructor creates the controls, puts them into layouts and then
 * installs the storage callbacks, which need the controls to exist. SaveValues and RestoreValues
 * share one set of key names and must be changed together. The data type travels as the index of a
 * radio button, so the order of the buttons is part of the contract.
 */
#include "triangulation/gui/AddGridFileForm.h"

#include "base/gui/Storage.h"
#include "controls/HelpLink.h"
#include "controls/edits/FileDirEdit.h"
#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "platform/io/FileUtils.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"
#include "triangulation/files/GridData.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ovl {

namespace {

// Upper limit of the float edits; its negation is the lower limit of those that accept negative
// numbers.
constexpr double MaxValue = 1e300;

/// A group of two labelled edits.
QGroupBox* EditPair(const char* Caption, const char* Label1, QWidget* Edit1, const char* Label2,
                    QWidget* Edit2)
{
    auto* Box = new QGroupBox(ToQString(Caption));
    auto* Form = new QFormLayout(Box);
    Form->addRow(ToQString(Label1), Edit1);
    Form->addRow(ToQString(Label2), Edit2);
    return Box;
}

// The minus sign is tied to the lower limit: with MinValue 0, as for the steps, it is refused,
// while -MaxValue, as for the corner, allows it. The limits are set before the value, so Value is
// expected to lie within them.
TFloatEdit* NewFloatEdit(const char* Name, double MinValue, double Value)
{
    auto* Edit = new TFloatEdit;
    Edit->setObjectName(Name);
    Edit->SetMinValue(MinValue);
    Edit->SetMaxValue(MaxValue);
    Edit->SetAllowMinus(MinValue < 0);
    Edit->SetValue(Value);
    return Edit;
}

// A count starts at 100 and is at least 1; the upper limit of 2000000000 still fits a signed
// 32-bit integer.
TIntegerEdit* NewCountEdit(const char* Name)
{
    auto* Edit = new TIntegerEdit;
    Edit->setObjectName(Name);
    Edit->SetMinValue(1);
    Edit->SetMaxValue(2000000000);
    Edit->SetValue(100);
    return Edit;
}

} // namespace

TAddGridFileForm::TAddGridFileForm(QWidget* Parent)
    : QDialog(Parent), FHelpLink(std::make_unique<THelpLink>())
{
    setObjectName("AddGridFileForm");
    setWindowTitle(ToQString(SAddGridFileCaption));
    FHelpLink->SetLink(SAddGridHelpTopic);

    FilenameEdit = new TFileEdit;
    FilenameEdit->setObjectName("FilenameEdit");
    FilenameEdit->SetDialogTitle(SAddGridFileDialogTitle);
    FilenameEdit->SetDialogOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist |
                                   ofNoReadOnlyReturn | ofEnableSizing);
    auto* FileLabel = new QLabel(ToQString(SAddGridFileLabel));
    FileLabel->setBuddy(FilenameEdit);

    RadioGroupBox = new QGroupBox(ToQString(SAddGridDataType));
    RadioGroupBox->setObjectName("RadioGroupDataType");
    auto* Radios = new QGridLayout(RadioGroupBox);
    // The loop index is also the position in SAddGridDataTypes and the number later cast to
    // TGridDataType, so captions and enum values must keep the same order. Index 4, for example,
    // goes to row 1, column 1.
    for (int i = 0; i < 6; ++i) {
        RadioGroupDataType[i] = new QRadioButton(ToQString(SAddGridDataTypes[i]));
        // Two columns filled top to bottom, as a radio group lays them out.
        Radios->addWidget(RadioGroupDataType[i], i % 3, i / 3);
    }
    // Gives the group a first choice before any stored one is read, so an unusable stored index
    // still leaves a type selected.
    SetDataTypeIndex(gdDouble);

    EditCountX = NewCountEdit("EditCountX");
    EditCountY = NewCountEdit("EditCountY");
    EditStepX = NewFloatEdit("EditStepX", 0, 0);
    EditStepY = NewFloatEdit("EditStepY", 0, 0);
    EditLeft = NewFloatEdit("EditLeft", -MaxValue, 0);
    EditTop = NewFloatEdit("EditTop", -MaxValue, 0);
    // Factor and offset are not among the stored values, so a new form starts them at 1 and 0.
    EditCellFactor = NewFloatEdit("EditCellFactor", -MaxValue, 1);
    EditCellOffset = NewFloatEdit("EditCellOffset", -MaxValue, 0);

    ButtonOk = new QPushButton("OK");
    ButtonOk->setObjectName("ButtonOk");
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(ToQString(SAddGridCancel));
    ButtonCancel->setObjectName("ButtonCancel");

    auto* Groups = new QGridLayout;
    Groups->addWidget(
        EditPair(SAddGridCounts, SAddGridHorizontal, EditCountX, SAddGridVertical, EditCountY), 0,
        0);
    Groups->addWidget(
        EditPair(SAddGridSteps, SAddGridHorizontal, EditStepX, SAddGridVertical, EditStepY), 0, 1);
    Groups->addWidget(EditPair(SAddGridCorner, SAddGridLeft, EditLeft, SAddGridTop, EditTop), 1, 0);
    Groups->addWidget(
        EditPair(SAddGridScaling, SAddGridFactor, EditCellFactor, SAddGridOffset, EditCellOffset),
        1, 1);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(ButtonOk);
    Buttons->addWidget(ButtonCancel);

    // The controls were created without a parent. Adding them to layouts installed on this dialog
    // makes them its descendants, and Qt then deletes them with it.
    auto* Main = new QVBoxLayout(this);
    Main->addWidget(FileLabel);
    Main->addWidget(FilenameEdit);
    Main->addWidget(RadioGroupBox);
    Main->addLayout(Groups);
    Main->addLayout(Buttons);

    // Tab order as the fields are listed.
    QWidget* Order[] = {FilenameEdit,   RadioGroupDataType[0],
                        EditCountX,     EditCountY,
                        EditStepX,      EditStepY,
                        EditLeft,       EditTop,
                        ButtonOk,       ButtonCancel,
                        EditCellFactor, EditCellOffset};
    // setTabOrder needs both widgets in the same window, so this runs after the layouts have given
    // the controls their parents.
    for (std::size_t i = 1; i < std::size(Order); ++i)
        setTabOrder(Order[i - 1], Order[i]);

    // ButtonOkClick reports a bad file name by throwing, and an exception must not escape into
    // Qt's signal delivery, so the call goes through RunGuarded.
    connect(ButtonOk, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ButtonOkClick(); }); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // The callbacks capture this and touch the edits, so they are installed once the edits exist.
    FStorage = new TStorage(this);
    FStorage->OnSave = [this](TStorage*) { SaveValues(); };
    FStorage->OnRestore = [this](TStorage*) { RestoreValues(); };
    // The size hint is taken after the layouts are complete. The width is at least 480 and the
    // height stays as hinted: a hint of 400 by 300 gives 480 by 300.
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));
}

// Defined here, where THelpLink is a complete type; the header merely declares it, and unique_ptr
// needs the full type to delete it.
TAddGridFileForm::~TAddGridFileForm() = default;

// Returns -1 when no button is checked, which callers have to allow for.
int TAddGridFileForm::DataTypeIndex() const
{
    for (int i = 0; i < 6; ++i)
        if (RadioGroupDataType[i]->isChecked())
            return i;
    return -1;
}

// An index outside 0 to 5 is ignored and the present choice stays. The buttons share a parent, so
// checking one unchecks the others.
void TAddGridFileForm::SetDataTypeIndex(int Index)
{
    if (Index >= 0 && Index < 6)
        RadioGroupDataType[Index]->setChecked(true);
}

void TAddGridFileForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Qt can send a show event more than once in a form's life; the flag keeps the file chooser
    // from opening again.
    if (FActivated)
        return;
    FActivated = true;
    // The file is the first thing asked: its chooser opens once the form is up.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { FilenameEdit->Execute(); }); });
}

// The empty name is tested first to get its own message. Either exception leaves before done is
// called, so the form stays open for a correction.
void TAddGridFileForm::ButtonOkClick()
{
    if (FilenameEdit->FileName().empty())
        throw Exception(SAddGridNoFileName);
    if (!FileExists(FilenameEdit->FileName()))
        throw Exception(SAddGridNoFile);
    done(mrOk);
}

void TAddGridFileForm::GetDescription(TGridDescription& Description) const
{
    Description.FileName = FilenameEdit->FileName();
    // With no button checked, DataTypeIndex gives -1 and max turns it into 0, the first type, so
    // the cast does not receive a negative number.
    Description.DataType = static_cast<TGridDataType>(std::max(0, DataTypeIndex()));
    Description.CountX = EditCountX->Value();
    Description.CountY = EditCountY->Value();
    Description.StepX = EditStepX->Value();
    Description.StepY = EditStepY->Value();
    Description.Left = EditLeft->Value();
    Description.Top = EditTop->Value();
    Description.CellFactor = EditCellFactor->Value();
    Description.CellOffset = EditCellOffset->Value();
}

void TAddGridFileForm::SaveValues()
{
    FStorage->WriteString("FilenameEdit_FileName", FilenameEdit->FileName());
    FStorage->WriteInteger("RadioGroupDataType_ItemIndex", DataTypeIndex());
    FStorage->WriteInteger("EditCountX_Value", EditCountX->Value());
    FStorage->WriteInteger("EditCountY_Value", EditCountY->Value());
    FStorage->WriteDouble("EditLeft_Value", EditLeft->Value());
    FStorage->WriteDouble("EditTop_Value", EditTop->Value());
    FStorage->WriteDouble("EditStepX_Value", EditStepX->Value());
    FStorage->WriteDouble("EditStepY_Value", EditStepY->Value());
}

// Each read passes the field's present value as the fallback, so the constructor's defaults serve
// when nothing has been stored. The type goes through SetDataTypeIndex, which drops an index out
// of range.
void TAddGridFileForm::RestoreValues()
{
    FilenameEdit->SetFileName(
        FStorage->ReadString("FilenameEdit_FileName", FilenameEdit->FileName()));
    SetDataTypeIndex(FStorage->ReadInteger("RadioGroupDataType_ItemIndex", DataTypeIndex()));
    EditCountX->SetValue(FStorage->ReadInteger("EditCountX_Value", EditCountX->Value()));
    EditCountY->SetValue(FStorage->ReadInteger("EditCountY_Value", EditCountY->Value()));
    EditLeft->SetValue(FStorage->ReadDouble("EditLeft_Value", EditLeft->Value()));
    EditTop->SetValue(FStorage->ReadDouble("EditTop_Value", EditTop->Value()));
    EditStepX->SetValue(FStorage->ReadDouble("EditStepX_Value", EditStepX->Value()));
    EditStepY->SetValue(FStorage->ReadDouble("EditStepY_Value", EditStepY->Value()));
}

// Description is written after OK alone; on any other result it keeps the caller's values and
// false is returned.
bool ExecuteAddGridFileForm(TGridDescription& Description, QWidget* Parent)
{
    TAddGridFileForm Form(Parent);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    Form.GetDescription(Description);
    return true;
}

// The grid receives a callback and passes it the description to edit; a false result tells it that
// the user did not confirm.
void EditGridProperties(TCustomGridData& Grid, QWidget* Parent)
{
    Grid.EditProperties([Parent](TGridDescription& Description) {
        return ExecuteAddGridFileForm(Description, Parent);
    });
}

} // namespace ovl
