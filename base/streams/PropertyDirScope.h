#pragma once
// A directory of a property stream entered for the length of a block. A
// record reader that raises midway must leave the stream where it found
// it, or the reader that catches the failure and goes on with the next
// record reads it from the wrong directory.

#include <string>

namespace ovl {

class TPropertyStream;

/// Enters a directory on construction and leaves it on destruction, also
/// when an exception passes. Readers of records (engines' too) enter every
/// directory they read through one.
class TPropertyDirScope {
public:
    /// Opens the directory Name of Stream (not owned, must outlive the
    /// scope); Opened() tells whether it exists.
    TPropertyDirScope(TPropertyStream& Stream, const std::string& Name);
    /// Leaves the directory when it was opened.
    ~TPropertyDirScope();
    TPropertyDirScope(const TPropertyDirScope&) = delete;
    TPropertyDirScope& operator=(const TPropertyDirScope&) = delete;

    /// True when the directory existed and is the current one.
    bool Opened() const { return FOpened; }

private:
    TPropertyStream* FStream;
    bool FOpened;
};

} // namespace ovl
