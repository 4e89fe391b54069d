#pragma once
// The modal editor of a data type: its names, its parent type and its list
// of attributes, to which new ones can be added.

#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace ovl {

class TADOConnection;
class TAttribute;
class TComboSelector;
class TDataType;
class TTextEdit;

/// Edits one data type, bound once and not owned. Attributes added here join
/// the type's list at once (the type owns them); names and the parent are
/// taken on OK only.
class TDataTypeEditorForm : public QDialog {
public:
    /// The editor reads the candidate parent types through `connection`.
    explicit TDataTypeEditorForm(TADOConnection& connection, QWidget* parent = nullptr);
    ~TDataTypeEditorForm() override;

    /// Binds the type and shows its names and attributes; raises when one is
    /// already bound.
    void SetDataType(TDataType* value);
    /// What OK runs once the typed values are in the type (writing it): when
    /// it raises, the type gets its values back, the error is shown and the
    /// editor stays open with everything typed.
    void SetOnPost(std::function<void()> post) { FOnPost = std::move(post); }
    /// Fills the parent type selector from DictObjectTypes; runs when shown.
    void FormShow();
    /// Adds an attribute through the attribute editor.
    void btnAddClick();
    /// Copies the editors into the type, posts it and closes with OK.
    void btnOKClick();

    TTextEdit* eLogicalName() const { return FLogicalName; }
    TTextEdit* ePhysicalName() const { return FPhysicalName; }
    TComboSelector* cbParentType() const { return FParentType; }
    /// The type ids carried by the selector's items, in item order.
    const std::vector<int>& ParentTypeIDs() const { return FParentIDs; }
    QTreeWidget* lvAttributes() const { return FAttributes; }
    QPushButton* btnAdd() const { return FAdd; }
    QPushButton* btnDelete() const { return FDelete; }
    QPushButton* btnOK() const { return FOK; }
    QPushButton* btnCancel() const { return FCancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddAttributeRow(const TAttribute& attribute, bool withId);

    TADOConnection& FConnection;
    TDataType* FDataType = nullptr;
    std::function<void()> FOnPost;
    std::vector<int> FParentIDs;
    TTextEdit* FLogicalName;
    TTextEdit* FPhysicalName;
    TComboSelector* FParentType;
    QTreeWidget* FAttributes;
    QPushButton* FAdd;
    QPushButton* FDelete;
    QPushButton* FOK;
    QPushButton* FCancel;
};

} // namespace ovl
