#pragma once
// Choosing a folder in a tree of the file system below a chosen root, with a
// test of every selection that may forbid confirming it. The dialog runs
// modally through the dialog service, so that tests can answer it.

#include <QDialog>
#include <QPersistentModelIndex>

#include <functional>
#include <string>

class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace ovl {

class TFolderDialog;

/// Options of the folder dialog (bits of TFolderDialogOptions).
enum TFolderDialogOption : unsigned {
    fdoNoNetwork = 1u << 0,    ///< no network places (nothing to leave out here)
    fdoNoCurPath = 1u << 1,    ///< no status line with the selected path
    fdoScreenCenter = 1u << 2, ///< the dialog opens in the centre of the screen
};
using TFolderDialogOptions = unsigned;

/// Asked at every selection: canAccept (true for a folder) may be set false
/// to keep OK disabled for directory.
using TFolderTestEvent =
    std::function<void(TFolderDialog* sender, const std::string& directory, bool& canAccept)>;

/// Caption of the folder dialog window.
inline constexpr const char* SFolderDialogCaption = "Обзор папок";
/// Captions of its buttons.
inline constexpr const char* SFolderDialogOk = "OK";
inline constexpr const char* SFolderDialogCancel = "Отмена";

/// The window of a folder dialog: the instruction, the folder tree, the
/// status line and OK and Cancel.
class TFolderDialogForm : public QDialog {
public:
    /// A tree of the folders below root (the whole file system when empty).
    TFolderDialogForm(TFolderDialog& owner, QWidget* parent);

    /// Selects the folder path in the tree (nothing for an unknown path).
    void SelectPath(const std::string& path);
    /// The path of the selected folder, empty when none is selected.
    std::string SelectedPath() const;
    /// The name of the selected folder as the tree shows it.
    std::string SelectedName() const;
    /// The status line (hidden with fdoNoCurPath).
    QLabel* StatusLabel() const { return FStatus; }
    QPushButton* OkButton() const;
    QTreeView* Tree() const { return FTree; }

private:
    void SelectionChanged();

    TFolderDialog& FOwner;
    QFileSystemModel* FModel;
    QTreeView* FTree;
    QLabel* FStatus;
    QDialogButtonBox* FButtons;
    QPersistentModelIndex FScrollTarget;
};

/// Picks a folder of the file system.
class TFolderDialog {
public:
    /// Text shown above the tree.
    const std::string& Instruction() const { return FInstruction; }
    void SetInstruction(const std::string& value) { FInstruction = value; }
    TFolderDialogOptions Options() const { return FOptions; }
    void SetOptions(TFolderDialogOptions value) { FOptions = value; }
    /// The folder selected at start; after a confirmed run, the chosen one.
    const std::string& Directory() const { return FDirectory; }
    void SetDirectory(const std::string& value) { FDirectory = value; }
    /// The folder at the top of the tree; empty: the whole file system.
    const std::string& Root() const { return FRoot; }
    void SetRoot(const std::string& value) { FRoot = value; }
    /// The path selected at the moment while the dialog is open.
    const std::string& Current() const { return FCurrent; }
    /// The name of the chosen folder after a confirmed run.
    const std::string& DisplayDirectory() const { return FDisplayDirectory; }

    /// Runs the dialog over the active window; true when a folder was
    /// confirmed (Directory then holds its path). Cancel leaves Directory.
    bool Execute();

    TFolderTestEvent OnFolderTest;

private:
    friend class TFolderDialogForm;

    std::string FInstruction;
    TFolderDialogOptions FOptions = 0;
    std::string FDirectory;
    std::string FCurrent;
    std::string FDisplayDirectory;
    std::string FRoot;
};

} // namespace ovl
