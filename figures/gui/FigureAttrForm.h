#pragma once
// The modal dialog of one user attribute's parameters.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ovl {

class TFigureAttr;
class TIntegerEdit;

/// Edits the parameters of one attribute. The form shows what LoadFrom gave
/// it and writes back with SaveTo; it never keeps the attribute.
class TFigureAttrForm : public QDialog {
public:
    /// A form centred on Parent (may be nullptr).
    explicit TFigureAttrForm(QWidget* Parent = nullptr);
    ~TFigureAttrForm() override;

    /// Shows the parameters of Attr.
    void LoadFrom(const TFigureAttr& Attr);
    /// Assigns the edited parameters to Attr as one update, in the order name,
    /// caption, type, size, precision, default, visibility, read-only.
    void SaveTo(TFigureAttr& Attr) const;
    /// Enables the size edit for "Строка" and "Вещественное" and the
    /// precision edit for "Вещественное" only.
    void ComboBoxTypeChange();

    QLineEdit* EditFieldName() const { return FEditFieldName; }
    QLineEdit* EditDisplayName() const { return FEditDisplayName; }
    QComboBox* ComboBoxType() const { return FComboBoxType; }
    TIntegerEdit* EditSize() const { return FEditSize; }
    TIntegerEdit* EditPrecision() const { return FEditPrecision; }
    QLineEdit* EditDefaultValue() const { return FEditDefaultValue; }
    QCheckBox* CheckBoxVisible() const { return FCheckBoxVisible; }
    QCheckBox* CheckBoxReadOnly() const { return FCheckBoxReadOnly; }
    QPushButton* ButtonOK() const { return FButtonOK; }
    QPushButton* ButtonCancel() const { return FButtonCancel; }

private:
    QLineEdit* FEditFieldName;
    QLineEdit* FEditDisplayName;
    QComboBox* FComboBoxType;
    TIntegerEdit* FEditSize;
    TIntegerEdit* FEditPrecision;
    QLineEdit* FEditDefaultValue;
    QCheckBox* FCheckBoxVisible;
    QCheckBox* FCheckBoxReadOnly;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
};

/// The dialog of Attr (through the dialog service); on OK the parameters are
/// assigned as one undo step. True for OK.
bool EditProperties(TFigureAttr& Attr, QWidget* Parent = nullptr);

} // namespace ovl
