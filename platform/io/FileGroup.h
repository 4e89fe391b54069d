#pragma once
// Replacing a group of files that belong together (a shapefile's main file,
// index and table) so that a crash at any moment leaves the whole old group
// or the whole new one: once every new file is written and on disk, a small
// journal beside the group lists the moves, and whichever process next opens
// or saves the group completes them (or undoes them, when the replacement had
// failed and was being undone) through RecoverFileGroup.

#include <functional>
#include <string>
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

/// Completes the replacement that Journal records, or undoes it when it was
/// being undone, and removes the journal; nothing without a journal. True
/// when there was one. Call before reading or replacing the group.
bool RecoverFileGroup(const std::string& Journal);

} // namespace ovl
