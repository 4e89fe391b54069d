#pragma once
// Compressed pictures (PNG, JPEG) and the picture holder that keeps any graphic
// and reads files through the picture registry.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Graphic.h"

#include <memory>
#include <string>

class QImage;

namespace ovl {

class TClipboardFormat;

/// A picture kept in a compressed file form; drawn through its decoded pixels.
class TEncodedImage : public TGraphic {
public:
    ~TEncodedImage() override;

    void Draw(TCanvas& canvas, const TRect& rect) const override;
    int Width() const override;
    int Height() const override;
    /// Reads the rest of the stream as one picture file.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;

    /// The decoded pixels (32 bits with alpha).
    QImage Image() const;
    /// Takes the pixels of a bitmap (encoded when saved).
    void Assign(const TBitmap& bitmap);
    /// The pixels as a 32-bit bitmap.
    std::unique_ptr<TBitmap> ToBitmap() const;

protected:
    /// format: the Qt codec name ("PNG", "JPEG").
    explicit TEncodedImage(const char* format);
    TEncodedImage(const TEncodedImage& other);
    /// Quality for lossy encoders (0..100), -1 for the codec's default.
    virtual int SaveQuality() const { return -1; }
    /// Adjusts the pixels before encoding (e.g. to grey).
    virtual QImage PrepareForSave(const QImage& image) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

/// A PNG picture (alpha kept).
class TPngImage : public TEncodedImage {
public:
    TPngImage();
    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "TPngImage"; }
};

/// A JPEG picture. CompressionQuality 1..100 (default 90); Grayscale writes grey.
class TJPEGImage : public TEncodedImage {
public:
    TJPEGImage();
    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "TJPEGImage"; }

    int CompressionQuality() const { return FQuality; }
    void SetCompressionQuality(int value);
    bool Grayscale() const { return FGrayscale; }
    void SetGrayscale(bool value) { FGrayscale = value; }

protected:
    int SaveQuality() const override { return FQuality; }
    QImage PrepareForSave(const QImage& image) const override;

private:
    int FQuality = 90;
    bool FGrayscale = false;
};

/// Holds one graphic of any kind; empty when it holds none.
class TPicture {
public:
    TPicture();
    TPicture(const TPicture& other);
    TPicture& operator=(const TPicture& other);
    ~TPicture();

    /// The graphic held, or nullptr.
    TGraphic* Graphic() const { return FGraphic.get(); }
    /// Takes a copy of graphic (nullptr empties the picture).
    void SetGraphic(const TGraphic* graphic);
    /// Takes graphic over.
    void SetGraphic(std::unique_ptr<TGraphic> graphic) { FGraphic = std::move(graphic); }
    /// The graphic as a bitmap: the held bitmap, or a new one made from the
    /// picture (which then holds that bitmap).
    TBitmap& Bitmap();

    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    bool Empty() const { return !FGraphic || FGraphic->Empty(); }

    /// Reads a BMP, PNG, JPEG or ICO file form, told apart by its first
    /// bytes. Raises EGdiError for anything else; the picture is then
    /// unchanged.
    void LoadFromStream(TStream& stream);
    /// Reads the file through the class the picture registry names for its
    /// extension (a raster, once the raster unit registered it); a file of
    /// an unregistered extension is told apart by its first bytes.
    void LoadFromFile(const std::string& fileName);
    /// Writes the held graphic's file form; nothing for an empty picture.
    void SaveToStream(TStream& stream) const;
    void SaveToFile(const std::string& fileName) const;

    /// Whether the picture registry names a class for clipboard format.
    static bool SupportsClipboardFormat(const TClipboardFormat& format);
    /// Reads the clipboard's block of format through the class the picture
    /// registry names for it. Raises EInvalidGraphic for a format no class
    /// is registered for or that the clipboard does not hold, and what the
    /// class raises for bad data; the picture is then unchanged.
    void LoadFromClipboardFormat(const TClipboardFormat& format);
    /// Puts the held graphic's file form on the clipboard as the one block
    /// of format; raises EInvalidGraphic for an empty picture.
    void SaveToClipboardFormat(const TClipboardFormat& format) const;

private:
    std::unique_ptr<TGraphic> FGraphic;
};

} // namespace ovl
