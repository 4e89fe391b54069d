#include "platform/io/FileGroup.h"

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/FolderHandle.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl {

namespace {

constexpr const char* SForward = "forward";
constexpr const char* SBack = "back";
constexpr const char* SForeignJournal =
    "it, a file it would move or a link at a member's name belongs to another user";

/// One move the journal records, by names in the journal's folder: Moved
/// goes to Real; Backup ("" for none) holds the old contents. Moved is ""
/// for a copy made beside the file Real links to, on another device
/// (OnTargetDevice), whose name follows from that file's.
struct TJournalEntry {
    std::string Real;
    std::string Moved;
    std::string Backup;
};

/// Where the names of a journal lie: its folder, as a prefix ("" for the
/// current folder).
std::string FolderPrefix(const std::string& Journal)
{
    return ExtractFilePath(Journal);
}

bool EntryExists(const std::string& Path)
{
    struct stat St {};
    return ::lstat(Path.c_str(), &St) == 0;
}

std::string FolderOfEntry(const std::string& Path)
{
    const std::string Dir = ExtractFilePath(Path);
    return Dir.empty() ? "." : Dir;
}

/// The file a target stands for: a symbolic link's target.
std::string RealTarget(const std::string& Target)
{
    std::error_code Ec;
    if (std::filesystem::is_symlink(Target, Ec)) {
        const auto Resolved = std::filesystem::weakly_canonical(Target, Ec);
        if (!Ec)
            return Resolved.string();
    }
    return Target;
}

/// The file an entry's Moved stands for, given the journal's folder.
std::string MovedPath(const std::string& Folder, const TJournalEntry& E)
{
    return E.Moved.empty() ? RealTarget(Folder + E.Real) + "$" : Folder + E.Moved;
}

bool SameFolder(const std::string& A, const std::string& B)
{
    struct stat StA {};
    struct stat StB {};
    return ::stat(FolderOfEntry(A).c_str(), &StA) == 0 &&
           ::stat(FolderOfEntry(B).c_str(), &StB) == 0 && StA.st_dev == StB.st_dev &&
           StA.st_ino == StB.st_ino;
}

bool SameText(const std::string& A, const std::string& B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) ==
                      std::tolower(static_cast<unsigned char>(Y));
           });
}

/// Name as a file of Group in the journal's folder (no folder part), or ""
/// when it is none: another folder, another stem, an extension the group
/// does not know. A name with a folder is accepted when that folder is the
/// journal's (journals once held full names).
std::string GroupName(const TFileGroup& Group, const std::string& Name)
{
    const std::string Bare = ExtractFileName(Name);
    if (Bare.empty() || Bare == "." || Bare == "..")
        return {};
    if (Bare != Name && (Name.front() != '/' || !SameFolder(Name, Group.Journal)))
        return {};
    const std::string Stem = ChangeFileExt(ExtractFileName(Group.Journal), "");
    if (!SameText(ChangeFileExt(Bare, ""), Stem))
        return {};
    const std::string Extension = ExtractFileExt(Bare);
    for (const std::string& Known : Group.Extensions)
        if (SameText(Extension, Known))
            return Bare;
    return {};
}

void SyncPath(const std::string& Path, int Flags)
{
    const int Fd = ::open(Path.c_str(), Flags | O_CLOEXEC);
    if (Fd < 0 || ::fsync(Fd) != 0) {
        const int Error = errno;
        if (Fd >= 0)
            ::close(Fd);
        throw EWriteError("Stream write error: " + SysErrorMessage(Error));
    }
    ::close(Fd);
}

/// The journal: the direction, then three names per entry, each ended by a
/// NUL (names hold any other byte). Written whole under its name or not at
/// all.
void WriteJournal(TFileGroupLock& Lock, const char* Direction,
                  const std::vector<TJournalEntry>& Entries)
{
    std::string Bytes = std::string(Direction) + '\0';
    for (const TJournalEntry& E : Entries)
        Bytes += E.Real + '\0' + E.Moved + '\0' + E.Backup + '\0';
    Lock.Write(Bytes);
    SyncPath(FolderOfEntry(Lock.Journal()), O_RDONLY | O_DIRECTORY);
}

/// The journal's moves; false for a journal no replacement of ours wrote
/// (an empty one is what a hold leaves while nothing moves). A journal of
/// ours that names a file not of Group raises EFileGroupJournalError.
bool ParseJournal(const TFileGroup& Group, const std::string& Bytes, std::string& Direction,
                  std::vector<TJournalEntry>& Entries)
{
    std::vector<std::string> Fields;
    std::size_t From = 0;
    for (std::size_t At = Bytes.find('\0'); At != std::string::npos;
         From = At + 1, At = Bytes.find('\0', From))
        Fields.push_back(Bytes.substr(From, At - From));
    if (Fields.empty() || (Fields[0] != SForward && Fields[0] != SBack) ||
        (Fields.size() - 1) % 3 != 0)
        return false;
    Direction = Fields[0];
    auto Member = [&](const std::string& Name, bool MayBeEmpty) {
        if (Name.empty() && MayBeEmpty)
            return Name;
        const std::string Bare = GroupName(Group, Name);
        if (Bare.empty())
            throw EFileGroupJournalError(Group.Journal,
                                         "it names \"" + Name + "\", not a file of its group");
        return Bare;
    };
    for (std::size_t I = 1; I < Fields.size(); I += 3)
        Entries.push_back(
            {Member(Fields[I], false), Member(Fields[I + 1], true), Member(Fields[I + 2], true)});
    return true;
}

/// Where a member's file lies: the folder and the name there of the file at
/// a member's name, a link the user made followed (FollowLinks) or none
/// (else the member's own name).
struct TMemberPlace {
    TFolderHandle Folder;
    std::string Name;
};

TMemberPlace PlaceOf(const TFolderHandle& Dir, const std::string& Real, bool FollowLinks)
{
    std::string Name = Real;
    TFolderHandle Folder = FollowLinks ? Dir.Follow(Name) : Dir.Open("");
    return {std::move(Folder), std::move(Name)};
}

/// Where an entry's new file stands before its move: in the journal's
/// folder, or beside the real file for a copy across devices.
std::pair<const TFolderHandle*, std::string>
MovedOf(const TFolderHandle& Dir, const TMemberPlace& Place, const TJournalEntry& E)
{
    if (E.Moved.empty())
        return {&Place.Folder, Place.Name + "$"};
    return {&Dir, E.Moved};
}

/// Copies the file open as From to a new file Name in Into (whatever stood
/// there goes first, never written through) and syncs it; the descriptor
/// of the copy, which the caller closes.
int CopyInto(int From, const TFolderHandle& Into, const std::string& Name, mode_t Mode)
{
    const int Copy = Into.CreateFresh(Name, Mode);
    try {
        TFileStream Out(Into.Path() + Name, ::dup(Copy), fmOpenReadWrite | fmShareExclusive);
        THandleStream In(From);
        In.Seek(0, soBeginning);
        Out.CopyFrom(In, 0);
        Out.Flush();
        if (::fsync(Copy) != 0)
            throw EWriteError("Stream write error: " + SysErrorMessage(errno));
    } catch (...) {
        ::close(Copy);
        Into.Remove(Name);
        throw;
    }
    return Copy;
}

/// Moves Name of From to To of Into; across devices by a copy beside To
/// renamed over it.
void MoveAcross(const TFolderHandle& From, const std::string& Name, const TFolderHandle& Into,
                const std::string& To)
{
    if (::renameat(From.Handle(), Name.c_str(), Into.Handle(), To.c_str()) == 0)
        return;
    if (errno != EXDEV)
        throw EFCreateError(Into.Path() + To, errno);
    const int Source = From.OpenRegular(Name, O_RDONLY);
    if (Source < 0)
        throw EFOpenError(From.Path() + Name, errno);
    struct stat St {};
    ::fstat(Source, &St);
    int Copy = -1;
    try {
        Copy = CopyInto(Source, Into, To + "$", St.st_mode & 07777);
    } catch (...) {
        ::close(Source);
        throw;
    }
    ::close(Source);
    ::close(Copy);
    Into.Rename(To + "$", Into, To);
    From.Remove(Name);
}

// A member that is a symbolic link the user made is followed, as the save
// that wrote the journal followed it; only a save of the group follows
// links (a reader leaves such a journal to it), and one another user made
// is never followed.
void CompleteForward(const TFolderHandle& Dir, const std::vector<TJournalEntry>& Entries,
                     bool FollowLinks)
{
    for (const TJournalEntry& E : Entries) {
        const TMemberPlace Place = PlaceOf(Dir, E.Real, FollowLinks);
        const auto [From, Name] = MovedOf(Dir, Place, E);
        if (From->Exists(Name))
            From->Rename(Name, Place.Folder, Place.Name);
    }
}

void UndoBack(const TFolderHandle& Dir, const std::vector<TJournalEntry>& Entries, bool FollowLinks)
{
    for (const TJournalEntry& E : Entries) {
        const TMemberPlace Place = PlaceOf(Dir, E.Real, FollowLinks);
        const auto [From, Name] = MovedOf(Dir, Place, E);
        if (From->Exists(Name))
            From->Remove(Name); // never moved in
        else if (!E.Backup.empty() && Dir.Exists(E.Backup))
            MoveAcross(Dir, E.Backup, Place.Folder, Place.Name);
        else if (E.Backup.empty())
            Place.Folder.Remove(Place.Name); // there was no old file
    }
}

/// True when the journal's moves may be made by the user who runs us: the
/// journal is that user's, and so is every file the moves take (a new file
/// or a backup: a regular file of the folder, no link), and no member's
/// name is a link another user made (none at all without FollowLinks).
bool MayApply(const TFileGroupLock& Lock, const TFolderHandle& Dir,
              const std::vector<TJournalEntry>& Entries, bool FollowLinks)
{
    if (!Lock.Own())
        return false;
    const auto OwnOrMissing = [&](const std::string& Name) {
        struct stat St {};
        return Name.empty() || !Dir.Stat(Name, St) ? true : TFolderHandle::Own(St);
    };
    return std::all_of(Entries.begin(), Entries.end(), [&](const TJournalEntry& E) {
        struct stat St {};
        if (Dir.Stat(E.Real, St) && S_ISLNK(St.st_mode) &&
            (!FollowLinks || St.st_uid != ::geteuid()))
            return false;
        return OwnOrMissing(E.Moved) && OwnOrMissing(E.Backup);
    });
}

/// Where the generation Entries make whole keeps each member, when the
/// moves cannot be made: for a replacement being completed the new file
/// where it was not yet moved; for one being undone the old file at its
/// name or in its backup. Only read: names are good enough here.
std::vector<std::pair<std::string, std::string>>
SourcesOf(const std::string& Folder, const std::string& Direction,
          const std::vector<TJournalEntry>& Entries)
{
    std::vector<std::pair<std::string, std::string>> Sources;
    for (const TJournalEntry& E : Entries) {
        const std::string Moved = MovedPath(Folder, E);
        const std::string Real = Folder + E.Real;
        std::string Source = Real;
        if (Direction == SForward)
            Source = EntryExists(Moved) ? Moved : Real;
        else if (!EntryExists(Moved) && !E.Backup.empty() && EntryExists(Folder + E.Backup))
            Source = Folder + E.Backup;
        else if (!EntryExists(Moved) && E.Backup.empty())
            Source.clear();
        Sources.emplace_back(E.Real, Source);
    }
    return Sources;
}

/// Syncs the journal's folder and the folders of the files its members
/// stand for.
void SyncFolders(const TFolderHandle& Dir, const std::vector<TJournalEntry>& Entries,
                 bool FollowLinks)
{
    for (const TJournalEntry& E : Entries)
        PlaceOf(Dir, E.Real, FollowLinks).Folder.Sync();
    Dir.Sync();
}

/// Completes or undoes the moves Entries record, as Direction says, and
/// empties the held journal.
void Apply(TFileGroupLock& Lock, const TFolderHandle& Dir, const std::string& Direction,
           const std::vector<TJournalEntry>& Entries, bool FollowLinks)
{
    if (Direction == SForward)
        CompleteForward(Dir, Entries, FollowLinks);
    else
        UndoBack(Dir, Entries, FollowLinks);
    SyncFolders(Dir, Entries, FollowLinks);
    Lock.Clear();
    Dir.Sync();
}

/// Removes what a save killed before it wrote its journal left: the
/// temporaries of Group that are regular files of the user's own (another
/// user's file, or a link, is no temporary of ours).
void RemoveStaleTemporaries(const TFileGroup& Group, const TFolderHandle& Dir)
{
    const std::string Stem = ChangeFileExt(ExtractFileName(Group.Journal), "");
    for (const std::string& Extension : Group.Temporaries)
        for (const std::string& Each : {Extension, AnsiUpperCase(Extension)}) {
            struct stat St {};
            if (Dir.Stat(Stem + Each, St) && TFolderHandle::Own(St))
                Dir.Remove(Stem + Each);
        }
}

/// Completes or undoes what the held journal records and empties it; only
/// a journal of the user's own, through links of the user's own. True when
/// it recorded moves. Raises EFileGroupJournalError for one it may not
/// complete.
bool RecoverHeld(TFileGroupLock& Lock, const TFileGroup& Group)
{
    std::string Direction;
    std::vector<TJournalEntry> Entries;
    const TFolderHandle Dir = TFolderHandle::Of(Group.Journal);
    // A journal no replacement of ours wrote is left alone. Stale
    // temporaries are not removed here: a caller may have written the new
    // files before it took the hold.
    if (!ParseJournal(Group, Lock.Read(), Direction, Entries))
        return false;
    if (!MayApply(Lock, Dir, Entries, true))
        throw EFileGroupJournalError(Group.Journal, SForeignJournal);
    Apply(Lock, Dir, Direction, Entries, true);
    return true;
}

/// True for the failures of a folder the process may not change.
bool Denied(int Error)
{
    return Error == EACCES || Error == EPERM || Error == EROFS;
}

/// Holds Group's journal for a reader, waiting until Deadline at most.
std::optional<TFileGroupLock> AcquireForReading(const TFileGroup& Group,
                                                std::chrono::steady_clock::time_point Deadline)
{
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
        Deadline - std::chrono::steady_clock::now());
    if (Left.count() <= 0)
        throw EFileGroupBusy(Group.Journal, Group.Patience);
    try {
        return TFileGroupLock::Acquire(Group.Journal, false, Left);
    } catch (const EFileGroupBusy&) {
        throw EFileGroupBusy(Group.Journal, Group.Patience);
    }
}

} // namespace

std::string TFileGroupReading::SourceOf(const std::string& Member) const
{
    if (!Incomplete)
        return Member;
    const std::string Bare = ExtractFileName(Member);
    for (const auto& [Name, Source] : Sources)
        if (SameText(Name, Bare))
            return Source;
    return Member;
}

bool RecoverFileGroup(const TFileGroup& Group)
{
    std::optional<TFileGroupLock> Lock =
        TFileGroupLock::Acquire(Group.Journal, false, std::chrono::milliseconds{0});
    return Lock && RecoverHeld(*Lock, Group);
}

TFileGroupReading WaitForFileGroup(const TFileGroup& Group)
{
    return WaitForFileGroup(Group, std::chrono::steady_clock::now() + Group.Patience);
}

TFileGroupReading WaitForFileGroup(const TFileGroup& Group,
                                   std::chrono::steady_clock::time_point Deadline)
{
    TFileGroupReading Reading;
    std::optional<TFileGroupLock> Lock = AcquireForReading(Group, Deadline);
    if (!Lock)
        return Reading;
    std::string Direction;
    std::vector<TJournalEntry> Entries;
    const std::string Bytes = Lock->Read();
    const TFolderHandle Dir = TFolderHandle::Of(Group.Journal);
    const bool Writable = ::faccessat(Dir.Handle(), ".", W_OK, AT_EACCESS) == 0;
    if (!ParseJournal(Group, Bytes, Direction, Entries)) {
        if (Writable)
            RemoveStaleTemporaries(Group, Dir);
        return Reading;
    }
    if (Writable && MayApply(*Lock, Dir, Entries, false)) {
        try {
            Apply(*Lock, Dir, Direction, Entries, false);
            return Reading;
        } catch (const EFileStreamError& E) {
            if (!Denied(E.OSError()))
                throw;
            // Swallowed: a folder we may not change (a read-only share) is
            // read as the journal says it stands, below.
        }
    }
    Reading.Incomplete = true;
    Reading.Sources = SourcesOf(FolderPrefix(Group.Journal), Direction, Entries);
    Reading.Journal = Bytes;
    return Reading;
}

TFileGroupLock LockFileGroup(const TFileGroup& Group)
{
    std::optional<TFileGroupLock> Lock =
        TFileGroupLock::Acquire(Group.Journal, true, Group.Patience);
    RecoverHeld(*Lock, Group);
    return std::move(*Lock);
}

namespace {

/// True when the journal shows no save moving files now and none cut short
/// since Reading was made.
bool JournalSettled(const TFileGroup& Group, const TFileGroupReading& Reading)
{
    const int JournalHandle =
        ::open(Group.Journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (JournalHandle < 0)
        // Gone: whatever Reading pointed at beside it was moved meanwhile.
        // Unopenable: the next wait says why.
        return errno == ENOENT && !Reading.Incomplete;
    // Held: a save may be moving files. Not held and recording moves: a save
    // was cut short, perhaps between our opens, unless it is the very journal
    // that could not be completed.
    const bool Held = ::flock(JournalHandle, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    struct stat St {};
    const bool Regular = ::fstat(JournalHandle, &St) == 0 && S_ISREG(St.st_mode);
    ::close(JournalHandle);
    if (Held || !Regular)
        return false;
    if (St.st_size == 0)
        return !Reading.Incomplete;
    std::optional<TFileGroupLock> Lock =
        TFileGroupLock::Acquire(Group.Journal, false, std::chrono::milliseconds{0});
    if (!Lock)
        return false;
    const std::string Bytes = Lock->Read();
    std::string Direction;
    std::vector<TJournalEntry> Entries;
    if (!ParseJournal(Group, Bytes, Direction, Entries))
        return !Reading.Incomplete;
    return Reading.Incomplete && Bytes == Reading.Journal;
}

} // namespace

bool FileGroupSettled(const TFileGroup& Group, const TFileGroupReading& Reading,
                      const std::vector<TOpenedMember>& Opened)
{
    if (!JournalSettled(Group, Reading))
        return false;
    for (const auto& [Name, Handle] : Opened) {
        struct stat Now {};
        struct stat Then {};
        if (::stat(Name.c_str(), &Now) != 0 || ::fstat(Handle, &Then) != 0 ||
            Now.st_ino != Then.st_ino || Now.st_dev != Then.st_dev)
            return false;
    }
    return true;
}

void ReplaceFileGroup(const std::vector<TFileGroupMember>& Members, const TFileGroup& Group,
                      bool KeepBackups, const std::function<void(int Moved)>& OnStep)
{
    // What an interrupted replacement left is made whole first: only then
    // may the backups of the files at the names be replaced.
    TFileGroupLock Lock = LockFileGroup(Group);
    ReplaceFileGroup(Lock, Members, KeepBackups, OnStep);
}

namespace {

/// A member made ready to move: its journal entry, where its file lies,
/// where its new file stands and what that new file is.
struct TPrepared {
    TJournalEntry Entry;
    TMemberPlace Place;
    std::string Moved;
    dev_t Device = 0;
    ino_t Inode = 0;
    /// The backup's own file, when one was made.
    ino_t BackupInode = 0;

    const TFolderHandle& MovedFolder(const TFolderHandle& Dir) const
    {
        return Entry.Moved.empty() ? Place.Folder : Dir;
    }
    /// True when Name in Folder is the very file (Inode) we made.
    static bool Is(const TFolderHandle& Folder, const std::string& Name, ino_t Inode)
    {
        struct stat St {};
        return Inode != 0 && Folder.Stat(Name, St) && St.st_ino == Inode;
    }
};

/// The member's new file, open for reading: a regular file of the user's
/// own in the journal's folder, never a link.
int OpenFresh(const TFolderHandle& Dir, const TFileGroupMember& M)
{
    const int Handle = Dir.OpenRegular(ExtractFileName(M.Fresh), O_RDONLY);
    struct stat St {};
    if (Handle < 0)
        throw EFOpenError(M.Fresh, errno);
    if (::fstat(Handle, &St) != 0 || !TFolderHandle::Own(St)) {
        ::close(Handle);
        throw EFCreateError("Cannot create file \"" + M.Fresh + "\": another user made it",
                            M.Fresh);
    }
    return Handle;
}

/// The file at the member's place, open as a path (-1 when there is none);
/// its status in Old. A folder, or a file we may not write, is refused.
int OpenOld(const TFileGroupMember& M, const TMemberPlace& Place, struct stat& Old)
{
    const int Handle =
        ::openat(Place.Folder.Handle(), Place.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (Handle < 0 && errno == ENOENT)
        return -1;
    if (Handle < 0 || ::fstat(Handle, &Old) != 0)
        throw EFCreateError(M.Target, errno);
    if (S_ISDIR(Old.st_mode) ||
        ::faccessat(Place.Folder.Handle(), Place.Name.c_str(), W_OK, AT_EACCESS) != 0) {
        const int Error = S_ISDIR(Old.st_mode) ? EISDIR : errno;
        ::close(Handle);
        throw EFCreateError(M.Target, Error);
    }
    return Handle;
}

/// Gives the backup name the old file open as Old (a second link to it, or
/// a copy where there are none); the backup's inode.
ino_t BackUp(const TFolderHandle& Dir, const std::string& Backup, int Old,
             const TMemberPlace& Place)
{
    if (!Dir.Remove(Backup))
        throw EFCreateError(Dir.Path() + Backup, errno);
    if (!LinkHandle(Old, Dir, Backup)) {
        const int Source = Place.Folder.OpenRegular(Place.Name, O_RDONLY);
        if (Source < 0)
            throw EFOpenError(Place.Folder.Path() + Place.Name, errno);
        int Copy = -1;
        try {
            Copy = CopyInto(Source, Dir, Backup, 0600);
        } catch (...) {
            ::close(Source);
            throw;
        }
        ::close(Source);
        ::close(Copy);
    }
    struct stat St {};
    return Dir.Stat(Backup, St) ? St.st_ino : 0;
}

/// Gives the new file open as Fresh the mode of the old file, and its owner
/// where allowed, by descriptor.
void TakeOver(int Fresh, const std::string& Name, const struct stat& Old)
{
    if (::fchmod(Fresh, Old.st_mode & 07777) != 0)
        throw EFCreateError(Name, errno);
    // Only root may give a file away: otherwise the new file stays ours.
    if ((Old.st_uid != ::geteuid() || Old.st_gid != ::getegid()) &&
        ::fchown(Fresh, Old.st_uid, Old.st_gid) != 0 && errno != EPERM)
        throw EFCreateError(Name, errno);
}

/// M made ready to move: its new file beside the file it replaces (a copy
/// there across devices), synced and given the old file's mode, and the
/// old file backed up. Dir: the journal's folder.
TPrepared Prepare(const TFolderHandle& Dir, const std::string& Journal, const TFileGroupMember& M)
{
    for (const std::string* Name : {&M.Target, &M.Fresh, &M.Backup})
        if (!SameFolder(*Name, Journal))
            throw EFCreateError("Cannot create file \"" + *Name +
                                    "\": it is not in the folder of its save journal",
                                *Name);
    TPrepared P{{ExtractFileName(M.Target), ExtractFileName(M.Fresh), ""},
                PlaceOf(Dir, ExtractFileName(M.Target), true),
                ExtractFileName(M.Fresh)};
    struct stat Old {};
    const int OldHandle = OpenOld(M, P.Place, Old);
    int Fresh = -1;
    try {
        Fresh = OpenFresh(Dir, M);
        struct stat St {};
        struct stat Folder {};
        ::fstat(Fresh, &St);
        ::fstat(P.Place.Folder.Handle(), &Folder);
        if (St.st_dev != Folder.st_dev) {
            // Named after the file it replaces, not at random: a save killed
            // while copying leaves this one file, which the next save of the
            // group (the only one that may, holding the journal) writes over.
            const int Copy = CopyInto(Fresh, P.Place.Folder, P.Place.Name + "$", 0600);
            ::close(Fresh);
            Fresh = Copy;
            Dir.Remove(P.Moved);
            P.Entry.Moved.clear();
            P.Moved = P.Place.Name + "$";
        }
        if (::fsync(Fresh) != 0)
            throw EWriteError("Stream write error: " + SysErrorMessage(errno));
        ::fstat(Fresh, &St);
        P.Device = St.st_dev;
        P.Inode = St.st_ino;
        if (OldHandle >= 0) {
            TakeOver(Fresh, M.Fresh, Old);
            P.Entry.Backup = ExtractFileName(M.Backup);
            P.BackupInode = BackUp(Dir, P.Entry.Backup, OldHandle, P.Place);
        }
    } catch (...) {
        if (Fresh >= 0)
            ::close(Fresh);
        if (OldHandle >= 0)
            ::close(OldHandle);
        throw;
    }
    ::close(Fresh);
    if (OldHandle >= 0)
        ::close(OldHandle);
    return P;
}

/// Removes what a failed preparation made: the new files (ours only) and
/// the backups made of the old ones.
void Discard(const TFolderHandle& Dir, const std::vector<TFileGroupMember>& Members,
             const std::vector<TPrepared>& Prepared)
{
    for (const TFileGroupMember& M : Members) {
        struct stat St {};
        if (Dir.Stat(ExtractFileName(M.Fresh), St) && TFolderHandle::Own(St))
            Dir.Remove(ExtractFileName(M.Fresh));
    }
    for (const TPrepared& P : Prepared) {
        if (TPrepared::Is(P.MovedFolder(Dir), P.Moved, P.Inode))
            P.MovedFolder(Dir).Remove(P.Moved);
        if (TPrepared::Is(Dir, P.Entry.Backup, P.BackupInode))
            Dir.Remove(P.Entry.Backup);
    }
}

/// Removes the backups the replacement made.
void RemoveBackups(const TFolderHandle& Dir, const std::vector<TPrepared>& Prepared)
{
    for (const TPrepared& P : Prepared)
        if (!P.Entry.Backup.empty() && TPrepared::Is(Dir, P.Entry.Backup, P.BackupInode))
            Dir.Remove(P.Entry.Backup);
}

/// Moves every new file into place, telling OnStep; afterwards checks that
/// each name holds the file moved there: should another user have swapped
/// a new file meanwhile, the save says so rather than report success.
void MoveAll(const TFolderHandle& Dir, const std::vector<TPrepared>& Prepared,
             const std::function<void(int Moved)>& OnStep)
{
    for (std::size_t I = 0; I < Prepared.size(); ++I) {
        if (OnStep)
            OnStep(static_cast<int>(I));
        const TPrepared& P = Prepared[I];
        P.MovedFolder(Dir).Rename(P.Moved, P.Place.Folder, P.Place.Name);
    }
    if (OnStep)
        OnStep(static_cast<int>(Prepared.size()));
    for (const TPrepared& P : Prepared)
        if (!TPrepared::Is(P.Place.Folder, P.Place.Name, P.Inode))
            throw EFCreateError("Cannot create file \"" + P.Place.Folder.Path() + P.Place.Name +
                                    "\": another program replaced it while it was being saved",
                                P.Place.Folder.Path() + P.Place.Name);
}

} // namespace

void ReplaceFileGroup(TFileGroupLock& Lock, const std::vector<TFileGroupMember>& Members,
                      bool KeepBackups, const std::function<void(int Moved)>& OnStep)
{
    const TFolderHandle Dir = TFolderHandle::Of(Lock.Journal());
    std::vector<TPrepared> Prepared;
    try {
        for (const TFileGroupMember& M : Members)
            Prepared.push_back(Prepare(Dir, Lock.Journal(), M));
    } catch (...) {
        Discard(Dir, Members, Prepared);
        throw;
    }
    std::vector<TJournalEntry> Entries;
    for (const TPrepared& P : Prepared)
        Entries.push_back(P.Entry);
    // From here on the journal makes the group whole after any interruption.
    WriteJournal(Lock, SForward, Entries);
    try {
        MoveAll(Dir, Prepared, OnStep);
    } catch (...) {
        WriteJournal(Lock, SBack, Entries);
        Apply(Lock, Dir, SBack, Entries, true);
        RemoveBackups(Dir, Prepared);
        throw;
    }
    SyncFolders(Dir, Entries, true);
    Lock.Clear();
    if (!KeepBackups)
        RemoveBackups(Dir, Prepared);
}

} // namespace ovl
