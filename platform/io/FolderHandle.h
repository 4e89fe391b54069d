#pragma once
// A folder held open by descriptor, for saves in folders other users may
// write (a project folder shared by a group, a sticky one like /tmp). Every
// name is looked up once, relative to the folder, and no symbolic link at a
// name is followed unless the caller asks for it: what another user plants
// between a check and a use is never written through, moved or given a mode.

#include <string>
#include <sys/stat.h>
#include <utility>

namespace ovl {

/// A folder opened once; names given to its members are single names in it
/// (no "/"). Movable, not copyable.
class TFolderHandle {
public:
    /// Opens Folder ("" for the current one). Raises EFOpenError.
    explicit TFolderHandle(const std::string& Folder);
    /// The folder of Path (a file name with or without a folder part).
    static TFolderHandle Of(const std::string& Path);
    /// The folder Relative names from this one ("" for this one again; an
    /// absolute name stands for itself). Raises EFOpenError.
    TFolderHandle Open(const std::string& Relative) const;
    TFolderHandle(TFolderHandle&& Other) noexcept;
    TFolderHandle& operator=(TFolderHandle&& Other) noexcept;
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;
    ~TFolderHandle();

    /// The folder as given, ending in "/" ("" for the current one).
    const std::string& Path() const { return FPath; }
    /// The descriptor of the folder.
    int Handle() const { return FHandle; }

    /// What stands at Name, a link itself rather than its target. False
    /// when nothing does (errno tells why).
    bool Stat(const std::string& Name, struct stat& St) const;
    /// True when something (a link too) stands at Name.
    bool Exists(const std::string& Name) const;
    /// Makes Name anew and opens it for reading and writing with Mode (the
    /// umask applies): whatever stood there (a stale file, a link, which is
    /// removed and never followed) is gone first; a folder, or a file the
    /// process may not remove, raises EFCreateError. Returns the descriptor.
    int CreateFresh(const std::string& Name, mode_t Mode) const;
    /// Makes a new file Prefix + 16 random hex digits + Suffix that nothing
    /// stood at, as mkstemp does; its name in Name. Raises EFCreateError.
    int CreateUnique(const std::string& Prefix, const std::string& Suffix, mode_t Mode,
                     std::string& Name) const;
    /// Opens the regular file at Name with Flags (O_RDONLY, O_PATH...)
    /// without following a link or blocking on a pipe; -1 with errno for
    /// anything else (ELOOP for a link, EINVAL for a pipe or a device).
    int OpenRegular(const std::string& Name, int Flags) const;
    /// Removes the entry Name (a link itself); true when it is gone.
    bool Remove(const std::string& Name) const;
    /// Renames From in this folder to To in Into (this folder too); raises
    /// EFCreateError naming To.
    void Rename(const std::string& From, const TFolderHandle& Into, const std::string& To) const;
    /// Where the file Name stands for lies: a symbolic link at Name that the
    /// process's user made is followed (a few in a row), one another user
    /// made raises EFCreateError (it could send a save over any file the
    /// user may write). Returns the folder and sets Name to the name there.
    TFolderHandle Follow(std::string& Name) const;
    /// Writes the folder's entries to disk. Raises EWriteError.
    void Sync() const;
    /// True when the file open as Handle stands at Name, no link on the way.
    bool Names(const std::string& Name, int Handle) const;

    /// True for a regular file (not a link) that belongs to the process's
    /// user: one nobody else has planted.
    static bool Own(const struct stat& St);

private:
    TFolderHandle(std::string Path, int Handle) : FPath(std::move(Path)), FHandle(Handle) {}

    std::string FPath;
    int FHandle = -1;
};

/// Gives a second name Name in Into to the file open as Handle (any open,
/// O_PATH too), not to what stands at its old name now; false with errno.
bool LinkHandle(int Handle, const TFolderHandle& Into, const std::string& Name);

} // namespace ovl
