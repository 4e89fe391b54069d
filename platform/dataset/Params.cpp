/*
 * Keeps an ordered, owning list of parameters and fills it from SQL text. ParseSQL walks the text
 * once: the skip helpers answer where a quoted, dollar-quoted or commented run ends, the run is
 * copied unchanged, and a name after a single colon becomes "?" and, on request, an item. Lookups
 * by name give the first match; a missing name or index raises EDatabaseError, except in
 * FindParam.
 */
#include "platform/dataset/Params.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

namespace ovl {

namespace {

constexpr const char* SParamNotFound = "Параметр «%s» не найден";
constexpr const char* SParamIndex = "Нет параметра с номером %d";

bool IsNameChar(char c)
{
    // A plain char may be signed, so UTF-8 bytes would compare as negative. As unsigned they are
    // 0x80 or more and count as name characters, which lets ":имя" be read whole.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
           u >= 0x80;
}

/// The end of a quoted run starting at `pos` (after its closing quote; a
/// doubled quote stays inside).
size_t SkipQuoted(std::string_view sql, size_t pos)
{
    const char quote = sql[pos];
    for (++pos; pos < sql.size(); ++pos) {
        if (sql[pos] != quote)
            continue;
        // In 'it''s' the quote at 3 is followed by another, so both are stepped over and the
        // answer is 7, the whole length. An unclosed quote runs to the end of the text.
        if (pos + 1 < sql.size() && sql[pos + 1] == quote) {
            ++pos;
            continue;
        }
        return pos + 1;
    }
    return sql.size();
}

/// The end of a dollar-quoted body ("$$...$$", "$tag$...$tag$") starting at
/// `pos`, or `pos` when none starts there.
size_t SkipDollarQuoted(std::string_view sql, size_t pos)
{
    if (sql[pos] != '$')
        return pos;
    size_t end = pos + 1;
    while (end < sql.size() && IsNameChar(sql[end]) && sql[end] != '$')
        ++end;
    if (end >= sql.size() || sql[end] != '$' ||
        (end > pos + 1 && sql[pos + 1] >= '0' && sql[pos + 1] <= '9')) // "$1" is a parameter
        return pos;
    // The tag keeps both dollar signs, so "$a$" is closed only by another "$a$" and a "$$" inside
    // is plain body. An unclosed body takes the rest of the text.
    const std::string_view tag = sql.substr(pos, end - pos + 1);
    const size_t close = sql.find(tag, end + 1);
    return close == std::string_view::npos ? sql.size() : close + tag.size();
}

/// The end of a comment starting at `pos`, or `pos` when none starts there.
size_t SkipComment(std::string_view sql, size_t pos)
{
    if (sql.substr(pos, 2) == "--") {
        const size_t end = sql.find('\n', pos);
        // The line break is left to the caller, which copies it as ordinary text.
        return end == std::string_view::npos ? sql.size() : end;
    }
    if (sql.substr(pos, 2) == "/*") {
        const size_t end = sql.find("*/", pos + 2);
        return end == std::string_view::npos ? sql.size() : end + 2;
    }
    return pos;
}

} // namespace

TParam& TParams::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EDatabaseError(Format(SParamIndex, index));
    return *FItems[size_t(index)];
}

TParam* TParams::FindParam(std::string_view name) const
{
    for (const auto& item : FItems)
        if (AnsiSameText(item->Name(), name))
            return item.get();
    return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) const
{
    TParam* param = FindParam(name);
    if (!param)
        throw EDatabaseError(Format(SParamNotFound, std::string(name)));
    return *param;
}

TParam& TParams::CreateParam(TFieldType dataType, const std::string& name, TParamType paramType)
{
    // Each item has its own allocation, so growth of the vector moves pointers only and earlier
    // references stay valid. Duplicate names are not refused; FindParam then answers the earlier
    // one.
    FItems.push_back(std::make_unique<TParam>(name, dataType, paramType));
    return *FItems.back();
}

void TParams::Delete(int index)
{
    // Called only for its range check, since erase has no defined result outside the list.
    Items(index);
    FItems.erase(FItems.begin() + index);
}

void TParams::Assign(const TParams& source)
{
    // Going on would replace the items with equal copies and leave references to the old ones
    // dangling.
    if (&source == this)
        return;
    // The copies are complete before the old items are released, so an exception while copying
    // leaves the list as it was.
    std::vector<std::unique_ptr<TParam>> items;
    items.reserve(source.FItems.size());
    for (const auto& item : source.FItems)
        items.push_back(std::make_unique<TParam>(*item));
    FItems = std::move(items);
}

void TParams::AssignValues(const TParams& source)
{
    for (const auto& item : FItems) {
        const TParam* from = source.FindParam(item->Name());
        if (!from)
            continue;
        // The type goes first because SetValue may replace an unknown type with that of the value.
        // Direction and size are not copied.
        item->SetDataType(from->DataType());
        if (from->IsBinary())
            item->SetAsBytes(from->AsBytes());
        else
            item->SetValue(from->Value());
    }
}

std::string TParams::ParseSQL(std::string_view sql, bool doCreate)
{
    std::string result;
    result.reserve(sql.size());
    size_t pos = 0;
    while (pos < sql.size()) {
        const char c = sql[pos];
        if (c == '\'' || c == '"') {
            const size_t end = SkipQuoted(sql, pos);
            result.append(sql.substr(pos, end - pos));
            pos = end;
            continue;
        }
        if (const size_t end = SkipDollarQuoted(sql, pos); end != pos) {
            result.append(sql.substr(pos, end - pos));
            pos = end;
            continue;
        }
        if (const size_t end = SkipComment(sql, pos); end != pos) {
            result.append(sql.substr(pos, end - pos));
            pos = end;
            continue;
        }
        if (c != ':') {
            result += c;
            ++pos;
            continue;
        }
        // Both colons are taken at once; otherwise the second one would start a parameter named
        // "int".
        if (pos + 1 < sql.size() && sql[pos + 1] == ':') { // a cast, "x::int"
            result.append("::");
            pos += 2;
            while (pos < sql.size() && IsNameChar(sql[pos]))
                result += sql[pos++];
            continue;
        }
        size_t end = pos + 1;
        while (end < sql.size() && IsNameChar(sql[end]))
            ++end;
        if (end == pos + 1 || (sql[pos + 1] >= '0' && sql[pos + 1] <= '9')) { // "a[1:2]"
            result += c;
            ++pos;
            continue;
        }
        const std::string name(sql.substr(pos + 1, end - pos - 1));
        // The lookup ignores case, so "a = :id or b = :ID" appends one item but still gives two
        // "?" marks. Without `doCreate` the list is not touched.
        if (doCreate && !FindParam(name))
            CreateParam(ftUnknown, name, ptInput);
        result += '?';
        pos = end;
    }
    return result;
}

} // namespace ovl
