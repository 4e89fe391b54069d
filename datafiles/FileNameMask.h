#pragma once
// A file name pattern with "*" and "?" that matches names without regard to
// letter case, Cyrillic included, as names were matched on the disks the
// documents come from.

#include <string>

namespace ovl {

/// A compiled pattern; matching never allocates for ASCII names.
class TFileNameMask {
public:
    /// Pattern: UTF-8; "*" any run of characters, "?" one character.
    explicit TFileNameMask(const std::string& Pattern);

    /// Name (UTF-8, without folder) matches the whole pattern.
    bool Matches(const std::string& Name) const;
    /// The pattern holds "*" or "?".
    bool HasWildcards() const { return FWildcards; }

private:
    std::u32string FFolded;
    std::string FAsciiFolded;
    bool FAscii = true;
    bool FWildcards = false;
};

/// Name in case-folded code points (invalid UTF-8 bytes kept as themselves).
std::u32string FoldFileNameCase(const std::string& Name);

} // namespace ovl
