/*
 * Builds the dialog that edits one calculated field and moves the field's values in and out of its
 * controls. EditCalcField runs the whole round: ShowField fills the controls, the dialog service
 * runs the form, and StoreField writes back only after OK. The type list and CalcFieldTypeTable
 * share their row numbers, so a row index is all that ties a caption to its type. Row 0, the
 * string type, is also the one that unlocks the size box.
 */
#include "databases/gui/items/CalcFieldPropertiesForm.h"

#include "controls/HelpLink.h"
#include "controls/edits/NumericEdit.h"
#include "controls/edits/TextEdit.h"
#include "databases/browser/CalcField.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace ovl {

namespace {

constexpr const char* SCalcFieldHelpTopic = "Chapter18-7.htm";

// Row order matters: the combo box is filled from this table and its index is used to look the
// type up again. DataTypeChanged takes row 0 for the string type, so ftString has to stay first.
constexpr TCalcFieldType CalcFieldTypeTable[] = {
    {SFieldTypeString, ftString},     {SFieldTypeInteger, ftInteger},
    {SFieldTypeSmallint, ftSmallint}, {SFieldTypeWord, ftWord},
    {SFieldTypeBoolean, ftBoolean},   {SFieldTypeFloat, ftFloat},
    {SFieldTypeCurrency, ftCurrency}, {"BCD", ftBCD},
    {SFieldTypeDate, ftDate},         {SFieldTypeTime, ftTime},
    {SFieldTypeDateTime, ftDateTime}, {SFieldTypeVariant, ftVariant},
};

// The largest size a string field may be given, characters.
constexpr int CalcFieldMaxStringSize = 8192;

// The buddy makes the ampersand in Text a shortcut that moves the focus to that control. Form owns
// the label, so no caller deletes it.
QLabel* AddCalcFieldLabel(QWidget* Form, const char* Text, int X, int Y, QWidget* Buddy)
{
    auto* Label = new QLabel(QString::fromUtf8(Text), Form);
    Label->move(X, Y);
    Label->adjustSize();
    Label->setBuddy(Buddy);
    return Label;
}

} // namespace

std::span<const TCalcFieldType> CalcFieldTypes()
{
    return CalcFieldTypeTable;
}

TCalcFieldPropertiesForm::TCalcFieldPropertiesForm(QWidget* parent)
    : QDialog(parent), FHelpLink(std::make_unique<THelpLink>())
{
    FHelpLink->SetLink(SCalcFieldHelpTopic);
    setWindowTitle(QString::fromUtf8(SCalcFieldCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    // Set before the children exist: they inherit the font, and adjustSize measures each label
    // with it.
    setFont(Font);
    setFixedSize(353, 186);

    FEditFieldName = new TTextEdit(this);
    FEditFieldName->setGeometry(8, 24, 337, 21);
    AddCalcFieldLabel(this, SCalcFieldName, 8, 8, FEditFieldName);

    FComboDataType = new QComboBox(this);
    FComboDataType->setGeometry(8, 68, 217, 21);
    for (const TCalcFieldType& T : CalcFieldTypeTable)
        FComboDataType->addItem(QString::fromUtf8(T.Caption));
    FComboDataType->setMaxVisibleItems(int(std::size(CalcFieldTypeTable)));
    AddCalcFieldLabel(this, SCalcFieldType, 8, 52, FComboDataType);
    // Connected after the fill: the first addItem moves the index from -1 to 0 and would signal
    // while FEditSize and FLabelSize are still unset.
    connect(FComboDataType, &QComboBox::currentIndexChanged, this, [this] { DataTypeChanged(); });

    FEditSize = new TIntegerEdit(this);
    FEditSize->setGeometry(233, 68, 112, 21);
    FEditSize->SetMinValue(0);
    FEditSize->SetMaxValue(CalcFieldMaxStringSize);
    FLabelSize = AddCalcFieldLabel(this, SCalcFieldSize, 233, 52, FEditSize);

    FEditExpression = new TTextEdit(this);
    FEditExpression->setGeometry(8, 112, 337, 21);
    AddCalcFieldLabel(this, SCalcFieldExpression, 8, 96, FEditExpression);

    FButtonOK = new QPushButton(QString::fromUtf8(SCalcFieldOK), this);
    FButtonOK->setGeometry(190, 152, 75, 25);
    FButtonOK->setDefault(true);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    FButtonCancel = new QPushButton(QString::fromUtf8(SCalcFieldCancel), this);
    FButtonCancel->setGeometry(270, 152, 75, 25);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(FEditFieldName, FComboDataType);
    setTabOrder(FComboDataType, FEditSize);
    setTabOrder(FEditSize, FEditExpression);
    setTabOrder(FEditExpression, FButtonOK);
    setTabOrder(FButtonOK, FButtonCancel);
    FEditFieldName->setFocus();
    DataTypeChanged();
}

// Defined here, where THelpLink is a complete type, as the deleter of FHelpLink needs; the header
// only declares it.
TCalcFieldPropertiesForm::~TCalcFieldPropertiesForm() = default;

void TCalcFieldPropertiesForm::ShowField(const TCalcField& Field)
{
    FEditFieldName->SetText(Field.FieldName());
    // Stays 0 when no row matches, so an unknown type shows as the string type and OK then stores
    // ftString.
    int Index = 0;
    for (int i = 0; i < int(std::size(CalcFieldTypeTable)); ++i)
        if (CalcFieldTypeTable[i].Type == Field.DataType())
            Index = i;
    FComboDataType->setCurrentIndex(Index);
    FEditSize->SetValue(Field.FieldSize());
    FEditExpression->SetText(Field.Expression());
    // setCurrentIndex signals only a changed index, so this call also covers a field whose row was
    // already current.
    DataTypeChanged();
}

void TCalcFieldPropertiesForm::StoreField(TCalcField& Field) const
{
    const int Index = FComboDataType->currentIndex();
    Field.SetFieldName(FEditFieldName->Text());
    // An index of -1, no row chosen, falls back to ftString instead of reading outside the table.
    Field.SetDataType(Index >= 0 && Index < int(std::size(CalcFieldTypeTable))
                          ? CalcFieldTypeTable[Index].Type
                          : ftString);
    Field.SetFieldSize(FEditSize->Value());
    Field.SetExpression(FEditExpression->Text());
}

void TCalcFieldPropertiesForm::DataTypeChanged()
{
    const bool IsString = FComboDataType->currentIndex() == 0;
    FEditSize->SetEnabled(IsString);
    FLabelSize->setEnabled(IsString);
}

bool EditCalcField(TCalcField& Field)
{
    TCalcFieldPropertiesForm Form;
    Form.ShowField(Field);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    Form.StoreField(Field);
    return true;
}

} // namespace ovl
