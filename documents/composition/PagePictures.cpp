/*
 * Looks a page's pictures up by its root's id in a plain list, adds or drops entries, and totals
 * the pixel bytes held.
 */
#include "documents/composition/PagePictures.h"

#include <algorithm>

namespace ovl {

TPageLayerPictures& TPagePictures::Of(const TGUID& RootID)
{
    for (auto& [id, pictures] : FPages)
        if (id == RootID)
            return *pictures;
    // Each entry owns its pictures through a pointer, so references given out earlier survive the
    // list growing.
    FPages.emplace_back(RootID, std::make_unique<TPageLayerPictures>());
    return *FPages.back().second;
}

void TPagePictures::Keep(const std::vector<TGUID>& Live)
{
    std::erase_if(FPages, [&Live](const auto& page) {
        return std::find(Live.begin(), Live.end(), page.first) == Live.end();
    });
}

std::size_t TPagePictures::Bytes() const
{
    std::size_t bytes = std::size_t(FPage.Height()) * std::size_t(FPage.BytesPerScanLine());
    for (const auto& [id, pictures] : FPages)
        bytes += pictures->Below.Bytes() + pictures->Active.Bytes() + pictures->Above.Bytes();
    return bytes;
}

} // namespace ovl
