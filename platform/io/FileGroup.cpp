#include "platform/io/FileGroup.h"

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"

#include <cerrno>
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

/// One move the journal records: Moved goes to Real; Backup ("" for none)
/// holds the old contents.
struct TJournalEntry {
    std::string Real;
    std::string Moved;
    std::string Backup;
};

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

void SyncFolders(const std::vector<TJournalEntry>& Entries)
{
    std::set<std::string> Folders;
    for (const TJournalEntry& E : Entries)
        Folders.insert(FolderOfEntry(E.Real));
    for (const std::string& Folder : Folders)
        SyncPath(Folder, O_RDONLY | O_DIRECTORY);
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
/// (an empty one is what a hold leaves while nothing moves).
bool ParseJournal(const std::string& Bytes, std::string& Direction,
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
    for (std::size_t I = 1; I < Fields.size(); I += 3)
        Entries.push_back({Fields[I], Fields[I + 1], Fields[I + 2]});
    return true;
}

void Rename(const std::string& From, const std::string& To)
{
    if (std::rename(From.c_str(), To.c_str()) != 0)
        throw EFCreateError(To, errno);
}

void CompleteForward(const std::vector<TJournalEntry>& Entries)
{
    for (const TJournalEntry& E : Entries)
        if (EntryExists(E.Moved))
            Rename(E.Moved, E.Real);
}

void UndoBack(const std::vector<TJournalEntry>& Entries)
{
    for (const TJournalEntry& E : Entries) {
        if (EntryExists(E.Moved))
            ::unlink(E.Moved.c_str()); // never moved in
        else if (!E.Backup.empty() && EntryExists(E.Backup))
            SafeReplaceFile(E.Real, E.Backup, false); // a rename, or a copy across devices
        else if (E.Backup.empty())
            ::unlink(E.Real.c_str()); // there was no old file
    }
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

/// Completes or undoes what the held journal records and empties it. True
/// when it recorded moves.
bool RecoverHeld(TFileGroupLock& Lock)
{
    std::string Direction;
    std::vector<TJournalEntry> Entries;
    // A journal no replacement of ours wrote is left alone.
    if (!ParseJournal(Lock.Read(), Direction, Entries))
        return false;
    if (Direction == SForward)
        CompleteForward(Entries);
    else
        UndoBack(Entries);
    SyncFolders(Entries);
    Lock.Clear();
    SyncPath(FolderOfEntry(Lock.Journal()), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace

bool RecoverFileGroup(const std::string& Journal)
{
    std::optional<TFileGroupLock> Lock = TFileGroupLock::Acquire(Journal, false, false);
    return Lock && RecoverHeld(*Lock);
}

void WaitForFileGroup(const std::string& Journal)
{
    if (std::optional<TFileGroupLock> Lock = TFileGroupLock::Acquire(Journal, false, true))
        RecoverHeld(*Lock);
}

TFileGroupLock LockFileGroup(const std::string& Journal)
{
    std::optional<TFileGroupLock> Lock = TFileGroupLock::Acquire(Journal, true, true);
    RecoverHeld(*Lock);
    return std::move(*Lock);
}

bool FileGroupSettled(const std::string& Journal, const std::vector<TOpenedMember>& Opened)
{
    const int JournalHandle = ::open(Journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (JournalHandle >= 0) {
        // Held: a save may be moving files. Not held and recording moves: a
        // save was cut short, perhaps between our opens.
        const bool Held = ::flock(JournalHandle, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat St {};
        const bool Empty = ::fstat(JournalHandle, &St) == 0 && St.st_size == 0;
        ::close(JournalHandle);
        if (Held)
            return false;
        if (!Empty) {
            std::optional<TFileGroupLock> Lock = TFileGroupLock::Acquire(Journal, false, false);
            std::string Direction;
            std::vector<TJournalEntry> Entries;
            if (!Lock || ParseJournal(Lock->Read(), Direction, Entries))
                return false;
        }
    }
    for (const auto& [Name, Handle] : Opened) {
        struct stat Now {};
        struct stat Then {};
        if (::stat(Name.c_str(), &Now) != 0 || ::fstat(Handle, &Then) != 0 ||
            Now.st_ino != Then.st_ino || Now.st_dev != Then.st_dev)
            return false;
    }
    return true;
}

void ReplaceFileGroup(const std::vector<TFileGroupMember>& Members, const std::string& Journal,
                      bool KeepBackups, const std::function<void(int Moved)>& OnStep)
{
    // What an interrupted replacement left is made whole first: only then
    // may the backups of the files at the names be replaced.
    TFileGroupLock Lock = LockFileGroup(Journal);
    ReplaceFileGroup(Lock, Members, KeepBackups, OnStep);
}

void ReplaceFileGroup(TFileGroupLock& Lock, const std::vector<TFileGroupMember>& Members,
                      bool KeepBackups, const std::function<void(int Moved)>& OnStep)
{
    std::vector<TJournalEntry> Entries;
    try {
        for (const TFileGroupMember& M : Members) {
            TJournalEntry E;
            E.Real = RealTarget(M.Target);
            struct stat Old {};
            const bool HadOld = ::stat(E.Real.c_str(), &Old) == 0;
            if (HadOld && (S_ISDIR(Old.st_mode) || ::access(E.Real.c_str(), W_OK) != 0))
                throw EFCreateError(M.Target, S_ISDIR(Old.st_mode) ? EISDIR : errno);
            E.Moved = OnTargetDevice(M.Fresh, E.Real);
            SyncPath(E.Moved, O_RDONLY);
            if (HadOld) {
                TakeOver(E.Moved, Old);
                BackUp(E.Real, M.Backup);
                E.Backup = M.Backup;
            }
            Entries.push_back(std::move(E));
        }
    } catch (...) {
        for (const TFileGroupMember& M : Members)
            ::unlink(M.Fresh.c_str());
        for (const TJournalEntry& E : Entries) {
            ::unlink(E.Moved.c_str());
            if (!E.Backup.empty())
                ::unlink(E.Backup.c_str());
        }
        throw;
    }
    // From here on the journal makes the group whole after any interruption.
    WriteJournal(Lock, SForward, Entries);
    try {
        for (std::size_t I = 0; I < Entries.size(); ++I) {
            if (OnStep)
                OnStep(static_cast<int>(I));
            Rename(Entries[I].Moved, Entries[I].Real);
        }
        if (OnStep)
            OnStep(static_cast<int>(Entries.size()));
    } catch (...) {
        WriteJournal(Lock, SBack, Entries);
        RecoverHeld(Lock);
        for (const TJournalEntry& E : Entries)
            if (!E.Backup.empty())
                ::unlink(E.Backup.c_str());
        throw;
    }
    SyncFolders(Entries);
    Lock.Clear();
    if (!KeepBackups)
        for (const TJournalEntry& E : Entries)
            if (!E.Backup.empty())
                ::unlink(E.Backup.c_str());
}

} // namespace ovl
