#pragma once
// The groups of a DXF file and the values they hold: numbers, points and
// colours as the reader's parts take them, and the failure that names the
// line of a damaged one.

#include "platform/drawing/DrawingEntity.h"
#include "platform/rtl/Color.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovl::dxf {

/// One group: its code, its value (a view into the file) and the line of the code.
struct TDxfGroup {
    int Code = 0;
    std::string_view Value;
    int Line = 0;
};

/// A record: its type (the value of its 0 group), the line of that group
/// and the groups up to the next 0.
struct TDxfRecord {
    std::string_view Type;
    int Line = 0;
    std::vector<TDxfGroup> Groups;
};

/// `s` without blanks and tabs at either end, nor a carriage return at its end.
inline std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

/// The groups of `r` from its 0 group on, as "code\nvalue\n" lines (a
/// carriage return at a value's end dropped).
std::string Spelled(const TDxfRecord& r);
/// Appends group `g` to `out` as Spelled does.
void AppendSpelled(std::string& out, const TDxfGroup& g);

/// Calls `f(code, value)` for each group of `groups` spelled as Spelled does
/// (a line that is no code ends the walk).
template <class F> void ForEachSpelled(std::string_view groups, F&& f)
{
    size_t pos = 0;
    while (pos < groups.size()) {
        const size_t codeEnd = groups.find('\n', pos);
        if (codeEnd == std::string_view::npos)
            return;
        const size_t valueEnd = groups.find('\n', codeEnd + 1);
        if (valueEnd == std::string_view::npos)
            return;
        int code = 0;
        if (std::from_chars(groups.data() + pos, groups.data() + codeEnd, code).ec != std::errc())
            return;
        f(code, groups.substr(codeEnd + 1, valueEnd - codeEnd - 1));
        pos = valueEnd + 1;
    }
}

/// The records of `groups` (spelled as Spelled does), each from its 0 group on.
std::vector<std::string_view> SpelledRecords(std::string_view groups);
/// The value of the first group `code` of `groups` (spelled as Spelled
/// does); "" when there is none.
std::string_view SpelledValue(std::string_view groups, int code);
/// The handle the first group `code` of `groups` holds; 0 when there is none
/// or it is no hexadecimal number.
std::uint64_t SpelledHandle(std::string_view groups, int code);
/// `groups` with the value of its first group `code` set to `value`; a
/// group absent is put before the extended data (1001), or at the end.
std::string WithSpelledGroup(std::string_view groups, int code, std::string_view value);

/// Raises EDrawingError: the file is damaged at `line` (1-based) for `why`.
[[noreturn]] void Damaged(int line, const std::string& why);

/// The finite number of the group; anything else is damage at the value's line.
double Real(const TDxfGroup& g);
/// The integer of the group; anything else is damage at the value's line.
long long Integer(const TDxfGroup& g);

/// Sets the coordinate of `p` that the group holds when its code is
/// `base` (X), `base` + 10 (Y) or `base` + 20 (Z).
inline void PointGroup(const TDxfGroup& g, int base, TDrawingPoint& p)
{
    if (g.Code == base)
        p.X = Real(g);
    else if (g.Code == base + 10)
        p.Y = Real(g);
    else if (g.Code == base + 20)
        p.Z = Real(g);
}

/// Starts a point of `points` when the group's code is `base` (its X), and
/// sets the Y or Z of the last one for `base` + 10 or `base` + 20 (nothing
/// before the first point).
inline void PointListGroup(const TDxfGroup& g, int base, std::vector<TDrawingPoint>& points)
{
    if (g.Code == base)
        points.push_back({Real(g), 0, 0});
    else if (g.Code == base + 10 && !points.empty())
        points.back().Y = Real(g);
    else if (g.Code == base + 20 && !points.empty())
        points.back().Z = Real(g);
}

/// A true colour value (0x00RRGGBB) as a colour.
inline COLORREF FromTrueColor(long long rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace ovl::dxf
