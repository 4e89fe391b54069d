#pragma once
// The dialog of one calculated field: its name, type, size and expression.

#include "platform/dataset/FieldType.h"

#include <QDialog>

#include <memory>
#include <span>

class QComboBox;
class QLabel;
class QPushButton;

namespace ovl {

class TCalcField;
class THelpLink;
class TIntegerEdit;
class TTextEdit;

/// A type a calculated field may have, with its caption.
struct TCalcFieldType {
    const char* Caption;
    TFieldType Type;
};

/// The twelve types in the order the dialog lists them ("Строка" first).
std::span<const TCalcFieldType> CalcFieldTypes();

/// The form "Вычисляемое поле".
class TCalcFieldPropertiesForm : public QDialog {
public:
    explicit TCalcFieldPropertiesForm(QWidget* parent = nullptr);
    ~TCalcFieldPropertiesForm() override;

    TTextEdit& EditFieldName() const { return *FEditFieldName; }
    /// The captions of CalcFieldTypes.
    QComboBox& ComboDataType() const { return *FComboDataType; }
    /// Characters of a string field; enabled only for "Строка".
    TIntegerEdit& EditSize() const { return *FEditSize; }
    QLabel& LabelSize() const { return *FLabelSize; }
    TTextEdit& EditExpression() const { return *FEditExpression; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    /// The form's help topic.
    THelpLink& HelpLink() const { return *FHelpLink; }

    /// Shows Field: an unknown type shows as "Строка".
    void ShowField(const TCalcField& Field);
    /// Writes the shown name, type, size and expression into Field.
    void StoreField(TCalcField& Field) const;

private:
    void DataTypeChanged();

    std::unique_ptr<THelpLink> FHelpLink;
    TTextEdit* FEditFieldName;
    QComboBox* FComboDataType;
    QLabel* FLabelSize;
    TIntegerEdit* FEditSize;
    TTextEdit* FEditExpression;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
};

/// Runs the dialog on Field through the dialog service: true after OK with
/// Field rewritten, false (Field untouched) after cancel.
bool EditCalcField(TCalcField& Field);

} // namespace ovl
