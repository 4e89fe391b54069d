/*
 * Keeps pictures decoded through Qt's image codecs, and a holder that owns one graphic of whatever
 * kind was loaded. Encoded images hold their pixels as ARGB32 after loading or assigning, and
 * encode them again when saved, with a hook for adapting pixels to the format. The holder chooses
 * a graphic class by file extension, leading bytes or clipboard format, and lets the new object
 * load itself. It takes that object over only after the load succeeded, so an exception leaves the
 * previous picture in place.
 */
#include "platform/gdi/Picture.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/codecs/PictureRegistry.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "platform/ui/Clipboard.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace ovl {

namespace {

// This text is for data the chosen format cannot decode; the next one is for leading bytes that
// match no supported format.
const char* const kBadPicture = "Неверный формат изображения";
const char* const kUnknownPicture = "Неизвестный формат изображения";
const char* const kCannotSave = "Не удалось записать изображение";
const char* const kNoClipboardPicture = "В буфере обмена нет картинки этого формата";

// Reads from the current position, not from the start. A position past the end gives a negative
// rest, which is raised to 0 because the cast to size_t would make it a huge length.
std::vector<uint8_t> ReadRest(TStream& stream)
{
    int64_t rest = stream.Size() - stream.Position();
    std::vector<uint8_t> data(size_t(std::max<int64_t>(rest, 0)));
    if (!data.empty())
        stream.ReadBuffer(data.data(), int64_t(data.size()));
    return data;
}

} // namespace

// Format is kept as a bare pointer, so the name passed in must outlive the object; the classes
// below pass string literals.
struct TEncodedImage::TImpl {
    const char* Format;
    QImage Pixels;
};

TEncodedImage::TEncodedImage(const char* format) : FImpl(std::make_unique<TImpl>())
{
    FImpl->Format = format;
}

// The copy gets its own TImpl, while the QImage inside shares its pixel data until one side
// changes it.
TEncodedImage::TEncodedImage(const TEncodedImage& other)
    : TGraphic(other), FImpl(std::make_unique<TImpl>(*other.FImpl))
{
}

TEncodedImage::~TEncodedImage() = default;

int TEncodedImage::Width() const
{
    return FImpl->Pixels.width();
}
int TEncodedImage::Height() const
{
    return FImpl->Pixels.height();
}
QImage TEncodedImage::Image() const
{
    return FImpl->Pixels;
}

void TEncodedImage::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (Empty())
        return;
    // Blending with AC_SRC_ALPHA expects colours already multiplied by alpha: red 255 at alpha 128
    // becomes 128. The image is declared before the DC that draws from it, so it is destroyed
    // after it.
    QImage premultiplied = FImpl->Pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TPainterDC source(premultiplied);
    canvas.Handle().AlphaBlend(rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0,
                               Width(), Height(), {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

void TEncodedImage::LoadFromStream(TStream& stream)
{
    std::vector<uint8_t> data = ReadRest(stream);
    QImage image;
    // Decoding goes into a local image, so bad data leaves the current pixels untouched.
    if (!image.loadFromData(data.data(), int(data.size()), FImpl->Format))
        throw EGdiError(kBadPicture);
    FImpl->Pixels = image.convertToFormat(QImage::Format_ARGB32);
}

QImage TEncodedImage::PrepareForSave(const QImage& image) const
{
    return image;
}

void TEncodedImage::SaveToStream(TStream& stream) const
{
    // The encoder writes to memory first; if it fails, nothing has reached the caller's stream.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, FImpl->Format);
    // A negative quality means no setting, and the writer keeps its default.
    if (SaveQuality() >= 0)
        writer.setQuality(SaveQuality());
    if (!writer.write(PrepareForSave(FImpl->Pixels)))
        throw EGdiError(kCannotSave);
    stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TEncodedImage::Assign(const TBitmap& bitmap)
{
    FImpl->Pixels = bitmap.ToImage().convertToFormat(QImage::Format_ARGB32);
    // With alpha ignored the top byte may hold anything. The pass through RGB32 makes it opaque,
    // so 0x00102030 becomes 0xFF102030 and does not vanish when drawn.
    if (bitmap.AlphaFormat() == afIgnored)
        FImpl->Pixels = FImpl->Pixels.convertToFormat(QImage::Format_RGB32)
                            .convertToFormat(QImage::Format_ARGB32);
}

std::unique_ptr<TBitmap> TEncodedImage::ToBitmap() const
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->AssignImage(FImpl->Pixels, pf32bit);
    // Loaded or assigned pixels are ARGB32 and pass this test, even when they came from a JPEG; it
    // fails when there are no pixels.
    if (FImpl->Pixels.hasAlphaChannel())
        bitmap->SetAlphaFormat(afDefined);
    return bitmap;
}

TPngImage::TPngImage() : TEncodedImage("PNG") {}
std::unique_ptr<TGraphic> TPngImage::Clone() const
{
    return std::make_unique<TPngImage>(*this);
}

TJPEGImage::TJPEGImage() : TEncodedImage("JPEG") {}
std::unique_ptr<TGraphic> TJPEGImage::Clone() const
{
    return std::make_unique<TJPEGImage>(*this);
}

void TJPEGImage::SetCompressionQuality(int value)
{
    // Out-of-range values are pulled to the nearest limit: 0 becomes 1 and 250 becomes 100.
    FQuality = std::clamp(value, 1, 100);
}

// Works on the copy being saved, so the grayscale choice does not alter the pixels in memory.
// RGB32 drops alpha without blending against a background.
QImage TJPEGImage::PrepareForSave(const QImage& image) const
{
    return FGrayscale ? image.convertToFormat(QImage::Format_Grayscale8)
                      : image.convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------- TPicture

TPicture::TPicture() = default;
TPicture::TPicture(const TPicture& other)
{
    *this = other;
}

TPicture& TPicture::operator=(const TPicture& other)
{
    // The clone is complete before the old graphic is released, so a throwing Clone keeps the old
    // one.
    if (this != &other)
        FGraphic = other.FGraphic ? other.FGraphic->Clone() : nullptr;
    return *this;
}

TPicture::~TPicture() = default;

void TPicture::SetGraphic(const TGraphic* graphic)
{
    // The caller keeps its object, and passing the graphic already held works because it is cloned
    // before being replaced. Null clears the picture.
    FGraphic = graphic ? graphic->Clone() : nullptr;
}

// Converts the held graphic for good: afterwards the picture is a bitmap and saves as one. The
// reference holds until the graphic is replaced.
TBitmap& TPicture::Bitmap()
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get()))
        return *bitmap;
    std::unique_ptr<TBitmap> made;
    // Encoded images hand over their pixels with alpha; other graphics are drawn onto a new bitmap
    // of their size.
    if (auto* encoded = dynamic_cast<TEncodedImage*>(FGraphic.get())) {
        made = encoded->ToBitmap();
    } else {
        made = std::make_unique<TBitmap>();
        if (FGraphic && !FGraphic->Empty()) {
            made->SetSize(FGraphic->Width(), FGraphic->Height());
            made->Canvas().StretchDraw(TRect{0, 0, made->Width(), made->Height()}, *FGraphic);
        }
    }
    // Taken before the move, which leaves made null.
    TBitmap& ref = *made;
    FGraphic = std::move(made);
    return ref;
}

void TPicture::LoadFromStream(TStream& stream)
{
    const int64_t start = stream.Position();
    uint8_t magic[8] = {};
    int64_t got = stream.Read(magic, 8);
    // The graphic's own loader needs the signature too, so the stream goes back to where it was.
    stream.Seek(start, soBeginning);
    std::unique_ptr<TGraphic> graphic;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The count checks keep the zero fill of magic from matching: a 3-byte stream 00 00 01 would
    // otherwise pass as an icon.
    if (got >= 2 && magic[0] == 'B' && magic[1] == 'M')
        graphic = std::make_unique<TBitmap>();
    else if (got >= 8 && std::memcmp(magic, kPng, 8) == 0)
        graphic = std::make_unique<TPngImage>();
    else if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        graphic = std::make_unique<TJPEGImage>();
    else if (got >= 4 && magic[0] == 0 && magic[1] == 0 && magic[2] == 1 && magic[3] == 0)
        graphic = std::make_unique<TIcon>();
    else
        throw EGdiError(kUnknownPicture);
    graphic->LoadFromStream(stream);
    FGraphic = std::move(graphic);
}

void TPicture::LoadFromFile(const std::string& fileName)
{
    const std::string extension = std::filesystem::path(fileName).extension().string();
    // A registered extension decides the class without a look at the content; the leading bytes
    // are tried only for other names.
    if (const TGraphicClass* found = PictureRegistry().FindExtension(extension)) {
        std::unique_ptr<TGraphic> graphic = found->Create();
        graphic->LoadFromFile(fileName);
        FGraphic = std::move(graphic);
        return;
    }
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TPicture::SaveToStream(TStream& stream) const
{
    // Without a graphic nothing is written and no error is raised, unlike in
    // SaveToClipboardFormat.
    if (FGraphic)
        FGraphic->SaveToStream(stream);
}

void TPicture::SaveToFile(const std::string& fileName) const
{
    if (FGraphic)
        FGraphic->SaveToFile(fileName);
}

bool TPicture::SupportsClipboardFormat(const TClipboardFormat& format)
{
    return PictureRegistry().FindClipboardFormat(format) != nullptr;
}

void TPicture::LoadFromClipboardFormat(const TClipboardFormat& format)
{
    const TGraphicClass* found = PictureRegistry().FindClipboardFormat(format);
    std::vector<uint8_t> payload;
    // The format is checked first, so the clipboard is not read for one that has no graphic class.
    if (!found || !TClipboard().GetBlock(format, payload))
        throw EInvalidGraphic(kNoClipboardPicture);
    TMemoryStream stream;
    if (!payload.empty())
        stream.WriteBuffer(payload.data(), int64_t(payload.size()));
    // Writing left the position at the end, where the loader would find no data.
    stream.SetPosition(0);
    std::unique_ptr<TGraphic> graphic = found->Create();
    graphic->LoadFromStream(stream);
    FGraphic = std::move(graphic);
}

void TPicture::SaveToClipboardFormat(const TClipboardFormat& format) const
{
    if (!FGraphic)
        throw EInvalidGraphic(kNoClipboardPicture);
    TMemoryStream stream;
    FGraphic->SaveToStream(stream);
    // The bytes belong to the stream, which must stay alive until SetBlock returns.
    const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
    TClipboard().SetBlock(format, std::span<const uint8_t>(bytes, size_t(stream.Size())));
}

} // namespace ovl
