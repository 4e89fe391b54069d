#pragma once
// What a view keeps of the pages it shows, in its paint cache: for each page
// three pictures whatever its number of layers (the layers below the page's
// active layer summed in one, the active layer's own, the layers above it
// summed in one) and one picture of the view's size that the pages share,
// made only for a group with a partly transparent layer: each layer of such
// a group is drawn there alone before it is added. Opaque layers are drawn
// one over the other into their group's picture. At most four pictures of
// the view's size for a page, so 4 x 4 bytes a pixel: 33 MB at
// 1920 x 1080; three when every layer is opaque.

#include "documents/composition/LayerPicture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Object.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace ovl {

/// The pictures of one page's layers.
struct TPageLayerPictures {
    /// The layers below the active one (all, when none is drawn), summed.
    TLayerPicture Below;
    /// The active layer's own picture.
    TLayerPicture Active;
    /// The layers above the active one, summed.
    TLayerPicture Above;
};

class TPagePictures : public TObject {
public:
    /// The name of the item in a view's cache.
    static constexpr const char* CacheName = "PagePictures";

    TPagePictures() = default;
    ~TPagePictures() override = default;
    TPagePictures(const TPagePictures&) = delete;
    TPagePictures& operator=(const TPagePictures&) = delete;

    /// The pictures of the page whose root folder has RootID; made, empty,
    /// when there are none yet. Valid until Keep drops them.
    TPageLayerPictures& Of(const TGUID& RootID);
    /// The picture a layer of a group with a partly transparent layer is
    /// drawn in alone; sized and filled by whoever uses it.
    TBitmap& Page() { return FPage; }
    /// Frees the pictures of pages whose roots are not among Live.
    void Keep(const std::vector<TGUID>& Live);
    /// The bytes the pixels of every picture take.
    std::size_t Bytes() const;

private:
    std::vector<std::pair<TGUID, std::unique_ptr<TPageLayerPictures>>> FPages;
    TBitmap FPage;
};

} // namespace ovl
