#pragma once
// Folders where missing files were found during this run, searched first
// the next time a file is missing.

#include <string>
#include <vector>

namespace ovl {

/// At most Capacity folders (with a trailing "/"), the most recent first.
class TSearchHistory {
public:
    /// Most folders kept.
    static constexpr std::size_t Capacity = 10;

    /// Folder (a trailing "/" added) moves to the front, dropping its older
    /// place; the oldest beyond Capacity goes.
    void Remember(const std::string& Folder);
    /// The folders, most recent first.
    const std::vector<std::string>& Folders() const { return FFolders; }

private:
    std::vector<std::string> FFolders;
};

} // namespace ovl
