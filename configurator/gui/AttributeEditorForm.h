#pragma once
// The modal editor of one new attribute of a data type.

#include "configurator/core/ModelRules.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace ovl {

class TAttribute;
class TComboSelector;
class TTextEdit;

/// Edits the names, value type and "mandatory" flag of one attribute. The
/// attribute is bound once and not owned; it takes the edited values on OK,
/// once the check (if any) has nothing against them.
class TAttributeEditorForm : public QDialog {
public:
    explicit TAttributeEditorForm(QWidget* parent = nullptr);
    ~TAttributeEditorForm() override;

    /// Binds the attribute and shows its values; raises when one is already bound.
    void SetAttribute(TAttribute* value);
    /// What OK asks about the typed values before they are taken; a refusal
    /// is shown and the editor stays open.
    void SetCheck(std::function<TModelRefusal(const TAttribute&)> check)
    {
        FCheck = std::move(check);
    }
    /// Copies the editors into the attribute and closes with OK, unless the
    /// check refuses the typed values.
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
    std::function<TModelRefusal(const TAttribute&)> FCheck;
    TTextEdit* FLogicalName;
    TTextEdit* FPhysicalName;
    TComboSelector* FDataType;
    QCheckBox* FIsNotNullable;
    QPushButton* FOK;
    QPushButton* FCancel;
};

} // namespace ovl
