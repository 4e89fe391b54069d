#pragma once
// File names and the file system: tests, folders, renames, the parts of a
// name, the safe replacement of a file, and finding files whose stored name
// differs from the real one in letter case or separators.
//
// Names use "/" as the only separator. Names read from stored files, which
// may hold "\", go through NormalizeStoredPath first.

#include <functional>
#include <string>
#include <utility>

namespace ovl {

class EFileStreamError;
class TStream;

/// True when `fileName` names an existing file that is not a folder
/// (symbolic links are followed).
bool FileExists(const std::string& fileName);
/// True when `dir` names an existing folder.
bool DirectoryExists(const std::string& dir);
/// Creates `dir` and every missing parent. True when the folder exists
/// afterwards; false for an empty name or when a part cannot be created.
bool ForceDirectories(const std::string& dir);
/// Removes the file (never a folder). True on success.
bool DeleteFile(const std::string& fileName);
/// Renames or moves a file or folder. Fails (false) when `newName` exists
/// already: nothing is ever replaced.
bool RenameFile(const std::string& oldName, const std::string& newName);

/// The folder part of `fileName` including its trailing "/" ("" when none).
std::string ExtractFilePath(const std::string& fileName);
/// The part after the last "/".
std::string ExtractFileName(const std::string& fileName);
/// The extension of the name part with its dot ("" when none); for a name
/// ending in "." it is ".", for ".profile" it is ".profile".
std::string ExtractFileExt(const std::string& fileName);
/// `fileName` with its extension (see ExtractFileExt) replaced by
/// `extension` (given with its dot; "" removes it).
std::string ChangeFileExt(const std::string& fileName, const std::string& extension);
/// `path` ending in exactly one more "/" unless it ends in one already.
std::string IncludeTrailingPathDelimiter(const std::string& path);
/// The absolute form of `fileName` against the current folder, with "." and
/// ".." taken out (symbolic links are not followed); "" for "".
std::string ExpandFileName(const std::string& fileName);

/// A path as stored documents hold it, with "\" separators, in the form of
/// this one ("\" becomes "/"); relative paths stay relative.
std::string NormalizeStoredPath(const std::string& path);
/// The existing file or folder that `path` names when letter case is
/// ignored (Latin and Cyrillic letters), component by component; a component
/// that exists as written is taken as it is. "" when nothing matches.
std::string ResolveFileNameCase(const std::string& path);
/// The existing file beside `fileName` with the extension `extension`
/// (with its dot) whatever the letter case of either, e.g. "a/X.SHX" for
/// "a/x.shp" and ".shx"; "" when there is none.
std::string FindSiblingFile(const std::string& fileName, const std::string& extension);

/// The backup name of a file replaced by SafeReplaceFile: the name with "~"
/// appended ("plan.map" keeps its old contents as "plan.map~").
std::string BackupFileName(const std::string& fileName);

/// The Windows error codes by which stored dialogs and messages tell file
/// failures apart.
enum TWindowsError : int {
    weOther = -1,            ///< none of those below: show the system's text
    weFileNotFound = 2,      ///< the file does not exist
    wePathNotFound = 3,      ///< a folder on the way does not exist
    weAccessDenied = 5,      ///< no rights, or the name is a folder
    weInvalidDrive = 15,     ///< a stored "X:\" name: there are no drives here
    weWriteProtect = 19,     ///< the file system is mounted read-only
    weSharingViolation = 32, ///< another file stream's share mode refused it
    weFileExists = 80,       ///< the file exists and may not be replaced
    weDiskFull = 112,        ///< no space (or quota) left
};

/// The Windows code of a failure to open or create a file, from its system
/// error, its file name (a drive-letter name that was not found is an
/// invalid drive) and its sharing violation.
TWindowsError WindowsErrorCode(const EFileStreamError& error);

/// The steps of a safe replacement that change the disk, in their order.
enum TReplaceStep {
    rsTemporaryWritten, ///< the new contents are complete and synced under the temporary name
    rsOldBackupDeleted, ///< an older backup is gone (only when a backup is asked for)
    rsBackupMade,       ///< the old file stands under the backup name too, synced
    rsReplaced,         ///< the new file has the target's name, synced with its folder
};

/// The names and hooks of a safe replacement besides the target's.
struct TReplaceNames {
    /// The names given, every one optional (see the fields).
    explicit TReplaceNames(std::string temporary = {}, std::string backup = {},
                           bool keepBackup = true)
        : Temporary(std::move(temporary)), Backup(std::move(backup)), KeepBackup(keepBackup)
    {
    }

    /// Where the new contents are written first, in the target's folder:
    /// held locked from its open to the rename, so a second save of the
    /// same name waits for the first; whatever else stands there (a stale
    /// file, a link or a file of another user) is removed, never written
    /// through. "" for a new name "~sr<digest of the target's name><16
    /// random hex digits>.tmp" beside the target, made exclusively, whose
    /// stale namesakes (the user's own, that no save holds) go first.
    std::string Temporary;
    /// Where the old contents stay, replacing an older backup; "" for none.
    std::string Backup;
    /// False: a stale file under Backup is deleted and none is kept.
    bool KeepBackup = true;
    /// Called after each step; tests end the process there to see what a
    /// crash at that point leaves.
    std::function<void(TReplaceStep)> OnStep;
};

/// Writes the new contents of a file through `writer`, which gets a stream
/// on the temporary file. Only when the writer returns, and the data are on
/// disk, does the new file take the name of `target`, renamed over it in one
/// step, so that a file always stands under the target's name: the old one
/// until the rename, the new one after it. Before that the old file becomes
/// the backup by a second link to it (a copy where the file system has no
/// links). If anything fails, the exception is passed on, `target` keeps its
/// old contents and the temporary file is removed. A replaced file keeps its
/// permissions (and its owner, where the system lets us), set on the new
/// file's descriptor. A symbolic link at the target is followed when the
/// user who saves made it; one another user made is refused. Every step
/// goes by descriptor relative to the folder, so nothing another user
/// plants between a check and a use is written through, and a save whose
/// new file no longer stands at the target after the rename says so. A
/// target that may not be written, or that a file stream holds with
/// writing denied, is refused (EFCreateError).
void SafeReplaceFile(const std::string& target, const std::function<void(TStream&)>& writer,
                     const TReplaceNames& names);
/// As above with a unique temporary name and, with `keepBackup`, the backup
/// BackupFileName(target).
void SafeReplaceFile(const std::string& target, const std::function<void(TStream&)>& writer,
                     bool keepBackup);
/// As above with the new contents already written to `newFile` (a regular
/// file of the user who saves, taken by descriptor), which is moved (or, on
/// another file system, copied and then deleted) into place. On failure
/// `newFile` stays where it was.
void SafeReplaceFile(const std::string& target, const std::string& newFile, bool keepBackup);

} // namespace ovl
