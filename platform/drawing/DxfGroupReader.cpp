/*
 * Pairs the lines of DXF text into groups, a code line and then its value line, handing out views
 * into the caller's data and not copies. A group given back through PushBack takes precedence over
 * the text.
 */
#include "platform/drawing/DxfGroupReader.h"

#include "platform/drawing/DxfReaderTexts.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace ovl::dxf {

using namespace dxfreadertexts;

bool TDxfGroupReader::Next(TDxfGroup& g)
{
    if (FHasBack) {
        FHasBack = false;
        g = FBack;
        return true;
    }
    for (;;) {
        if (FPos >= FData.size())
            return false;
        const int line = FLine + 1;
        std::string_view code = Trim(Line());
        // An empty code line with more text after it does not end the data: it fails the integer
        // check below and raises.
        if (code.empty() &&
            Trim(FData.substr(std::min(FPos, FData.size()))).find_first_not_of("\r\n \t") ==
                std::string_view::npos)
            return false; // blank lines at the end
        int c = 0;
        auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), c);
        // from_chars stops at the first character it cannot use, so the check on `end` rejects
        // "12ab".
        if (code.empty() || ec != std::errc() || end != code.data() + code.size())
            Damaged(line, Format(SExpectedGroupCode, std::string(code.substr(0, 40))));
        if (FLastLineOpen || FPos >= FData.size())
            Damaged(line, SNoValueAfterCode);
        std::string_view value = Line();
        if (!value.empty() && value.back() == '\r')
            value.remove_suffix(1);
        if (c == 999)
            continue;
        g = {c, value, line};
        return true;
    }
}

} // namespace ovl::dxf
