/*
 * Lets the user edit the properties of one figure attribute in a modal dialog. The attribute's
 * values are copied into the controls before the dialog runs and written back only after it is
 * accepted, so cancelling leaves the attribute as it was. The type list and the table of attribute
 * types share one order, so a position in the list serves directly as an index into the table. The
 * chosen type decides which of the size and precision fields can be edited.
 */
#include "figures/gui/FigureAttrForm.h"

#include "controls/edits/NumericEdit.h"
#include "figures/FigureAttrs.h"
#include "figures/gui/FigureAttrTexts.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovl {

// A type that is not in the table gives 0, so the dialog then shows the first entry, and accepting
// it stores that entry's type.
int FigureAttrTypeItem(TFieldType Type)
{
    for (int I = 0; I < int(std::size(FigureAttrTypeItems)); ++I)
        if (FigureAttrTypeItems[I].Type == Type)
            return I;
    return 0;
}

TFigureAttrForm::TFigureAttrForm(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(ToQString(SFigureAttrFormCaption));
    FEditFieldName = new QLineEdit(this);
    FEditDisplayName = new QLineEdit(this);
    FComboBoxType = new QComboBox(this);
    // Keep the table's order: SaveTo and ComboBoxTypeChange look the type up by the list's current
    // index.
    for (const TFigureAttrTypeItem& Item : FigureAttrTypeItems)
        FComboBoxType->addItem(ToQString(Item.Text));
    FEditSize = new TIntegerEdit(this);
    FEditSize->SetMaxValue(MaxFigureAttrSize);
    FEditPrecision = new TIntegerEdit(this);
    FEditPrecision->SetMaxValue(MaxFigureAttrPrecision);
    FEditDefaultValue = new QLineEdit(this);
    FCheckBoxVisible = new QCheckBox(ToQString(SCheckBoxVisible), this);
    FCheckBoxReadOnly = new QCheckBox(ToQString(SCheckBoxReadOnly), this);
    FButtonOK = new QPushButton(ToQString(SButtonOK), this);
    FButtonOK->setDefault(true);
    FButtonCancel = new QPushButton(ToQString(SButtonCancel), this);

    auto* Grid = new QGridLayout;
    // With one control the row spans both right-hand columns; with two, as for size and precision,
    // they share the row and the label's buddy is the first.
    auto AddRow = [&](int Row, const char* Label, QWidget* A, QWidget* B = nullptr) {
        auto* Caption = new QLabel(ToQString(Label), this);
        Caption->setBuddy(A);
        Grid->addWidget(Caption, Row, 0);
        if (B) {
            Grid->addWidget(A, Row, 1);
            Grid->addWidget(B, Row, 2);
        } else {
            Grid->addWidget(A, Row, 1, 1, 2);
        }
    };
    AddRow(0, SLabelFieldName, FEditFieldName);
    AddRow(1, SLabelDisplayName, FEditDisplayName);
    AddRow(2, SLabelType, FComboBoxType);
    AddRow(3, SLabelSizePrecision, FEditSize, FEditPrecision);
    AddRow(4, SLabelDefaultValue, FEditDefaultValue);
    Grid->addWidget(FCheckBoxVisible, 5, 0, 1, 3);
    Grid->addWidget(FCheckBoxReadOnly, 6, 0, 1, 3);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(FButtonOK);
    Buttons->addWidget(FButtonCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Grid);
    Layout->addStretch(1);
    Layout->addLayout(Buttons);

    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the list is filled, so the index change caused by the first item does not
    // reach the handler; the call at the end of the constructor sets the initial state instead.
    connect(FComboBoxType, &QComboBox::currentIndexChanged, this, [this] { ComboBoxTypeChange(); });

    // A dialog border: the client area of 276 x 178, or what the texts need
    // in the faces that stand for the original's.
    setFixedSize(QSize(276, 178).expandedTo(sizeHint()));
    // Centres on the parent's top-level window, not on the parent widget itself, and needs the
    // final size set just above.
    if (Parent)
        move(Parent->window()->geometry().center() - rect().center());
    ComboBoxTypeChange();
}

TFigureAttrForm::~TFigureAttrForm() = default;

void TFigureAttrForm::LoadFrom(const TFigureAttr& Attr)
{
    FEditFieldName->setText(ToQString(Attr.FieldName()));
    FEditDisplayName->setText(ToQString(Attr.DisplayName()));
    FComboBoxType->setCurrentIndex(FigureAttrTypeItem(Attr.FieldType()));
    FEditSize->SetValue(Attr.Size());
    FEditPrecision->SetValue(Attr.Precision());
    FEditDefaultValue->setText(ToQString(Attr.DefaultValue()));
    FCheckBoxVisible->setChecked(Attr.Visible());
    FCheckBoxReadOnly->setChecked(Attr.ReadOnly());
    // Qt sends no change signal when the index stays the same, so the fields are updated
    // explicitly here.
    ComboBoxTypeChange();
}

void TFigureAttrForm::SaveTo(TFigureAttr& Attr) const
{
    // The setters run between BeginUpdate and EndUpdate so that they form one change named by
    // SChangeAttrParams. The two calls must stay paired, which is why the handler below ends the
    // update before passing the exception on.
    Attr.BeginUpdate(&SChangeAttrParams);
    try {
        Attr.SetFieldName(FromQString(FEditFieldName->text()));
        Attr.SetDisplayName(FromQString(FEditDisplayName->text()));
        // A combo box without a selection reports -1, which is treated as the first entry.
        Attr.SetFieldType(FigureAttrTypeItems[std::max(0, FComboBoxType->currentIndex())].Type);
        Attr.SetSize(FEditSize->Value());
        Attr.SetPrecision(FEditPrecision->Value());
        Attr.SetDefaultValue(FromQString(FEditDefaultValue->text()));
        Attr.SetVisible(FCheckBoxVisible->isChecked());
        Attr.SetReadOnly(FCheckBoxReadOnly->isChecked());
    } catch (...) {
        Attr.EndUpdate();
        throw;
    }
    Attr.EndUpdate();
}

// Precision is open for floats, size for strings and floats. A disabled field keeps its number,
// and SaveTo writes it all the same.
void TFigureAttrForm::ComboBoxTypeChange()
{
    const TFieldType Type = FigureAttrTypeItems[std::max(0, FComboBoxType->currentIndex())].Type;
    FEditPrecision->setEnabled(Type == ftFloat);
    FEditSize->setEnabled(Type == ftString || Type == ftFloat);
}

bool EditProperties(TFigureAttr& Attr, QWidget* Parent)
{
    TFigureAttrForm Form(Parent);
    Form.LoadFrom(Attr);
    // Any result other than mrOk counts as a cancel. True tells the caller that the values were
    // written back, even if the user changed none of them.
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    Form.SaveTo(Attr);
    return true;
}

} // namespace ovl
