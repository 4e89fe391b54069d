#include "platform/registry/RegistryHive.h"

#include "platform/rtl/Cp1251.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

namespace ovl {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
// Bytes of hex data per line before a continuation, as the registry editor wraps them.
constexpr std::size_t kHexBytesPerLine = 25;

// UTF-16LE bytes of a UTF-8 text followed by a terminating null, as the
// registry keeps REG_SZ and REG_EXPAND_SZ data.
std::string ToUtf16LeWithNull(std::string_view utf8)
{
    std::string out;
    for (char16_t u : Utf8ToUtf16(utf8)) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    out.append(2, '\0');
    return out;
}

// Inverse of ToUtf16LeWithNull; one trailing null is dropped. The byte count
// must be even.
std::string FromUtf16Le(std::string_view bytes)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (!units.empty() && units.back() == 0)
        units.pop_back();
    return Utf16ToUtf8(units);
}

bool IsBadNameChar(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    s = TrimRight(s);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// Calls name(n) for each name of a path of names joined by backslashes; stops
// and answers false at an empty name or one holding a line break or a null.
template <class Each> bool ForEachName(std::string_view path, Each&& name)
{
    for (std::size_t start = 0;;) {
        const std::size_t sep = path.find('\\', start);
        const std::string_view n = path.substr(start, sep - start);
        if (n.empty() || std::any_of(n.begin(), n.end(), IsBadNameChar))
            return false;
        name(n);
        if (sep == std::string_view::npos)
            return true;
        start = sep + 1;
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parses 1..8 hex digits.
std::optional<std::uint32_t> ParseHex32(std::string_view s)
{
    if (s.empty() || s.size() > 8)
        return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

std::uint64_t LoadWord(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Byte index of the lowest flagged byte of a word loaded by LoadWord.
std::size_t FirstFlaggedByte(std::uint64_t flags)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(flags)) / 8;
}

// The '"' and '\\' bytes of a word: the lowest flagged byte is the first such
// byte exactly (a byte equal to the sought one turns zero under the xor).
std::uint64_t QuotesAndBackslashes(std::uint64_t w)
{
    const std::uint64_t quote = w ^ (kOnes * '"');
    const std::uint64_t slash = w ^ (kOnes * '\\');
    return (((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash)) & kHighBits;
}

bool IsQuoteOrBackslash(char c)
{
    return c == '"' || c == '\\';
}

// Index of the first '"' or '\\' in s at or after from; s.size() when none.
std::size_t FindQuoteOrBackslash(std::string_view s, std::size_t from)
{
    std::size_t i = from;
    for (; i + 8 <= s.size(); i += 8)
        if (const std::uint64_t hits = QuotesAndBackslashes(LoadWord(s.data() + i)))
            return i + FirstFlaggedByte(hits);
    while (i < s.size() && !IsQuoteOrBackslash(s[i]))
        ++i;
    return i;
}

// Eight ASCII bytes with 'a' to 'z' made upper case.
std::uint64_t FoldAsciiWord(std::uint64_t w)
{
    const std::uint64_t fromA = w + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = w + kOnes * (0x80 - 'z' - 1);
    return w - ((fromA & ~pastZ & kHighBits) >> 2);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    s = s.substr(0, prefix.size());
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        const std::uint64_t a = LoadWord(s.data() + i);
        const std::uint64_t b = LoadWord(prefix.data() + i);
        if (((a | b) & kHighBits) != 0)
            break;
        if (FoldAsciiWord(a) != FoldAsciiWord(b))
            return false;
    }
    // Nothing but an ASCII letter folds to ASCII: an ASCII prefix compares bytewise.
    const std::string_view rest = prefix.substr(i);
    if (!std::all_of(rest.begin(), rest.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return FoldRegistryName(s) == FoldRegistryName(prefix);
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };
    return std::equal(rest.begin(), rest.end(), s.begin() + static_cast<std::ptrdiff_t>(i),
                      [&](char a, char b) { return upper(a) == upper(b); });
}

// Reads the quoted text at s[pos] == '"' into out; pos ends after the closing
// quote. On failure out is undefined.
bool Unescape(std::string_view s, std::size_t& pos, std::string& out, std::string& why)
{
    const std::size_t start = pos + 1;
    std::size_t i = FindQuoteOrBackslash(s, start);
    if (i < s.size() && s[i] == '"') { // the usual text: nothing escaped
        out.assign(s.data() + start, i - start);
        pos = i + 1;
        return true;
    }
    // Unescaped into room for the rest of s (the text is never longer), eight
    // bytes at a time, then cut to its size.
    out.resize(s.size() - start);
    std::memcpy(out.data(), s.data() + start, i - start);
    char* to = out.data() + (i - start);
    while (i < s.size() && s[i] == '\\') {
        if (i + 1 >= s.size() || !IsQuoteOrBackslash(s[i + 1])) {
            why = "a backslash must be followed by \\ or \"";
            return false;
        }
        *to++ = s[i + 1];
        i += 2;
        // The run up to the next quote or backslash; a word copied whole fits
        // because every escape so far left a byte of room.
        for (;;) {
            if (i + 8 > s.size()) {
                while (i < s.size() && !IsQuoteOrBackslash(s[i]))
                    *to++ = s[i++];
                break;
            }
            const std::uint64_t w = LoadWord(s.data() + i);
            std::memcpy(to, &w, sizeof w);
            if (const std::uint64_t hits = QuotesAndBackslashes(w)) {
                const std::size_t run = FirstFlaggedByte(hits);
                i += run;
                to += run;
                break;
            }
            i += 8;
            to += 8;
        }
    }
    if (i == s.size()) {
        why = "the closing quote is missing";
        return false;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    // A name's room was its whole line.
    if (out.capacity() > 2 * out.size() + 32)
        out.shrink_to_fit();
    pos = i + 1;
    return true;
}

// Appends s in quotes, '"' and '\\' escaped; runs without them are copied whole.
void AppendQuoted(std::string& out, std::string_view s)
{
    out += '"';
    for (std::size_t i = 0;;) {
        const std::size_t special = FindQuoteOrBackslash(s, i);
        out.append(s, i, special - i);
        if (special == s.size())
            break;
        out += '\\';
        out += s[special];
        i = special + 1;
    }
    out += '"';
}

void AppendHexBytes(std::string& out, std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out += ',';
            if (i % kHexBytesPerLine == 0)
                out += "\\\n  ";
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        const char pair[2] = {kDigits[b >> 4], kDigits[b & 15]};
        out.append(pair, 2);
    }
}

void AppendData(std::string& out, const TRegistryValue& v)
{
    char buf[32];
    const bool textNeedsHex =
        std::any_of(v.Data.begin(), v.Data.end(), [](char c) { return IsBadNameChar(c); });
    if (v.Type == REG_SZ && !textNeedsHex) {
        AppendQuoted(out, v.Data);
        return;
    }
    if (v.Type == REG_DWORD && v.Data.size() == 4) {
        std::uint32_t d = 0;
        for (int i = 3; i >= 0; --i)
            d = (d << 8) | static_cast<unsigned char>(v.Data[static_cast<std::size_t>(i)]);
        std::snprintf(buf, sizeof buf, "dword:%08x", d);
        out += buf;
        return;
    }
    if (v.Type == REG_BINARY) {
        out += "hex:";
    } else {
        std::snprintf(buf, sizeof buf, "hex(%x):", v.Type);
        out += buf;
    }
    AppendHexBytes(out, (v.Type == REG_SZ || v.Type == REG_EXPAND_SZ) ? ToUtf16LeWithNull(v.Data)
                                                                      : v.Data);
}

// The bytes AppendQuoted appends for s.
std::size_t QuotedSize(std::string_view s)
{
    std::size_t size = s.size() + 2;
    for (std::size_t i = FindQuoteOrBackslash(s, 0); i < s.size();
         i = FindQuoteOrBackslash(s, i + 1))
        ++size;
    return size;
}

// At least the bytes AppendData appends for v: exact for a text in quotes.
std::size_t DataSizeBound(const TRegistryValue& v)
{
    if (v.Type == REG_SZ && std::none_of(v.Data.begin(), v.Data.end(), IsBadNameChar))
        return QuotedSize(v.Data);
    if (v.Type == REG_DWORD && v.Data.size() == 4)
        return 14;
    // A text goes as UTF-16 with its null: two bytes at most per UTF-8 byte.
    const std::size_t bytes =
        v.Type == REG_SZ || v.Type == REG_EXPAND_SZ ? 2 * v.Data.size() + 2 : v.Data.size();
    // "hex(N):", then three characters a byte and a line break of four every
    // kHexBytesPerLine bytes.
    return 16 + 3 * bytes + 4 * (bytes / kHexBytesPerLine + 1);
}

// At least the bytes FormatKey appends for key and its subkeys below a path of
// pathSize bytes.
std::size_t FormattedSizeBound(const TRegistryKey& key, std::size_t pathSize, bool isRoot)
{
    std::size_t size = 0;
    if (!isRoot || !key.Values().empty()) {
        size += pathSize + 4;
        for (const TRegistryValue& v : key.Values())
            size += (v.Name.empty() ? 1 : QuotedSize(v.Name)) + 2 + DataSizeBound(v);
    }
    for (const TRegistryKey* child : key.Children())
        size += FormattedSizeBound(*child, pathSize + 1 + child->Name().size(), false);
    return size;
}

// Appends the sections of key and its subkeys; path holds the key's path and
// is given back as it came.
void FormatKey(std::string& out, const TRegistryKey& key, std::string& path, bool isRoot)
{
    if (!isRoot || !key.Values().empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const TRegistryValue& v : key.Values()) {
            if (v.Name.empty())
                out += '@';
            else
                AppendQuoted(out, v.Name);
            out += '=';
            AppendData(out, v);
            out += '\n';
        }
        out += '\n';
    }
    const std::size_t length = path.size();
    for (const TRegistryKey* child : key.Children()) {
        path += '\\';
        path += child->Name();
        FormatKey(out, *child, path, false);
        path.resize(length);
    }
}

// The lines of a text one after another, without their line feeds.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : FText(text) {}
    // The next line; false past the last one (after a final line feed, an
    // empty line).
    bool Next(std::string_view& line)
    {
        if (FPos > FText.size())
            return false;
        const std::size_t feed = FText.find('\n', FPos);
        const std::size_t end = feed == std::string_view::npos ? FText.size() : feed;
        line = FText.substr(FPos, end - FPos);
        FPos = end + 1;
        ++FCount;
        return true;
    }
    // 0-based number of the line Next gave last.
    std::size_t Index() const { return FCount - 1; }

private:
    std::string_view FText;
    std::size_t FPos = 0;
    std::size_t FCount = 0;
};

// The value lines of a section, and the bytes of their names up to the
// first escape.
struct ValueLines {
    std::size_t Count = 0;
    std::size_t NameBytes = 0;
};

// The value lines of a section whose lines follow at lines.
ValueLines CountValueLines(LineCursor lines)
{
    ValueLines found;
    for (std::string_view raw; lines.Next(raw);) {
        const std::string_view line = Trim(raw);
        if (line.empty())
            continue;
        if (line.front() == '[')
            break;
        if (line.front() == '"')
            found.NameBytes += FindQuoteOrBackslash(line, 1) - 1;
        found.Count += line.front() == '"' || line.front() == '@';
    }
    return found;
}

// Reads the data part of a value line (after '=') into v's Type and Data; may
// take continuation lines of hex data from lines.
bool ParseData(std::string_view data, LineCursor& lines, TRegistryValue& v, std::string& why)
{
    if (!data.empty() && data.front() == '"') {
        std::size_t pos = 0;
        if (!Unescape(data, pos, v.Data, why))
            return false;
        if (!Trim(data.substr(pos)).empty()) {
            why = "unexpected text after the closing quote";
            return false;
        }
        v.Type = REG_SZ;
        return true;
    }
    if (StartsWithNoCase(data, "dword:")) {
        const auto d = ParseHex32(Trim(data.substr(6)));
        if (!d) {
            why = "dword needs one to eight hex digits";
            return false;
        }
        v.Type = REG_DWORD;
        for (int i = 0; i < 4; ++i)
            v.Data += static_cast<char>((*d >> (8 * i)) & 0xFF);
        return true;
    }
    std::size_t colon = std::string_view::npos;
    if (StartsWithNoCase(data, "hex:")) {
        v.Type = REG_BINARY;
        colon = 3;
    } else if (StartsWithNoCase(data, "hex(")) {
        const std::size_t close = data.find("):");
        const auto type =
            close == std::string_view::npos ? std::nullopt : ParseHex32(data.substr(4, close - 4));
        if (!type) {
            why = "hex(N) needs a hex type number";
            return false;
        }
        v.Type = *type;
        colon = close + 1;
    } else {
        why = "unknown kind of value data";
        return false;
    }
    std::string list(TrimRight(data.substr(colon + 1)));
    while (!list.empty() && list.back() == '\\') {
        list.pop_back();
        std::string_view next;
        if (!lines.Next(next)) {
            why = "the hex data continue past the end of the file";
            return false;
        }
        list += Trim(next);
    }
    std::string bytes;
    std::string_view rest = list;
    while (!Trim(rest).empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item =
            Trim(comma == std::string_view::npos ? rest : rest.substr(0, comma));
        const auto b = item.size() <= 2 ? ParseHex32(item) : std::nullopt;
        if (!b) {
            why = "hex data must be bytes of two hex digits separated by commas";
            return false;
        }
        bytes += static_cast<char>(*b);
        if (comma == std::string_view::npos)
            break;
        rest = rest.substr(comma + 1);
        if (Trim(rest).empty()) {
            why = "hex data end with a comma";
            return false;
        }
    }
    if (v.Type == REG_SZ || v.Type == REG_EXPAND_SZ) {
        if (bytes.size() % 2 != 0) {
            why = "text data need an even number of bytes";
            return false;
        }
        v.Data = FromUtf16Le(bytes);
    } else {
        v.Data = std::move(bytes);
    }
    return true;
}

// Folds a word of four two-byte letters from U+0400 to U+045F at once (the
// two bytes of each read as one little-endian lane: lead D0 or D1 low, six
// bits of the code point high); false, and nothing done, for any other word.
bool FoldFourCyrillic(std::uint64_t w, std::uint64_t& folded)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    constexpr std::uint64_t kLanes = 0x0001000100010001ull;
    if ((w & (kLanes * 0xC0FE)) != kLanes * 0x80D0)
        return false;
    const std::uint64_t high = w & kLanes; // lead D1: U+0440 and on
    const std::uint64_t six = (w >> 8) & (kLanes * 0x3F);
    const std::uint64_t bit4 = (six >> 4) & kLanes;
    const std::uint64_t bit5 = (six >> 5) & kLanes;
    if ((high & bit5) != 0) // U+0460 and on: the general mapping
        return false;
    // а..п (D0 B0..BF) lose 0x20; р..я (D1 80..8F) move to D0 A0..AF; ѐ..џ
    // (D1 90..9F) to D0 80..8F; the rest is upper case already.
    const std::uint64_t lose = (~high & bit5 & bit4) * 0x20 | (high & bit4) * 0x10;
    const std::uint64_t gain = (high & ~bit4) * 0x20;
    folded = kLanes * 0x80D0 | (six + gain - lose) << 8;
    return true;
}

// Folds the code point at name[i] into out + i as AnsiUpperCase does; the
// position after it, or npos when its fold has another length.
std::size_t FoldCodePoint(std::string_view name, std::size_t i, char* out)
{
    const std::size_t start = i;
    char32_t cp = 0;
    if (!NextUtf8CodePoint(name, i, cp)) {
        out[start] = name[start]; // malformed: kept as it is
        return i;
    }
    std::string upper; // at most four bytes: no allocation
    AppendUtf8(upper, AnsiUpperChar(cp));
    if (upper.size() != i - start)
        return std::string_view::npos;
    upper.copy(out + start, upper.size());
    return i;
}

// Length and first and last eight bytes of a folded name (each read as a
// word), mixed: names that share a long start or end (numbered ones) still
// differ here.
std::uint64_t MixPrint(std::uint64_t head, std::uint64_t tail, std::size_t size)
{
    return (head * 0x9E3779B97F4A7C15ull) ^ (tail + size);
}

std::uint64_t Fingerprint(std::string_view folded)
{
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (folded.size() >= 8) {
        head = LoadWord(folded.data());
        tail = LoadWord(folded.data() + folded.size() - 8);
    } else {
        std::memcpy(&head, folded.data(), folded.size());
        tail = head;
    }
    return MixPrint(head, tail, folded.size());
}

// Writes the fold of name (FoldRegistryNameInto) to out and answers its
// Fingerprint in print. The last eight bytes are kept as they are made (as a
// little-endian word): read back, they would wait for the many small writes
// that made them.
bool FoldName(std::string_view name, char* out, std::uint64_t& print)
{
    // Cyrillic U+0400..U+045F, most names' other letters, without decoding:
    // the second byte of the folded letter (its first is D0), by the low bit of
    // the lead byte (D0 or D1) and the six bits of the second.
    static constexpr auto kCyrillic = [] {
        std::array<unsigned char, 0x60> seconds{};
        for (unsigned i = 0; i < seconds.size(); ++i)
            seconds[i] = static_cast<unsigned char>(0x80 + (i >= 0x50   ? i - 0x50
                                                            : i >= 0x30 ? i - 0x20
                                                                        : i));
        return seconds;
    }();
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t size = name.size();
    // The last eight bytes written, the latest highest.
    std::uint64_t last = 0;
    const auto keep = [&last](std::uint64_t made, unsigned count) {
        last = count == 8 ? made : (last >> (8 * count)) | (made << (64 - 8 * count));
    };
    std::size_t i = 0;
    while (i < size) {
        const unsigned c = bytes[i];
        if (c < 0x80) {
            if (i + 8 <= size) {
                const std::uint64_t w = LoadWord(name.data() + i);
                if ((w & kHighBits) == 0) {
                    const std::uint64_t folded = FoldAsciiWord(w);
                    std::memcpy(out + i, &folded, sizeof folded);
                    keep(folded, 8);
                    i += 8;
                    continue;
                }
            }
            const unsigned folded = c - (c - 'a' < 26u ? 'a' - 'A' : 0);
            out[i++] = static_cast<char>(folded);
            keep(folded, 1);
            continue;
        }
        // A run of such letters: lead D0 or D1, then a continuation byte.
        const std::size_t runStart = i;
        std::uint64_t four = 0;
        while (i + 8 <= size && FoldFourCyrillic(LoadWord(name.data() + i), four)) {
            std::memcpy(out + i, &four, sizeof four);
            keep(four, 8);
            i += 8;
        }
        while (i + 1 < size) {
            const unsigned pair = bytes[i] | bytes[i + 1] << 8;
            const unsigned index = (pair & 1) << 6 | (pair >> 8 & 0x3F);
            if ((pair & 0xC0FE) != 0x80D0 || index >= kCyrillic.size())
                break;
            out[i] = static_cast<char>(0xD0);
            out[i + 1] = static_cast<char>(kCyrillic[index]);
            keep(0xD0u | static_cast<unsigned>(kCyrillic[index]) << 8, 2);
            i += 2;
        }
        if (i != runStart)
            continue;
        const std::size_t start = i;
        i = FoldCodePoint(name, i, out);
        if (i == std::string_view::npos)
            return false;
        for (std::size_t k = start; k < i; ++k)
            keep(static_cast<unsigned char>(out[k]), 1);
    }
    if constexpr (std::endian::native == std::endian::big) {
        print = Fingerprint({out, size});
    } else if (size >= 8) {
        print = MixPrint(LoadWord(out), last, size);
    } else {
        const std::uint64_t whole = size == 0 ? 0 : last >> (64 - 8 * size);
        print = MixPrint(whole, whole, size);
    }
    return true;
}

// The fold of a name looked up: on the stack for names of usual length.
class FoldedLookup {
public:
    explicit FoldedLookup(std::string_view name)
    {
        if (name.size() <= sizeof FBuffer && FoldName(name, FBuffer, FPrint)) {
            FView = std::string_view(FBuffer, name.size());
        } else {
            FHeap = FoldRegistryName(name);
            FView = FHeap;
            FPrint = Fingerprint(FView);
        }
    }
    FoldedLookup(const FoldedLookup&) = delete;
    FoldedLookup& operator=(const FoldedLookup&) = delete;
    std::string_view View() const { return FView; }
    std::uint64_t Print() const { return FPrint; }

private:
    char FBuffer[128];
    std::uint64_t FPrint = 0;
    std::string FHeap;
    std::string_view FView;
};

// Up to this many values a key finds a name by walking their fingerprints,
// which costs no more than hashing and spares the key a table.
constexpr std::size_t kWalkedValues = 16;

// The first slot to probe for a fingerprint in a table of size slots (a power
// of two): the high bits of a multiplicative hash, which every bit of the
// fingerprint reaches.
std::size_t SlotOf(std::uint64_t print, std::size_t size)
{
    const std::uint64_t mixed = (print ^ (print >> 32)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> (64 - std::countr_zero(size)));
}

} // namespace

std::string FoldRegistryName(std::string_view name)
{
    std::string folded(name.size(), '\0');
    if (FoldRegistryNameInto(name, folded.data()))
        return folded;
    return AnsiUpperCase(name);
}

bool FoldRegistryNameInto(std::string_view name, char* out)
{
    std::uint64_t print = 0;
    return FoldName(name, out, print);
}

// ---------------------------------------------------------------------------
// TRegistryKey

TRegistryKey::TRegistryKey(std::string name) : FName(std::move(name)) {}

TRegistryKey::~TRegistryKey() = default;

TRegistryKey* TRegistryKey::FindChild(std::string_view name)
{
    const auto it = FChildren.find(FoldedLookup(name).View());
    return it == FChildren.end() ? nullptr : it->second.get();
}

const TRegistryKey* TRegistryKey::FindChild(std::string_view name) const
{
    return const_cast<TRegistryKey*>(this)->FindChild(name);
}

TRegistryKey& TRegistryKey::AddChild(std::string_view name)
{
    const FoldedLookup folded(name);
    auto it = FChildren.lower_bound(folded.View());
    if (it == FChildren.end() || it->first != folded.View())
        it = FChildren.emplace_hint(it, std::string(folded.View()),
                                    std::make_unique<TRegistryKey>(std::string(name)));
    return *it->second;
}

std::unique_ptr<TRegistryKey> TRegistryKey::TakeChild(std::string_view name)
{
    const auto it = FChildren.find(FoldedLookup(name).View());
    if (it == FChildren.end())
        return nullptr;
    auto child = std::move(it->second);
    FChildren.erase(it);
    return child;
}

bool TRegistryKey::AdoptChild(std::unique_ptr<TRegistryKey> child)
{
    auto& slot = FChildren[FoldRegistryName(child->Name())];
    if (slot)
        return false;
    slot = std::move(child);
    return true;
}

std::vector<std::string> TRegistryKey::ChildNames() const
{
    std::vector<std::string> names;
    names.reserve(FChildren.size());
    for (const auto& [folded, child] : FChildren)
        names.push_back(child->Name());
    return names;
}

std::vector<const TRegistryKey*> TRegistryKey::Children() const
{
    std::vector<const TRegistryKey*> children;
    children.reserve(FChildren.size());
    for (const auto& [folded, child] : FChildren)
        children.push_back(child.get());
    return children;
}

std::size_t TRegistryKey::IndexOfValue(std::string_view name) const
{
    const FoldedLookup folded(name);
    return IndexOfFolded(folded.View(), folded.Print());
}

std::size_t TRegistryKey::IndexOfFolded(std::string_view folded, std::uint64_t print) const
{
    const auto same = [&](const TFoldedName& f) {
        return f.Print == print && f.Size == folded.size() &&
               std::memcmp(FFoldedText.data() + f.Offset, folded.data(), folded.size()) == 0;
    };
    if (FSlots.empty())
        return static_cast<std::size_t>(std::find_if(FFolded.begin(), FFolded.end(), same) -
                                        FFolded.begin());
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t s = SlotOf(print, FSlots.size()); FSlots[s] != 0; s = (s + 1) & mask)
        if (same(FFolded[FSlots[s] - 1]))
            return FSlots[s] - 1;
    return FValues.size();
}

void TRegistryKey::FitSlots(std::size_t capacity)
{
    if (capacity <= kWalkedValues) {
        FSlots = {};
        return;
    }
    if (capacity * 2 <= FSlots.size())
        return;
    FSlots.assign(std::bit_ceil(capacity * 2), 0);
    for (std::size_t i = 0; i < FFolded.size(); ++i)
        PlaceSlot(i);
}

void TRegistryKey::PlaceSlot(std::size_t i)
{
    const std::size_t mask = FSlots.size() - 1;
    std::size_t s = SlotOf(FFolded[i].Print, FSlots.size());
    while (FSlots[s] != 0)
        s = (s + 1) & mask;
    FSlots[s] = static_cast<std::uint32_t>(i + 1);
}

const TRegistryValue* TRegistryKey::FindValue(std::string_view name) const
{
    const std::size_t i = IndexOfValue(name);
    return i < FValues.size() ? &FValues[i] : nullptr;
}

void TRegistryKey::ReserveValues(std::size_t count, std::size_t nameBytes)
{
    // Grown at least by half: a text that repeats a key's header before each
    // of its values asks for one more each time.
    if (count > FValues.capacity())
        count = std::max(count, FValues.capacity() + FValues.capacity() / 2);
    FValues.reserve(count);
    FFolded.reserve(count);
    FitSlots(FValues.capacity());
    const std::size_t text = FFoldedText.size() + nameBytes;
    if (text > FFoldedText.capacity())
        FFoldedText.reserve(std::max(text, FFoldedText.capacity() + FFoldedText.capacity() / 2));
}

void TRegistryKey::SetValue(TRegistryValue value)
{
    // A key filled one value at a time grows its lists by eight values at
    // least, and its block of folded names with them by as many names as long
    // as this one, so that the three regrow together and seldom.
    if (FValues.size() == FValues.capacity()) {
        const std::size_t more = std::max<std::size_t>(8, FValues.size());
        ReserveValues(FValues.size() + more, more * value.Name.size());
    }
    // Folded straight to the end of the block; taken back when the name is there.
    const std::size_t offset = FFoldedText.size();
    FFoldedText.resize(offset + value.Name.size());
    std::uint64_t print = 0;
    if (!FoldName(value.Name, FFoldedText.data() + offset, print)) {
        FFoldedText.resize(offset);
        FFoldedText += FoldRegistryName(value.Name);
        print = Fingerprint(std::string_view(FFoldedText).substr(offset));
    }
    const std::string_view folded = std::string_view(FFoldedText).substr(offset);
    if (const std::size_t i = IndexOfFolded(folded, print); i < FValues.size()) {
        FFoldedText.resize(offset);
        FValues[i].Type = value.Type;
        FValues[i].Data = std::move(value.Data);
        return;
    }
    FFolded.push_back({offset, folded.size(), print});
    FValues.push_back(std::move(value));
    if (!FSlots.empty())
        PlaceSlot(FFolded.size() - 1);
}

bool TRegistryKey::RemoveValue(std::string_view name)
{
    const std::size_t i = IndexOfValue(name);
    if (i >= FValues.size())
        return false;
    FValues.erase(FValues.begin() + static_cast<std::ptrdiff_t>(i));
    const TFoldedName gone = FFolded[i];
    FFolded.erase(FFolded.begin() + static_cast<std::ptrdiff_t>(i));
    FFoldedText.erase(gone.Offset, gone.Size);
    for (std::size_t j = i; j < FFolded.size(); ++j)
        FFolded[j].Offset -= gone.Size;
    // The values after it moved down one: their slots are laid anew.
    FSlots = {};
    FitSlots(FValues.capacity());
    return true;
}

std::unique_ptr<TRegistryKey> TRegistryKey::Clone(std::string name) const
{
    auto copy = std::make_unique<TRegistryKey>(std::move(name));
    copy->FValues = FValues;
    copy->FFolded = FFolded;
    copy->FFoldedText = FFoldedText;
    copy->FSlots = FSlots;
    for (const auto& [folded, child] : FChildren)
        copy->FChildren.emplace(folded, child->Clone(child->Name()));
    return copy;
}

// ---------------------------------------------------------------------------
// Paths

std::optional<std::vector<std::string>> SplitRegistryPath(std::string_view path)
{
    if (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    if (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    std::vector<std::string> names;
    if (!path.empty() && !ForEachName(path, [&](std::string_view n) { names.emplace_back(n); }))
        return std::nullopt;
    return names;
}

std::string JoinRegistryPath(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty())
            out += '\\';
        out += n;
    }
    return out;
}

// ---------------------------------------------------------------------------
// TRegistryHive

TRegistryHive::TRegistryHive(std::string rootName)
    : FRootName(std::move(rootName)), FRoot(std::make_unique<TRegistryKey>())
{
}

TRegistryKey* TRegistryHive::FindKey(const std::vector<std::string>& path)
{
    TRegistryKey* key = FRoot.get();
    for (const std::string& name : path) {
        key = key->FindChild(name);
        if (!key)
            return nullptr;
    }
    return key;
}

const TRegistryKey* TRegistryHive::FindKey(const std::vector<std::string>& path) const
{
    return const_cast<TRegistryHive*>(this)->FindKey(path);
}

TRegistryKey& TRegistryHive::CreateKey(const std::vector<std::string>& path)
{
    TRegistryKey* key = FRoot.get();
    for (const std::string& name : path)
        key = &key->AddChild(name);
    return *key;
}

bool TRegistryHive::DeleteKey(const std::vector<std::string>& path)
{
    if (path.empty())
        return false;
    TRegistryKey* parent = FindKey({path.begin(), path.end() - 1});
    return parent && parent->TakeChild(path.back()) != nullptr;
}

bool TRegistryHive::MoveKey(const std::vector<std::string>& from,
                            const std::vector<std::string>& to, bool deleteSource)
{
    const TRegistryKey* source = from.empty() ? nullptr : FindKey(from);
    if (!source || to.empty() || FindKey(to))
        return false;
    // A target below the source would copy into itself.
    if (to.size() > from.size() &&
        std::equal(from.begin(), from.end(), to.begin(), [](const auto& a, const auto& b) {
            return FoldRegistryName(a) == FoldRegistryName(b);
        }))
        return false;
    auto copy = source->Clone(to.back());
    CreateKey({to.begin(), to.end() - 1}).AdoptChild(std::move(copy));
    if (deleteSource)
        DeleteKey(from);
    return true;
}

TRegistryHive TRegistryHive::Parse(std::string_view text, std::string rootName,
                                   TRegistryParseError& error)
{
    TRegistryHive hive(std::move(rootName));
    error = {};
    auto fail = [&error](std::size_t index, std::string message) {
        if (!error)
            error = {static_cast<int>(index + 1), std::move(message)};
    };

    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    LineCursor lines(text);

    bool headerSeen = false;
    TRegistryKey* current = nullptr;
    // The path of the last key header, and the end of each name in it with its key.
    std::string_view lastPath;
    std::vector<std::pair<std::size_t, TRegistryKey*>> trail;
    bool skipSection = false;
    for (std::string_view raw; lines.Next(raw);) {
        const std::size_t i = lines.Index();
        const std::string_view line = Trim(raw);
        if (line.empty())
            continue;
        if (!headerSeen) {
            if (line != kHeader) {
                fail(i, "the file does not start with \"" + std::string(kHeader) + "\"");
                return hive;
            }
            headerSeen = true;
            continue;
        }
        if (line.front() == ';')
            continue;
        if (line.front() == '[') {
            current = nullptr;
            skipSection = true;
            const std::size_t close = line.rfind(']');
            if (close != line.size() - 1) {
                fail(i, "a key header must end with ']'");
                continue;
            }
            const std::string_view body = line.substr(1, close - 1);
            const std::string& root = hive.FRootName;
            if (!StartsWithNoCase(body, root) ||
                (body.size() > root.size() && body[root.size()] != '\\')) {
                fail(i, "the key is not in " + root);
                continue;
            }
            std::string_view rest = body.substr(root.size());
            if (!rest.empty())
                rest.remove_prefix(1);
            if (!rest.empty() && !ForEachName(rest, [](std::string_view) {})) {
                fail(i, "the key path holds an empty name");
                continue;
            }
            // Keys come depth first, so a header mostly repeats the parents of
            // the one before: those are taken again where the bytes agree.
            const auto common = static_cast<std::size_t>(
                std::mismatch(rest.begin(), rest.end(), lastPath.begin(), lastPath.end()).first -
                rest.begin());
            std::size_t level = 0;
            while (level < trail.size() && trail[level].first <= common &&
                   (trail[level].first == rest.size() || rest[trail[level].first] == '\\'))
                ++level;
            trail.resize(level);
            current = level > 0 ? trail.back().second : hive.FRoot.get();
            const std::size_t from = level > 0 ? trail.back().first + 1 : 0;
            if (from < rest.size())
                ForEachName(rest.substr(from), [&](std::string_view n) {
                    current = &current->AddChild(n);
                    trail.emplace_back(static_cast<std::size_t>(n.data() + n.size() - rest.data()),
                                       current);
                });
            lastPath = rest;
            const ValueLines values = CountValueLines(lines);
            current->ReserveValues(current->Values().size() + values.Count, values.NameBytes);
            skipSection = false;
            continue;
        }
        if (line.front() == '@' || line.front() == '"') {
            TRegistryValue value;
            std::size_t pos = 1;
            std::string why;
            if (line.front() == '"') {
                pos = 0;
                if (!Unescape(line, pos, value.Name, why)) {
                    fail(i, "bad value name: " + why);
                    continue;
                }
            }
            if (pos >= line.size() || line[pos] != '=') {
                fail(i, "'=' must follow the value name");
                continue;
            }
            if (!ParseData(line.substr(pos + 1), lines, value, why)) {
                fail(i, "bad value data: " + why);
                continue;
            }
            if (skipSection)
                continue;
            if (!current) {
                fail(i, "a value before the first key header");
                continue;
            }
            current->SetValue(std::move(value));
            continue;
        }
        fail(i, "unknown line");
    }
    return hive;
}

std::string TRegistryHive::Format() const
{
    std::string path = FRootName;
    // One block of the size the text needs: a text grown by doubling touches
    // fresh memory three times its size, and first touches of fresh pages are
    // what writing a large hive costs most.
    std::string out;
    out.reserve(kHeader.size() + 2 + FormattedSizeBound(*FRoot, path.size(), true));
    out += kHeader;
    out += "\n\n";
    FormatKey(out, *FRoot, path, true);
    return out;
}

} // namespace ovl
