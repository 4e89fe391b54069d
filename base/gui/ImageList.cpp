/*
 * Keeps pictures by index in stores that several lists may share, and adds, replaces and draws
 * them at one list size. A list fits each incoming picture to its own width and height before the
 * store keeps it as 32-bit ARGB; an index without a kept picture falls back to the catalogue. A
 * custom image first gets a number from the library and then goes into the shared store, which
 * appends at its own count, so numbering and adding have to stay in step. Resizing gives a list a
 * fresh store, so the size has to be set before a shared store is attached.
 */
#include "base/gui/ImageList.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ImageCatalogue.h"

#include <QIcon>
#include <QPainter>

#include <algorithm>

namespace ovl {

namespace {

const char* const SResourceNotFound = "Ресурс \"%s\" не найден";
constexpr COLORREF Fuchsia = RGB(255, 0, 255);

QImage Argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The comparison ignores alpha and is exact: for fuchsia both 0xFFFF00FF and 0x00FF00FF match and
// become 0, fully transparent, while a slightly different shade stays. Argb may share pixels with
// the caller's image; the non-const scanLine detaches the copy before anything is written.
QImage Masked(const QImage& image, COLORREF mask)
{
    QImage out = Argb(image);
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] = 0;
    }
    return out;
}

// A picture by file path, Qt resource path, or bare resource name.
QImage LoadResourceImage(const std::string& name)
{
    const QString q = ToQString(name);
    // The name as given is tried first, so a readable file wins over a resource. For "a" the order
    // is "a", ":/a", ":/a.png".
    for (const QString& candidate : {q, ":/" + q, ":/" + q + ".png"}) {
        QImage image(candidate);
        if (!image.isNull())
            return image;
    }
    throw Exception(Format(SResourceNotFound, name));
}

} // namespace

// The unsigned cast makes negative colours large: -1 becomes 0xFFFFFFFF and gives fuchsia, while
// 0x00FF00 passes unchanged.
COLORREF MaskColorOf(TColor color)
{
    return uint32_t(color) > 0xFFFFFF ? Fuchsia : COLORREF(color);
}

// ---- store

TImageStore::TImageStore(const TImageCatalogue* catalogue, int catalogueCount)
    : FCatalogue(catalogue), FCatalogueCount(std::max(0, catalogueCount)), FCount(FCatalogueCount)
{
}

// A kept picture is looked up before the catalogue, which is how Replace covers a catalogue image
// without changing the catalogue. Kept pictures retain their own size and are stretched to a
// square anew on each call that asks for another size.
QImage TImageStore::Image(int index, int size) const
{
    if (index < 0 || index >= FCount)
        return {};
    const auto it = FImages.find(index);
    if (it != FImages.end())
        return it->second.size() == QSize(size, size)
                   ? it->second
                   : it->second.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (FCatalogue && index < FCatalogueCount)
        return FCatalogue->Image(index, size);
    // Reached when the store was given a catalogue count but no catalogue: those indexes count,
    // yet have no picture.
    return {};
}

int TImageStore::Add(const QImage& image)
{
    // The count is also the next free index. Over 10000 catalogue images the first added one gets
    // 10000 and the count becomes 10001.
    FImages[FCount] = Argb(image);
    return FCount++;
}

bool TImageStore::Replace(int index, const QImage& image)
{
    if (index < 0 || index >= FCount)
        return false;
    FImages[index] = Argb(image);
    return true;
}

// Every list sharing this store sees a count of 0 afterwards, and the catalogue pointer is no
// longer used.
void TImageStore::Clear()
{
    FImages.clear();
    FCatalogue = nullptr;
    FCatalogueCount = 0;
    FCount = 0;
}

// ---- list

TImageList::TImageList() : FStore(std::make_shared<TImageStore>()) {}

TImageList::~TImageList()
{
    // Taken out first: a handler may withdraw registrations while being told.
    const auto Subscribers = std::move(FFreeNotifications);
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    FFreeNotifications.clear();
    // Derived parts of the list are already destroyed here, so a handler may use the pointer only
    // as a TImageList.
    for (const auto& [subscriber, handler] : Subscribers)
        handler(this);
}

void TImageList::FreeNotification(const void* subscriber,
                                  std::function<void(const TImageList*)> handler) const
{
    FFreeNotifications[subscriber] = std::move(handler);
}

void TImageList::RemoveFreeNotification(const void* subscriber) const
{
    FFreeNotifications.erase(subscriber);
}

// The old store is left, not cleared, so other lists sharing it keep their images. This happens
// even when the size stays the same.
void TImageList::SetSize(int width, int height)
{
    FWidth = std::max(1, width);
    FHeight = std::max(1, height);
    FStore = std::make_shared<TImageStore>();
}

// A null store is swapped for an empty one, because Count, Image and the adding methods use FStore
// without a check.
void TImageList::SetHandle(std::shared_ptr<TImageStore> store)
{
    FStore = store ? std::move(store) : std::make_shared<TImageStore>();
}

// Nothing is scaled: the picture is placed at the top left, cut where too large and padded with
// transparency where too small. In a 16 x 16 list a 20 x 10 picture loses 4 columns and gets 6
// transparent rows below.
QImage TImageList::Fit(const QImage& image) const
{
    if (image.width() == FWidth && image.height() == FHeight)
        return Argb(image);
    QImage out(FWidth, FHeight, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, which would show wherever the picture does not reach.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

int TImageList::Add(const QImage& image)
{
    // Integer division drops an incomplete last cell: 40 pixels at width 16 give 2 images and 8
    // unused columns, and 15 pixels give none.
    const int n = image.width() / FWidth;
    int first = -1;
    for (int i = 0; i < n; ++i) {
        const int index = FStore->Add(Fit(image.copy(i * FWidth, 0, FWidth, FHeight)));
        if (first < 0)
            first = index;
    }
    return first;
}

int TImageList::AddMasked(const QImage& image, COLORREF maskColor)
{
    return Add(Masked(image, maskColor));
}

int TImageList::AddIcon(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    // The pixmap may come back smaller than asked. It goes straight to the store, because Add
    // would cut one narrower than the list into no images at all.
    return FStore->Add(Fit(icon.pixmap(FWidth, FHeight).toImage()));
}

// Unlike Add, this does not split a wide picture; only its top left cell is used.
bool TImageList::Replace(int index, const QImage& image)
{
    return FStore->Replace(index, Fit(image));
}

bool TImageList::ReplaceMasked(int index, const QImage& image, COLORREF maskColor)
{
    return Replace(index, Masked(image, maskColor));
}

bool TImageList::ReplaceIcon(int index, const QIcon& icon)
{
    // The null test comes first, since Fit would turn an empty pixmap into a blank image and
    // overwrite the present one.
    return !icon.isNull() && Replace(index, icon.pixmap(FWidth, FHeight).toImage());
}

QImage TImageList::Image(int index) const
{
    // The store answers squares only, so the width is asked for and the height stretched
    // afterwards: a 16 x 24 list gets 16 x 16, then 16 x 24.
    QImage image = FStore->Image(index, FWidth);
    if (!image.isNull() && FWidth != FHeight)
        image = image.scaled(FWidth, FHeight);
    return image;
}

void TImageList::Draw(TDeviceContext& dc, int x, int y, int index, bool enabled) const
{
    const QImage image = Image(index);
    if (image.isNull())
        return;
    // Blending with AC_SRC_ALPHA expects colours already multiplied by their alpha; straight ones
    // would leave bright edges. The image must outlive the device context that wraps it.
    QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TPainterDC source(premultiplied);
    dc.AlphaBlend(x, y, image.width(), image.height(), source, 0, 0, image.width(), image.height(),
                  {AC_SRC_OVER, 0, uint8_t(enabled ? 255 : 128), AC_SRC_ALPHA});
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const
{
    Draw(canvas.Handle(), x, y, index, enabled);
}

// ---- standard list

void TStandardImageList::ReadFromPngResource(const std::string& resourceName,
                                             const TReadImageCallback& callback)
{
    const QImage picture = Argb(LoadResourceImage(resourceName));
    if (!callback) {
        // A strip is read only if it fits whole: with height 16 a picture 40 high gives strips at
        // 0 and 16, and the last 8 rows are dropped.
        for (int top = 0; top + Height() <= picture.height(); top += Height())
            AddMasked(picture.copy(0, top, picture.width(), Height()), Fuchsia);
        return;
    }
    const int columns = picture.width() / Width();
    const int rows = picture.height() / Height();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Each cell gets a fresh bitmap, so what the callback paints on one does not carry
            // over to the next.
            TBitmap cell(Width(), Height(), pf32bit);
            cell.AssignImage(picture.copy(column * Width(), row * Height(), Width(), Height()),
                             pf32bit);
            bool handled = false;
            // With 3 columns, column 1 of row 1 is cell 4. If the callback leaves handled false,
            // the bitmap is added as the callback left it; if it sets true, nothing is added here.
            callback(*this, column + row * columns, cell.Canvas(), handled);
            if (!handled)
                AddMasked(cell.ToImage(), Fuchsia);
        }
}

// ---- library

TImageLibrary::~TImageLibrary() = default;

TCatalogueImageLibrary::TCatalogueImageLibrary(const TImageCatalogue* catalogue)
{
    if (!catalogue) {
        FOwnCatalogue = std::make_unique<TImageCatalogue>();
        catalogue = FOwnCatalogue.get();
    }
    FSmall = std::make_shared<TImageStore>(catalogue, StandardCount);
}

TCatalogueImageLibrary::~TCatalogueImageLibrary()
{
    FSmall->Clear(); // lists that still share the store must not reach the catalogue
}

int TCatalogueImageLibrary::RegisterCustomImageIndex(const std::string& id)
{
    // Unnamed images use up numbers too, though they cannot be found by id: 2 named and 1 unnamed
    // make the next index 10003. Callers look a named id up first, as emplace leaves the entry of
    // a known id alone.
    const int index = StandardCount + int(FCustom.size()) + FAnonymous;
    if (id.empty())
        ++FAnonymous;
    else
        FCustom.emplace(id, index);
    return index;
}

int TCatalogueImageLibrary::FindCustomImage(const std::string& id) const
{
    const auto it = FCustom.find(id);
    return it == FCustom.end() ? -1 : it->second;
}

// ---- custom images

TKalvoCustomImages::TKalvoCustomImages(std::shared_ptr<TImageLibrary> library)
    : FLibrary(std::move(library))
{
    // During this constructor the virtual call reaches only this class's empty version, so a
    // derived class has to call its own.
    InitImages();
}

TKalvoCustomImages::~TKalvoCustomImages()
{
    if (FLibrary)
        FLibrary->ReleaseImageListHandle();
}

int TKalvoCustomImages::FindCustomImage(const std::string& id) const
{
    return FLibrary ? FLibrary->FindCustomImage(id) : -1;
}

int TKalvoCustomImages::AddCustomImage(const std::string& id, const TGraphic& image,
                                       TColor maskColor)
{
    if (!FLibrary)
        return -1;
    int index = FindCustomImage(id);
    if (id.empty() || index < 0)
        index = FLibrary->RegisterCustomImageIndex(id);
    SetCustomImage(index, image, maskColor);
    return index;
}

bool TKalvoCustomImages::SetCustomImage(int index, const TGraphic& image, TColor maskColor)
{
    const auto* bitmap = dynamic_cast<const TBitmap*>(&image);
    if (!bitmap)
        return false;
    const COLORREF mask = MaskColorOf(maskColor);
    // An appended image lands at Count, whatever index was passed. The two agree for a newly
    // registered number as long as each earlier registration added exactly one image.
    if (index < 0 || index >= Count())
        return AddMasked(bitmap->ToImage(), mask) >= 0;
    return ReplaceMasked(index, bitmap->ToImage(), mask);
}

int TKalvoCustomImages::AddCustomBitmap(const std::string& id, const TBitmap& bitmap,
                                        TColor maskColor)
{
    return AddCustomImage(id, bitmap, maskColor);
}

int TKalvoCustomImages::AddCustomIcon(const std::string& id, const QIcon& icon)
{
    if (!FLibrary || icon.isNull())
        return -1;
    int index = FindCustomImage(id);
    if (id.empty() || index < 0)
        index = FLibrary->RegisterCustomImageIndex(id);
    if (index >= Count())
        AddIcon(icon);
    else
        ReplaceIcon(index, icon);
    return index;
}

bool TKalvoCustomImages::ReplaceCustomBitmap(int index, const TBitmap& bitmap, TColor maskColor)
{
    return SetCustomImage(index, bitmap, maskColor);
}

bool TKalvoCustomImages::ReplaceCustomIcon(int index, const QIcon& icon)
{
    if (icon.isNull())
        return false;
    if (index < 0 || index >= Count())
        return AddIcon(icon) >= 0;
    return ReplaceIcon(index, icon);
}

bool TKalvoCustomImages::ReplaceCustomPicture(int index, const TGraphic* picture, TColor maskColor)
{
    if (!picture || picture->Empty())
        return false;
    TBitmap bitmap(16, 16, pf32bit);
    // Transparent parts of the picture leave this fuchsia showing, and it is masked out when
    // maskColor resolves to fuchsia, as -1 does.
    bitmap.Canvas().Brush().SetColor(Fuchsia);
    bitmap.Canvas().FillRect({0, 0, 16, 16});
    bitmap.Canvas().StretchDraw({0, 0, 16, 16}, *picture);
    return SetCustomImage(index, bitmap, maskColor);
}

int TKalvoCustomImages::AddCustomPicture(const std::string& id, const TGraphic* picture,
                                         TColor maskColor)
{
    // A known id is answered at once and keeps its present image, whereas AddCustomImage replaces
    // it.
    const int found = id.empty() ? -1 : FindCustomImage(id);
    if (found >= 0)
        return found;
    if (!FLibrary || !picture || picture->Empty())
        return -1; // an identifier is registered only with its image
    const int index = FLibrary->RegisterCustomImageIndex(id);
    return ReplaceCustomPicture(index, picture, maskColor) ? index : -1;
}

bool TKalvoCustomImages::ReplaceCustomResource(int index, const std::string& resourceName,
                                               TColor maskColor)
{
    QImage image;
    try {
        image = LoadResourceImage(resourceName);
    } catch (const Exception&) {
        return false;
    }
    TBitmap bitmap;
    // The default scaling ignores proportions and picks existing pixels without mixing them, so
    // mask-coloured pixels still match exactly.
    bitmap.AssignImage(image.scaled(16, 16), pf32bit);
    return SetCustomImage(index, bitmap, maskColor);
}

int TKalvoCustomImages::AddCustomResource(const std::string& id, const std::string& resourceName,
                                          TColor maskColor)
{
    const int found = id.empty() ? -1 : FindCustomImage(id);
    if (found >= 0)
        return found;
    if (!FLibrary)
        return -1;
    try {
        // This read is only a test; ReplaceCustomResource loads the picture again.
        LoadResourceImage(resourceName); // an identifier is registered only with its image
    } catch (const Exception&) {
        return -1;
    }
    const int index = FLibrary->RegisterCustomImageIndex(id);
    return ReplaceCustomResource(index, resourceName, maskColor) ? index : -1;
}

int TKalvoCustomImages::GetCustomImageCount() const
{
    return FLibrary ? FLibrary->CustomImageCount() : 0;
}

TKalvoSmallImages::TKalvoSmallImages(std::shared_ptr<TImageLibrary> library)
    : TKalvoStandardImages(std::move(library))
{
    InitImages();
}

void TKalvoSmallImages::InitImages()
{
    // The size comes first because SetSize installs a new store and would throw away the shared
    // one.
    SetSize(16, 16);
    if (Library())
        SetHandle(Library()->SmallImages());
}

TKalvoSmallImages& GetSmallImages()
{
    static const std::unique_ptr<TKalvoSmallImages> images =
        std::make_unique<TKalvoSmallImages>(std::make_shared<TCatalogueImageLibrary>());
    return *images;
}

} // namespace ovl
