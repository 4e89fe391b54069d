/*
 * Shows one memo or blob field as editable text and writes edits back into the dataset. Data runs
 * both ways: LoadMemo copies the field into the memo with FChanging set, and MemoEdited copies the
 * memo into the field with FEditing set, so neither direction starts the other. Cut, paste,
 * delete, undo and file loading change just the memo and reach the field through its textChanged
 * signal. UpdateActions has to follow a change of field or record, since it decides which commands
 * are enabled and whether the memo accepts typing.
 */
#include "databases/gui/fields/MemoFieldViewForm.h"

#include "controls/StatusBar.h"
#include "databases/gui/fields/FieldViewTexts.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/DBNavigator.h"
#include "platform/io/FileStream.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace ovl {

using namespace fieldviewtexts;

// A null field answers false, so callers may pass Field() unchecked and dereference it after a
// true answer.
bool IsMemoField(const TField* field)
{
    if (!field)
        return false;
    switch (field->DataType()) {
    case ftBlob:
    case ftMemo:
    case ftFmtMemo:
    case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

TMemoFieldViewForm::TMemoFieldViewForm(QWidget* parent)
    : TFieldViewFrame(parent), FMemo(new QPlainTextEdit(this)),
      FPrinter(std::make_unique<QPrinter>())
{
    setObjectName("MemoFieldViewForm");
    FMemo->setObjectName("Memo");
    FMemo->setContextMenuPolicy(Qt::NoContextMenu);
    Body().addWidget(FMemo);
    FEditSelectAll = MakeAction(SEditSelectAll, Qt::CTRL | Qt::Key_A, "edit-select-all");
    FEditUndo = MakeAction(SEditUndo, Qt::ALT | Qt::Key_Backspace, "edit-undo");
    AddBarItems();
    auto* bar = new QToolBar(&ToolPanel());
    for (QAction* action : {&EditLoad(), &EditSave(), &EditPrint(), &EditCut(), &EditCopy(),
                            &EditPaste(), &EditDelete()})
        bar->addAction(action);
    ToolPanel().layout()->addWidget(bar);

    connect(FEditSelectAll, &QAction::triggered, FMemo, &QPlainTextEdit::selectAll);
    connect(FEditUndo, &QAction::triggered, FMemo, &QPlainTextEdit::undo);
    connect(FMemo, &QPlainTextEdit::textChanged, this,
            [this] { RunGuarded([this] { MemoEdited(); }); });
    connect(FMemo, &QPlainTextEdit::selectionChanged, this, [this] { UpdateActions(); });
    connect(FMemo, &QPlainTextEdit::undoAvailable, this, [this] { UpdateActions(); });
    resize(420, 300);
    UpdateActions();
}

// The memo is a child widget and is deleted by the base destructor, when this class's own members
// are already gone.
TMemoFieldViewForm::~TMemoFieldViewForm()
{
    // The memo's last signals reach no half-destroyed form.
    FMemo->disconnect(this);
}

// The field must not be null, as its dataset is read here. Field and data source are both set
// before LoadMemo, which shows an empty memo if either is missing.
void TMemoFieldViewForm::Attach(TField* field, bool navigate)
{
    SetField(field);
    DataSource().SetDataSet(field->DataSet());
    LoadMemo();
    setWindowTitle(ToQString(Format(SFieldCaption, field->DisplayName())));
    SetNavigate(navigate);
    // UpdateActions decides this again from FieldPresent, so a null field still ends up disabled.
    FMemo->setEnabled(true);
    UpdateActions();
}

void TMemoFieldViewForm::Detach()
{
    SetField(nullptr);
    DataSource().SetDataSet(nullptr);
    LoadMemo();
    setWindowTitle(QString());
    FMemo->setEnabled(false);
    UpdateActions();
}

void TMemoFieldViewForm::LoadMemo()
{
    const TDataSet* ds = DataSource().DataSet();
    // setPlainText and clear emit textChanged at once. With the flag set MemoEdited returns early,
    // so merely showing a record does not put the dataset into edit mode.
    FChanging = true;
    try {
        if (ds && ds->Active() && IsMemoField(Field())) {
            FMemo->setReadOnly(Field()->ReadOnly() || !Field()->CanModify());
            FMemo->setPlainText(ToQString(Field()->AsString()));
        } else {
            FMemo->clear();
            FMemo->setReadOnly(true);
        }
    } catch (const Exception&) {
        // A field that cannot be read shows empty and cannot be edited, as with no record.
        FMemo->clear();
        FMemo->setReadOnly(true);
    }
    FChanging = false;
    ShowStatus();
}

// The count is in UTF-16 units with a line break as one, so "ab", a break and "c" give 4, and a
// character outside the basic plane counts as 2.
void TMemoFieldViewForm::ShowStatus()
{
    std::string text = Format(SMemoStatus, int(FMemo->toPlainText().size()));
    if (!Field() || Field()->ReadOnly())
        text += std::string(" ") + SReadOnlySuffix;
    SetStatus(text);
}

void TMemoFieldViewForm::MemoEdited()
{
    if (FChanging || !Field())
        return;
    // While this is set RecordChanged ignores notices caused by the write itself; a reload would
    // replace the text being typed and lose the cursor position and undo history.
    FEditing = true;
    // The flag is also cleared when Edit or the field write throws; left set, it would stop the
    // viewer from following the record.
    const TScopeExit done([this] {
        FEditing = false;
        ShowStatus();
    });
    DataSource().DataSet()->Edit();
    const QString text = FMemo->toPlainText();
    // An emptied memo makes the field null, not an empty text.
    if (text.isEmpty())
        Field()->Clear();
    else
        Field()->SetAsString(FromQString(text));
}

void TMemoFieldViewForm::RecordChanged(TField* field)
{
    const TDataSet* ds = DataSource().DataSet();
    // A closed dataset makes the viewer drop its field before reloading, so LoadMemo takes its
    // empty branch.
    if (!ds || !ds->Active()) {
        SetField(nullptr);
        LoadMemo();
        UpdateActions();
        return;
    }
    // A null argument stands for the whole record and reloads; a change to some other field is
    // ignored.
    if ((field && field != Field()) || FEditing)
        return;
    LoadMemo();
    UpdateActions();
}

bool TMemoFieldViewForm::FieldPresent() const
{
    const TDataSet* ds = DataSource().DataSet();
    return ds && ds->Active() && IsMemoField(Field()) && !Field()->IsNull();
}

void TMemoFieldViewForm::UpdateActions()
{
    // The conditions narrow step by step: a writable "abc" with nothing selected enables save,
    // print and select all, and selecting "b" adds copy, cut and delete.
    const bool present = FieldPresent();
    const bool readOnly = !Field() || Field()->ReadOnly();
    const bool hasText = present && !FMemo->toPlainText().isEmpty();
    const bool selection = hasText && FMemo->textCursor().hasSelection();
    EditSave().setEnabled(hasText);
    EditPrint().setEnabled(hasText);
    FEditSelectAll->setEnabled(hasText);
    EditCopy().setEnabled(selection);
    EditCut().setEnabled(selection && !readOnly);
    EditDelete().setEnabled(selection && !readOnly);
    EditLoad().setEnabled(present && !readOnly);
    EditPaste().setEnabled(present && !readOnly && Clipboard() && Clipboard()->HasText());
    // A null memo field is shown disabled and cannot be typed into.
    FMemo->setEnabled(present);
    FMemo->setReadOnly(!Field() || readOnly || !Field()->CanModify());
    // Must come after setReadOnly, because it reads the memo's new read-only state.
    FEditUndo->setEnabled(present && !FMemo->isReadOnly() && FMemo->document()->isUndoAvailable());
}

void TMemoFieldViewForm::Print()
{
    if (!Field() || Field()->IsNull() || FMemo->toPlainText().isEmpty()) {
        MessageDlg(SPrintEmptyField, mtWarning, mbOK);
        return;
    }
    QPrintDialog dialog(FPrinter.get(), this);
    if (DialogService().ExecDialog(dialog) != mrOk)
        return;
    FPrinter->setDocName(windowTitle());
    // A separate document carries the caption and a blank line above the text, leaving the memo
    // and its undo history untouched.
    QTextDocument document;
    document.setPlainText(windowTitle() + "\n\n" + FMemo->toPlainText());
    document.print(FPrinter.get());
}

// Reads the whole file into memory. Replacing the text with setPlainText also clears the undo
// history, so undo cannot bring the former text back.
void TMemoFieldViewForm::Load()
{
    std::string fileName;
    if (!AskFileName(false, STextFilter, "txt", fileName))
        return;
    TFileStream in(fileName, fmOpenRead | fmShareDenyWrite);
    std::string text(size_t(in.Size()), '\0');
    in.ReadBuffer(text.data(), int64_t(text.size()));
    // The memo writes the field as the user's typing would.
    FMemo->setPlainText(ToQString(text));
}

void TMemoFieldViewForm::Save()
{
    std::string fileName;
    if (!AskFileName(true, STextFilter, "txt", fileName))
        return;
    TFileStream out(fileName, fmCreate);
    // The memo's text is written, not the field's, with line feeds as line ends.
    const std::string text = FromQString(FMemo->toPlainText());
    out.WriteBuffer(text.data(), int64_t(text.size()));
}

void TMemoFieldViewForm::Cut()
{
    FMemo->cut();
}

void TMemoFieldViewForm::Copy()
{
    FMemo->copy();
}

void TMemoFieldViewForm::Paste()
{
    FMemo->paste();
}

// textCursor answers a copy, but removing through it edits the shared document; with no selection
// nothing happens.
void TMemoFieldViewForm::Delete()
{
    FMemo->textCursor().removeSelectedText();
}

TMemoFieldViewForm* ShowMemoFieldView(TDataSet*, TField* Field, bool Navigate)
{
    TMemoFieldViewForm* form = FindOpenWindow<TMemoFieldViewForm>();
    // This test also screens out null, which Attach relies on.
    if (!IsMemoField(Field)) {
        if (form)
            form->Detach();
        return nullptr;
    }
    if (!form)
        form = new TMemoFieldViewForm;
    form->Attach(Field, Navigate);
    form->show();
    form->raise();
    return form;
}

} // namespace ovl
