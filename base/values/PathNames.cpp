/*
 * Tests, joins, relates and shortens path names held as UTF-8 text. The conversions compare and
 * join bytes after expanding names, while shortening cuts in code points and encodes the result
 * again, so a cut cannot split a multi-byte character. Its position helpers count from 1 and give
 * 0 for not found, which the cutting arithmetic relies on.
 */
#include "base/values/PathNames.h"

#include "platform/io/FileUtils.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr int kMinShortLength = 20;

std::u32string ToCodePoints(const std::string& s)
{
    std::u32string out;
    // The header has no step because NextUtf8CodePoint moves pos past the character it reads.
    for (std::size_t pos = 0; pos < s.size();) {
        char32_t cp;
        NextUtf8CodePoint(s, pos, cp);
        out += cp;
    }
    return out;
}

std::string FromCodePoints(const std::u32string& s)
{
    std::string out;
    for (char32_t cp : s)
        AppendUtf8(out, cp);
    return out;
}

/// 1-based position of the first `c` at or after 1-based `from`; 0 when none.
int PosFrom(const std::u32string& s, char32_t c, int from)
{
    const std::size_t at = s.find(c, static_cast<std::size_t>(from - 1));
    return at == std::u32string::npos ? 0 : static_cast<int>(at) + 1;
}

int LastPos(const std::u32string& s, char32_t c)
{
    const std::size_t at = s.rfind(c);
    return at == std::u32string::npos ? 0 : static_cast<int>(at) + 1;
}

int Length(const std::u32string& s)
{
    return static_cast<int>(s.size());
}

} // namespace

bool IsRelativePath(const std::string& Name)
{
    if (Name.empty())
        return true;
    if (Name[0] == '/' || Name[0] == '\\')
        return false;
    return !(Name.size() > 1 && Name[1] == ':');
}

std::string MakeRelativePath(const std::string& BaseFolder, const std::string& FileName)
{
    if (FileName.empty())
        return {};
    if (BaseFolder.empty())
        return FileName;
    const std::string file = ExpandFileName(FileName);
    std::string base = IncludeTrailingPathDelimiter(ExpandFileName(BaseFolder));
    std::string up;
    // Each turn drops the last folder of base and adds one "../". The delimiter kept at the end of
    // base stops "/a/b" from matching "/a/bc/x".
    while (file.compare(0, base.size(), base) != 0) {
        if (base == "/")
            return file; // not below the root: cannot happen for expanded names
        base = IncludeTrailingPathDelimiter(ExtractFilePath(base.substr(0, base.size() - 1)));
        up += "../";
    }
    return up + file.substr(base.size());
}

std::string MakeAbsolutePath(const std::string& BaseFolder, const std::string& FileName)
{
    if (FileName.empty())
        return {};
    if (!IsRelativePath(FileName))
        return FileName;
    const std::string base =
        BaseFolder.empty() ? BaseFolder : IncludeTrailingPathDelimiter(BaseFolder);
    return ExpandFileName(base + FileName);
}

std::string ShortenPathText(const std::string& Path, int MaxLength)
{
    if (Path.empty())
        return {};
    MaxLength = std::max(MaxLength, kMinShortLength);
    std::u32string s = ToCodePoints(Path);
    if (Length(s) <= MaxLength)
        return Path;

    // Positions count from 1. The first folder (or the root part) stays.
    int b = PosFrom(s, U'/', 1);
    if (b == 1)
        b = PosFrom(s, U'/', 2) + 1;
    int l = LastPos(s, U'/');
    if (l == 0)
        l = b;
    if (l - b > 5) {
        // Keeps p characters, "..." and the tail from the last "/". For
        // "docs/alpha/beta/gamma/file.txt" (30 long, limit 20), l is 22 and p is 8, giving
        // "docs/alp.../file.txt", exactly 20.
        const int p = std::max(b, MaxLength + l - Length(s) - 4);
        if (p < l - 1)
            s = s.substr(0, static_cast<std::size_t>(p)) + U"..." + s.substr(l - 1);
    }
    if (Length(s) > MaxLength) {
        const int d = LastPos(s, U'.');
        if (d > 0) {
            // The tail starts after the dot, as "..." stands in for it:
            // "a_very_long_file_name.txt" at 20 keeps 14 and gives "a_very_long_fi...txt". A name
            // without a dot stays longer than the limit.
            const int keep = std::max(0, MaxLength + d - Length(s) - 3);
            s = s.substr(0, static_cast<std::size_t>(keep)) + U"..." + s.substr(d);
        }
    }
    return FromCodePoints(s);
}

} // namespace ovl
