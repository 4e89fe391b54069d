/*
 * Keeps a bitmap's pixels as packed rows, top row first, in the byte vector Bits, and lets a
 * canvas draw on them through a QImage. In the direct formats that image is a view of Bits; in the
 * palette formats it is a 32-bit copy that must be turned back into indices. Settle ends the
 * canvas's device context, writes such a copy back and drops the image. Code that replaces Bits or
 * changes the format, palette or size calls it first, while those values still describe the old
 * pixels.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/BitmapTexts.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/codecs/BmpCodec.h"
#include "platform/io/Stream.h"

#include <QImage>

#include <cstring>
#include <optional>
#include <unordered_map>

namespace ovl {

namespace {

const char* const kBadSize = "Недопустимый размер растрового изображения";
const char* const kBadRow = "Номер строки растрового изображения вне допустимых границ";
const char* const kBadFormat = "Недопустимый формат точек растрового изображения";

// An image the library could not make (no memory, or beyond its limits) is
// refused rather than drawn on or read through.
QImage Checked(QImage image)
{
    if (image.isNull())
        throw EGdiError(kTooLarge);
    return image;
}

int BitCount(TPixelFormat f)
{
    switch (f) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        return 16;
    case pf24bit:
        return 24;
    default:
        return 32;
    }
}

bool IsIndexed(TPixelFormat f)
{
    return f == pf1bit || f == pf4bit || f == pf8bit;
}

// The formats that QPainter draws on in place; the palette ones go through a copy.
std::optional<QImage::Format> DirectFormat(TPixelFormat f)
{
    switch (f) {
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf24bit:
        return QImage::Format_BGR888;
    case pf32bit:
    case pfDevice:
        return QImage::Format_ARGB32;
    default:
        return std::nullopt;
    }
}

// Entry 0 is black in each of these tables, so zeroed Bits show as black. Formats without a
// palette get an empty one.
std::vector<uint32_t> DefaultPalette(TPixelFormat f)
{
    static const uint32_t kVga[16] = {
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
        0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
        0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    switch (f) {
    case pf1bit:
        return {0xFF000000, 0xFFFFFFFF};
    case pf4bit:
        return std::vector<uint32_t>(std::begin(kVga), std::end(kVga));
    case pf8bit: {
        std::vector<uint32_t> p(std::begin(kVga), std::end(kVga));
        // A colour cube in steps of 51 follows the 16 base colours, at index 16 + 36r + 6g + b.
        // Pure red (r = 5) is entry 196 here and also entry 9 of the base colours.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p.push_back(0xFF000000u | uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 |
                                uint32_t(b * 51));
        // 16 + 216 entries leave room for 24, filled with greys from 8 to 238.
        for (int i = 0; p.size() < 256; ++i) {
            uint32_t v = uint32_t(8 + i * 10);
            p.push_back(0xFF000000u | v << 16 | v << 8 | v);
        }
        return p;
    }
    default:
        return {};
    }
}

// Compares squared distances in red, green and blue, at most 3 * 255 * 255 = 195075, and ignores
// alpha. On a tie the lower index wins, so a repeated colour maps to its first entry. An empty
// palette gives 0.
int Nearest(const std::vector<uint32_t>& palette, uint32_t argb)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < palette.size(); ++i) {
        int dr = qRed(palette[i]) - qRed(argb), dg = qGreen(palette[i]) - qGreen(argb),
            db = qBlue(palette[i]) - qBlue(argb);
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

} // namespace

// Held through a pointer, so the const methods of TBitmap can still settle pending drawing.
struct TBitmap::TImpl {
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = pfDevice;
    TAlphaFormat Alpha = afIgnored;
    std::vector<uint8_t> Bits;
    std::vector<uint32_t> Palette; ///< 0xAARRGGBB
    std::optional<COLORREF> TransparentColor;
    /// What the canvas draws on: a view of Bits (direct formats) or a 32-bit copy
    /// that goes back into Bits before anyone reads them (palette formats).
    std::unique_ptr<QImage> Surface;
    // Counts only while Surface is set: Settle drops the image without resetting this flag.
    bool SurfaceIsCopy = false;
    std::unique_ptr<TCanvas> Canvas;

    /// Bytes per row; sizes are kept within BmpSizeFits, so it fits an int.
    int Stride() const { return int(TBmpPixels::Stride(Width, BitCount(Format))); }

    QImage IndexedToImage() const
    {
        QImage img = Checked(QImage(Width, Height, QImage::Format_ARGB32));
        const int bc = BitCount(Format);
        const int stride = Stride();
        for (int y = 0; y < Height; ++y) {
            const uint8_t* row = Bits.data() + size_t(y) * size_t(stride);
            QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < Width; ++x) {
                int index;
                // Pixels sharing a byte run from the high bits down. At 4 bits, 0x3A holds index 3
                // for the even x and 10 for the odd one; at 1 bit, 0x80 means index 1 at x = 0 of
                // that byte.
                if (bc == 8)
                    index = row[x];
                else if (bc == 4)
                    index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF;
                else
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                // An index beyond the palette gives opaque black instead of a read past the end.
                out[x] = size_t(index) < Palette.size() ? Palette[size_t(index)] : 0xFF000000;
            }
        }
        return img;
    }

    // The source must have the bitmap's Width and Height, and Bits must already be sized for
    // Format, since the loops take their bounds from the fields.
    void ImageToIndexed(const QImage& source)
    {
        QImage img = Checked(source.convertToFormat(QImage::Format_ARGB32));
        const int bc = BitCount(Format);
        const int stride = Stride();
        // The palette is searched once for each distinct colour, not for each pixel. Alpha is
        // forced to opaque before the lookup, so it makes no separate entries.
        std::unordered_map<uint32_t, int> cache;
        for (int y = 0; y < Height; ++y) {
            uint8_t* row = Bits.data() + size_t(y) * size_t(stride);
            // The 1-bit and 4-bit branches only OR their bits in, so the old ones have to be
            // cleared first.
            std::memset(row, 0, size_t(stride));
            const QRgb* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < Width; ++x) {
                uint32_t c = in[x] | 0xFF000000;
                auto it = cache.find(c);
                int index = it != cache.end() ? it->second : (cache[c] = Nearest(Palette, c));
                if (bc == 8)
                    row[x] = uint8_t(index);
                else if (bc == 4)
                    row[x / 2] |= uint8_t(index << ((x % 2) ? 0 : 4));
                else
                    row[x / 8] |= uint8_t((index & 1) << (7 - x % 8));
            }
        }
    }

    /// Puts drawn pixels back into Bits and drops the canvas's device context.
    void Settle();

    // Made on first use and kept until Settle. In the direct formats it points straight into Bits,
    // so it must be gone before that vector is reallocated.
    QImage& SurfaceImage()
    {
        if (!Surface) {
            if (auto direct = DirectFormat(Format)) {
                Surface = std::make_unique<QImage>(
                    Checked(QImage(Bits.data(), Width, Height, Stride(), *direct)));
                SurfaceIsCopy = false;
            } else {
                Surface = std::make_unique<QImage>(IndexedToImage());
                SurfaceIsCopy = true;
            }
        }
        return *Surface;
    }
};

class TBitmap::TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TImpl& owner) : FOwner(owner) {}
    void Release() { ReleaseHandle(); }

protected:
    void CreateHandle() override
    {
        if (FOwner.Width == 0 || FOwner.Height == 0)
            return;
        SetOwnedHandle(std::make_unique<TPainterDC>(FOwner.SurfaceImage(), TDeviceKind::dkMemory));
    }

private:
    TImpl& FOwner;
};

void TBitmap::TImpl::Settle()
{
    // The device context paints on Surface, so it ends before the pixels are read back and the
    // image is destroyed. The cast holds because Canvas() creates no other class.
    if (Canvas)
        static_cast<TBitmapCanvas&>(*Canvas).Release();
    // A view has already put its pixels into Bits; only a copy needs the way back, where colours
    // the palette lacks become the nearest entry.
    if (Surface && SurfaceIsCopy)
        ImageToIndexed(*Surface);
    Surface.reset();
}

TBitmap::TBitmap() : FImpl(std::make_unique<TImpl>()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format) : TBitmap()
{
    // The format comes first, while the bitmap is empty: there are no pixels to convert, and
    // SetSize then allocates with the right stride.
    SetPixelFormat(format);
    SetSize(width, height);
}

TBitmap::TBitmap(const TBitmap& other) : TGraphic(other), FImpl(std::make_unique<TImpl>())
{
    *this = other;
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this == &other)
        return *this;
    // The source settles so that its latest drawing is in Bits, the target so that nothing refers
    // to the Bits about to be replaced. Canvas and surface are not copied.
    other.FImpl->Settle();
    FImpl->Settle();
    TGraphic::operator=(other);
    FImpl->Width = other.FImpl->Width;
    FImpl->Height = other.FImpl->Height;
    FImpl->Format = other.FImpl->Format;
    FImpl->Alpha = other.FImpl->Alpha;
    FImpl->Bits = other.FImpl->Bits;
    FImpl->Palette = other.FImpl->Palette;
    FImpl->TransparentColor = other.FImpl->TransparentColor;
    return *this;
}

TBitmap::~TBitmap()
{
    // The canvas's painter must end before the pixels go.
    FImpl->Canvas.reset();
}

int TBitmap::Width() const
{
    return FImpl->Width;
}
int TBitmap::Height() const
{
    return FImpl->Height;
}
TPixelFormat TBitmap::PixelFormat() const
{
    return FImpl->Format;
}
TAlphaFormat TBitmap::AlphaFormat() const
{
    return FImpl->Alpha;
}
void TBitmap::SetAlphaFormat(TAlphaFormat format)
{
    FImpl->Alpha = format;
}
int TBitmap::BytesPerScanLine() const
{
    return FImpl->Stride();
}

void TBitmap::SetSize(int width, int height)
{
    if (!BmpSizeFits(width, height))
        throw EGdiError(kBadSize);
    if (width == FImpl->Width && height == FImpl->Height)
        return;
    FImpl->Settle();
    // Taken before Width changes, because Stride works from the current fields.
    const int oldStride = FImpl->Stride();
    const int oldHeight = FImpl->Height;
    std::vector<uint8_t> old = std::move(FImpl->Bits);
    FImpl->Width = width;
    FImpl->Height = height;
    const int stride = FImpl->Stride();
    FImpl->Bits.assign(size_t(stride) * size_t(height), 0);
    // Rows keep their leading bytes; a narrower row is cut, a wider one padded black.
    const int keep = std::min(stride, oldStride);
    for (int y = 0; y < std::min(height, oldHeight); ++y)
        std::memcpy(&FImpl->Bits[size_t(y) * size_t(stride)], &old[size_t(y) * size_t(oldStride)],
                    size_t(keep));
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == pfCustom)
        throw EGdiError(kBadFormat);
    if (format == FImpl->Format)
        return;
    FImpl->Settle();
    // The picture is taken while Format and Palette still match Bits; after the switch the same
    // bytes would be read as something else.
    QImage pixels = ToImage();
    FImpl->Format = format;
    FImpl->Palette = DefaultPalette(format);
    FImpl->Bits.assign(size_t(FImpl->Stride()) * size_t(FImpl->Height), 0);
    // Format already matches by now, so AssignImage keeps the palette set above and only fills in
    // the pixels.
    if (FImpl->Width > 0 && FImpl->Height > 0)
        AssignImage(pixels, format);
}

// The pointer leads into Bits and holds until that vector is replaced, for instance by SetSize,
// AssignImage or a load. Later drawing on a palette bitmap reaches these bytes only at the next
// Settle.
uint8_t* TBitmap::ScanLine(int row)
{
    if (row < 0 || row >= FImpl->Height)
        throw EGdiError(kBadRow);
    // Drawing on a palette bitmap happens on a copy: bring it back first.
    if (FImpl->SurfaceIsCopy)
        FImpl->Settle();
    return FImpl->Bits.data() + size_t(row) * size_t(FImpl->Stride());
}

const uint8_t* TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= FImpl->Height)
        throw EGdiError(kBadRow);
    if (FImpl->SurfaceIsCopy)
        FImpl->Settle();
    return FImpl->Bits.data() + size_t(row) * size_t(FImpl->Stride());
}

std::vector<COLORREF> TBitmap::Palette() const
{
    std::vector<COLORREF> out;
    for (uint32_t c : FImpl->Palette)
        out.push_back(ArgbToColorRef(c));
    return out;
}

void TBitmap::SetPalette(std::span<const COLORREF> colors)
{
    // Pending drawing becomes indices under the old palette first. Then only the table changes, so
    // pixels keep their indices and take on the new colours. Extra colours are ignored; with too
    // few, the remaining entries stay.
    FImpl->Settle();
    for (size_t i = 0; i < colors.size() && i < FImpl->Palette.size(); ++i)
        FImpl->Palette[i] = ColorRefToArgb(colors[i]);
}

COLORREF TBitmap::TransparentColor() const
{
    if (FImpl->TransparentColor)
        return *FImpl->TransparentColor;
    if (FImpl->Width == 0 || FImpl->Height == 0)
        return 0;
    // With no colour set, the bottom left pixel decides.
    return ArgbToColorRef(ToImage().pixel(0, FImpl->Height - 1));
}

void TBitmap::SetTransparentColor(COLORREF color)
{
    FImpl->TransparentColor = color & 0xFFFFFF;
}

TCanvas& TBitmap::Canvas()
{
    // Made once. Settle takes away only its device context, so a reference held by the caller
    // stays good as long as the bitmap lives.
    if (!FImpl->Canvas)
        FImpl->Canvas = std::make_unique<TBitmapCanvas>(*FImpl);
    return *FImpl->Canvas;
}

QImage TBitmap::ToImage() const
{
    if (FImpl->Width == 0 || FImpl->Height == 0)
        return QImage();
    // Pending drawing is returned in full 32-bit colour, so it can show colours that the palette
    // will not keep.
    if (FImpl->Surface && FImpl->SurfaceIsCopy)
        return FImpl->Surface->copy();
    // The view is copied so that the result owns its pixels and does not point into Bits.
    if (auto direct = DirectFormat(FImpl->Format))
        return Checked(
            QImage(FImpl->Bits.data(), FImpl->Width, FImpl->Height, FImpl->Stride(), *direct)
                .copy());
    return FImpl->IndexedToImage();
}

void TBitmap::AssignImage(const QImage& image, TPixelFormat format)
{
    if (format == pfCustom)
        throw EGdiError(kBadFormat);
    if (!BmpSizeFits(image.width(), image.height()))
        throw EGdiError(kBadSize);
    // Converted before anything changes, so a failure leaves the bitmap as it was.
    const auto direct = DirectFormat(format);
    QImage converted;
    if (!image.isNull())
        converted = Checked(image.convertToFormat(direct ? *direct : QImage::Format_ARGB32));
    FImpl->Settle();
    // An unchanged format keeps its palette, including one set by the caller, and the new pixels
    // are matched to it; another format starts from its default.
    if (format != FImpl->Format) {
        FImpl->Format = format;
        FImpl->Palette = DefaultPalette(format);
    }
    // A null image leaves converted null, with size 0 by 0, so the bitmap becomes empty.
    FImpl->Width = converted.width();
    FImpl->Height = converted.height();
    const int stride = FImpl->Stride();
    FImpl->Bits.assign(size_t(stride) * size_t(FImpl->Height), 0);
    if (direct) {
        // Only pixel bytes are copied, row by row, as the two strides need not be equal: five
        // 24-bit pixels are 15 bytes, and any padding after them stays zero.
        const size_t rowBytes = size_t(FImpl->Width) * size_t(BitCount(format) / 8);
        for (int y = 0; y < FImpl->Height; ++y)
            std::memcpy(&FImpl->Bits[size_t(y) * size_t(stride)], converted.constScanLine(y),
                        rowBytes);
    } else if (!converted.isNull()) {
        FImpl->ImageToIndexed(converted);
    }
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (Empty())
        return;
    // Pending drawing is reduced to the palette first, so the picture shown matches what is
    // stored.
    FImpl->Settle();
    // A memory device over the pixels is the blit source.
    QImage source = ToImage();
    // AC_SRC_ALPHA expects colours already multiplied by alpha: red 200 at alpha 128 becomes about
    // 100. Other settings that use alpha pass the pixels on as they are.
    if (FImpl->Alpha == afDefined && (FImpl->Format == pf32bit || FImpl->Format == pfDevice))
        source = Checked(source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    TPainterDC sourceDC(source);
    TDeviceContext& dc = canvas.Handle();
    const int w = rect.Width(), h = rect.Height();
    // Alpha takes precedence: a 32-bit bitmap that uses it is blended even when Transparent()
    // holds.
    if (FImpl->Alpha != afIgnored && (FImpl->Format == pf32bit || FImpl->Format == pfDevice)) {
        dc.AlphaBlend(rect.Left, rect.Top, w, h, sourceDC, 0, 0, Width(), Height(),
                      {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    } else if (Transparent()) {
        dc.TransparentBlt(rect.Left, rect.Top, w, h, sourceDC, 0, 0, Width(), Height(),
                          TransparentColor());
    } else {
        dc.StretchBlt(rect.Left, rect.Top, w, h, sourceDC, 0, 0, Width(), Height(),
                      canvas.CopyMode());
    }
}

void TBitmap::LoadFromStream(TStream& stream)
{
    uint8_t header[14];
    if (stream.Read(header, 14) != 14 || BmpFileSize(header) == 0)
        throw EGdiError(kNotBitmap);
    // The header's size may be wrong in files in the wild: never read past the end.
    const int64_t rest = stream.Size() - stream.Position();
    int64_t want = int64_t(BmpFileSize(header)) - 14;
    // A stated size of 14 or less, or beyond the end, is replaced by what is left: with 1000
    // stated and 500 bytes after the header, 500 are read. A smaller size leaves the data after
    // the picture unread.
    if (want <= 0 || want > rest)
        want = rest;
    std::vector<uint8_t> data(header, header + 14);
    data.resize(size_t(14 + want));
    stream.ReadBuffer(data.data() + 14, want);
    // Decoded before the bitmap is touched, so an exception here leaves the old picture in place.
    TBmpPixels px = ReadBmp(data);

    TPixelFormat format;
    switch (px.BitCount) {
    case 1:
        format = pf1bit;
        break;
    case 4:
        format = pf4bit;
        break;
    case 8:
        format = pf8bit;
        break;
    case 16:
        format = px.Rgb565 ? pf16bit : pf15bit;
        break;
    case 24:
        format = pf24bit;
        break;
    default:
        format = pf32bit;
        break;
    }
    FImpl->Settle();
    FImpl->Format = format;
    FImpl->Width = px.Width;
    FImpl->Height = px.Height;
    FImpl->Bits = std::move(px.Bits);
    FImpl->Palette = std::move(px.Palette);
    if (px.Alpha)
        FImpl->Alpha = afDefined;
    // Direct formats keep no colour table, even if the decoder returned one.
    if (!IsIndexed(format))
        FImpl->Palette.clear();
}

void TBitmap::SaveToStream(TStream& stream) const
{
    FImpl->Settle();
    TBmpPixels px;
    px.Width = FImpl->Width;
    px.Height = FImpl->Height;
    px.BitCount = BitCount(FImpl->Format);
    // Both 16-bit layouts have the same BitCount, so this flag is what tells them apart when the
    // file is loaded again.
    px.Rgb565 = FImpl->Format == pf16bit;
    px.Palette = FImpl->Palette;
    px.Bits = FImpl->Bits;
    // The file is built whole in memory first, so an exception here leaves the stream unwritten.
    std::vector<uint8_t> bytes = WriteBmp(px);
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    return std::make_unique<TBitmap>(*this);
}

} // namespace ovl
