#pragma once
// Replacing a group of files that belong together (a shapefile's main file,
// index and table) so that a crash at any moment leaves the whole old group
// or the whole new one: once every new file is written and on disk, a small
// journal beside the group lists the moves, and whichever process next opens
// or saves the group completes them (or undoes them, when the replacement had
// failed and was being undone) through RecoverFileGroup.
//
// A save holds the journal locked from before it writes its new files to the
// end (FileGroupLock.h): recovery leaves a held journal alone, a second save
// waits for the first, and a reader waits for a save in progress and then
// checks that what it opened is one whole generation (FileGroupSettled).
//
// The journal names the files by their names in its own folder, so it holds
// wherever the group is opened from, and it names nothing but the group's
// own files: one that travelled with the data can move no other file.

#include "platform/io/FileGroupLock.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

/// One file of a group that ReplaceFileGroup replaces.
struct TFileGroupMember {
    /// The name to replace. When it is a symbolic link the user who saves
    /// made, the file it points to is replaced and the link stays; a link
    /// another user made is refused.
    std::string Target;
    /// The complete new contents, written and closed; moved into place.
    std::string Fresh;
    /// Where the old contents go (an older file there is replaced).
    std::string Backup;
};

/// A group of files replaced together, as its journal knows it. Every file
/// the journal may name lies in the journal's folder under the journal's
/// stem, with one of Extensions: a journal naming anything else (it travels
/// with the data, in an archive or a shared folder) is refused.
struct TFileGroup {
    /// The journal's name, beside the members.
    std::string Journal;
    /// Every extension (with its dot; letter case aside) a member, its
    /// temporary or its backup may have.
    std::vector<std::string> Extensions;
    /// How long an open or a save waits for another save of the group
    /// before it raises EFileGroupBusy.
    std::chrono::milliseconds Patience{30000};
    /// The extensions (with their dot) of the temporaries a save writes
    /// before its journal records them: an open that may write removes
    /// those a save killed before that left (only regular files of the
    /// folder that belong to the user who opens).
    std::vector<std::string> Temporaries;
};

/// Replaces every member's Target by its Fresh file as one group, by
/// descriptor relative to the journal's folder. Each new file takes the
/// mode of the file it replaces, and its owner where the system allows; a
/// Fresh file must be a regular file of the user who saves. A Target that
/// is a symbolic link is followed only when that user made it. The old contents are linked (or
/// copied) to their Backup names first and stay there with KeepBackups, else they go once the group
/// is in place. Targets, Fresh and Backup names lie in the journal's folder
/// (a Target may be a link elsewhere). On failure every target has its old
/// contents again, the Fresh files are gone, and EFCreateError (or the write
/// error) is raised.
/// Fresh files written before the hold is taken may be taken for what a
/// killed save left by an open meanwhile (see TFileGroup::Temporaries): a
/// save writes them under the hold of LockFileGroup.
/// OnStep, when given, is told how many files were moved into place, once
/// the journal is written before each move and after the last: a test
/// stops the process there.
void ReplaceFileGroup(const std::vector<TFileGroupMember>& Members, const TFileGroup& Group,
                      bool KeepBackups, const std::function<void(int Moved)>& OnStep = {});
/// As above under a hold LockFileGroup gave, which the caller keeps while
/// it writes the Fresh files and lets go when done.
void ReplaceFileGroup(TFileGroupLock& Lock, const std::vector<TFileGroupMember>& Members,
                      bool KeepBackups, const std::function<void(int Moved)>& OnStep = {});

/// The hold on Group for a save: waits while another process or thread
/// saves the group, then completes what a save cut short left. Hold it from
/// before the new files are written to after the replacement. Raises
/// EFCreateError when the journal cannot be created, EFileGroupBusy and
/// EFileGroupJournalError (FileGroupLock.h).
TFileGroupLock LockFileGroup(const TFileGroup& Group);

/// Completes the replacement that Group's journal records, or undoes it when
/// it was being undone, and removes the journal; nothing without a journal,
/// and nothing while a live save holds it. True when there was one to
/// complete. A member that is a symbolic link is followed when the user who
/// runs us made it. Raises EFileGroupJournalError for a journal not of the
/// group, or one that another user wrote or whose files (or links at the
/// members' names) belong to another user.
bool RecoverFileGroup(const TFileGroup& Group);

/// Where a reader finds the files of one whole generation of a group.
struct TFileGroupReading {
    /// True when a journal records moves that could not be made (a folder
    /// the reader may not write): Sources then say where the generation the
    /// journal makes whole stands.
    bool Incomplete = false;
    /// Member name (no folder) and the file to read it from, in the
    /// journal's folder or beyond a member's link; "" when the generation
    /// has no such member. Empty unless Incomplete.
    std::vector<std::pair<std::string, std::string>> Sources;
    /// The journal's contents the Sources were read from.
    std::string Journal;

    /// The file to read for Member (a name in the group's folder): Member
    /// itself unless the journal could not be completed; "" for a member
    /// that generation lacks.
    std::string SourceOf(const std::string& Member) const;
};

/// Before a group is read: waits while a save holds the journal (at most the
/// group's Patience), then completes what a save cut short left, and
/// removes the temporaries of one killed before its journal; where that
/// cannot be done (a read-only folder) it says what to read instead. A
/// journal is carried out only when it and every file it would move are
/// regular files of the user who opens, and no member is a symbolic link
/// (it would write where the link points: the journal and the link may
/// have come with the data, or another user planted them); otherwise it is
/// only read as it says, and the next save of the group, or
/// RecoverFileGroup, completes it when it may.
TFileGroupReading WaitForFileGroup(const TFileGroup& Group);
/// As above, waiting until Deadline at most: a reader that opens again and
/// again behind a save in a loop passes the deadline of its first round, so
/// that the group's Patience bounds the whole open. Raises EFileGroupBusy
/// once Deadline has passed.
TFileGroupReading WaitForFileGroup(const TFileGroup& Group,
                                   std::chrono::steady_clock::time_point Deadline);

/// One file a reader opened: its name and its open descriptor.
using TOpenedMember = std::pair<std::string, int>;

/// After a reader opened the files of a group as Reading says: true when no
/// save is moving files of the group and every name still names the file
/// opened under it, so the open files are one whole generation. False: wait
/// (WaitForFileGroup) and open them again.
bool FileGroupSettled(const TFileGroup& Group, const TFileGroupReading& Reading,
                      const std::vector<TOpenedMember>& Opened);

} // namespace ovl
