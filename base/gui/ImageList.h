#pragma once
// Image lists: images of one size addressed by index. Lists may share one store
// of images (a handle); the standard small images come from the image catalogue,
// which stands in for the outside image library with the same numbering, and
// take custom images registered by a string identifier.

#include "base/values/Colors.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QIcon;

namespace ovl {

class TBitmap;
class TCanvas;
class TDeviceContext;
class TGraphic;
class TImageCatalogue;

/// The images of one or more lists. Indexes below the catalogue count show the
/// catalogue's images unless replaced; others are the images added.
class TImageStore {
public:
    /// A store of its own images only.
    TImageStore() = default;
    /// A store whose first `catalogueCount` images come from catalogue (not owned;
    /// it must outlive the store).
    TImageStore(const TImageCatalogue* catalogue, int catalogueCount);

    int Count() const { return FCount; }
    /// The image of index at size x size; an empty image outside 0..Count-1.
    QImage Image(int index, int size) const;
    /// Appends an image; answers its index.
    int Add(const QImage& image);
    /// Replaces image index; false outside 0..Count-1.
    bool Replace(int index, const QImage& image);
    /// Drops every image (catalogue images included).
    void Clear();

private:
    const TImageCatalogue* FCatalogue = nullptr;
    int FCatalogueCount = 0;
    int FCount = 0;
    std::map<int, QImage> FImages;
};

/// An image list: Width x Height images in a (possibly shared) store.
class TImageList {
public:
    /// An empty 16 x 16 list with a store of its own.
    TImageList();
    virtual ~TImageList();
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    /// Sets the image size (pixels, at least 1); the list is emptied.
    void SetSize(int width, int height);
    int Count() const { return FStore->Count(); }
    /// The colour the list's images are laid over where they are transparent
    /// (clNone, the default: none).
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor color) { FBkColor = color; }

    /// The store; lists given the same store share their images.
    const std::shared_ptr<TImageStore>& Handle() const { return FStore; }
    void SetHandle(std::shared_ptr<TImageStore> store);

    /// Adds a picture cut into as many images as whole widths fit; answers the
    /// first index, -1 when not one fits.
    int Add(const QImage& image);
    /// Add with the pixels of maskColor made transparent.
    int AddMasked(const QImage& image, COLORREF maskColor);
    /// Adds an icon scaled to the list size; -1 for a null icon.
    int AddIcon(const QIcon& icon);
    /// Replaces image index; false outside the list.
    bool Replace(int index, const QImage& image);
    bool ReplaceMasked(int index, const QImage& image, COLORREF maskColor);
    bool ReplaceIcon(int index, const QIcon& icon);
    /// Image index as 32-bit ARGB (empty outside the list).
    QImage Image(int index) const;
    /// Draws image index at (x, y): opaque when enabled, at alpha 128 when not.
    void Draw(TDeviceContext& dc, int x, int y, int index, bool enabled = true) const;
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;

    /// Asks that handler be called with this list when the list is destroyed,
    /// so that whoever holds a pointer to it can let go. One registration a
    /// subscriber (a second replaces the first); the subscriber withdraws it
    /// with RemoveFreeNotification when it goes first. Registrations are no
    /// part of the list's content, hence const.
    void FreeNotification(const void* subscriber,
                          std::function<void(const TImageList*)> handler) const;
    /// Withdraws subscriber's registration (nothing when it has none).
    void RemoveFreeNotification(const void* subscriber) const;

protected:
    /// image fitted to the list size.
    QImage Fit(const QImage& image) const;

private:
    mutable std::map<const void*, std::function<void(const TImageList*)>> FFreeNotifications;
    int FWidth = 16;
    int FHeight = 16;
    TColor FBkColor = clNone;
    std::shared_ptr<TImageStore> FStore;
};

/// An image list filled from a picture laid out as a grid of cells.
class TStandardImageList : public TImageList {
public:
    /// Called per cell: the list, the cell number (column + row x columns), the
    /// canvas of the cell's 32-bit bitmap, and Handled (false: the bitmap is
    /// added with fuchsia as mask colour).
    using TReadImageCallback =
        std::function<void(TStandardImageList& list, int cell, TCanvas& canvas, bool& handled)>;

    /// Reads a PNG picture (a file or Qt resource path; a bare name is looked for
    /// as ":/<name>.png"). With a callback, whole cells row by row; without,
    /// strips of the list height, each split into images. Raises Exception when
    /// the picture cannot be read.
    void ReadFromPngResource(const std::string& resourceName,
                             const TReadImageCallback& callback = {});
};

/// The outside image library: a shared store of the standard images and the
/// numbering of custom images by identifier.
class TImageLibrary {
public:
    virtual ~TImageLibrary();
    /// The store of the 16 x 16 images.
    virtual std::shared_ptr<TImageStore> SmallImages() = 0;
    /// Told when a list that shares the library's store goes.
    virtual void ReleaseImageListHandle() {}
    /// The index under which the caller puts the image of id (a new index for an
    /// empty or unknown id).
    virtual int RegisterCustomImageIndex(const std::string& id) = 0;
    /// Number of custom images.
    virtual int CustomImageCount() const = 0;
    /// Index of the custom image id, or -1.
    virtual int FindCustomImage(const std::string& id) const = 0;
};

/// The library over the image catalogue: its indexes as the standard images,
/// custom images numbered after them.
class TCatalogueImageLibrary : public TImageLibrary {
public:
    /// Indexes 0..StandardCount-1 are the catalogue's.
    static constexpr int StandardCount = 10000;

    /// Over catalogue (not owned; must outlive the library); nullptr: a catalogue
    /// of its own.
    explicit TCatalogueImageLibrary(const TImageCatalogue* catalogue = nullptr);
    ~TCatalogueImageLibrary() override;

    std::shared_ptr<TImageStore> SmallImages() override { return FSmall; }
    int RegisterCustomImageIndex(const std::string& id) override;
    int CustomImageCount() const override { return int(FCustom.size()); }
    int FindCustomImage(const std::string& id) const override;

private:
    std::unique_ptr<TImageCatalogue> FOwnCatalogue;
    std::shared_ptr<TImageStore> FSmall;
    std::map<std::string, int> FCustom;
    int FAnonymous = 0;
};

/// Image lists that share the library's store and add custom images by identifier.
/// Without a library every list is empty and custom images are refused.
class TKalvoCustomImages : public TImageList {
public:
    /// library may be nullptr (no library); shared with the caller.
    explicit TKalvoCustomImages(std::shared_ptr<TImageLibrary> library);
    ~TKalvoCustomImages() override;

    const std::shared_ptr<TImageLibrary>& Library() const { return FLibrary; }

    /// The library's index of id, or -1.
    int FindCustomImage(const std::string& id) const;
    /// Puts image under id: the known index is replaced; an empty or unknown id
    /// gets a new index from the library. Answers the index, -1 without a library.
    int AddCustomImage(const std::string& id, const TGraphic& image, TColor maskColor);
    /// Sets a bitmap (masked by maskColor; a value above 0xFFFFFF means fuchsia) at
    /// index, appending when index is outside the list. False for other graphics.
    bool SetCustomImage(int index, const TGraphic& image, TColor maskColor);
    int AddCustomBitmap(const std::string& id, const TBitmap& bitmap, TColor maskColor);
    int AddCustomIcon(const std::string& id, const QIcon& icon);
    bool ReplaceCustomBitmap(int index, const TBitmap& bitmap, TColor maskColor);
    bool ReplaceCustomIcon(int index, const QIcon& icon);
    /// Any picture scaled into a 16 x 16 bitmap pre-filled with fuchsia, set with
    /// maskColor at index. False for no picture or an empty one.
    bool ReplaceCustomPicture(int index, const TGraphic* picture, TColor maskColor);
    /// The found index of a known id; else the picture put at Count; -1 on failure.
    int AddCustomPicture(const std::string& id, const TGraphic* picture, TColor maskColor);
    /// A 16 x 16 picture read from a resource (as ReadFromPngResource finds it).
    bool ReplaceCustomResource(int index, const std::string& resourceName, TColor maskColor);
    int AddCustomResource(const std::string& id, const std::string& resourceName, TColor maskColor);
    /// The library's number of custom images, 0 without a library.
    int GetCustomImageCount() const;

protected:
    /// Sets size and content; each class's constructor runs its own.
    virtual void InitImages() {}

private:
    std::shared_ptr<TImageLibrary> FLibrary;
};

/// The standard images list: the catalogue's images and standard size.
class TKalvoStandardImages : public TKalvoCustomImages {
public:
    using TKalvoCustomImages::TKalvoCustomImages;
};

/// The 16 x 16 standard images that every control shares.
class TKalvoSmallImages : public TKalvoStandardImages {
public:
    explicit TKalvoSmallImages(std::shared_ptr<TImageLibrary> library);

protected:
    void InitImages() override;
};

/// The process's small images over the standard catalogue, made on first use.
/// GUI thread only.
TKalvoSmallImages& GetSmallImages();

/// The colour that stands for "mask": values above 0xFFFFFF (-1, system colours,
/// clNone) become fuchsia.
COLORREF MaskColorOf(TColor color);

} // namespace ovl
