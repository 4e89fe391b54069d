#pragma once
// The search for a file that is no longer where a document said: likely
// places first (the expected folder, folders where files were found before,
// the same folder on the other disks), then whole disks, local before
// network, optical and memory ones. The walk follows no symbolic link,
// enters every folder once by its (device, inode) and never leaves a disk
// for another mount, so loops and bind mounts end.

#include "platform/io/MountTable.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ovl {

class TFileNameMask;

/// One file the search found.
struct TFoundFile {
    std::string Name;          ///< the name as on disk
    std::string Folder;        ///< its folder, with a trailing "/"
    double SizeKb = 0;         ///< size in kilobytes (bytes / 1024)
    std::int64_t Modified = 0; ///< last write, seconds since 1970 (UTC)
};

/// What the search reports to, on the thread that runs it.
class TFileSearchSink {
public:
    virtual ~TFileSearchSink();
    /// Asked between entries; false stops the search at once. May block
    /// while the search is paused.
    virtual bool Check() = 0;
    /// The search now looks in Folder (with a trailing "/").
    virtual void FolderShown(const std::string& Folder) = 0;
    /// A file of the searched name.
    virtual void FileFound(const TFoundFile& File) = 0;
};

/// What a search looks for and where.
struct TFileSearchRequest {
    /// The name, without folder; "*" and "?" allowed; letter case ignored.
    std::string FileName;
    /// The folder where the file was expected (absolute; a trailing "/" is
    /// added when missing).
    std::string StartFilePath;
    /// Folders where files were found before, most recent first.
    std::vector<std::string> History;
    /// The disks: every mount but pseudo file systems and removable ones.
    TMountTable Mounts;
};

/// One search, run once on the calling thread.
class TFileSearch {
public:
    explicit TFileSearch(TFileSearchRequest Request);
    ~TFileSearch();
    TFileSearch(const TFileSearch&) = delete;
    TFileSearch& operator=(const TFileSearch&) = delete;

    /// Looks in every place in order, reporting to Sink; false when Sink
    /// stopped it, true when every place was searched.
    bool Run(TFileSearchSink& Sink);

    /// The request's start folder, with a trailing "/".
    const std::string& StartFilePath() const { return FStart; }

private:
    bool LookIn(const std::string& Folder, bool Show, TFileSearchSink& Sink);
    bool Walk(const std::string& Root, TFileSearchSink& Sink);
    bool WalkFolder(const std::string& Folder, std::vector<std::string>& Pending,
                    TFileSearchSink& Sink);
    void Report(int DirFd, const std::string& Folder, const char* Name, bool Symlink,
                TFileSearchSink& Sink) const;

    TFileSearchRequest FRequest;
    std::string FStart;
    std::unique_ptr<TFileNameMask> FMask;
    /// Folders already looked in, which the walks do not look in again.
    std::unordered_set<std::string> FSearched;
    /// Mount points of the table: a walk stays on its own disk.
    std::unordered_set<std::string> FMountPoints;
    /// Folders entered by a walk, by device and inode.
    std::set<std::pair<std::uint64_t, std::uint64_t>> FVisited;
};

/// Mounts that are disks of the kind Kind in the order searched (by mount
/// point), pseudo file systems (proc, sysfs, cgroups, ...) left out.
std::vector<TMount> SearchableMounts(const TMountTable& Mounts, TMountKind Kind);
/// A pseudo file system that is never searched.
bool IsPseudoFileSystem(const std::string& FileSystem);

} // namespace ovl
