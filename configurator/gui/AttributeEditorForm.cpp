/*
 * Shows one attribute of a data type for editing and hands the typed values back on OK. The caller
 * may bind an attribute with SetAttribute and a check with SetCheck before the dialog runs.
 * Pressing OK builds a separate TAttribute from the editors, passes it to the check and copies it
 * into the bound one only when nothing is refused. Cancel closes the dialog without touching the
 * bound attribute.
 */
#include "configurator/gui/AttributeEditorForm.h"

#include "configurator/core/DataType.h"
#include "configurator/core/NameCharacters.h"
#include "configurator/gui/AppSetup.h"
#include "configurator/gui/FormFont.h"
#include "configurator/gui/NameMarks.h"
#include "controls/edits/TextEdit.h"
#include "controls/trees/TreeSelectors.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DialogService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ovl {

namespace {

const char* const SBoundTwice =
    "Записывать FAttribute в TAttributeEditor можно только один раз, и он уже был использован";

const char* const SLabelLogicalName = "Наименование:";
const char* const SLabelPhysicalName = "Служебное наименование:";
const char* const SLabelDataType = "Тип данных:";
const char* const SIsNotNullable = "Является обязательным";
const char* const SOK = "OK";
const char* const SCancel = "Отмена";

} // namespace

TAttributeEditorForm::TAttributeEditorForm(QWidget* parent) : QDialog(parent)
{
    SetConfiguratorFont(*this);
    // The editor has no caption of its own: the window shows the program's.
    setWindowTitle(ToQString(SConfiguratorTitle));
    resize(562, 315);

    FLogicalName = new TTextEdit(this);
    KeepMarksVisible(*FLogicalName);
    FPhysicalName = new TTextEdit(this);
    FDataType = new TComboSelector(this);
    for (const char* item : SValueTypeNames) // item i is the value type code i
        FDataType->Items().Add(item);
    FIsNotNullable = new QCheckBox(ToQString(SIsNotNullable), this);
    FOK = new QPushButton(ToQString(SOK), this);
    FOK->setDefault(true);
    FCancel = new QPushButton(ToQString(SCancel), this);
    // The casts give the braced list one element type, which a range loop over different widget
    // classes needs.
    for (QWidget* field : {static_cast<QWidget*>(FLogicalName),
                           static_cast<QWidget*>(FPhysicalName), static_cast<QWidget*>(FDataType)})
        SetUsableWidth(*field);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(ToQString(SLabelLogicalName), this), 0, 0);
    grid->addWidget(FLogicalName, 0, 1);
    grid->addWidget(new QLabel(ToQString(SLabelPhysicalName), this), 1, 0);
    grid->addWidget(FPhysicalName, 1, 1);
    grid->addWidget(new QLabel(ToQString(SLabelDataType), this), 2, 0);
    grid->addWidget(FDataType, 2, 1);
    grid->addWidget(FIsNotNullable, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // OK is not connected to accept directly, because btnOKClick may have to keep the dialog open.
    connect(FOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TAttributeEditorForm::~TAttributeEditorForm() = default;

void TAttributeEditorForm::SetAttribute(TAttribute* value)
{
    // A second binding would drop the first attribute's edits without a word, so it raises before
    // anything is changed.
    if (FAttribute)
        throw Exception(SBoundTwice);
    FAttribute = value;
    FLogicalName->SetText(value->LogicalName());
    FPhysicalName->SetText(value->PhysicalName());
    // The box asks the opposite of the stored flag: checked means not nullable. btnOKClick turns
    // it round again.
    FIsNotNullable->setChecked(!value->IsNullable());
}

void TAttributeEditorForm::btnOKClick()
{
    // Work on a copy, so that a refusal leaves the bound attribute as it was. The copy also
    // carries over the members that have no editor here; without a bound attribute the start is a
    // default one.
    TAttribute typed = FAttribute ? *FAttribute : TAttribute();
    // Stored in composed normal form, as a name is compared.
    typed.SetLogicalName(NfcName(FLogicalName->Text()));
    typed.SetPhysicalName(NfcName(FPhysicalName->Text()));
    typed.SetDataTypeID(FDataType->ItemIndex());
    typed.SetIsNullable(!FIsNotNullable->isChecked());
    if (FCheck) {
        if (const TModelRefusal refusal = FCheck(typed)) {
            MessageDlg(refusal.Message, mtWarning, mbOK);
            // The focus goes to the field the refusal names; a refusal that names neither the
            // physical name nor the data type lands on the logical name.
            QWidget* field = refusal.Field == mfPhysicalName ? static_cast<QWidget*>(FPhysicalName)
                             : refusal.Field == mfDataType   ? static_cast<QWidget*>(FDataType)
                                                             : static_cast<QWidget*>(FLogicalName);
            field->setFocus();
            return;
        }
    }
    if (FAttribute)
        *FAttribute = typed;
    accept();
}

} // namespace ovl
