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

#include "platform/io/FileGroupLock.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

/// One file of a group that ReplaceFileGroup replaces.
struct TFileGroupMember {
    /// The name to replace. When it is a symbolic link, the file it points
    /// to is replaced and the link stays.
    std::string Target;
    /// The complete new contents, written and closed; moved into place.
    std::string Fresh;
    /// Where the old contents go (an older file there is replaced).
    std::string Backup;
};

/// Replaces every member's Target by its Fresh file as one group. Each new
/// file takes the mode of the file it replaces, and its owner where the
/// system allows. The old contents are linked (or copied) to their Backup
/// names first and stay there with KeepBackups, else they go once the group
/// is in place. Journal names the journal file, beside the targets. On
/// failure every target has its old contents again, the Fresh files are
/// gone, and EFCreateError (or the write error) is raised.
/// OnStep, when given, is told how many files were moved into place, once
/// the journal is written before each move and after the last: a test
/// stops the process there.
void ReplaceFileGroup(const std::vector<TFileGroupMember>& Members, const std::string& Journal,
                      bool KeepBackups, const std::function<void(int Moved)>& OnStep = {});
/// As above under a hold LockFileGroup gave, which the caller keeps while
/// it writes the Fresh files and lets go when done.
void ReplaceFileGroup(TFileGroupLock& Lock, const std::vector<TFileGroupMember>& Members,
                      bool KeepBackups, const std::function<void(int Moved)>& OnStep = {});

/// The hold on the group of Journal for a save: waits while another process
/// or thread saves the group, then completes what a save cut short left.
/// Hold it from before the new files are written to after the replacement.
/// Raises EFCreateError when the journal cannot be created.
TFileGroupLock LockFileGroup(const std::string& Journal);

/// Completes the replacement that Journal records, or undoes it when it was
/// being undone, and removes the journal; nothing without a journal, and
/// nothing while a live save holds it. True when there was one to complete.
bool RecoverFileGroup(const std::string& Journal);

/// Before a group is read: waits while a save holds Journal, then completes
/// what a save cut short left.
void WaitForFileGroup(const std::string& Journal);

/// One file a reader opened: its name and its open descriptor.
using TOpenedMember = std::pair<std::string, int>;

/// After a reader opened the files of a group: true when no save is moving
/// files of the group and every name still names the file opened under it,
/// so the open files are one whole generation. False: wait (WaitForFileGroup)
/// and open them again.
bool FileGroupSettled(const std::string& Journal, const std::vector<TOpenedMember>& Opened);

} // namespace ovl
