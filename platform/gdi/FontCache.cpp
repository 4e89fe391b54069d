#include "platform/gdi/FontCache.h"

#include "platform/gdi/QtBridge.h"

#include <algorithm>

namespace ovl {

const TCachedFont& TFontCache::Get(const TLogFont& font)
{
    // Texts come in runs of one font: the first entry answers most calls.
    auto it = std::find_if(FEntries.begin(), FEntries.end(),
                           [&](const TCachedFont& e) { return e.Key == font; });
    if (it == FEntries.end()) {
        if (FEntries.size() >= Capacity)
            FEntries.pop_back();
        QFont made = ToQFont(font);
        QFontMetrics metrics(made);
        FEntries.insert(FEntries.begin(), TCachedFont{font, std::move(made), metrics});
    } else if (it != FEntries.begin()) {
        std::rotate(FEntries.begin(), it, it + 1);
    }
    return FEntries.front();
}

} // namespace ovl
