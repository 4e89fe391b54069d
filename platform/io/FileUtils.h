#pragma once
// File names and the file system: tests, folders, renames, the parts of a
// name, the safe replacement of a file, and finding files whose stored name
// differs from the real one in letter case or separators.
//
// Names use "/" as the only separator. Names read from stored files, which
// may hold "\", go through NormalizeStoredPath first.

#include <functional>
#include <string>

namespace ovl {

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

/// Writes the new contents of a file through `writer`, which gets a stream
/// on a new temporary file in the target's folder. Only when the writer
/// returns, and the data are on disk, does the new file take the name of
/// `target`; the old contents (when there were any) move to
/// BackupFileName(target) with `keepBackup`, replacing an older backup, or
/// are dropped by the move otherwise. If anything fails, the exception is
/// passed on, `target` keeps its old contents and no temporary file is
/// left. A replaced file keeps its permissions; a symbolic link is followed.
/// A target that may not be written, or that a file stream holds with
/// writing denied, is refused (EFCreateError).
void SafeReplaceFile(const std::string& target, const std::function<void(TStream&)>& writer,
                     bool keepBackup);
/// As above with the new contents already written to `newFile`, which is
/// moved (or, on another file system, copied and then deleted) into place.
/// On failure `newFile` stays where it was.
void SafeReplaceFile(const std::string& target, const std::string& newFile, bool keepBackup);

} // namespace ovl
