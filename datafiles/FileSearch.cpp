/*
 * Searches mounted disks for files whose names match a mask and reports them to a sink. Run sets
 * the order of places: LookIn reads single folders, Walk and WalkFolder whole trees, and both hand
 * candidates to Report for a last check. FSearched, FVisited and FMountPoints are shared by these
 * steps and keep files from being reported again, folders from being entered twice and walks from
 * crossing to another disk. A false from the sink's Check travels up through all the calls and
 * ends the search, while a folder that cannot be opened is passed over.
 */
#include "datafiles/FileSearch.h"

#include "datafiles/FileNameMask.h"

#include <algorithm>
#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl {

namespace {

// The size must equal the number of names: a spare slot would be an empty string, and a mount with
// no file system name would then count as pseudo.
constexpr std::array<std::string_view, 24> kPseudoTypes = {
    "proc",       "sysfs",   "devtmpfs",  "devpts",          "cgroup",      "cgroup2",
    "securityfs", "debugfs", "tracefs",   "pstore",          "bpf",         "configfs",
    "fusectl",    "mqueue",  "hugetlbfs", "autofs",          "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",    "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal", "nfsd"};

std::string WithSlash(std::string Folder)
{
    if (Folder.empty() || Folder.back() != '/')
        Folder += '/';
    return Folder;
}

// Folder below Mount: MountPoint + Relative, Relative beginning with "/".
std::string BelowMount(const std::string& MountPoint, const std::string& Relative)
{
    // The root is the one mount point that ends in a slash; joining it as the others are would
    // give "//maps/".
    return MountPoint == "/" ? Relative : MountPoint + Relative;
}

// The part of Folder below MountPoint, beginning with "/".
std::string RelativeToMount(const std::string& MountPoint, const std::string& Folder)
{
    // For the mount "/mnt/d" the folder "/mnt/d/maps/" gives "/maps/", which BelowMount can put
    // under another disk.
    return MountPoint == "/" ? Folder : Folder.substr(MountPoint.size());
}

bool Dots(const char* Name)
{
    return Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0));
}

// Closes a directory stream, or the descriptor when no stream took it.
class TDirHandle {
public:
    explicit TDirHandle(int Fd) : FFd(Fd) {}
    ~TDirHandle()
    {
        // closedir also closes the descriptor the stream was made from, so exactly one of the two
        // calls may run.
        if (FDir)
            closedir(FDir);
        else if (FFd >= 0)
            close(FFd);
    }
    TDirHandle(const TDirHandle&) = delete;
    TDirHandle& operator=(const TDirHandle&) = delete;
    int Fd() const { return FFd; }
    DIR* Stream()
    {
        // The stream is made on first use and takes over the descriptor. If fdopendir fails, FDir
        // stays null and the destructor closes the descriptor itself.
        if (!FDir && FFd >= 0)
            FDir = fdopendir(FFd);
        return FDir;
    }

private:
    int FFd;
    DIR* FDir = nullptr;
};

int OpenFolder(const std::string& Folder)
{
    return open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

TFileSearchSink::~TFileSearchSink() = default;

bool IsPseudoFileSystem(const std::string& FileSystem)
{
    return std::find(kPseudoTypes.begin(), kPseudoTypes.end(), FileSystem) != kPseudoTypes.end();
}

std::vector<TMount> SearchableMounts(const TMountTable& Mounts, TMountKind Kind)
{
    std::vector<TMount> Result;
    for (const TMount& M : Mounts.Mounts()) {
        if (M.Kind != Kind || IsPseudoFileSystem(M.FileSystem))
            continue;
        // A point mounted over keeps only its last mount.
        const auto Same = std::find_if(Result.begin(), Result.end(), [&](const TMount& R) {
            return R.MountPoint == M.MountPoint;
        });
        // The earlier mount is hidden by the later one, so it is removed rather than searched
        // twice under one path.
        if (Same != Result.end())
            Result.erase(Same);
        Result.push_back(M);
    }
    std::stable_sort(Result.begin(), Result.end(),
                     [](const TMount& A, const TMount& B) { return A.MountPoint < B.MountPoint; });
    return Result;
}

// The request is moved in first and the other initialisers read it from FRequest, so that member
// must stay declared before them.
TFileSearch::TFileSearch(TFileSearchRequest Request)
    : FRequest(std::move(Request)), FStart(WithSlash(FRequest.StartFilePath)),
      FMask(std::make_unique<TFileNameMask>(FRequest.FileName))
{
    for (const TMount& M : FRequest.Mounts.Mounts())
        FMountPoints.insert(M.MountPoint);
}

TFileSearch::~TFileSearch() = default;

bool TFileSearch::Run(TFileSearchSink& Sink)
{
    // The start folder is entered before the history is read, so a history entry naming it again
    // is skipped.
    FSearched.insert(FStart);
    if (!LookIn(FStart, false, Sink))
        return false;
    for (const std::string& Entry : FRequest.History) {
        const std::string Folder = WithSlash(Entry);
        if (!FSearched.insert(Folder).second)
            continue;
        if (!LookIn(Folder, false, Sink))
            return false;
    }

    const TMount* Found = FRequest.Mounts.MountOf(FStart);
    const bool HasStart = Found != nullptr;
    // The mount is copied; without one the empty value is never compared, as HasStart is tested
    // first.
    const TMount StartMount = HasStart ? *Found : TMount{};
    const std::string Relative = HasStart ? RelativeToMount(StartMount.MountPoint, FStart) : "";
    const auto Other = [&](const TMount& M) {
        return !HasStart || M.MountPoint != StartMount.MountPoint;
    };
    // The same folder below other disks: the usual place of a moved drive.
    const auto SamePath = [&](const std::vector<TMount>& Disks) {
        if (!HasStart)
            return true;
        for (const TMount& M : Disks) {
            if (!Other(M))
                continue;
            // A start folder "/mnt/d/maps/" is tried as "/mnt/e/maps/" on the disk "/mnt/e".
            const std::string Folder = BelowMount(M.MountPoint, Relative);
            // The insertion comes first, so a folder looked in before is neither shown nor read
            // again.
            if (FSearched.insert(Folder).second && !LookIn(Folder, true, Sink))
                return false;
        }
        return true;
    };
    const auto WalkOthers = [&](const std::vector<TMount>& Disks) {
        for (const TMount& M : Disks)
            if (Other(M) && !Walk(M.MountPoint, Sink))
                return false;
        return true;
    };

    const std::vector<TMount> Fixed = SearchableMounts(FRequest.Mounts, mkFixed);
    const std::vector<TMount> Network = SearchableMounts(FRequest.Mounts, mkNetwork);
    if (!SamePath(Fixed))
        return false;
    // The disk of the start folder is walked before the others and whatever its kind, as long as
    // it is no pseudo file system.
    if (HasStart && !IsPseudoFileSystem(StartMount.FileSystem) &&
        !Walk(StartMount.MountPoint, Sink))
        return false;
    // The order of the operands is the order of the search, and the first false stops everything
    // behind it.
    return WalkOthers(Fixed) && SamePath(Network) && WalkOthers(Network) &&
           WalkOthers(SearchableMounts(FRequest.Mounts, mkOptical)) &&
           WalkOthers(SearchableMounts(FRequest.Mounts, mkRam));
}

bool TFileSearch::LookIn(const std::string& Folder, bool Show, TFileSearchSink& Sink)
{
    if (!Sink.Check())
        return false;
    if (Show)
        Sink.FolderShown(Folder);
    TDirHandle Dir(OpenFolder(Folder));
    DIR* Stream = Dir.Stream();
    // A missing or unreadable folder is no reason to stop; true lets the search go on to the next
    // place.
    if (!Stream)
        return true;
    while (const dirent* Entry = readdir(Stream)) {
        if (!Sink.Check())
            return false;
        // Anything not known to be a regular file is passed as a possible link, so Report resolves
        // it and also settles entries whose type the file system did not give.
        if (Entry->d_type != DT_DIR && !Dots(Entry->d_name) && FMask->Matches(Entry->d_name))
            Report(Dir.Fd(), Folder, Entry->d_name, Entry->d_type != DT_REG, Sink);
    }
    return true;
}

bool TFileSearch::Walk(const std::string& Root, TFileSearchSink& Sink)
{
    // Depth first by an explicit stack: deep trees cannot exhaust the stack.
    std::vector<std::string> Pending{WithSlash(Root)};
    while (!Pending.empty()) {
        const std::string Folder = std::move(Pending.back());
        // The folder is taken off before it is read, because WalkFolder pushes its sub-folders
        // onto the same stack.
        Pending.pop_back();
        if (!WalkFolder(Folder, Pending, Sink))
            return false;
    }
    return true;
}

bool TFileSearch::WalkFolder(const std::string& Folder, std::vector<std::string>& Pending,
                             TFileSearchSink& Sink)
{
    if (!Sink.Check())
        return false;
    TDirHandle Dir(OpenFolder(Folder));
    if (Dir.Fd() < 0)
        return true;
    struct stat Info {};
    // The identity comes from the opened descriptor, not from the path, so a folder reached by a
    // second path is recognised and left.
    if (fstat(Dir.Fd(), &Info) != 0 || !FVisited
                                            .emplace(static_cast<std::uint64_t>(Info.st_dev),
                                                     static_cast<std::uint64_t>(Info.st_ino))
                                            .second)
        return true;
    Sink.FolderShown(Folder);
    // A folder LookIn has already read is still walked for its sub-folders, but its own files are
    // not reported again.
    const bool Look = FSearched.count(Folder) == 0;
    DIR* Stream = Dir.Stream();
    if (!Stream)
        return true;
    const std::size_t FirstChild = Pending.size();
    while (const dirent* Entry = readdir(Stream)) {
        if (!Sink.Check())
            return false;
        const char* Name = Entry->d_name;
        if (Dots(Name))
            continue;
        unsigned char Type = Entry->d_type;
        // Some file systems give no type with the entry; it is then asked for without following
        // links.
        if (Type == DT_UNKNOWN) {
            struct stat EntryInfo {};
            if (fstatat(Dir.Fd(), Name, &EntryInfo, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            Type = S_ISDIR(EntryInfo.st_mode)   ? DT_DIR
                   : S_ISLNK(EntryInfo.st_mode) ? DT_LNK
                   : S_ISREG(EntryInfo.st_mode) ? DT_REG
                                                : DT_UNKNOWN;
        }
        // A link to a folder has the type DT_LNK here and is therefore never put on the stack.
        if (Type == DT_DIR) {
            std::string Child = Folder + Name;
            // The comparison is made before the slash is added, as mount points are kept without
            // one.
            if (FMountPoints.count(Child) == 0)
                Pending.push_back(std::move(Child += '/'));
        } else if (Look && (Type == DT_REG || Type == DT_LNK) && FMask->Matches(Name)) {
            Report(Dir.Fd(), Folder, Name, Type == DT_LNK, Sink);
        }
    }
    // The stack pops the last first; the first sub-folder must come first.
    std::reverse(Pending.begin() + static_cast<std::ptrdiff_t>(FirstChild), Pending.end());
    return true;
}

void TFileSearch::Report(int DirFd, const std::string& Folder, const char* Name, bool Symlink,
                         TFileSearchSink& Sink) const
{
    struct stat Info {};
    // A link to a file counts as the file; a link to a folder is no match.
    if (fstatat(DirFd, Name, &Info, Symlink ? 0 : AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(Info.st_mode))
        return;
    TFoundFile File;
    File.Name = Name;
    File.Folder = Folder;
    // The division is done in floating point, so 1536 bytes give 1.5.
    File.SizeKb = static_cast<double>(Info.st_size) / 1024.0;
    File.Modified = static_cast<std::int64_t>(Info.st_mtim.tv_sec);
    Sink.FileFound(File);
}

} // namespace ovl
