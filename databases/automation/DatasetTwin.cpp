/*
 * Finds or makes the automation twin of a dataset and converts bookmarks to and from hexadecimal
 * text. GetDatasetTwin passes the shared lookup a class record with two functions, one recognising
 * a suitable existing twin and one building a new one.
 */
#include "databases/automation/DatasetTwin.h"

#include "databases/automation/DatasetTwinImpl.h"
#include "platform/automation/ComResult.h"
#include "platform/rtl/Exception.h"

namespace ovl {

template class TCDatasetImpl<IDataset>;

const TComponentTwinClass& DatasetTwinClass()
{
    // Any dataset twin will do (a layer dataset's twin extends this one);
    // a field's twin will not.
    static const TComponentTwinClass twinClass{
        [](TCCustomComponent& twin) { return dynamic_cast<TCDatasetBase*>(&twin) != nullptr; },
        [](TComponentRef component, bool own) {
            auto* dataset = dynamic_cast<TDataSet*>(component.Component());
            if (!dataset)
                throw EInvalidCast();
            ComPtr<TCDataset> twin = CreateComObject<TCDataset>(dataset);
            // The constructor attaches without owning, so ownership is granted only here, on the
            // new twin; if creation raises, the dataset still belongs to the caller.
            twin->SetOwnComponent(own);
            return ComPtr<IUnknown>(twin->Unknown());
        },
    };
    return twinClass;
}

ComPtr<IDataset> GetDatasetTwin(TDataSet* Dataset, bool OwnComponent)
{
    return GetComponentTwin(DatasetTwinClass(), TComponentRef(Dataset), OwnComponent)
        .As<IDataset>();
}

std::string BookmarkToText(const TBookmark& Bookmark)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(Bookmark.size() * 2);
    for (std::uint8_t b : Bookmark) {
        // The high half goes first: byte 0x3F gives 3 and then F, two characters per byte.
        text += Digits[b >> 4];
        text += Digits[b & 0x0F];
    }
    return text;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

TBookmark BookmarkFromText(const std::string& Text)
{
    if (Text.empty() || Text.size() % 2 != 0)
        throw EOleException(SBadDatasetBookmark, E_INVALIDARG);
    TBookmark bookmark(Text.size() / 2);
    for (std::size_t i = 0; i < bookmark.size(); ++i) {
        const int high = HexDigit(Text[2 * i]);
        const int low = HexDigit(Text[2 * i + 1]);
        if (high < 0 || low < 0)
            throw EOleException(SBadDatasetBookmark, E_INVALIDARG);
        // Rebuilds the byte in the same order: 3 and F give 3 << 4 | 15 = 63. Lower-case digits
        // are accepted too, though BookmarkToText writes upper case.
        bookmark[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bookmark;
}

} // namespace ovl
