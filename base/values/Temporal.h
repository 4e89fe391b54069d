#pragma once
// The product's folder of temporary files, unique names in it, files that
// vanish when closed, and the clean-up of files left behind.
//
// Every running program of the product that uses the folder marks itself
// there with a lock file "<process id>.instance", held (flock) until the
// process ends; the clean-up stays away while another program holds one.

#include <string>

namespace ovl {

/// Message when the temporary folder cannot be had.
inline constexpr const char* STmpFilePathError =
    "Ошибка получения каталога для хранения временного файла";
/// Message when no unique temporary name can be had.
inline constexpr const char* STmpFileNameError = "Ошибка получения имени временного файла";
/// Extension of the lock file of a running program.
inline constexpr const char* kInstanceLockExtension = ".instance";

/// Temporary files of the product; class operations only.
class Temporal {
public:
    Temporal() = delete;

    /// The product's temporary folder "<system temp>/Trelvanex-<user id>"
    /// (per user: the system folder is shared on this platform), without a
    /// trailing "/", created when missing and kept open to its owner only;
    /// a folder of that name owned by someone else, or that is not a real
    /// folder, is refused. The calling process takes its instance lock in it.
    /// Raises Exception (STmpFilePathError).
    static std::string GetTmpFilePath();
    /// Creates a new empty file "<ppp><XXXX>.tmp" in GetTmpFilePath (ppp:
    /// the first three characters of Prefix, XXXX hexadecimal), readable by
    /// its owner only, and returns its full name. Raises Exception
    /// (STmpFileNameError).
    static std::string GetTmpFileName(const std::string& Prefix = "Tmp");
    /// As GetTmpFileName(Prefix), the file being created under the name with
    /// Extension (given with its dot) instead of ".tmp", so that the name
    /// is reserved and nothing else is left behind.
    static std::string GetTmpFileName(const std::string& Prefix, const std::string& Extension);
    /// As GetTmpFileName(Prefix) in Folder. Raises Exception
    /// (STmpFileNameError).
    static std::string GetTmpFileNameInFolder(const std::string& Folder, const std::string& Prefix);

    /// Creates FileName anew (replacing a file of that name) for reading and
    /// writing, deleted when the returned descriptor (owned by the caller)
    /// closes; -1 on failure.
    static int CreateTemporalFile(const std::string& FileName);
    /// A new file without a name in GetTmpFilePath, readable and writable
    /// through the returned descriptor only (owned by the caller) and gone
    /// when it closes; -1 on failure. Prefix and Extension name nothing: no
    /// other process can reach the file.
    static int CreateTemporalFile(const std::string& Prefix, const std::string& Extension);
    /// CreateTemporalFile("Temp", ".tmp").
    static int CreateTemporalFile();

    /// False while another running program holds an instance lock in
    /// GetTmpFilePath; lock files of programs that ended do not count.
    static bool IsTmpFilePathFree();
    /// -1 when IsTmpFilePathFree is false; otherwise deletes every file
    /// directly in GetTmpFilePath (folders stay) but the own instance lock,
    /// ignoring failures, and returns the number of files it tried to
    /// delete.
    static int ClearTmpPath();
    /// Name of the calling process's instance lock file in `Folder`.
    static std::string InstanceLockName(const std::string& Folder);
};

} // namespace ovl
