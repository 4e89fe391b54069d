#pragma once
// The modal editor of a data type: its names, its parent type and its list
// of attributes, to which new ones can be added.

#include "configurator/core/DataType.h"
#include "configurator/core/ModelRules.h"
#include "configurator/core/StoredModel.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovl {

class TADOConnection;
class TComboSelector;
class TTextEdit;

/// Edits one data type, bound once and not owned. Attributes added here join
/// the type's list at once (the type owns them); names and the parent are
/// taken on OK only. An attribute not yet written can be changed (double
/// click on its row) and removed ("Удалить") until the type is
/// written; written ones stay as they are. Nothing the model cannot hold
/// reaches the database: the editors refuse it with a message first.
class TDataTypeEditorForm : public QDialog {
public:
    /// The editor reads the candidate parent types through `connection`.
    explicit TDataTypeEditorForm(TADOConnection& connection, QWidget* parent = nullptr);
    ~TDataTypeEditorForm() override;

    /// Binds the type and shows its names and attributes; raises when one is
    /// already bound.
    void SetDataType(TDataType* value);
    /// What OK runs once the typed values are in the type (writing it with
    /// the check it is given inside its transaction): when it raises, the
    /// type gets its values back, the error is shown and the editor stays
    /// open with everything typed. The check refuses, with a message, what
    /// the database has come to hold since the editor read the model (a
    /// changed row, a name taken meanwhile).
    void SetOnPost(std::function<void(const TPostCheck&, const TLockSteps&)> post)
    {
        FOnPost = std::move(post);
    }
    /// How long reading the model and the write's check wait for another
    /// program's hold on the model's tables, in milliseconds (> 0).
    void SetLockWaitMs(int value) { FLockWaitMs = value; }
    /// Fills the parent type selector from DictObjectTypes and reads the
    /// model's rules, waiting for another program's hold on the model's
    /// tables at most SetLockWaitMs with the windows alive; runs when shown.
    /// When the reading fails (a hold past the wait included), the shown
    /// editor reports why and closes (Cancel) before anything is typed.
    void FormShow();
    /// Adds an attribute through the attribute editor.
    void btnAddClick();
    /// Changes the attribute of list row `row` through the attribute editor
    /// when it is not yet written; a written one is left alone.
    void EditAttribute(int row);
    /// Removes the selected attribute when it is not yet written.
    void btnDeleteClick();
    /// Copies the editors into the type, checks it against the model's rules
    /// and posts it, then closes with OK. A refusal (or a failed post) keeps
    /// the type as it was and the editor open with everything typed.
    void btnOKClick();
    /// The rules the editors check against; read from the database when the
    /// editor is shown.
    const TModelRules& Rules() const { return FRules; }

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

    /// Chooses the next parent (after the chosen one, wrapping) whose name
    /// starts with what was typed within the last second plus `text`, as a
    /// list box does; answers whether one was found.
    bool TypeParentName(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    /// Letters typed on the parent selector choose a parent by its name.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddAttributeRow(const TAttribute& attribute, bool withId);
    void ShowAttribute(QTreeWidgetItem& row, const TAttribute& attribute) const;
    /// The attribute of list row `row` when it is not yet written; else null.
    TAttribute* UnwrittenAttribute(int row) const;
    /// Runs the attribute editor on `attribute`, checked against the other
    /// attributes of the type; answers whether it ended with OK.
    bool ExecAttributeEditor(TAttribute& attribute, bool preset) const;
    void UpdateButtons();
    void ShowRefusal(const TModelRefusal& refusal);

    TADOConnection& FConnection;
    TDataType* FDataType = nullptr;
    std::function<void(const TPostCheck&, const TLockSteps&)> FOnPost;
    int FLockWaitMs = TStoredModel::LockWaitMs;
    std::vector<int> FParentIDs;
    TModelRules FRules;
    std::vector<TTypeNames> FOtherTypes; ///< every type's names, as read when shown
    TTypeNames FBefore;                  ///< the bound type's row as bound
    QString FTyped;                      ///< what was typed on the parent selector
    QElapsedTimer FTypedAt;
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
