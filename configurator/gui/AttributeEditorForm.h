#pragma once
// The modal editor of one new attribute of a data type.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace ovl {

class TAttribute;
class TComboSelector;
class TTextEdit;

/// Edits the names, value type and "mandatory" flag of one attribute. The
/// attribute is bound once and not owned; it takes the edited values on OK.
class TAttributeEditorForm : public QDialog {
public:
    explicit TAttributeEditorForm(QWidget* parent = nullptr);
    ~TAttributeEditorForm() override;

    /// Binds the attribute and shows its values; raises when one is already bound.
    void SetAttribute(TAttribute* value);
    /// Copies the editors into the attribute and closes with OK.
    void btnOKClick();

    TTextEdit* eLogicalName() const { return FLogicalName; }
    TTextEdit* ePhysicalName() const { return FPhysicalName; }
    /// Items "целое число", "число с плавающей точкой", "строка"; none at first.
    TComboSelector* cbDataType() const { return FDataType; }
    QCheckBox* cbIsNotNullable() const { return FIsNotNullable; }
    QPushButton* btnOK() const { return FOK; }
    QPushButton* btnCancel() const { return FCancel; }

private:
    TAttribute* FAttribute = nullptr;
    TTextEdit* FLogicalName;
    TTextEdit* FPhysicalName;
    TComboSelector* FDataType;
    QCheckBox* FIsNotNullable;
    QPushButton* FOK;
    QPushButton* FCancel;
};

} // namespace ovl
