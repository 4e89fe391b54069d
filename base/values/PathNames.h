#pragma once
// Relative and absolute file names and their short display form. Names use
// "/"; a name that begins with "\" or a drive letter (as stored by the
// original system) counts as absolute, so it is never joined to a folder.

#include <string>

namespace ovl {

/// True unless Name begins with "/" or "\" or has ":" as its second
/// character; an empty name is relative.
bool IsRelativePath(const std::string& Name);
/// FileName relative to BaseFolder ("a/b/" and "/a/c/x.txt" give
/// "../c/x.txt"): empty for an empty FileName, FileName for an empty
/// BaseFolder. Both are expanded first; folders are compared with letter
/// case, as the file system does.
std::string MakeRelativePath(const std::string& BaseFolder, const std::string& FileName);
/// FileName expanded after BaseFolder when it is relative; any other name
/// unchanged; empty for an empty FileName.
std::string MakeAbsolutePath(const std::string& BaseFolder, const std::string& FileName);
/// Display form of Path of about MaxLength characters (at least 20): the
/// middle folders give way to "..." first, then the end of the file name
/// before its extension. Counts characters, not bytes.
std::string ShortenPathText(const std::string& Path, int MaxLength);

} // namespace ovl
