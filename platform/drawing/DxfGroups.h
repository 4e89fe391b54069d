#pragma once
// The groups of a DXF file and the values they hold: numbers, points and
// colours as the reader's parts take them, and the failure that names the
// line of a damaged one.

#include "platform/drawing/DrawingEntity.h"
#include "platform/rtl/Color.h"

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
