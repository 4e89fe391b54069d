#pragma once
// The memo viewer: shows and edits a text field of the current record and
// follows the record as the dataset moves.

#include "databases/gui/fields/FieldViewFrame.h"

class QPlainTextEdit;
class QPrinter;

namespace ovl {

class TDataSet;

/// One tool window reused by every request (ShowMemoFieldView).
class TMemoFieldViewForm : public TFieldViewFrame {
public:
    explicit TMemoFieldViewForm(QWidget* parent = nullptr);
    ~TMemoFieldViewForm() override;

    QPlainTextEdit& Memo() const { return *FMemo; }
    /// The printer the print command asks for and prints on. Owned.
    QPrinter& Printer() const { return *FPrinter; }
    QAction& EditUndo() const { return *FEditUndo; }
    QAction& EditSelectAll() const { return *FEditSelectAll; }

    /// Shows `field` of its dataset (nullptr or not a memo: detached, empty).
    void Attach(TField* field, bool navigate);
    void Detach();
    /// Reads the field into the memo.
    void LoadMemo();
    void UpdateActions() override;
    /// The print command: a non-null field with text is printed under the
    /// window's caption after the printer is chosen; else a warning.
    void Print() override;
    void Load() override;
    void Save() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Delete() override;

protected:
    void RecordChanged(TField* field) override;

private:
    bool FieldPresent() const;
    void MemoEdited();
    void ShowStatus();

    QPlainTextEdit* FMemo;
    std::unique_ptr<QPrinter> FPrinter;
    QAction* FEditSelectAll;
    QAction* FEditUndo;
    bool FChanging = false;
    bool FEditing = false;
};

/// Whether a field's type is one the memo viewer shows.
bool IsMemoField(const TField* field);

/// Shows a memo field in the memo window (the open one, or a new one owned
/// by nobody and freed when closed); answers it. For no field or another
/// type the open window is detached and emptied, and nullptr answered.
TMemoFieldViewForm* ShowMemoFieldView(TDataSet* DataSet, TField* Field, bool Navigate);

} // namespace ovl
