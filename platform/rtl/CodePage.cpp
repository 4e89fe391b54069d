#include "platform/rtl/CodePage.h"

#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <iconv.h>
#include <string>

namespace ovl {

namespace {

/// One character of `bytes` through the open converter; 0 when the bytes
/// are not exactly one character of the code page.
char32_t ConvertOne(iconv_t converter, const char* bytes, std::size_t size)
{
    char in[2] = {bytes[0], size > 1 ? bytes[1] : '\0'};
    char32_t out[2] = {};
    char* inPtr = in;
    std::size_t inLeft = size;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    // Code pages with combining marks (1255, 1258) hold a letter back until
    // they see the next one: the end of the input lets it out.
    const std::size_t flushed = iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
    if (done == std::size_t(-1) || flushed == std::size_t(-1) || inLeft != 0 ||
        outLeft != sizeof out - sizeof(char32_t))
        return 0;
    return out[0];
}

/// The system converter from code page `number` to UTF-32; (iconv_t)-1
/// when there is none.
iconv_t OpenConverter(int number)
{
    if (number <= 0)
        return iconv_t(-1);
    const std::string name = "CP" + std::to_string(number);
    return iconv_open("UTF-32LE", name.c_str());
}

} // namespace

bool TCodePage::IsKnown(int number)
{
    iconv_t converter = OpenConverter(number);
    if (converter == iconv_t(-1))
        return false;
    iconv_close(converter);
    return true;
}

std::optional<TCodePage> TCodePage::OfWindowsNumber(int number)
{
    iconv_t converter = OpenConverter(number);
    if (converter == iconv_t(-1))
        return std::nullopt;
    TCodePage page;
    page.FNumber = number;
    page.FSingle.resize(256);
    bool pairs = false;
    for (unsigned b = 0; b < 256; ++b) {
        const char byte = char(b);
        const char32_t c = b < 0x80 ? char32_t(b) : ConvertOne(converter, &byte, 1);
        page.FSingle[b] = c;
        pairs |= c == 0;
    }
    // A byte that is no character alone leads a pair when some trail byte
    // makes one with it; otherwise it is unassigned.
    if (pairs) {
        page.FPairs.assign(0x10000, 0);
        bool any = false;
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            if (page.FSingle[lead] != 0)
                continue;
            bool leads = false;
            for (unsigned trail = 0x40; trail < 0x100; ++trail) {
                const char two[2] = {char(lead), char(trail)};
                if (const char32_t c = ConvertOne(converter, two, 2)) {
                    page.FPairs[lead << 8 | trail] = c;
                    leads = true;
                }
            }
            any |= leads;
            if (!leads)
                page.FSingle[lead] = lead;
        }
        if (!any)
            page.FPairs.clear();
    }
    iconv_close(converter);
    for (unsigned b = 0; b < 256; ++b)
        if (page.FSingle[b] != 0 || b == 0)
            page.FBytes.emplace_back(page.FSingle[b], b);
    for (unsigned i = 0; i < page.FPairs.size(); ++i)
        if (page.FPairs[i] != 0)
            page.FBytes.emplace_back(page.FPairs[i], i);
    // Where two byte sequences give one character, the first (the shorter)
    // is the one written.
    std::stable_sort(page.FBytes.begin(), page.FBytes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    page.FBytes.erase(std::unique(page.FBytes.begin(), page.FBytes.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      page.FBytes.end());
    return page;
}

char32_t TCodePage::Next(std::string_view bytes, std::size_t& pos) const
{
    const unsigned char b = static_cast<unsigned char>(bytes[pos++]);
    const char32_t c = FSingle[b];
    if (c != 0 || b == 0)
        return c;
    if (pos < bytes.size())
        if (const char32_t pair =
                FPairs[unsigned(b) << 8 | static_cast<unsigned char>(bytes[pos])]) {
            ++pos;
            return pair;
        }
    return 0xFFFD;
}

std::string TCodePage::ToUtf8(std::string_view bytes) const
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t pos = 0;
    while (pos < bytes.size())
        AppendUtf8(out, Next(bytes, pos));
    return out;
}

bool TCodePage::Append(std::string& out, char32_t c) const
{
    if (c < 0x80) {
        out += char(c);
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

} // namespace ovl
