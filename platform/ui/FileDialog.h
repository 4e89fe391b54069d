#pragma once
// Open and save dialogs through the dialog service, so that tests answer
// them with names. The service runs the dialog; the answer is then made
// whole here as the system's dialogs did: expanded against the folder the
// dialog started in, given the default extension, checked against the
// options (a refused name shows its message and the dialog asks again) and
// its folder kept as the service's last folder.

#include <string>
#include <vector>

namespace ovl {

/// Which dialog.
enum TFileDialogKind { fdOpen, fdSave };

/// What a file dialog asks.
struct TFileDialogRequest {
    TFileDialogKind Kind = fdOpen;
    /// The caption; "" for the dialog's own ("Открыть", "Сохранить как").
    std::string Title;
    /// "description|masks" pairs joined by "|", masks separated by ";"
    /// ("Shape files (*.shp)|*.shp|All files|*.*").
    std::string Filter;
    /// The pair shown first, counted from 1.
    int FilterIndex = 1;
    /// Where the dialog starts; "" for the service's last folder.
    std::string InitialDir;
    /// The name proposed; a folder part in it wins over InitialDir.
    std::string FileName;
    /// Added (with or without its dot) to an answer without an extension.
    std::string DefaultExt;
    bool MultiSelect = false;      ///< several names may be chosen (open only)
    bool PathMustExist = false;    ///< the folder of each name must exist
    bool FileMustExist = false;    ///< each name must exist (open only)
    bool HideReadOnly = false;     ///< no "open read-only" box
    bool OverwritePrompt = false;  ///< an existing name is confirmed first (save only)
    bool NoReadOnlyReturn = false; ///< a read-only file is refused
};

/// Runs the dialog through the service in force. True with the chosen,
/// full names in `fileNames` (one unless MultiSelect); false when cancelled,
/// `fileNames` then untouched.
bool ExecFileDialog(const TFileDialogRequest& request, std::vector<std::string>& fileNames);

/// The Qt name filters of a "description|masks" filter ("Shape files
/// (*.shp)"); masks separated by ";" become spaces, a missing mask "*".
std::vector<std::string> FileDialogNameFilters(const std::string& filter);

/// Why `fileName` (full) may not be the answer to `request`; "" when it
/// may.
std::string FileDialogRefusal(const TFileDialogRequest& request, const std::string& fileName);

} // namespace ovl
