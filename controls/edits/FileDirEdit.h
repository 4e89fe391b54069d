#pragma once
// Edits that hold a path and choose it in a dialog: TFileEdit (one or several
// file names, through an open or save dialog) and TFolderEdit (a folder). Both
// take names dropped on them when AcceptFiles is on. The dialogs run through
// the dialog service, so that tests and batch runs can answer them.

#include "base/values/Colors.h"
#include "controls/edits/ComplexEdit.h"
#include "platform/rtl/StringList.h"

#include <functional>
#include <string>
#include <vector>

class QFileDialog;

namespace ovl {

/// Hint of the file edit's button.
inline constexpr const char* SFileEditButtonHint = "Выбрать файл в диалоге";
/// Hint of the folder edit's button.
inline constexpr const char* SFolderEditButtonHint = "Выбрать каталог в диалоге";

/// The kind of dialog a file edit opens.
enum TFilenameStyle { fnsOpen, fnsOpenPicture, fnsSave, fnsSavePicture };

/// Options of the open and save dialogs (bits of TOpenOptions).
enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,
    ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3,
    ofShowHelp = 1u << 4,
    ofNoValidate = 1u << 5,
    ofAllowMultiSelect = 1u << 6,
    ofExtensionDifferent = 1u << 7,
    ofPathMustExist = 1u << 8,
    ofFileMustExist = 1u << 9,
    ofCreatePrompt = 1u << 10,
    ofShareAware = 1u << 11,
    ofNoReadOnlyReturn = 1u << 12,
    ofNoTestFileCreate = 1u << 13,
    ofNoNetworkButton = 1u << 14,
    ofNoLongNames = 1u << 15,
    ofOldStyleDialog = 1u << 16,
    ofNoDereferenceLinks = 1u << 17,
    ofEnableIncludeNotify = 1u << 18,
    ofEnableSizing = 1u << 19,
    ofDontAddToRecent = 1u << 20,
    ofForceShowHidden = 1u << 21,
};
using TOpenOptions = unsigned;

/// Options of the folder dialog (bits of TSelectDirExtOpts).
enum TSelectDirExtOpt : unsigned {
    sdNewFolder = 1u << 0,
    sdShowEdit = 1u << 1,
    sdShowShares = 1u << 2,
    sdNewUI = 1u << 3,
    sdShowFiles = 1u << 4,
    sdValidateDir = 1u << 5,
};
using TSelectDirExtOpts = unsigned;

/// Makes the dialog of a file edit (a Qt file dialog the caller owns).
using TOpenDialogClass = QFileDialog* (*)(QWidget* owner);
/// The open, open-picture, save and save-picture dialogs.
QFileDialog* OpenDialogClass(QWidget* owner);
QFileDialog* OpenPictureDialogClass(QWidget* owner);
QFileDialog* SaveDialogClass(QWidget* owner);
QFileDialog* SavePictureDialogClass(QWidget* owner);

class TCustomFileDirEdit;
/// OnBeforeDialog: may replace the dialog class (nullptr: the open dialog).
using TBeforeDialogEvent = std::function<void(TCustomFileDirEdit* sender, TOpenDialogClass& cls)>;

/// Base of the file and folder edits: the dialog button and dropped names.
class TCustomFileDirEdit : public TCustomComplexEdit {
public:
    explicit TCustomFileDirEdit(QWidget* parent = nullptr);
    ~TCustomFileDirEdit() override;

    /// Names dropped from the file manager are taken (default false).
    bool AcceptFiles() const { return FAcceptFiles; }
    void SetAcceptFiles(bool value);
    /// Raised after a dropped name was handed to AcceptDroppedFile.
    void SetOnDropFiles(TEditNotifyEvent handler) { FOnDropFiles = std::move(handler); }
    /// A glyph set by a program or form (the construction's own does not count).
    bool ButtonUser() const { return FButtonUser; }
    /// Sets the button glyph and marks it as the user's.
    void SetButtonBitmap(const TBitmap& bitmap);
    /// The background colour; these edits keep the window colour, so setting it
    /// changes nothing.
    TColor Color() const { return clWindow; }
    void SetColor(TColor) {}

    /// Runs the dialog (what the button, F4 and Alt+Down do).
    virtual void Execute() {}
    /// Takes a name dropped on the edit (a full path).
    virtual void AcceptDroppedFile(const std::string& name) = 0;

protected:
    void ButtonClick() override;
    /// Sets the construction's glyph without marking it as the user's.
    void SetDefaultButtonBitmap(const TBitmap& bitmap);
    /// Puts a name chosen in a dialog into the text as a user's change: from
    /// the button, whose wrapper reports the change, silently; otherwise with
    /// OnChange. Change() runs only in the second case.
    void SetChosenText(const std::string& value);

    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool FAcceptFiles = false;
    TEditNotifyEvent FOnDropFiles;
    bool FButtonUser = false;
    bool FInButton = false;
};

/// An edit of one or several file names with an open or save dialog.
class TFileEdit : public TCustomFileDirEdit {
public:
    explicit TFileEdit(QWidget* parent = nullptr);
    ~TFileEdit() override;

    /// The edit text.
    std::string FileName() const { return Text(); }
    /// The text becomes name (as a program sets it); FileNames becomes that name.
    void SetFileName(const std::string& name);
    /// The names the text stands for (owned by the edit).
    const TStrings& FileNames() const { return FFileNames; }
    /// nullptr or empty empties the text; with ofAllowMultiSelect the text is
    /// the comma text of the names, otherwise the first name.
    void SetFileNames(const TStrings* names);
    void SetFileNames(const std::vector<std::string>& names);

    TFilenameStyle Style() const { return FStyle; }
    void SetStyle(TFilenameStyle value) { FStyle = value; }
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& value) { FDefaultExt = value; }
    /// "description|masks|description|masks..."; masks separated by ";".
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& value) { FFilter = value; }
    /// 1 for the first filter.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    /// The folder the dialog starts in when the edit is empty.
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& value) { FInitialDir = value; }
    /// Default ofHideReadOnly | ofEnableSizing.
    TOpenOptions DialogOptions() const { return FDialogOptions; }
    void SetDialogOptions(TOpenOptions value) { FDialogOptions = value; }
    const std::string& DialogTitle() const { return FDialogTitle; }
    void SetDialogTitle(const std::string& value) { FDialogTitle = value; }
    void SetOnBeforeDialog(TBeforeDialogEvent handler) { FOnBeforeDialog = std::move(handler); }

    /// False for an empty name or one without a file part; otherwise true when
    /// the name has no folder part or its folder exists.
    bool ValidFileName() const;
    static bool ValidFileName(const std::string& name);

    void Execute() override;
    void AcceptDroppedFile(const std::string& name) override;

protected:
    void Change() override;

private:
    /// FFileNames from text by the options' rule.
    void ReadNamesFromText(const std::string& text);

    TBeforeDialogEvent FOnBeforeDialog;
    bool FInChange = false;
    TFilenameStyle FStyle = fnsOpen;
    TStringList FFileNames;
    std::string FDefaultExt;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FInitialDir;
    TOpenOptions FDialogOptions = ofHideReadOnly | ofEnableSizing;
    std::string FDialogTitle;
};

/// An edit of a folder with a folder dialog.
class TFolderEdit : public TCustomFileDirEdit {
public:
    explicit TFolderEdit(QWidget* parent = nullptr);
    ~TFolderEdit() override;

    const std::string& Directory() const { return FDirectory; }
    /// Stores the folder and makes it the text (a change as the user's).
    void SetDirectory(const std::string& value);
    /// The folder the dialog is rooted at (it starts there when Directory is empty).
    const std::string& Root() const { return FRoot; }
    void SetRoot(const std::string& value) { FRoot = value; }
    /// The caption of the dialog.
    const std::string& Instruction() const { return FInstruction; }
    void SetInstruction(const std::string& value) { FInstruction = value; }
    /// Default sdNewUI.
    TSelectDirExtOpts Options() const { return FOptions; }
    void SetOptions(TSelectDirExtOpts value) { FOptions = value; }

    void Execute() override;
    /// An existing folder becomes Directory; anything else is ignored.
    void AcceptDroppedFile(const std::string& name) override;

protected:
    void Change() override;

private:
    bool FInChange = false;
    std::string FDirectory;
    std::string FRoot;
    std::string FInstruction;
    TSelectDirExtOpts FOptions = sdNewUI;
};

} // namespace ovl
