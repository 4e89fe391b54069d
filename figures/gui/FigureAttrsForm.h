#pragma once
// The modal dialog of a figure set's whole attribute list: edits working
// copies and writes them back as one undo step.

#include <QDialog>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovl {

class TFigureAttr;
class TFigureAttrs;
class TProgramUnits;
class TStorage;

/// Attribute definitions copied by one list dialog for pasting in another.
/// Owns free-standing copies.
using TFigureAttrClipboard = std::vector<std::unique_ptr<TFigureAttr>>;

/// The running program's attribute clipboard, an object of its clipboard
/// unit, freed with the program. Raises EUnitNotStarted when no program
/// runs. GUI thread only.
TFigureAttrClipboard& FigureAttrClipboard();
/// Adds the clipboard unit: its start gives the program an empty attribute
/// clipboard.
void AddFigureAttrClipboardUnit(TProgramUnits& Program);

/// Edits a list of working copies of attributes. The copies are the form's
/// own; the list they came from is not touched until the caller takes them.
class TFigureAttrsForm : public QDialog {
public:
    /// Clipboard is where copy and paste go (not owned; outlives the form).
    explicit TFigureAttrsForm(TFigureAttrClipboard& Clipboard, QWidget* Parent = nullptr);
    ~TFigureAttrsForm() override;

    /// Free-standing copies of the attributes of Attrs become the working list.
    void LoadFrom(const TFigureAttrs& Attrs);
    /// Replaces the attributes of Attrs by the working copies, as one update.
    void SaveTo(TFigureAttrs& Attrs) const;
    /// The working copies, in order.
    const std::vector<std::unique_ptr<TFigureAttr>>& WorkingAttrs() const { return FAttrs; }

    /// Refills the rows and keeps the focused row number (the last row when
    /// the list got shorter).
    void FillListView();
    /// Enables the actions for the selection.
    void UpdateActions();

    void AttrAddExecute();
    void AttrEditExecute();
    void AttrDeleteExecute();
    void AttrUpExecute();
    void AttrDownExecute();
    void AttrCopyExecute();
    /// Exception SAttrClipboardEmpty when the clipboard holds nothing.
    void AttrPasteExecute();
    /// The caption of Item was edited in place: it becomes the copy's name,
    /// after the name rules; the row shows the stored name.
    void ListViewEdited(QTreeWidgetItem* Item);

    QTreeWidget* ListView() const { return FListView; }
    QAction* AttrEdit() const { return FAttrEdit; }
    QAction* AttrAdd() const { return FAttrAdd; }
    QAction* AttrDelete() const { return FAttrDelete; }
    QAction* AttrUp() const { return FAttrUp; }
    QAction* AttrDown() const { return FAttrDown; }
    QAction* AttrCopy() const { return FAttrCopy; }
    QAction* AttrPaste() const { return FAttrPaste; }
    QPushButton* ButtonAdd() const { return FButtonAdd; }
    QPushButton* ButtonEdit() const { return FButtonEdit; }
    QPushButton* ButtonDelete() const { return FButtonDelete; }
    QPushButton* ButtonOK() const { return FButtonOK; }
    QPushButton* ButtonCancel() const { return FButtonCancel; }
    QToolBar* ToolBar() const { return FToolBar; }
    QMenu* PopupMenu() const { return FPopupMenu; }

protected:
    /// F2 on the list edits the caption of the current row, whichever
    /// column was clicked.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    /// The row of the selected copy; -1 when none.
    int SelectedIndex() const;
    void SelectRow(int Row);
    void MoveSelected(int Delta);

    TFigureAttrClipboard& FClipboard;
    std::vector<std::unique_ptr<TFigureAttr>> FAttrs;
    bool FFilling = false;
    QTreeWidget* FListView;
    QAction* FAttrEdit;
    QAction* FAttrAdd;
    QAction* FAttrDelete;
    QAction* FAttrUp;
    QAction* FAttrDown;
    QAction* FAttrCopy;
    QAction* FAttrPaste;
    QPushButton* FButtonAdd;
    QPushButton* FButtonEdit;
    QPushButton* FButtonDelete;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
    QToolBar* FToolBar;
    QMenu* FPopupMenu;
    TStorage* FStorage;
};

/// The list dialog of Attrs (through the dialog service) with the process's
/// clipboard, or Clipboard when given; on OK the list takes the working
/// copies as one undo step. True for OK.
bool EditProperties(TFigureAttrs& Attrs, QWidget* Parent = nullptr,
                    TFigureAttrClipboard* Clipboard = nullptr);

} // namespace ovl
