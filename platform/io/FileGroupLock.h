#pragma once
// The hold a process has on a group of files while it replaces them: an
// exclusive lock on the group's journal file. The journal exists, empty while
// nothing is being moved, as long as the hold lasts, so another process can
// tell a save in progress (the journal is locked) from one that was cut short
// (the journal is there and no one holds it).

#include "platform/io/Stream.h"

#include <chrono>
#include <optional>
#include <string>

namespace ovl {

/// Another process held the journal of a file group (a save in progress) for
/// longer than the opener would wait; nothing was read or changed.
class EFileGroupBusy : public EFOpenError {
public:
    /// Journal: the held journal; Waited: how long the opener waited.
    EFileGroupBusy(const std::string& Journal, std::chrono::milliseconds Waited);
};

/// A journal that cannot be one of ours (not a regular file, or naming files
/// outside its group) stands under the journal's name; it is left as it is
/// and nothing of the group was changed.
class EFileGroupJournalError : public EFOpenError {
public:
    /// Why: what is wrong with Journal, in a few words.
    EFileGroupJournalError(const std::string& Journal, const std::string& Why);
};

/// An exclusive hold on the journal of a file group (see FileGroup.h). The
/// journal stays locked across every rewrite of its contents; freeing the
/// hold removes an empty journal. Movable, not copyable; one thread uses it.
class TFileGroupLock {
public:
    /// The hold on Journal. Create: the journal is created when missing,
    /// else a missing journal gives nothing. Wait: how long to wait for
    /// another hold to end; zero gives nothing at once for a journal held
    /// elsewhere, and a hold that outlasts a longer wait raises
    /// EFileGroupBusy. The journal is opened without blocking and without
    /// following a symbolic link: anything but a regular file there (a pipe,
    /// a folder, a link) raises EFileGroupJournalError. Raises EFOpenError or
    /// EFCreateError when the journal cannot be opened.
    static std::optional<TFileGroupLock> Acquire(const std::string& Journal, bool Create,
                                                 std::chrono::milliseconds Wait);

    TFileGroupLock(TFileGroupLock&& Other) noexcept;
    TFileGroupLock& operator=(TFileGroupLock&& Other) noexcept;
    TFileGroupLock(const TFileGroupLock&) = delete;
    TFileGroupLock& operator=(const TFileGroupLock&) = delete;
    /// Removes the journal when it is empty, then lets the hold go.
    ~TFileGroupLock();

    /// The journal's name.
    const std::string& Journal() const { return FJournal; }
    /// True when the journal is a regular file of the user who runs us: one
    /// no other user wrote.
    bool Own() const;
    /// The journal's contents; "" when empty. A journal larger than any we
    /// write (64 KiB per member is far more than names take) reads as its
    /// first MaxJournalBytes bytes, which no journal of ours is.
    std::string Read() const;
    /// Makes Bytes the journal's contents, whole or not at all (a new file,
    /// synced, renamed over it; the caller syncs the folder); the lock is
    /// never let go. Raises EWriteError or EFCreateError.
    void Write(const std::string& Bytes);
    /// Leaves the journal empty: nothing is left to complete. A hold that
    /// did not create the journal removes it instead (the caller syncs the
    /// folder).
    void Clear();

    /// The most bytes Read takes from a journal.
    static constexpr std::size_t MaxJournalBytes = std::size_t{1} << 20;

private:
    TFileGroupLock(std::string Journal, int Handle, bool Writable);
    void Release() noexcept;

    std::string FJournal;
    int FHandle = -1;
    bool FWritable = false;
    /// False once the journal's name was removed.
    bool FNamed = true;
};

} // namespace ovl
