#include "platform/rtl/CodePage.h"

#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <string>

namespace ovl {

namespace {

/// What a few bytes make through a converter.
enum TOutcome {
    oChar,       ///< exactly one character
    oIncomplete, ///< the start of a longer character
    oSeveral,    ///< more than one character
    oNone        ///< no character
};

/// A conversion of the system's converter, closed when it goes.
class TConverter {
public:
    TConverter(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
    ~TConverter()
    {
        if (Valid())
            iconv_close(FHandle);
    }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    bool Valid() const { return FHandle != iconv_t(-1); }

    /// The one character of UTF-32 that `size` (1..4) bytes from `bytes`
    /// make.
    TOutcome One(const char* bytes, std::size_t size, char32_t& c)
    {
        std::array<char, 4> in{};
        std::copy(bytes, bytes + std::min(size, in.size()), in.begin());
        char32_t out[2] = {};
        char* inPtr = in.data();
        std::size_t inLeft = size;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        const bool failed = iconv(FHandle, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1);
        const int error = failed ? errno : 0;
        // Code pages with combining marks (1255, 1258) hold a letter back
        // until they see the next one: the end of the input lets it out.
        const bool flushFailed =
            !failed && iconv(FHandle, nullptr, nullptr, &outPtr, &outLeft) == std::size_t(-1);
        const int flushError = flushFailed ? errno : 0;
        const std::size_t count = (sizeof out - outLeft) / sizeof(char32_t);
        if (error == EINVAL)
            return oIncomplete;
        if (error == E2BIG || flushError == E2BIG || (!failed && !flushFailed && count > 1))
            return oSeveral;
        if (failed || flushFailed || inLeft != 0 || count != 1)
            return oNone;
        c = out[0];
        return oChar;
    }

    /// Converts all of `in` onto `out`; false, with `used` the bytes of `in`
    /// taken, at the first sequence it cannot convert (or that `in` ends
    /// within). What the converter holds back is let out at the end.
    bool Convert(std::string_view in, std::string& out, std::size_t& used)
    {
        char* next = const_cast<char*>(in.data());
        std::size_t left = in.size();
        std::array<char, 256> buffer{};
        bool whole = true;
        while (left > 0) {
            char* to = buffer.data();
            std::size_t room = buffer.size();
            const std::size_t result = iconv(FHandle, &next, &left, &to, &room);
            out.append(buffer.data(), to);
            if (result == std::size_t(-1) && errno != E2BIG) {
                whole = false;
                break;
            }
        }
        used = in.size() - left;
        // What a converter holds back (a letter that a combining mark may
        // yet join), and back to the start state for the next text.
        char* to = buffer.data();
        std::size_t room = buffer.size();
        iconv(FHandle, nullptr, nullptr, &to, &room);
        out.append(buffer.data(), to);
        return whole;
    }

private:
    iconv_t FHandle;
};

} // namespace

bool TCodePage::IsKnown(int number)
{
    if (number <= 0)
        return false;
    return TConverter("UTF-32LE", ("CP" + std::to_string(number)).c_str()).Valid();
}

std::optional<TCodePage> TCodePage::OfWindowsNumber(int number)
{
    if (number <= 0)
        return std::nullopt;
    TCodePage page;
    page.FNumber = number;
    page.FName = "CP" + std::to_string(number);
    if (!page.Build(true))
        return std::nullopt;
    return page;
}

std::optional<TCodePage> TCodePage::Named(const std::string& name)
{
    TCodePage page;
    page.FName = name;
    if (name.empty() || !page.Build(false))
        return std::nullopt;
    return page;
}

bool TCodePage::Build(bool asciiLow)
{
    TConverter converter("UTF-32LE", FName.c_str());
    if (!converter.Valid())
        return false;
    FSingle.resize(256);
    bool pairs = false;
    for (unsigned b = 1; b < 256; ++b) {
        if (b < 0x80 && asciiLow) {
            FSingle[b] = b;
            continue;
        }
        const char byte = char(b);
        char32_t c = 0;
        const TOutcome outcome = converter.One(&byte, 1, c);
        FSingle[b] = outcome == oChar ? c : 0;
        pairs |= FSingle[b] == 0 && b >= 0x80;
        if (FSingle[b] == 0 && b < 0x80)
            FSingle[b] = b;
    }
    // A byte that is no character alone leads a pair when some trail byte
    // makes one with it; otherwise it is unassigned. A pair that is still
    // incomplete (or makes several characters) shows characters longer than
    // pairs: such a code page converts text by text.
    if (pairs) {
        FPairs.assign(0x10000, 0);
        bool any = false;
        for (unsigned lead = 0x80; lead < 0x100 && !FLonger; ++lead) {
            if (FSingle[lead] != 0)
                continue;
            bool leads = false;
            for (unsigned trail = 0x30; trail < 0x100; ++trail) {
                const char two[2] = {char(lead), char(trail)};
                char32_t c = 0;
                const TOutcome outcome = converter.One(two, 2, c);
                FLonger |= outcome == oIncomplete || outcome == oSeveral;
                if (outcome == oChar && c != 0 && trail >= 0x40) {
                    FPairs[lead << 8 | trail] = c;
                    leads = true;
                }
            }
            any |= leads;
            if (!leads)
                FSingle[lead] = lead;
        }
        if (FLonger) {
            FSingle.clear();
            FPairs.clear();
            return true;
        }
        if (!any)
            FPairs.clear();
    }
    for (unsigned b = 0; b < 256; ++b)
        if (FSingle[b] != 0 || b == 0)
            FBytes.emplace_back(FSingle[b], b);
    for (unsigned i = 0; i < FPairs.size(); ++i)
        if (FPairs[i] != 0)
            FBytes.emplace_back(FPairs[i], i);
    // Where two byte sequences give one character, the first (the shorter)
    // is the one written.
    std::stable_sort(FBytes.begin(), FBytes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    FBytes.erase(std::unique(FBytes.begin(), FBytes.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 FBytes.end());
    return true;
}

bool TCodePage::NextLonger(std::string_view bytes, std::size_t& pos, char32_t& c) const
{
    TConverter converter("UTF-32LE", FName.c_str());
    for (std::size_t size = 1; size <= 4 && pos + size <= bytes.size(); ++size) {
        const TOutcome outcome = converter.One(bytes.data() + pos, size, c);
        if (outcome == oChar) {
            pos += size;
            return true;
        }
        if (outcome != oIncomplete)
            break;
    }
    ++pos;
    return false;
}

bool TCodePage::TryNext(std::string_view bytes, std::size_t& pos, char32_t& c) const
{
    if (FLonger)
        return NextLonger(bytes, pos, c);
    const unsigned char b = static_cast<unsigned char>(bytes[pos++]);
    c = FSingle[b];
    if (c != 0 || b == 0)
        return true;
    if (pos < bytes.size())
        if (const char32_t pair =
                FPairs[unsigned(b) << 8 | static_cast<unsigned char>(bytes[pos])]) {
            ++pos;
            c = pair;
            return true;
        }
    return false;
}

char32_t TCodePage::Next(std::string_view bytes, std::size_t& pos) const
{
    char32_t c = 0;
    return TryNext(bytes, pos, c) ? c : 0xFFFD;
}

std::string TCodePage::ToUtf8(std::string_view bytes, TBrokenByte broken) const
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    if (FLonger) {
        TConverter converter("UTF-8", FName.c_str());
        while (!bytes.empty()) {
            std::size_t used = 0;
            if (converter.Convert(bytes, out, used))
                break;
            AppendUtf8(out, broken == bbOwnValue ? char32_t(static_cast<unsigned char>(bytes[used]))
                                                 : char32_t(0xFFFD));
            bytes.remove_prefix(used + 1);
        }
        return out;
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        char32_t c = 0;
        if (!TryNext(bytes, pos, c))
            c = broken == bbOwnValue ? char32_t(static_cast<unsigned char>(bytes[start]))
                                     : char32_t(0xFFFD);
        AppendUtf8(out, c);
    }
    return out;
}

bool TCodePage::Append(std::string& out, char32_t c) const
{
    if (c < 0x80) {
        out += char(c);
        return true;
    }
    if (FLonger) {
        TConverter converter(FName.c_str(), "UTF-32LE");
        std::string bytes;
        std::size_t used = 0;
        const char32_t in[1] = {c};
        if (!converter.Convert(std::string_view(reinterpret_cast<const char*>(in), sizeof in),
                               bytes, used))
            return false;
        out += bytes;
        return true;
    }
    const auto found =
        std::lower_bound(FBytes.begin(), FBytes.end(), c,
                         [](const auto& entry, char32_t key) { return entry.first < key; });
    if (found == FBytes.end() || found->first != c)
        return false;
    if (found->second > 0xFF)
        out += char(found->second >> 8);
    out += char(found->second & 0xFF);
    return true;
}

std::size_t TCodePage::Cut(std::string_view bytes, std::size_t width) const
{
    if (bytes.size() <= width)
        return bytes.size();
    if (FLonger) {
        TConverter converter("UTF-8", FName.c_str());
        std::string out;
        std::size_t used = 0;
        return converter.Convert(bytes.substr(0, width), out, used) ? width : used;
    }
    if (FPairs.empty())
        return width;
    // The characters that end within width.
    std::size_t pos = 0;
    while (pos < width) {
        const std::size_t start = pos;
        char32_t c = 0;
        if (!TryNext(bytes, pos, c) || pos > width)
            return start;
    }
    return width;
}

} // namespace ovl
