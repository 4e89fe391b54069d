#include "platform/drawing/DxfGroups.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReaderTexts.h"
#include "platform/rtl/Format.h"

#include <charconv>
#include <cmath>

namespace ovl::dxf {

using namespace dxfreadertexts;

void Damaged(int line, const std::string& why)
{
    throw EDrawingError(Format(SDamaged, line, why));
}

double Real(const TDxfGroup& g)
{
    std::string_view s = Trim(g.Value);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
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
    if (ec != std::errc() || end != s.data() + s.size())
        Damaged(g.Line + 1, Format(SExpectedInteger, std::string(s.substr(0, 40))));
    return v;
}

} // namespace ovl::dxf
