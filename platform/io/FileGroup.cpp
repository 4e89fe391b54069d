#include "platform/io/FileGroup.h"

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl {

namespace {

constexpr const char* SForward = "forward";
constexpr const char* SBack = "back";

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

/// Syncs the journal's folder and the folders of files the members link to.
void SyncFolders(const std::string& Journal, const std::vector<TJournalEntry>& Entries)
{
    const std::string Folder = FolderPrefix(Journal);
    std::set<std::string> Folders = {FolderOfEntry(Journal)};
    for (const TJournalEntry& E : Entries)
        Folders.insert(FolderOfEntry(RealTarget(Folder + E.Real)));
    for (const std::string& Each : Folders)
        SyncPath(Each, O_RDONLY | O_DIRECTORY);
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

void Rename(const std::string& From, const std::string& To)
{
    if (std::rename(From.c_str(), To.c_str()) != 0)
        throw EFCreateError(To, errno);
}

// A member that is a symbolic link is followed, as the save that wrote the
// journal followed it; only a save of the group gets here for such a journal
// (NamesALink), so the link is one its user saves through.
void CompleteForward(const std::string& Folder, const std::vector<TJournalEntry>& Entries)
{
    for (const TJournalEntry& E : Entries) {
        const std::string Moved = MovedPath(Folder, E);
        if (EntryExists(Moved))
            Rename(Moved, RealTarget(Folder + E.Real));
    }
}

void UndoBack(const std::string& Folder, const std::vector<TJournalEntry>& Entries)
{
    for (const TJournalEntry& E : Entries) {
        const std::string Moved = MovedPath(Folder, E);
        const std::string Real = Folder + E.Real;
        if (EntryExists(Moved))
            ::unlink(Moved.c_str()); // never moved in
        else if (!E.Backup.empty() && EntryExists(Folder + E.Backup))
            SafeReplaceFile(Real, Folder + E.Backup, false); // a rename, or a copy across devices
        else if (E.Backup.empty())
            ::unlink(Real.c_str()); // there was no old file
    }
}

/// Where the generation Entries make whole keeps each member, when the
/// moves cannot be made: for a replacement being completed the new file
/// where it was not yet moved; for one being undone the old file at its
/// name or in its backup.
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

/// Gives Path the mode of the old file, and its owner where allowed.
void TakeOver(const std::string& Path, const struct stat& Old)
{
    if (::chmod(Path.c_str(), Old.st_mode & 07777) != 0)
        throw EFCreateError(Path, errno);
    // Only the owner's group or root may give a file away: otherwise the
    // new file stays ours.
    if (::chown(Path.c_str(), Old.st_uid, Old.st_gid) != 0 && errno != EPERM)
        throw EFCreateError(Path, errno);
}

/// Fresh as a file on the device of Real's folder, to be renamed there.
std::string OnTargetDevice(const std::string& Fresh, const std::string& Real)
{
    struct stat FreshSt {};
    struct stat FolderSt {};
    if (::stat(Fresh.c_str(), &FreshSt) != 0)
        throw EFOpenError(Fresh, errno);
    if (::stat(FolderOfEntry(Real).c_str(), &FolderSt) != 0)
        throw EFCreateError(Real, errno);
    if (FreshSt.st_dev == FolderSt.st_dev)
        return Fresh;
    // Named after the file it replaces, not at random: a save killed while
    // copying leaves this one file, which the next save of the group (the
    // only one that may, holding the journal) writes over.
    const std::string Copy = Real + "$";
    try {
        TFileStream In(Fresh, fmOpenRead | fmShareDenyWrite);
        TFileStream Out(Copy, fmCreate | fmShareExclusive);
        ::fchmod(Out.Handle(), 0600);
        Out.CopyFrom(In, 0);
    } catch (...) {
        ::unlink(Copy.c_str());
        throw;
    }
    ::unlink(Fresh.c_str());
    return Copy;
}

/// Links (or, across devices, copies) Real to Backup, replacing a file there.
void BackUp(const std::string& Real, const std::string& Backup)
{
    ::unlink(Backup.c_str());
    if (::link(Real.c_str(), Backup.c_str()) == 0)
        return;
    try {
        TFileStream In(Real, fmOpenRead | fmShareDenyNone);
        TFileStream Out(Backup, fmCreate);
        Out.CopyFrom(In, 0);
    } catch (...) {
        ::unlink(Backup.c_str());
        throw;
    }
}

} // namespace

namespace {

/// Completes or undoes the moves Entries record, as Direction says, and
/// empties the held journal.
void Apply(TFileGroupLock& Lock, const std::string& Direction,
           const std::vector<TJournalEntry>& Entries)
{
    const std::string Folder = FolderPrefix(Lock.Journal());
    if (Direction == SForward)
        CompleteForward(Folder, Entries);
    else
        UndoBack(Folder, Entries);
    SyncFolders(Lock.Journal(), Entries);
    Lock.Clear();
    SyncPath(FolderOfEntry(Lock.Journal()), O_RDONLY | O_DIRECTORY);
}

/// Completes or undoes what the held journal records and empties it. True
/// when it recorded moves.
bool RecoverHeld(TFileGroupLock& Lock, const TFileGroup& Group)
{
    std::string Direction;
    std::vector<TJournalEntry> Entries;
    // A journal no replacement of ours wrote is left alone.
    if (!ParseJournal(Group, Lock.Read(), Direction, Entries))
        return false;
    Apply(Lock, Direction, Entries);
    return true;
}

/// True when a file at a member's name the journal records is a symbolic
/// link. Completing such a journal writes where the link points: a reader
/// leaves that to a save of the group, since the journal and the link may
/// have come with the data (an archive, a shared folder) and point at any
/// file the reader may write.
bool NamesALink(const std::string& Folder, const std::vector<TJournalEntry>& Entries)
{
    return std::any_of(Entries.begin(), Entries.end(), [&](const TJournalEntry& E) {
        std::error_code Ec;
        return std::filesystem::is_symlink(Folder + E.Real, Ec);
    });
}

/// True for the failures of a folder the process may not change.
bool Denied(int Error)
{
    return Error == EACCES || Error == EPERM || Error == EROFS;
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
    TFileGroupReading Reading;
    std::optional<TFileGroupLock> Lock =
        TFileGroupLock::Acquire(Group.Journal, false, Group.Patience);
    if (!Lock)
        return Reading;
    std::string Direction;
    std::vector<TJournalEntry> Entries;
    const std::string Bytes = Lock->Read();
    if (!ParseJournal(Group, Bytes, Direction, Entries))
        return Reading;
    if (!NamesALink(FolderPrefix(Group.Journal), Entries) &&
        ::access(FolderOfEntry(Group.Journal).c_str(), W_OK) == 0) {
        try {
            Apply(*Lock, Direction, Entries);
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

/// The journal's entry for M, its new file made ready beside the file it
/// replaces and the old one backed up. Folder: the journal's.
TJournalEntry Prepare(const std::string& Journal, const TFileGroupMember& M)
{
    for (const std::string* Name : {&M.Target, &M.Fresh, &M.Backup})
        if (!SameFolder(*Name, Journal))
            throw EFCreateError("Cannot create file \"" + *Name +
                                    "\": it is not in the folder of its save journal",
                                *Name);
    TJournalEntry E;
    E.Real = ExtractFileName(M.Target);
    const std::string Real = RealTarget(FolderPrefix(Journal) + E.Real);
    struct stat Old {};
    const bool HadOld = ::stat(Real.c_str(), &Old) == 0;
    if (HadOld && (S_ISDIR(Old.st_mode) || ::access(Real.c_str(), W_OK) != 0))
        throw EFCreateError(M.Target, S_ISDIR(Old.st_mode) ? EISDIR : errno);
    const std::string Moved = OnTargetDevice(M.Fresh, Real);
    E.Moved = Moved == M.Fresh ? ExtractFileName(M.Fresh) : std::string();
    SyncPath(Moved, O_RDONLY);
    if (HadOld) {
        TakeOver(Moved, Old);
        BackUp(Real, M.Backup);
        E.Backup = ExtractFileName(M.Backup);
    }
    return E;
}

} // namespace

void ReplaceFileGroup(TFileGroupLock& Lock, const std::vector<TFileGroupMember>& Members,
                      bool KeepBackups, const std::function<void(int Moved)>& OnStep)
{
    const std::string Folder = FolderPrefix(Lock.Journal());
    std::vector<TJournalEntry> Entries;
    try {
        for (const TFileGroupMember& M : Members)
            Entries.push_back(Prepare(Lock.Journal(), M));
    } catch (...) {
        for (const TFileGroupMember& M : Members)
            ::unlink(M.Fresh.c_str());
        for (const TJournalEntry& E : Entries) {
            ::unlink(MovedPath(Folder, E).c_str());
            if (!E.Backup.empty())
                ::unlink((Folder + E.Backup).c_str());
        }
        throw;
    }
    // From here on the journal makes the group whole after any interruption.
    WriteJournal(Lock, SForward, Entries);
    try {
        for (std::size_t I = 0; I < Entries.size(); ++I) {
            if (OnStep)
                OnStep(static_cast<int>(I));
            Rename(MovedPath(Folder, Entries[I]), RealTarget(Folder + Entries[I].Real));
        }
        if (OnStep)
            OnStep(static_cast<int>(Entries.size()));
    } catch (...) {
        WriteJournal(Lock, SBack, Entries);
        Apply(Lock, SBack, Entries);
        for (const TJournalEntry& E : Entries)
            if (!E.Backup.empty())
                ::unlink((Folder + E.Backup).c_str());
        throw;
    }
    SyncFolders(Lock.Journal(), Entries);
    Lock.Clear();
    if (!KeepBackups)
        for (const TJournalEntry& E : Entries)
            if (!E.Backup.empty())
                ::unlink((Folder + E.Backup).c_str());
}

} // namespace ovl
