/*
 * Implements edits that hold file or folder names, which can be typed, chosen in a dialog or
 * dropped in. The base class handles the button and drag and drop, and hands the real work to the
 * virtual Execute and AcceptDroppedFile of the file and folder edits. Both of these keep a second
 * copy of the text, a name list or a directory, which Change refreshes when the text changes.
 * FInChange guards that refresh, and FInButton decides whether a chosen name is set silently or
 * with notification. Dialogs run through DialogService, and anything but mrOk leaves text and
 * names as they were.
 */
#include "controls/edits/FileDirEdit.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/QtBridge.h"
#include "platform/io/FileUtils.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <memory>

namespace ovl {

namespace {

constexpr int GlyphWidth = 14;
constexpr int GlyphHeight = 12;
constexpr int DialogButtonWidth = 18;
const QColor GlyphBackground(255, 0, 255);

/// An open-file glyph: a sheet with a folded corner.
TBitmap OpenDialogGlyph()
{
    QImage image(GlyphWidth, GlyphHeight, QImage::Format_RGB32);
    image.fill(GlyphBackground);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(
        QPolygon({QPoint(3, 0), QPoint(8, 0), QPoint(11, 3), QPoint(11, 11), QPoint(3, 11)}));
    p.drawLine(8, 0, 8, 3);
    p.drawLine(8, 3, 11, 3);
    // Painting must have ended before the image is handed to the bitmap.
    p.end();
    TBitmap bitmap;
    bitmap.AssignImage(image, pf24bit);
    return bitmap;
}

/// A browse-folder glyph: a yellow folder.
TBitmap DirDialogGlyph()
{
    QImage image(GlyphWidth, GlyphHeight, QImage::Format_RGB32);
    image.fill(GlyphBackground);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 220, 90));
    p.drawPolygon(QPolygon(
        {QPoint(1, 2), QPoint(5, 2), QPoint(6, 3), QPoint(12, 3), QPoint(12, 10), QPoint(1, 10)}));
    p.drawLine(1, 5, 12, 5);
    p.end();
    TBitmap bitmap;
    bitmap.AssignImage(image, pf24bit);
    return bitmap;
}

/// The local file names of a drop, in the order given.
std::vector<std::string> DroppedNames(const QMimeData* data)
{
    std::vector<std::string> names;
    // No data gives an empty list. The list can also be empty when there are URLs, because those
    // that are not local files are left out.
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            names.push_back(url.toLocalFile().toStdString());
    return names;
}

QFileDialog* MakeFileDialog(QWidget* owner, QFileDialog::AcceptMode mode)
{
    auto* dialog = new QFileDialog(owner);
    dialog->setAcceptMode(mode);
    // Qt's own dialog, so that a replaced dialog service can read and set it.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    return dialog;
}

} // namespace

QFileDialog* OpenDialogClass(QWidget* owner)
{
    return MakeFileDialog(owner, QFileDialog::AcceptOpen);
}

QFileDialog* OpenPictureDialogClass(QWidget* owner)
{
    return MakeFileDialog(owner, QFileDialog::AcceptOpen);
}

QFileDialog* SaveDialogClass(QWidget* owner)
{
    return MakeFileDialog(owner, QFileDialog::AcceptSave);
}

QFileDialog* SavePictureDialogClass(QWidget* owner)
{
    return MakeFileDialog(owner, QFileDialog::AcceptSave);
}

// ---- TCustomFileDirEdit

TCustomFileDirEdit::TCustomFileDirEdit(QWidget* parent) : TCustomComplexEdit(parent)
{
    SetText({});
    SetButtonShow(true);
    SetButtonHint(SFileEditButtonHint);
}

TCustomFileDirEdit::~TCustomFileDirEdit() = default;

void TCustomFileDirEdit::SetAcceptFiles(bool value)
{
    FAcceptFiles = value;
    // QLineEdit accepts text drops of its own; the flag decides about file names.
    setAcceptDrops(true);
}

void TCustomFileDirEdit::SetButtonBitmap(const TBitmap& bitmap)
{
    TCustomComplexEdit::SetButtonBitmap(bitmap);
    // Marks the bitmap as set by the user. SetDefaultButtonBitmap goes straight to the base class,
    // so the built-in glyphs do not set this mark.
    FButtonUser = true;
}

void TCustomFileDirEdit::ButtonClick()
{
    // Execute reaches SetChosenText, which reads this flag. It is cleared on an exception as well;
    // if it stayed set, a later direct call of Execute would change the text silently.
    FInButton = true;
    try {
        Execute();
    } catch (...) {
        FInButton = false;
        throw;
    }
    FInButton = false;
}

void TCustomFileDirEdit::SetChosenText(const std::string& value)
{
    if (FInButton)
        SetTextSilently(value);
    else
        SetTextNotify(value);
}

void TCustomFileDirEdit::SetDefaultButtonBitmap(const TBitmap& bitmap)
{
    TCustomComplexEdit::SetButtonBitmap(bitmap);
}

void TCustomFileDirEdit::dragEnterEvent(QDragEnterEvent* e)
{
    // A drag with URLs is decided here and does not reach the base class, so a refused file is not
    // inserted as plain text. Other drags, such as selected text, keep the inherited behaviour.
    if (e->mimeData() && e->mimeData()->hasUrls()) {
        if (FAcceptFiles && !DroppedNames(e->mimeData()).empty())
            e->acceptProposedAction();
        else
            e->ignore();
        return;
    }
    TCustomComplexEdit::dragEnterEvent(e);
}

void TCustomFileDirEdit::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData() && e->mimeData()->hasUrls()) {
        // Tests the flag alone; whether the drag holds local files was settled when it entered.
        if (FAcceptFiles)
            e->acceptProposedAction();
        else
            e->ignore();
        return;
    }
    TCustomComplexEdit::dragMoveEvent(e);
}

void TCustomFileDirEdit::dropEvent(QDropEvent* e)
{
    if (!e->mimeData() || !e->mimeData()->hasUrls()) {
        TCustomComplexEdit::dropEvent(e);
        return;
    }
    const std::vector<std::string> names = DroppedNames(e->mimeData());
    // The drop is completed in any case, so the source is never left waiting.
    e->acceptProposedAction();
    if (!FAcceptFiles || names.empty())
        return;
    // Only the first name of a drop is used. The handler runs afterwards and so sees the updated
    // text.
    AcceptDroppedFile(names.front());
    if (FOnDropFiles)
        FOnDropFiles(this);
}

// ---- TFileEdit

TFileEdit::TFileEdit(QWidget* parent) : TCustomFileDirEdit(parent)
{
    SetArrowsShow(false);
    SetDefaultButtonBitmap(OpenDialogGlyph());
    SetButtonWidth(DialogButtonWidth);
}

TFileEdit::~TFileEdit()
{
    // Done while this object is still a TFileEdit: once this destructor has finished, virtual
    // calls from the base destructors no longer reach the overrides here.
    FlushPendingModify();
}

void TFileEdit::SetFileName(const std::string& name)
{
    // The text is set before the list, so that a re-read of the list through Change cannot have
    // the last word. The name stays a single entry even with multi-select, where parsing it as
    // comma text would split it at blanks.
    SetText(name);
    FFileNames.Clear();
    FFileNames.Add(name);
}

void TFileEdit::SetFileNames(const std::vector<std::string>& names)
{
    TStringList list;
    for (const std::string& name : names)
        list.Add(name);
    SetFileNames(&list);
}

void TFileEdit::SetFileNames(const TStrings* names)
{
    std::string text;
    // A null or empty list clears the text. Without multi-select, names after the first are
    // dropped.
    if (names && names->Count() > 0)
        text = (FDialogOptions & ofAllowMultiSelect) ? names->CommaText() : names->Strings(0);
    SetText(text);
    // Read back by the rule a typed text follows; a comma-text parse of a single
    // name would split it at its blanks.
    ReadNamesFromText(text);
}

void TFileEdit::ReadNamesFromText(const std::string& text)
{
    // The two forms differ for names with blanks: "My File.txt" is one entry as plain text, but
    // two, "My" and "File.txt", as comma text.
    if (FDialogOptions & ofAllowMultiSelect)
        FFileNames.SetCommaText(text);
    else
        FFileNames.SetText(text);
}

void TFileEdit::Change()
{
    // Skipped while Execute or AcceptDroppedFile sets the text, as they fill the list themselves.
    // The inherited Change runs in both cases.
    if (!FInChange)
        ReadNamesFromText(Text());
    TCustomFileDirEdit::Change();
}

bool TFileEdit::ValidFileName(const std::string& name)
{
    // A name that ends in a path separator has no file part and fails. The file itself need not
    // exist; only its folder must, and a name without a folder passes.
    if (name.empty() || ExtractFileName(name).empty())
        return false;
    const std::string folder = ExtractFilePath(name);
    return folder.empty() || DirectoryExists(folder);
}

bool TFileEdit::ValidFileName() const
{
    return ValidFileName(FileName());
}

void TFileEdit::Execute()
{
    TOpenDialogClass cls = FStyle == fnsOpenPicture   ? OpenPictureDialogClass
                           : FStyle == fnsSave        ? SaveDialogClass
                           : FStyle == fnsSavePicture ? SavePictureDialogClass
                                                      : OpenDialogClass;
    // The handler can put another dialog class in cls or clear it; a cleared one falls back to the
    // plain open dialog.
    if (FOnBeforeDialog)
        FOnBeforeDialog(this, cls);
    if (!cls)
        cls = OpenDialogClass;
    // The dialog also has this edit as its Qt parent. Deleting it here removes it from the parent,
    // so it is not deleted twice.
    std::unique_ptr<QFileDialog> dialog(cls(this));
    if (!dialog)
        return;

    dialog->setDefaultSuffix(ToQString(FDefaultExt));
    QStringList filters;
    for (const std::string& f : FileDialogNameFilters(FFilter))
        filters << ToQString(f);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // FFilterIndex counts from 1, so 1 selects filters[0]. A value out of range leaves the
        // selection to the dialog.
        if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
            dialog->selectNameFilter(filters[FFilterIndex - 1]);
    }
    // Multi-select is tested first and wins over ofFileMustExist. That option counts for open
    // dialogs only, so a single-name save dialog can take a new name.
    if (FDialogOptions & ofAllowMultiSelect)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    else if (dialog->acceptMode() == QFileDialog::AcceptOpen && (FDialogOptions & ofFileMustExist))
        dialog->setFileMode(QFileDialog::ExistingFile);
    else
        dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(FDialogOptions & ofOverwritePrompt));
    if (FDialogOptions & ofReadOnly)
        dialog->setOption(QFileDialog::ReadOnly, true);
    if (!FDialogTitle.empty())
        dialog->setWindowTitle(ToQString(FDialogTitle));

    const std::string text = Text();
    // The current text decides the starting folder and the preselected file; FInitialDir counts
    // only when the text is empty.
    if (!text.empty()) {
        const std::string folder = ExtractFilePath(text);
        if (!folder.empty())
            dialog->setDirectory(ToQString(folder));
        dialog->selectFile(ToQString(ExtractFileName(text)));
    } else if (!FInitialDir.empty()) {
        dialog->setDirectory(ToQString(FInitialDir));
    }

    if (DialogService().ExecDialog(*dialog) != mrOk)
        return;
    const QStringList files = dialog->selectedFiles();
    if (files.size() > 1) {
        std::vector<std::string> names;
        for (const QString& f : files)
            names.push_back(f.toStdString());
        TStringList list;
        for (const std::string& n : names)
            list.Add(n);
        // A dialog supplied by the handler may return several files although multi-select is off;
        // the first one is then taken.
        const std::string joined =
            (FDialogOptions & ofAllowMultiSelect) ? list.CommaText() : names.front();
        // Keeps Change from rebuilding the list in the middle of the update. The flag must be
        // cleared on an exception too, or typed text would no longer reach the list.
        FInChange = true;
        try {
            SetTextSilently(joined);
        } catch (...) {
            FInChange = false;
            throw;
        }
        FInChange = false;
        ReadNamesFromText(joined);
    } else if (files.size() == 1) {
        FInChange = true;
        try {
            SetChosenText(files.front().toStdString());
        } catch (...) {
            FInChange = false;
            throw;
        }
        FInChange = false;
        // Filled directly and not read back from the text, so a chosen name with blanks stays one
        // entry in multi-select mode as well.
        FFileNames.Clear();
        FFileNames.Add(files.front().toStdString());
    }
}

void TFileEdit::AcceptDroppedFile(const std::string& name)
{
    FFileNames.Add(name);
    // The new name joins those already listed: with "a.txt" in the edit and the list, dropping
    // "b.txt" gives "a.txt,b.txt".
    const std::string text = Text().empty() ? name : FFileNames.CommaText();
    // The list just built stays: the text may not read back into it by the
    // single-name rule.
    FInChange = true;
    try {
        SetTextNotify(text);
    } catch (...) {
        FInChange = false;
        throw;
    }
    FInChange = false;
}

// ---- TFolderEdit

TFolderEdit::TFolderEdit(QWidget* parent) : TCustomFileDirEdit(parent)
{
    SetArrowsShow(false);
    SetDefaultButtonBitmap(DirDialogGlyph());
    SetButtonWidth(DialogButtonWidth);
    // Replaces the file hint that the base constructor has set.
    SetButtonHint(SFolderEditButtonHint);
}

TFolderEdit::~TFolderEdit()
{
    // Must happen while the overrides of this class can still be called, as in TFileEdit.
    FlushPendingModify();
}

void TFolderEdit::SetDirectory(const std::string& value)
{
    FDirectory = value;
    SetTextNotify(value);
}

void TFolderEdit::Change()
{
    // A handler that sets the text again from within the notification comes back here and is
    // stopped, which prevents endless recursion.
    if (FInChange)
        return;
    FInChange = true;
    try {
        TCustomFileDirEdit::Change();
        // Read after the inherited Change, so a text replaced by a handler during the notification
        // is the one stored.
        FDirectory = Text();
    } catch (...) {
        FInChange = false;
        throw;
    }
    FInChange = false;
}

void TFolderEdit::Execute()
{
    std::unique_ptr<QFileDialog> dialog(MakeFileDialog(parentWidget(), QFileDialog::AcceptOpen));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, !(FOptions & sdShowFiles));
    // The dialog can change the file system if either of the two options is set; it is read-only
    // when both are missing.
    dialog->setOption(QFileDialog::ReadOnly, !(FOptions & sdNewFolder) && !(FOptions & sdNewUI));
    if (!FInstruction.empty())
        dialog->setWindowTitle(ToQString(FInstruction));
    // FRoot serves just as a starting folder while no directory is set; it does not confine the
    // choice.
    const std::string start = !FDirectory.empty() ? FDirectory : FRoot;
    if (!start.empty())
        dialog->setDirectory(ToQString(start));
    if (DialogService().ExecDialog(*dialog) != mrOk)
        return;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return;
    // Stored here and not left to Change, so the directory is right whether SetChosenText notifies
    // or not.
    FDirectory = chosen.front().toStdString();
    SetChosenText(FDirectory);
}

void TFolderEdit::AcceptDroppedFile(const std::string& name)
{
    // A dropped file that is not a folder changes nothing, but dropEvent still calls the drop
    // handler afterwards.
    if (DirectoryExists(name))
        SetDirectory(name);
}

} // namespace ovl
