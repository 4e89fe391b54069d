/*
 * Turns groups into spelled text, one line for the code and one for the value, and searches,
 * splits and edits records in that form. SpelledRecords and SpelledValue return views into the
 * text they are given, while WithSpelledGroup builds a new string. Real and Integer parse single
 * values and end in Damaged, which throws, when a value does not fit.
 */
#include "platform/drawing/DxfGroups.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReaderTexts.h"
#include "platform/rtl/Format.h"

#include <charconv>
#include <cmath>

namespace ovl::dxf {

using namespace dxfreadertexts;

void AppendSpelled(std::string& out, const TDxfGroup& g)
{
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, g.Code);
    out.append(buf, end);
    out += '\n';
    std::string_view value = g.Value;
    if (!value.empty() && value.back() == '\r')
        value.remove_suffix(1);
    out += value;
    out += '\n';
}

std::string Spelled(const TDxfRecord& r)
{
    // Only a reservation: 6 covers a four-digit code and two line ends, and a longer code just
    // makes the string grow.
    size_t size = r.Type.size() + 4;
    for (const TDxfGroup& g : r.Groups)
        size += g.Value.size() + 6;
    std::string out;
    out.reserve(size);
    AppendSpelled(out, {0, r.Type, r.Line});
    for (const TDxfGroup& g : r.Groups)
        AppendSpelled(out, g);
    return out;
}

std::vector<std::string_view> SpelledRecords(std::string_view groups)
{
    std::vector<std::string_view> records;
    size_t start = 0;
    size_t pos = 0;
    while (pos < groups.size()) {
        const size_t codeEnd = groups.find('\n', pos);
        // Without this test npos + 1 would wrap to 0 and the search would start again at the front
        // of the text.
        const size_t valueEnd =
            codeEnd == std::string_view::npos ? codeEnd : groups.find('\n', codeEnd + 1);
        if (valueEnd == std::string_view::npos)
            break;
        // The test against `start` keeps a record's own 0 group from closing it at once.
        // "0\nA\n8\nx\n0\nB\n" splits into "0\nA\n8\nx\n" and "0\nB\n".
        if (pos > start && groups.substr(pos, codeEnd - pos) == "0") {
            records.push_back(groups.substr(start, pos - start));
            start = pos;
        }
        pos = valueEnd + 1;
    }
    if (start < groups.size())
        records.push_back(groups.substr(start));
    return records;
}

std::string_view SpelledValue(std::string_view groups, int code)
{
    std::string_view found;
    bool seen = false;
    // The walk cannot be stopped from the callback, so `seen` holds on to the first match, even
    // one whose value is empty.
    ForEachSpelled(groups, [&](int c, std::string_view value) {
        if (!seen && c == code) {
            found = value;
            seen = true;
        }
    });
    return found;
}

std::uint64_t SpelledHandle(std::string_view groups, int code)
{
    // "1F" gives 31. Text left over after the digits, as in "1F z", or a number beyond 64 bits
    // gives 0.
    const std::string_view s = Trim(SpelledValue(groups, code));
    std::uint64_t handle = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), handle, 16);
    return ec == std::errc() && end == s.data() + s.size() ? handle : 0;
}

std::string WithSpelledGroup(std::string_view groups, int code, std::string_view value)
{
    std::string out;
    out.reserve(groups.size() + value.size() + 8);
    bool done = false;
    const auto put = [&](int c, std::string_view v) { AppendSpelled(out, {c, v, 0}); };
    ForEachSpelled(groups, [&](int c, std::string_view v) {
        // At a 1001 group the new group goes in first and the 1001 group follows it; at a group of
        // `code` the old value is dropped. Later groups of the same code stay as they are.
        if (!done && (c == code || c == 1001)) {
            put(code, value);
            done = true;
            if (c == code)
                return;
        }
        put(c, v);
    });
    if (!done)
        put(code, value);
    return out;
}

void Damaged(int line, const std::string& why)
{
    throw EDrawingError(Format(SDamaged, line, why));
}

double Real(const TDxfGroup& g)
{
    // from_chars takes a minus sign but no plus sign, so a leading plus is removed first.
    std::string_view s = Trim(g.Value);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts "inf" and "nan", hence the finite test. The group holds the line of
    // its code, so its value is one line further on.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        Damaged(g.Line + 1, Format(SExpectedNumber, std::string(s.substr(0, 40))));
    return v;
}

long long Integer(const TDxfGroup& g)
{
    std::string_view s = Trim(g.Value);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A value such as "3.0" stops at the point and counts as damage, as does a number too large
    // for long long.
    if (ec != std::errc() || end != s.data() + s.size())
        Damaged(g.Line + 1, Format(SExpectedInteger, std::string(s.substr(0, 40))));
    return v;
}

} // namespace ovl::dxf
