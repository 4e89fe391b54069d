/*
 * Holds a picture, or a grid of values, as a pyramid of levels cut into cells that are produced on
 * demand, and loads, saves, samples and draws it. Level 0 is the data; a grid adds level 1, its
 * coloured view at the same scale; each later level is a reduction of the one before. ProduceCell
 * fills a cell from the RST source stream, from the decoded source bitmap, or from the finer
 * level. Drawing picks a level by the reduction asked for and maps its cells onto a parallelogram.
 * Loading ends with the raster either complete or closed, and file saves go through
 * SaveToStreamFormat.
 */
#include "raster/Raster.h"

#include "base/Progress.h"
#include "base/values/Temporal.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/codecs/PictureFiles.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogService.h"
#include "raster/RasterCellLock.h"
#include "raster/RasterInformation.h"
#include "raster/RasterManager.h"
#include "raster/RasterPictureWriter.h"
#include "raster/RasterPixels.h"
#include "raster/forms/RasterParametersJpegForm.h"
#include "raster/forms/RasterParametersRstForm.h"
#include "raster/forms/RasterParametersTiffForm.h"
#include "raster/rst/RstCellCodec.h"
#include "raster/rst/RstReader.h"
#include "raster/rst/RstWriter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace ovl {

namespace {

constexpr const char* SRasterPreparing = "Подготовка к сохранению растра...";
constexpr const char* SRasterSourceSave =
    "Растр не может быть сохранен в поток, из которого он читается";

// Paletted and grayscale kinds share a format, since the bitmap's palette carries the difference.
// Grid kinds have no pixel layout and raise, which is why AssignToBitmap passes the kind of the
// drawn level and not that of level 0.
TPixelFormat BitmapFormatOf(TRasterKind kind)
{
    switch (kind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale:
        return pf1bit;
    case rtBitmap4bppPaletted:
    case rtBitmap4bppGrayscale:
        return pf4bit;
    case rtBitmap8bppPaletted:
    case rtBitmap8bppGrayscale:
        return pf8bit;
    case rtBitmap16bppARGB1555:
    case rtBitmap16bppRGB555:
        return pf15bit;
    case rtBitmap16bppRGB565:
        return pf16bit;
    case rtBitmap24bppRGB:
        return pf24bit;
    case rtBitmap32bppRGB:
    case rtBitmap32bppARGB:
        return pf32bit;
    default:
        throw ERasterError(SRasterSaveInternal);
    }
}

/// The raster file format of a kind of picture file.
TFileFormat FormatOfPicture(TPictureFileKind kind)
{
    switch (kind) {
    case pfkBmp:
        return ffBmp;
    case pfkJpeg:
        return ffJpeg;
    case pfkPng:
        return ffPng;
    case pfkGif:
        return ffGif;
    case pfkTiff:
        return ffTiff;
    case pfkUnknown:
        break;
    }
    return ffDefault;
}

/// A decoded picture as a bitmap of the same layout.
std::unique_ptr<TBitmap> BitmapOfPicture(const TDecodedPicture& picture)
{
    // A bitmap's palette has no alpha: indices with a clear entry (a GIF's
    // transparent index) become colour with alpha.
    if (picture.BitCount <= 8 &&
        std::any_of(picture.Palette.begin(), picture.Palette.end(),
                    [](std::uint32_t entry) { return entry >> 24 != 0xFF; })) {
        // Each index is resolved through the palette into a pixel of its own. The bytes go blue,
        // green, red, alpha: 0x80FF0000, a half-clear red, is stored as 00 00 FF 80.
        auto bitmap = std::make_unique<TBitmap>(picture.Width, picture.Height, pf32bit);
        bitmap->SetAlphaFormat(afDefined);
        for (int y = 0; y < picture.Height; ++y) {
            auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
            for (int x = 0; x < picture.Width; ++x) {
                const std::uint32_t argb = DecodedPixel(picture, x, y);
                row[4 * x] = std::uint8_t(argb);
                row[4 * x + 1] = std::uint8_t(argb >> 8);
                row[4 * x + 2] = std::uint8_t(argb >> 16);
                row[4 * x + 3] = std::uint8_t(argb >> 24);
            }
        }
        return bitmap;
    }
    const TPixelFormat format = picture.BitCount == 1    ? pf1bit
                                : picture.BitCount == 4  ? pf4bit
                                : picture.BitCount == 8  ? pf8bit
                                : picture.BitCount == 24 ? pf24bit
                                                         : pf32bit;
    auto bitmap = std::make_unique<TBitmap>(picture.Width, picture.Height, format);
    if (picture.BitCount <= 8) {
        std::vector<COLORREF> colours;
        for (const std::uint32_t entry : picture.Palette)
            colours.push_back(ArgbToColorRef(entry));
        // The palette is brought to the full size of the depth, 16 entries for 4 bits, with black
        // in the places the file left out, so an index beyond the file's palette still has a
        // colour.
        colours.resize(std::size_t(1) << picture.BitCount, 0);
        bitmap->SetPalette(colours);
    }
    if (picture.Alpha)
        bitmap->SetAlphaFormat(afDefined);
    // The two row lengths may be padded differently; the shorter one keeps the copy inside both
    // buffers.
    const auto bytes =
        std::size_t(std::min<std::int64_t>(picture.Stride(), bitmap->BytesPerScanLine()));
    for (int y = 0; y < picture.Height; ++y)
        std::memcpy(bitmap->ScanLine(y), picture.Row(y), bytes);
    return bitmap;
}

/// A picture file read whole as the source bitmap of a raster.
struct TSourcePicture {
    std::unique_ptr<TBitmap> Bitmap;
    TFileFormat Format = ffDefault;
    bool Gray = false; ///< the file said its indices are grays
};

/// Reads the length bytes of a picture file from stream. Raises ERasterError
/// with the codec's message, or SRasterBadFormat.
TSourcePicture ReadSourcePicture(TStream& stream, std::int64_t length)
{
    TSourcePicture source;
    try {
        // The length comes from the stream's size and is about to be allocated, so empty input and
        // anything above 2 GiB is refused first.
        if (length <= 0 || length > std::int64_t(1) << 31)
            throw ERasterError(SRasterBadFormat);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length), 0);
        stream.ReadBuffer(bytes.data(), length);
        source.Format = FormatOfPicture(PictureFileKind(bytes));
        if (source.Format == ffDefault)
            throw ERasterError(SRasterBadFormat);
        if (source.Format == ffBmp) {
            // Bitmaps keep their 15 and 16-bit layouts.
            source.Bitmap = std::make_unique<TBitmap>();
            TBytesStream file(std::move(bytes));
            source.Bitmap->LoadFromStream(file);
        } else {
            const TDecodedPicture picture = DecodePictureFile(bytes);
            source.Bitmap = BitmapOfPicture(picture);
            source.Gray = picture.Gray;
        }
    } catch (const ERasterError&) {
        // These errors already carry the message meant for the user, and go on as they are lest a
        // handler below replace it.
        throw;
    } catch (const EGdiError& e) {
        // The codec's own reason goes on: a CMYK JPEG, say, is refused as
        // CMYK, which tells the user more than a word on its bit depth would
        // (every layout of a known depth is read and converted here).
        throw ERasterError(source.Format == ffBmp ? SRasterBadFormat : e.what());
    } catch (const std::exception&) {
        throw ERasterError(SRasterBadFormat);
    }
    return source;
}

QPointF Lerp(const QPointF& a, const QPointF& b, double t)
{
    return a + (b - a) * t;
}

double Distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

/// Four channels of ARGB as numbers.
struct TChannels {
    // Index i holds bits 8i to 8i + 7 of the colour: blue, green, red, then alpha. Values may
    // leave 0..255 while being summed; Argb brings them back.
    std::array<double, 4> V{};

    static TChannels Of(std::uint32_t argb)
    {
        TChannels c;
        for (int i = 0; i < 4; ++i)
            c.V[std::size_t(i)] = double((argb >> (8 * i)) & 0xFF);
        return c;
    }
    // Fractions are cut off, not rounded, so a caller that wants rounding does it first, as
    // DownsampleCell does. Sums outside the range are clamped: -3 becomes 0 and 260 becomes 255.
    std::uint32_t Argb() const
    {
        std::uint32_t argb = 0;
        for (int i = 0; i < 4; ++i)
            argb |= std::uint32_t(std::clamp(std::floor(V[std::size_t(i)]), 0.0, 255.0)) << (8 * i);
        return argb;
    }
};

/// w·a + (1 − w)·b per channel.
TChannels Mix(const TChannels& a, const TChannels& b, double w)
{
    TChannels r;
    for (std::size_t i = 0; i < 4; ++i)
        r.V[i] = w * a.V[i] + (1 - w) * b.V[i];
    return r;
}

/// The uniform cubic B-spline through four channel sets at t in [0, 1).
TChannels BSpline(const std::array<TChannels, 4>& p, double t)
{
    TChannels r;
    for (std::size_t i = 0; i < 4; ++i) {
        const double p0 = p[0].V[i], p1 = p[1].V[i], p2 = p[2].V[i], p3 = p[3].V[i];
        r.V[i] = ((-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t + (3 * p0 - 6 * p1 + 3 * p2) * t * t +
                  (-3 * p0 + 3 * p2) * t + (p0 + 4 * p1 + p2)) /
                 6;
    }
    return r;
}

/// Catmull-Rom's cubic convolution kernel at distance d (in its own units).
double CubicKernel(double d)
{
    d = std::fabs(d);
    if (d < 1)
        return (1.5 * d - 2.5) * d * d + 1;
    if (d < 2)
        return ((-0.5 * d + 2.5) * d - 4) * d + 2;
    return 0;
}

/// One finer pixel that a coarser one is made of, and its share.
struct TResampleTap {
    int Index;
    double Weight;
};
using TResampleTaps = std::vector<TResampleTap>;

/// For each of count coarser pixels from origin on, the finer pixels (0..
/// size - 1, the edge repeated) of a bicubic reduction by factor and their
/// weights, which add up to 1.
std::vector<TResampleTaps> DownsampleTaps(int origin, int count, int factor, int size)
{
    std::vector<TResampleTaps> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The coarser pixel's centre in finer pixel units. With factor 2, pixel 0 has its centre
        // at 1, between finer pixels 0 and 1, and the loop tries k from -3 to 5, two coarser
        // pixels to each side.
        const double centre = (origin + i + 0.5) * factor;
        TResampleTaps& taps = all[std::size_t(i)];
        double total = 0;
        for (int k = int(std::floor(centre - 2 * factor)); k <= int(std::ceil(centre + 2 * factor));
             ++k) {
            const double weight = CubicKernel((k + 0.5 - centre) / factor);
            if (weight == 0)
                continue;
            // Pixels beyond the edge count as the edge pixel. They come one after another, so
            // merging with the last tap is enough to keep one tap per index, in rising order. For
            // pixel 0 at factor 2, k = -3 to 0 all fall on index 0, and their weights add up to
            // 1.0 of a total of 2.
            const int index = std::clamp(k, 0, size - 1);
            if (!taps.empty() && taps.back().Index == index)
                taps.back().Weight += weight;
            else
                taps.push_back({index, weight});
            total += weight;
        }
        // Dividing by the total makes the weights sum to 1, so a flat area keeps its colour: in
        // the factor 2 case above, index 0 ends with 0.5 and index 1 with about 0.434.
        for (TResampleTap& tap : taps)
            tap.Weight /= total;
    }
    return all;
}

// Bends a linear weight so that it starts and ends flat: 0.25 gives 0.125 and 0.75 gives 0.875.
// The results for w and 1 - w still add up to 1, as Mix expects of its two shares.
double EaseSquare(double w)
{
    return w <= 0.5 ? 2 * w * w : 1 - 2 * (1 - w) * (1 - w);
}

} // namespace

// A null manager means the shared one. The raster registers itself and leaves in the destructor,
// so the manager has to outlive it.
TRaster::TRaster(TRasterManager* manager)
    : FManager(manager ? *manager : RasterManager()),
      FGridRenderer(std::make_unique<TRasterGridRenderer>(*this))
{
    FManager.RegisterRaster(*this);
}

TRaster::~TRaster()
{
    // Closing comes before leaving the manager, so a source release handler called from here still
    // sees a registered raster.
    Close();
    FManager.UnregisterRaster(*this);
}

// ---- the graphic

void TRaster::Draw(TCanvas& canvas, const TRect& rect) const
{
    DrawTo(canvas, rect, {0, 0, FWidth, FHeight});
}

void TRaster::DrawTo(TCanvas& canvas, const TRasterParallelogram& dest,
                     const TRasterRectF& source) const
{
    DrawTo(canvas.Handle(), dest, source);
}

void TRaster::DrawTo(TCanvas& canvas, const TRect& dest, const TRect& source) const
{
    DrawTo(canvas.Handle(), dest, source);
}

void TRaster::DrawTo(TDeviceContext& dc, const TRect& dest, const TRect& source) const
{
    // The rectangle becomes three corners, top left, top right and bottom left; the fourth is
    // worked out from them while drawing.
    DrawTo(dc,
           {QPointF(dest.Left, dest.Top), QPointF(dest.Right, dest.Top),
            QPointF(dest.Left, dest.Bottom)},
           {double(source.Left), double(source.Top), double(source.Right - source.Left),
            double(source.Bottom - source.Top)});
}

void TRaster::DrawTo(TDeviceContext& dc, const TRasterParallelogram& dest,
                     const TRasterRectF& source) const
{
    if (!IsOpen())
        return;
    // The fourth corner of the parallelogram: the two sides that start at the first corner, added
    // to it.
    const QPointF p3 = dest[1] + dest[2] - dest[0];
    const QRectF bounds = QPolygonF({dest[0], dest[1], p3, dest[2]}).boundingRect();
    TRect visible{int(std::floor(bounds.left())), int(std::floor(bounds.top())),
                  int(std::ceil(bounds.right())), int(std::ceil(bounds.bottom()))};
    TRect box;
    // An empty clip region ends the drawing, and a region with a box narrows it. A result below
    // NULLREGION means the box could not be had, and then the whole bounds are drawn.
    const int clip = dc.GetClipBox(box);
    if (clip == NULLREGION)
        return;
    if (clip > NULLREGION)
        visible = {std::max(visible.Left, box.Left), std::max(visible.Top, box.Top),
                   std::min(visible.Right, box.Right), std::min(visible.Bottom, box.Bottom)};
    if (visible.Right <= visible.Left || visible.Bottom <= visible.Top)
        return;
    // Only the visible part becomes an image: a raster is never one whole bitmap.
    QImage target(visible.Right - visible.Left, visible.Bottom - visible.Top,
                  QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        painter.translate(-visible.Left, -visible.Top);
        DrawSmoothed(painter, dest, source, FSmoothDraw);
    }
    TPainterDC image(target);
    // AlphaBlend expects colours already multiplied by their alpha, which is what the
    // premultiplied format of the target image supplies.
    TBlendFunction blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    dc.AlphaBlend(visible.Left, visible.Top, target.width(), target.height(), image, 0, 0,
                  target.width(), target.height(), blend);
}

bool TRaster::DrawParallelogram(QPainter& painter, const std::array<QPointF, 3>& corners,
                                bool smooth) const
{
    // True is returned even when cells were left out, because DrawSmoothed keeps its errors to
    // itself.
    DrawSmoothed(painter, corners, {0, 0, double(FWidth), double(FHeight)}, smooth);
    return true;
}

void TRaster::LoadFromStream(TStream& stream)
{
    // The caller keeps its stream: an RST source is copied before it goes.
    ReadFrom(stream, {}, nullptr, true);
}

void TRaster::SaveToStream(TStream& stream) const
{
    SaveToStreamFormat(stream, ffRst, true);
}

std::unique_ptr<TGraphic> TRaster::Clone() const
{
    // AssignRaster does not raise on a failed copy, so the clone may come back closed; a caller
    // that depends on the pixels has to check that it is open.
    auto copy = std::make_unique<TRaster>(&FManager);
    copy->AssignRaster(*this);
    return copy;
}

// ---- making and closing

void TRaster::CreateNew(int width, int height, TRasterKind kind, TRasterKind visualKind)
{
    // The arguments are checked before Close, so a refused call leaves the raster's present
    // contents alone. The drawn kind must be a picture kind, since level 1 of a grid holds
    // colours.
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide || !IsValidKind(kind) ||
        !IsValidKind(visualKind) || IsGridKind(visualKind))
        throw ERasterError(SRasterBadDataFormat);
    Close();
    FWidth = width;
    FHeight = height;
    FKind = kind;
    FVisualKind = visualKind;
    BuildLayers(nullptr, nullptr);
    InvalidateLevels();
}

void TRaster::Close()
{
    FLayers.clear();
    FVisualLevelsRendered = false;
    FreeSources();
}

// Runs from each Close, also when there is nothing to free. The handler is told just when a source
// stream was held, and after the fields are cleared, so it finds the raster already without its
// source.
void TRaster::FreeSources()
{
    FSourceBitmap.reset();
    if (FSourceStream) {
        FOwnedSourceStream.reset();
        FSourceStream = nullptr;
        FSourceIsPrivateCopy = false;
        if (FOnSourceRelease)
            FOnSourceRelease(*this);
    }
}

// ---- levels

void TRaster::BuildLayers(const TColorPalette* palette, int* cellCounter)
{
    FLayers.clear();
    // Level 0 is the one level given the palette and the cell counter. The counter later tells
    // ProduceCell when the source bitmap has served its last cell.
    FLayers.push_back(TRasterLayer::CreateLevel(*this, 0, 1, FKind, float(FWidth), float(FHeight),
                                                cellCounter, palette));
    if (IsGrid())
        FLayers.push_back(TRasterLayer::CreateLevel(*this, 1, 1, FVisualKind, float(FWidth),
                                                    float(FHeight), nullptr, nullptr));
    // Levels are added until both sides are within the limit, so a long narrow raster goes on
    // until its long side fits. Scales multiply: with factor 2 a picture gets 1, 2, 4 and so on, a
    // grid 1, 1, 2, 4. Sides stay fractional, 1001 pixels becoming 500.5, which keeps the levels
    // in register when drawn.
    while (FLayers.back()->Width() > kSmallestLevelSide ||
           FLayers.back()->Height() > kSmallestLevelSide) {
        const TRasterLayer& last = *FLayers.back();
        const int factor = CoarserFactor(last.DataKind());
        FLayers.push_back(TRasterLayer::CreateLevel(
            *this, last.Level() + 1, last.Scale() * factor, CoarserKind(last.DataKind()),
            last.Width() / float(factor), last.Height() / float(factor), nullptr, nullptr));
    }
}

void TRaster::InvalidateLevels()
{
    // Level 0 is skipped because it holds the data itself; the levels above it can be made again
    // from it.
    for (std::size_t i = 1; i < FLayers.size(); ++i)
        FLayers[i]->InvalidateCells();
}

void TRaster::InvalidateVisualLevels()
{
    if (!IsGrid() || !IsOpen())
        return;
    // With the flag set, ProduceCell stops taking levels from 1 up out of the source stream.
    // Without it, cells invalidated here would be read back with the colours the file was saved
    // with.
    FVisualLevelsRendered = true;
    InvalidateLevels();
}

TRasterLayer& TRaster::Layer(int index) const
{
    // A closed raster has no levels, so access through MainLayer or MainDrawLayer raises here
    // instead of reading past the vector.
    if (index < 0 || index >= LayerCount())
        throw ERasterError(SRasterDataAccess);
    return *FLayers[std::size_t(index)];
}

TRasterLayer& TRaster::MainLayer() const
{
    return Layer(0);
}

TRasterLayer& TRaster::MainDrawLayer() const
{
    return Layer(IsGrid() ? 1 : 0);
}

// ---- properties

void TRaster::SetRstQuality(int value)
{
    // Like the other numeric settings, a value out of range is pulled to the nearest limit and not
    // refused: 150 becomes 100.
    FRstQuality = std::clamp(value, -1, 100);
}

void TRaster::SetCellSide(int value)
{
    FCellSide = std::clamp(value, TRasterLayer::kMinCellSide, TRasterLayer::kMaxCellSide);
}

void TRaster::SetJpegQuality(int value)
{
    FJpegQuality = std::clamp(value, 0, 100);
}

void TRaster::SetColorGamma(double value)
{
    // The gamma is used as an exponent on channel values, so it has to stay above 0: an exponent
    // of 0 would turn each channel to 255.
    FColorGamma = std::clamp(value, 0.01, 100.0);
}

void TRaster::SetTitle(const std::string& value)
{
    SetText(FTitle, value);
}

void TRaster::SetSubject(const std::string& value)
{
    SetText(FSubject, value);
}

void TRaster::SetAuthor(const std::string& value)
{
    SetText(FAuthor, value);
}

void TRaster::SetCopyright(const std::string& value)
{
    SetText(FCopyright, value);
}

void TRaster::SetText(std::string& field, const std::string& value)
{
    // Writing the same text again does not count as a change, so the raster is not marked as
    // modified for it.
    if (field == value)
        return;
    field = value;
    FModified = true;
}

void TRaster::SetOnSourceRelease(std::function<void(TRaster&)> handler)
{
    FOnSourceRelease = std::move(handler);
}

// ---- reading

void TRaster::LoadFromFile(const std::string& fileName)
{
    LoadFromFileRelease(fileName, false);
}

void TRaster::LoadFromFileRelease(const std::string& fileName, bool releaseFile)
{
    Close();
    FFileName.clear();
    FLoadError.clear();
    // A file that cannot be opened is the caller's error and raises; only
    // what is read from it is kept as LoadError.
    auto file = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
    // The reference is taken before the pointer is moved into the call, since the order in which
    // arguments are evaluated would not guarantee a valid stream.
    TStream& stream = *file;
    try {
        ReadFrom(stream, fileName, std::move(file), releaseFile);
        FFileName = fileName;
    } catch (const std::exception& e) {
        // Previews open whatever the user points at: the reason is kept, not
        // raised. The name stays, so that the caller can still say which file
        // it was.
        Close();
        FFileName = fileName;
        FLoadError = e.what();
    }
}

void TRaster::LoadFromStreamRelease(std::unique_ptr<TStream> stream, bool releaseFile)
{
    TStream& source = *stream;
    ReadFrom(source, {}, std::move(stream), releaseFile);
}

// The source may begin in the middle of a stream. Eight bytes decide between RST and a picture
// file; the picture takes everything from the start position to the end of the stream, so nothing
// else may follow it. An owned stream is kept for RST, whose cells are read later, and goes with
// this call for a picture, which is already decoded.
void TRaster::ReadFrom(TStream& stream, const std::string& /*fileName*/,
                       std::unique_ptr<TStream> ownedStream, bool releaseFile)
{
    const std::int64_t size = stream.Size();
    const std::int64_t start = stream.Position();
    char head[8] = {};
    const bool rst = stream.Read(head, 8) == 8 && std::memcmp(head, kRstSignature, 8) == 0;
    // A picture is decoded whole before the raster lets go of what it holds,
    // so that one the codecs cannot read leaves the raster as it was.
    TSourcePicture picture;
    if (!rst) {
        stream.SetPosition(start);
        picture = ReadSourcePicture(stream, size - start);
    }
    Close();
    FBitmapCellToLoad = 0;
    FFileSize = 0;
    // A raster read halfway is no raster: what was read goes again.
    TScopeExit closeHalfRead([this] { Close(); });
    if (rst) {
        FFileFormat = ffRst;
        TRstReader::Read(*this, stream);
        FSourceStream = &stream;
        FOwnedSourceStream = std::move(ownedStream);
    } else {
        // SetBitmapSource marks the format as BMP, so the real format has to be set after it.
        SetBitmapSource(std::move(picture.Bitmap), picture.Gray);
        FFileFormat = picture.Format;
    }
    FFileSize = size;
    if (releaseFile)
        ReleaseSourceStream();
    closeHalfRead.Release();
}

// Takes a bitmap as the source of level 0. The kind must match the bitmap's memory layout exactly,
// because CopyFromSourceBitmap later copies raw bytes without converting; device and custom
// formats are therefore turned into 24 bits first.
void TRaster::SetBitmapSource(std::unique_ptr<TBitmap> bitmap, bool gray)
{
    FFileFormat = ffBmp;
    if (bitmap->PixelFormat() == pfDevice || bitmap->PixelFormat() == pfCustom)
        bitmap->SetPixelFormat(pf24bit);
    switch (bitmap->PixelFormat()) {
    case pf1bit:
        FKind = rtBitmap1bppPaletted;
        break;
    case pf4bit:
        FKind = rtBitmap4bppPaletted;
        break;
    case pf8bit:
        FKind = rtBitmap8bppPaletted;
        break;
    case pf15bit:
        FKind = rtBitmap16bppRGB555;
        break;
    case pf16bit:
        FKind = rtBitmap16bppRGB565;
        break;
    case pf32bit:
        // A source whose fourth byte is alpha keeps it: read as plain RGB its
        // transparent parts would draw as solid colour.
        FKind = bitmap->AlphaFormat() == afIgnored ? rtBitmap32bppRGB : rtBitmap32bppARGB;
        break;
    default:
        FKind = rtBitmap24bppRGB;
        break;
    }
    FVisualKind = FKind;
    FWidth = bitmap->Width();
    FHeight = bitmap->Height();
    if (FWidth < 1 || FHeight < 1 || FWidth > kMaxSide || FHeight > kMaxSide)
        throw ERasterError(SRasterBadFormat);
    TColorPalette palette;
    for (const COLORREF c : bitmap->Palette())
        palette.Entries.push_back(ColorRefToArgb(c));
    // An indexed kind becomes a grayscale one when the file said so or the palette shows it, and
    // the drawn kind has to follow the change.
    if (FKind == rtBitmap1bppPaletted && (gray || IsGrayPalette(palette, 2)))
        FKind = rtBitmap1bppGrayscale;
    else if (FKind == rtBitmap4bppPaletted && (gray || IsGrayPalette(palette, 16)))
        FKind = rtBitmap4bppGrayscale;
    else if (FKind == rtBitmap8bppPaletted && (gray || IsGrayPalette(palette, 256)))
        FKind = rtBitmap8bppGrayscale;
    FVisualKind = FKind;
    // The palette was copied out above, so the bitmap can be handed over before the levels are
    // built. From here on it lives until its cells are taken or the raster is closed.
    FSourceBitmap = std::move(bitmap);
    BuildLayers(palette.Entries.empty() ? nullptr : &palette, &FBitmapCellToLoad);
}

// Makes the raster independent of the file or stream it came from. An RST source is copied to a
// temporary file and read from there; a bitmap source is used up at once by producing the whole
// pyramid. Calling it again on a private copy does nothing.
void TRaster::ReleaseSourceStream()
{
    if (FSourceStream) {
        if (FSourceIsPrivateCopy)
            return;
        const int handle = Temporal::CreateTemporalFile("Rstmp", ".Tmp");
        if (handle < 0)
            throw ERasterError(SRasterDataAccess);
        auto copy = std::make_unique<THandleStream>(handle, true);
        // The copy starts at 0 and not at the place where the RST data begins, because the cells
        // hold absolute offsets into the stream and must find their bytes at the same places.
        FSourceStream->SetPosition(0);
        copy->CopyFrom(*FSourceStream, FSourceStream->Size());
        copy->SetPosition(0);
        // This assignment destroys a stream the raster owned, so the plain pointer is renewed
        // right after it, and the handler is called once both agree.
        FOwnedSourceStream = std::move(copy);
        FSourceStream = FOwnedSourceStream.get();
        FSourceIsPrivateCopy = true;
        if (FOnSourceRelease)
            FOnSourceRelease(*this);
    } else if (FSourceBitmap) {
        PrepareData();
    }
}

void TRaster::PrepareData()
{
    if (!IsOpen())
        return;
    // Producing the coarsest cell draws every finer level, down to level 0.
    TRasterLayer& last = *FLayers.back();
    for (int y = 0; y < last.CellCountY(); ++y)
        for (int x = 0; x < last.CellCountX(); ++x)
            last.GetCell(x, y).Load();
}

// ---- producing cells

TRasterCellState TRaster::ProduceCell(TRasterCell& cell)
{
    TRasterLayer& layer = cell.Layer();
    // The stream serves the levels stored in it, except that a grid whose drawing changed renders
    // levels from 1 up again. Level 0 still comes from the stream then, as it is the data the
    // rendering needs.
    if (FSourceStream && !(FVisualLevelsRendered && layer.Level() >= 1)) {
        std::vector<std::uint8_t> bytes(std::size_t(cell.SourceFileDataSize()));
        FSourceStream->SetPosition(cell.SourceFileDataOffset());
        FSourceStream->ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
        TRstCellCodec::Decode(cell, layer.CompressionMethod(), bytes);
        return rcsLoaded;
    }
    if (layer.Level() == 0) {
        if (!FSourceBitmap)
            throw ERasterError(SRasterDataAccess);
        CopyFromSourceBitmap(cell);
        // The counter falls with each cell copied, and the bitmap is freed at the last one, so
        // that the pixels are not held twice. A level 0 cell asked for after that has no source
        // and raises above.
        if (--FBitmapCellToLoad <= 0)
            FSourceBitmap.reset();
        return rcsModified;
    }
    if (layer.Level() == 1 && IsGrid()) {
        RenderGridCell(cell);
        return rcsModified;
    }
    DownsampleCell(cell);
    return rcsModified;
}

void TRaster::CopyFromSourceBitmap(TRasterCell& cell)
{
    const TRasterLayer& layer = cell.Layer();
    const TRasterKind kind = layer.DataKind();
    const int width = std::min(FSourceBitmap->Width() - cell.OriginX(), layer.CellWidth());
    const int height = std::min(FSourceBitmap->Height() - cell.OriginY(), layer.CellHeight());
    if (width <= 0 || height <= 0)
        return;
    // The offset counts whole bytes, so with several pixels to a byte a cell has to begin on a
    // byte boundary.
    const std::int64_t from = KindRowBytes(kind, cell.OriginX());
    const auto bytes = std::size_t(KindRowBytes(kind, width));
    for (int y = 0; y < height; ++y)
        std::memcpy(cell.Data() + std::size_t(y) * std::size_t(layer.CellRowMemory()),
                    FSourceBitmap->ScanLine(cell.OriginY() + y) + from, bytes);
}

// Makes a cell from the next finer level by a separable bicubic filter: finer rows are filtered
// along X, then summed along Y. Reading the finer level can make it produce its own cells, so one
// call may work its way down to level 0. A grid's level 1 does not come here, as it has the scale
// of level 0.
void TRaster::DownsampleCell(TRasterCell& cell)
{
    const TRasterLayer& layer = cell.Layer();
    const TRasterLayer& finer = Layer(layer.Level() - 1);
    const int factor = layer.Scale() / finer.Scale();
    const int width = int(std::ceil(cell.Width())), height = int(std::ceil(cell.Height()));
    const std::vector<TResampleTaps> columns =
        DownsampleTaps(cell.OriginX(), width, factor, finer.DataWidth());
    const std::vector<TResampleTaps> rows =
        DownsampleTaps(cell.OriginY(), height, factor, finer.DataHeight());
    // The finer columns the taps reach, read once per finer row.
    int from = finer.DataWidth(), to = 0;
    for (const TResampleTaps& taps : columns)
        for (const TResampleTap& tap : taps) {
            from = std::min(from, tap.Index);
            to = std::max(to, tap.Index + 1);
        }
    std::vector<std::uint32_t> line(static_cast<std::size_t>(std::max(to - from, 0)));
    // Channels are kept four doubles a column in flat rows, and the weighted
    // sums run over plain pointers: a large picture's pyramid sums hundreds of
    // millions of taps, and element calls per channel cost most of it in
    // unoptimized builds.
    std::vector<double> decoded(4 * line.size());
    const std::size_t rowValues = 4 * columns.size();
    // Finer rows filtered along X, kept while the taps of later rows need them.
    std::map<int, std::vector<double>> filtered;
    // Gives a finer row already reduced in width, filtering it on first use. Neighbouring output
    // rows share most of their finer rows, so keeping them saves the filtering. The reference
    // stays valid while other rows are added, as a map does not move its elements.
    auto filteredRow = [&](int fy) -> const std::vector<double>& {
        auto found = filtered.find(fy);
        if (found != filtered.end())
            return found->second;
        finer.ReadArgb(from, fy, to - from, line.data());
        double* d = decoded.data();
        for (const std::uint32_t argb : line) {
            for (int c = 0; c < 4; ++c)
                d[c] = double((argb >> (8 * c)) & 0xFF);
            d += 4;
        }
        std::vector<double> out(rowValues);
        double* o = out.data();
        for (const TResampleTaps& taps : columns) {
            for (const TResampleTap& tap : taps) {
                const double* p = decoded.data() + 4 * std::size_t(tap.Index - from);
                const double w = tap.Weight;
                for (int c = 0; c < 4; ++c)
                    o[c] += w * p[c];
            }
            o += 4;
        }
        return filtered.emplace(fy, std::move(out)).first->second;
    };
    const bool indexed = KindPaletteSize(layer.DataKind()) > 0;
    std::uint32_t lastColour = 0, lastPacked = 0;
    bool haveLast = false;
    std::vector<double> sum(rowValues);
    for (int y = 0; y < height; ++y) {
        const TResampleTaps& taps = rows[std::size_t(y)];
        // The first tap has the smallest index, and that index does not fall from one output row
        // to the next, so finer rows before it will not be asked for again and can go.
        filtered.erase(filtered.begin(), filtered.lower_bound(taps.front().Index));
        std::fill(sum.begin(), sum.end(), 0.0);
        for (const TResampleTap& tap : taps) {
            const double* row = filteredRow(tap.Index).data();
            double* s = sum.data();
            const double w = tap.Weight;
            for (std::size_t i = 0; i < rowValues; ++i)
                s[i] += w * row[i];
        }
        std::uint8_t* out = cell.Data() + std::size_t(y) * std::size_t(layer.CellRowMemory());
        for (int x = 0; x < width; ++x) {
            TChannels rounded;
            for (std::size_t c = 0; c < 4; ++c)
                rounded.V[c] = std::nearbyint(sum[4 * std::size_t(x) + c]);
            const std::uint32_t argb = rounded.Argb();
            // Colours repeat along a row: the nearest palette entry is sought once each.
            if (!haveLast || argb != lastColour) {
                lastColour = argb;
                lastPacked =
                    indexed ? layer.Palette()
                                  .Entries[std::size_t(NearestPaletteIndex(layer.Palette(), argb))]
                            : argb;
                haveLast = true;
            }
            WriteKindPixel(layer.DataKind(), out, x, lastPacked, layer.Palette());
        }
    }
}

// Level 1 of a grid has the scale of level 0, so cell coordinates serve for both: a row of values
// is read from the data level, and each value becomes a colour through the grid renderer.
void TRaster::RenderGridCell(TRasterCell& cell)
{
    const TRasterLayer& layer = cell.Layer();
    const TRasterLayer& grid = MainLayer();
    const int width = int(std::ceil(cell.Width())), height = int(std::ceil(cell.Height()));
    std::vector<double> values(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        grid.ReadValues(cell.OriginX(), cell.OriginY() + y, width, values.data());
        std::uint8_t* row = cell.Data() + std::size_t(y) * std::size_t(layer.CellRowMemory());
        for (int x = 0; x < width; ++x)
            WriteKindPixel(layer.DataKind(), row, x, FGridRenderer->ColorOf(values[std::size_t(x)]),
                           layer.Palette());
    }
}

// ---- writing

void TRaster::SaveToStreamFormat(TStream& stream, TFileFormat format, bool useProgress) const
{
    if (!IsOpen())
        throw ERasterError(SRasterEmptySave);
    // Writing reads cells from the source while it goes, so writing into that same stream would
    // destroy data still to be read.
    if (&stream == FSourceStream)
        throw ERasterError(SRasterSourceSave);
    if (format == ffRst || format == ffDefault) {
        TRstWriter::Write(*this, stream, useProgress);
        return;
    }
    if (format < ffBmp || format > ffGif)
        throw ERasterError(SRasterUnsupportedSave);
    // Whatever the stream holds after its present position is cut off, so an older and longer
    // content leaves no tail behind the picture.
    stream.SetSize(stream.Position());
    const TScopedProgress progress(1, Format(SRasterSavingAs, RasterFormatShortName(format)), 1,
                                   useProgress);
    WriteRasterPicture(RasterDecodedPicture(*this, false), stream, format,
                       EncoderParameters(format));
}

std::vector<TRasterEncoderParameter> TRaster::EncoderParameters(TFileFormat format) const
{
    return RasterEncoderParameters(format, FJpegQuality, FTiffCompression, FTiffColorDepth);
}

void TRaster::SaveToFile(const std::string& fileName)
{
    SaveToFileFormat(fileName, RasterFormatOfFileName(fileName));
}

void TRaster::SaveCopyToFile(const std::string& fileName)
{
    SaveCopyToFileFormat(fileName, RasterFormatOfFileName(fileName));
}

void TRaster::SaveToFileFormat(const std::string& fileName, TFileFormat format)
{
    if (!IsOpen())
        throw ERasterError(SRasterEmptySave);
    // The name may change to suit the format, and WriteFile takes the format from the name again,
    // so the two agree.
    const std::string written = RasterNameWithFormat(fileName, format);
    WriteFile(written);
    // The name written, not the one asked for: Save and a later load must
    // find the file.
    FFileName = written;
}

void TRaster::SaveCopyToFileFormat(const std::string& fileName, TFileFormat format)
{
    if (!IsOpen())
        throw ERasterError(SRasterEmptySave);
    WriteFile(RasterNameWithFormat(fileName, format));
}

void TRaster::WriteFile(const std::string& fileName)
{
    const TFileFormat format = RasterFormatOfFileName(fileName);
    std::error_code error;
    // The raster still reads its cells from the file it would replace, and
    // holds it against writers: it reads from a private copy from now on.
    if (FSourceStream && !FSourceIsPrivateCopy && !FFileName.empty() &&
        std::filesystem::equivalent(FFileName, fileName, error))
        ReleaseSourceStream();
    SafeReplaceFile(
        fileName, [&](TStream& stream) { SaveToStreamFormat(stream, format, true); }, false);
}

void TRaster::Save()
{
    if (!IsOpen())
        throw ERasterError(SRasterEmptySave);
    if (FFileName.empty())
        throw ERasterError(SRasterNoFileName);
    SaveToFile(FFileName);
}

// ---- dialogs

namespace {

/// Gives the raster's save settings back when the scope ends, unless kept.
class TSaveSettingsGuard {
public:
    // The settings are copied in either case; whether they go back at the end depends on the
    // active flag.
    explicit TSaveSettingsGuard(TRaster& raster, bool active)
        : FRaster(raster), FActive(active), FFileName(raster.FileName()),
          FJpegQuality(raster.JpegQuality()), FRstQuality(raster.RstQuality()),
          FTiffCompression(raster.TiffCompression()), FTiffColorDepth(raster.TiffColorDepth())
    {
    }
    ~TSaveSettingsGuard()
    {
        if (!FActive)
            return;
        FRaster.RestoreFileName(FFileName);
        FRaster.SetJpegQuality(FJpegQuality);
        FRaster.SetRstQuality(FRstQuality);
        FRaster.SetTiffCompression(FTiffCompression);
        FRaster.SetTiffColorDepth(FTiffColorDepth);
    }
    TSaveSettingsGuard(const TSaveSettingsGuard&) = delete;
    TSaveSettingsGuard& operator=(const TSaveSettingsGuard&) = delete;

private:
    TRaster& FRaster;
    bool FActive;
    std::string FFileName;
    int FJpegQuality;
    int FRstQuality;
    TRasterTiffCompression FTiffCompression;
    TRasterTiffColorDepth FTiffColorDepth;
};

/// The name with the written extension of the chosen filter when its own
/// name has no extension.
std::string NameWithChosenFormat(const std::string& fileName, TFileFormat format)
{
    const std::string name = std::filesystem::path(fileName).filename().string();
    // A dot anywhere in the name counts as an extension: "photo.png" stays as typed even under the
    // JPEG filter, while "photo" gets the extension of the filter.
    if (name.find('.') != std::string::npos)
        return fileName;
    return fileName + RasterWrittenExtension(format);
}

} // namespace

void TRaster::RestoreFileName(const std::string& fileName)
{
    FFileName = fileName;
}

// Returns false when the file dialog is cancelled, and raises EAbort when the parameter dialog
// after it is. With saveCopy the guard puts name and settings back, whichever way the method ends.
bool TRaster::SaveAsDialog(bool saveCopy, bool forceFormat, TFileFormat forcedFormat)
{
    TRasterFileDialogRequest request;
    request.Save = true;
    request.FileName = forceFormat && !FFileName.empty()
                           ? RasterNameWithFormat(FFileName, forcedFormat)
                           : FFileName;
    request.Filter = forceFormat ? RasterFormatFilter(forcedFormat) : RasterSaveFilter();
    if (!FManager.RunFileDialog(request))
        return false;
    // A copy leaves every setting as it was, also when it fails.
    const TSaveSettingsGuard guard(*this, saveCopy);
    // Filter indexes count from 1, so index 1 means the first entry of the format table; the clamp
    // keeps an odd index inside it.
    const int index = std::clamp(request.FilterIndex, 1, int(std::size(kSaveFilterFormats)));
    const TFileFormat chosen = forceFormat ? forcedFormat : kSaveFilterFormats[index - 1];
    FFileName = NameWithChosenFormat(request.FileName, chosen);
    // The parameter form follows the extension the name ended up with, not the filter, because the
    // save goes by the name too.
    switch (RasterFormatOfFileName(FFileName)) {
    case ffRst: {
        int quality = FRstQuality;
        if (!EditRstParameters(quality))
            throw EAbort();
        SetRstQuality(quality);
        break;
    }
    case ffJpeg: {
        int quality = FJpegQuality;
        if (!EditJpegParameters(quality))
            throw EAbort();
        SetJpegQuality(quality);
        break;
    }
    case ffTiff:
        if (!EditTiffParameters(MainDrawLayer().DataKind(), FTiffColorDepth, FTiffCompression))
            throw EAbort();
        break;
    default:
        break;
    }
    Save();
    return true;
}

bool TRaster::OpenDialog(bool releaseFile)
{
    TRasterFileDialogRequest request;
    request.FileName = FFileName;
    request.Filter = RasterOpenFilter();
    if (!FManager.RunFileDialog(request))
        return false;
    // A file that opens but cannot be read does not raise here, so true means that a file was
    // chosen; LoadError tells whether it was read.
    LoadFromFileRelease(request.FileName, releaseFile);
    ValidateRasterSize();
    return true;
}

// Offers to turn a large picture into RST, and returns true when that was accepted and saved. The
// product is taken in 64 bits: 100000 by 100000 pixels would overflow an int.
bool TRaster::ValidateRasterSize()
{
    if (FFileFormat == ffRst || std::int64_t(FWidth) * FHeight <= kLargePicturePixels)
        return false;
    const std::string text = Format(
        SRasterTooBig, std::filesystem::path(FFileName).filename().string(), FWidth, FHeight);
    if (MessageDlg(text, mtWarning, mbYes | mbNo) != mrYes)
        return false;
    return SaveAsDialog(false, true, ffRst);
}

// ---- assignment

void TRaster::AssignBitmap(const TBitmap& bitmap)
{
    Close();
    if (bitmap.Empty())
        return;
    try {
        // The caller's bitmap is copied, and the pyramid is produced at once, so a failure shows
        // here and not later during drawing.
        SetBitmapSource(std::make_unique<TBitmap>(bitmap), false);
        PrepareData();
    } catch (const std::exception&) {
        // Swallowed: assignment never raises (the clipboard and the generic
        // Assign call it where nothing could report); the caller sees the
        // failure as a raster left closed.
        Close();
    }
}

void TRaster::AssignRaster(const TRaster& source)
{
    // Assigning a raster to itself has to stop before Close, which would discard the very data to
    // be copied.
    if (&source == this)
        return;
    Close();
    if (!source.IsOpen())
        return;
    try {
        // Through RST whatever the formats: lossless for every kind, grids included.
        auto memory = std::make_unique<TMemoryStream>();
        TRstWriter::Write(source, *memory, true, true);
        memory->SetPosition(0);
        // Releasing at once moves the data from memory to a temporary file, so a copy of a large
        // raster does not stay in memory as a whole.
        LoadFromStreamRelease(std::move(memory), true);
    } catch (const std::exception&) {
        // Swallowed, as for a bitmap: a failed copy is a closed raster.
        Close();
    }
}

void TRaster::AssignToBitmap(TBitmap& bitmap) const
{
    // A grid raster gives the picture it draws, its visual level, instead of
    // failing: its values have no bitmap form, but a copy or a save of it as
    // a picture wants what the user sees.
    const TRasterLayer& layer = MainDrawLayer();
    const TPixelFormat format = BitmapFormatOf(layer.DataKind());
    // The bitmap is emptied before its format changes, so there are no old pixels to carry into
    // the new layout. The palette is set before the rows, which are copied as raw indices.
    bitmap.SetSize(0, 0);
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(FWidth, FHeight);
    if (layer.DataKind() == rtBitmap32bppARGB)
        bitmap.SetAlphaFormat(afDefined);
    if (!layer.Palette().Entries.empty()) {
        std::vector<COLORREF> colours;
        for (const std::uint32_t entry : layer.Palette().Entries)
            colours.push_back(ArgbToColorRef(entry));
        bitmap.SetPalette(colours);
    }
    CopyMainRows([&bitmap](int y) { return bitmap.ScanLine(y); }, bitmap.BytesPerScanLine(), true);
}

void TRaster::CopyMainRows(const std::function<std::uint8_t*(int)>& row, int lineBytes,
                           bool useProgress) const
{
    const TRasterLayer& layer = MainDrawLayer();
    const TScopedProgress progress(layer.CellCount(), SRasterPreparing, 1, useProgress);
    for (int cy = 0; cy < layer.CellCountY(); ++cy)
        for (int cx = 0; cx < layer.CellCountX(); ++cx) {
            TRasterCell& cell = layer.GetCell(cx, cy);
            {
                const TRasterCellLock lock(cell);
                cell.EnsureLoaded();
                if (!cell.IsLoaded())
                    throw ERasterError(SRasterDataAccess);
                // Cells in a row lie side by side in the bitmap line, each a full cell row of
                // bytes further on. The last cell may be wider in memory than what is left of the
                // line, and the last row of cells higher than the picture, so both counts are cut
                // to what fits.
                const int offset = layer.CellRowMemory() * cx;
                const int bytes = std::min(cell.RowMemory(), lineBytes - offset);
                const int rows =
                    std::min(int(std::ceil(cell.Height())), FHeight - layer.CellHeight() * cy);
                for (int y = 0; y < rows && bytes > 0; ++y)
                    std::memcpy(row(layer.CellHeight() * cy + y) + offset,
                                cell.Data() + std::size_t(y) * std::size_t(layer.CellRowMemory()),
                                std::size_t(bytes));
            }
            progress.Step(1);
        }
}

std::unique_ptr<TBitmap> TRaster::MakeBitmap() const
{
    auto bitmap = std::make_unique<TBitmap>();
    AssignToBitmap(*bitmap);
    return bitmap;
}

void TRaster::LoadFromClipboardFormat(const TClipboard& clipboard)
{
    const QImage image = clipboard.Image();
    // An empty clipboard leaves the raster as it is; from AssignBitmap on, the old contents are
    // gone even if the new picture fails.
    if (image.isNull())
        return;
    TBitmap bitmap;
    bitmap.AssignImage(image, pf24bit);
    AssignBitmap(bitmap);
}

void TRaster::SaveToClipboardFormat(TClipboard& clipboard) const
{
    if (!IsOpen())
        return;
    clipboard.SetImage(MakeBitmap()->ToImage());
}

void TRaster::ShowInfo() const
{
    ShowRasterInformation(*this);
}

// ---- pixels

std::uint32_t TRaster::GetPixel(int x, int y) const
{
    if (!IsOpen())
        return 0;
    // Positions outside the picture give the nearest edge pixel, which the bicubic sampling relies
    // on for its neighbours.
    return MainDrawLayer().GetPixel(std::clamp(x, 0, FWidth - 1), std::clamp(y, 0, FHeight - 1));
}

std::uint32_t TRaster::GetPixelSmooth(double x, double y, TInterpolationMode mode) const
{
    if (!IsOpen())
        return 0;
    // Pixel centres lie at halves, so after the shift whole numbers are centres: 2.5 becomes 2.0,
    // exactly pixel 2, and 3.2 becomes 2.7, which rounds to pixel 3.
    x -= 0.5;
    y -= 0.5;
    if (mode == pimNone)
        return GetPixel(int(std::nearbyint(x)), int(std::nearbyint(y)));
    if (mode == pimBicubic) {
        // One pixel beyond the edge the four samples that count are already the edge pixel, so a
        // point further out gives the same colour, and the clamp keeps the conversion to int in
        // range.
        x = std::clamp(x, -1.0, double(FWidth));
        y = std::clamp(y, -1.0, double(FHeight));
        const int ix = int(std::floor(x)), iy = int(std::floor(y));
        std::array<TChannels, 4> rows;
        for (int j = 0; j < 4; ++j) {
            std::array<TChannels, 4> row;
            for (int i = 0; i < 4; ++i)
                row[std::size_t(i)] = TChannels::Of(GetPixel(ix - 1 + i, iy - 1 + j));
            rows[std::size_t(j)] = BSpline(row, x - ix);
        }
        return BSpline(rows, y - iy).Argb();
    }
    const TRasterLayer& layer = MainDrawLayer();
    x = std::clamp(x, 0.0, double(layer.Width()) - 1);
    y = std::clamp(y, 0.0, double(layer.Height()) - 1);
    const int gx0 = int(std::floor(x)), gx1 = int(std::ceil(x));
    const int gy0 = int(std::floor(y)), gy1 = int(std::ceil(y));
    auto weight = [mode](double w) { return mode == pimBisquare ? EaseSquare(w) : w; };
    // These are the shares of the left and upper pixels. At x = 2.25 between pixels 2 and 3 the
    // left one has 0.75, or 0.875 with the bisquare easing.
    const double wy = weight(gy1 - y), wx = weight(gx1 - x);
    auto column = [&](int gx) {
        const TChannels top = TChannels::Of(layer.GetPixel(gx, gy0));
        return gy0 == gy1 ? top : Mix(top, TChannels::Of(layer.GetPixel(gx, gy1)), wy);
    };
    const TChannels left = column(gx0);
    return (gx0 == gx1 ? left : Mix(left, column(gx1), wx)).Argb();
}

TColor TRaster::GetColor(int x, int y) const
{
    return TColor(ArgbToColorRef(GetPixel(x, y)));
}

TColor TRaster::GetColorSmooth(double x, double y, TInterpolationMode mode) const
{
    return TColor(ArgbToColorRef(GetPixelSmooth(x, y, mode)));
}

// ---- drawing

int TRaster::DrawLevelFor(double reduction) const
{
    const int first = IsGrid() ? 1 : 0;
    // Searches from the coarsest level for the first whose scale does not exceed the reduction.
    // With scales 1, 2, 4 and 8 a reduction of 5 takes scale 4, leaving the painter to shrink by
    // 1.25. Enlargements fall through to the first drawable level.
    for (int i = LayerCount() - 1; i > first; --i)
        if (FLayers[std::size_t(i)]->Scale() <= reduction)
            return i;
    return first;
}

void TRaster::DrawTo(QPainter& painter, const TRasterParallelogram& dest,
                     const TRasterRectF& source) const
{
    DrawSmoothed(painter, dest, source, FSmoothDraw);
}

void TRaster::DrawSmoothed(QPainter& painter, const TRasterParallelogram& dest,
                           const TRasterRectF& source, bool smooth) const
{
    try {
        if (!IsOpen())
            return;
        const QPointF p3 = dest[1] + dest[2] - dest[0];
        const double d01 = Distance(dest[0], dest[1]), d02 = Distance(dest[0], dest[2]);
        const double d12 = Distance(dest[1], dest[2]), d03 = Distance(dest[0], p3);
        // Corners that coincide leave no area to draw and would divide by zero below.
        if (d01 == 0 || d02 == 0 || d12 == 0 || d03 == 0)
            return;
        const double diagonal = std::hypot(source.Width, source.Height);
        // The strongest shrinking along the two sides and the two diagonals decides, as a slanted
        // target may be narrow across a diagonal while its sides are long. For 1000 by 500 pixels
        // drawn on 250 by 250 the ratios are 4, 2, 3.16 and 3.16, so 4 is used.
        const double reduction =
            std::max({source.Width / d01, source.Height / d02, diagonal / d12, diagonal / d03});
        if (reduction <= 0.0001)
            return;
        const int level = DrawLevelFor(reduction);
        DrawLevel(painter, *FLayers[std::size_t(level)], dest, source, smooth);
    } catch (...) {
        // Swallowed: drawing never raises: cells that cannot be produced are left out.
    }
}

void TRaster::DrawLevel(QPainter& painter, const TRasterLayer& layer,
                        const TRasterParallelogram& dest, const TRasterRectF& rasterSource,
                        bool smooth) const
{
    // From here on the source is measured in pixels of this level, the unit of the cell origins.
    const double scale = layer.Scale();
    const TRasterRectF source{rasterSource.X / scale, rasterSource.Y / scale,
                              rasterSource.Width / scale, rasterSource.Height / scale};
    const int firstX =
        std::clamp(int(std::floor(source.X)) / layer.CellWidth(), 0, layer.CellCountX() - 1);
    const int lastX =
        std::clamp(int(std::ceil(std::ceil(source.X + source.Width) / layer.CellWidth())), 0,
                   layer.CellCountX() - 1);
    const int firstY =
        std::clamp(int(std::floor(source.Y)) / layer.CellHeight(), 0, layer.CellCountY() - 1);
    const int lastY =
        std::clamp(int(std::ceil(std::ceil(source.Y + source.Height) / layer.CellHeight())), 0,
                   layer.CellCountY() - 1);
    const QPointF p3 = dest[1] + dest[2] - dest[0];
    // Maps fractions of the source rectangle onto the target parallelogram: (0, 0) is its first
    // corner and (1, 1) its fourth. Fractions outside 0..1 go on in a straight line.
    auto at = [&](double a, double b) {
        return Lerp(Lerp(dest[0], dest[1], a), Lerp(dest[2], p3, a), b);
    };
    // The visible area in the painter's own coordinates, the same as the outlines tested against
    // it; without a clip, the device's area is mapped back through the transform.
    const QRectF visible = painter.hasClipping()
                               ? painter.clipBoundingRect()
                               : painter.worldTransform().inverted().mapRect(QRectF(
                                     0, 0, painter.device()->width(), painter.device()->height()));
    // One block for the pixels of every cell drawn: a new one per cell was
    // a fresh allocation whose pages were touched for the first time.
    std::vector<std::uint32_t> scratch;
    for (int cy = firstY; cy <= lastY; ++cy)
        for (int cx = firstX; cx <= lastX; ++cx) {
            TRasterCell& cell = layer.GetCell(cx, cy);
            // The last cell index may be one too high: a source of 256 pixels over cells of 256
            // gives index 1, whose origin 256 is the source's end, and that cell is skipped here.
            if (cell.OriginX() >= source.X + source.Width ||
                cell.OriginY() >= source.Y + source.Height)
                continue;
            // The cell's edges as fractions of the source. A cell of 256 pixels at 0 with a source
            // from 64, 128 wide, spans -0.5 to 1.5, so the whole cell is placed and reaches beyond
            // the target.
            const double a0 = (cell.OriginX() - source.X) / source.Width;
            const double b0 = (cell.OriginY() - source.Y) / source.Height;
            const double a1 = (cell.OriginX() + cell.Width() - source.X) / source.Width;
            const double b1 = (cell.OriginY() + cell.Height() - source.Y) / source.Height;
            const TRasterParallelogram corners{at(a0, b0), at(a1, b0), at(a0, b1)};
            const QPolygonF outline(
                {corners[0], corners[1], corners[1] + corners[2] - corners[0], corners[2]});
            if (!outline.boundingRect().intersects(visible))
                continue;
            DrawCell(painter, cell, corners, outline, smooth, scratch);
        }
}

void TRaster::DrawCell(QPainter& painter, TRasterCell& cell, const TRasterParallelogram& corners,
                       const QPolygonF& outline, bool smooth,
                       std::vector<std::uint32_t>& scratch) const
{
    if (cell.State() == rcsError)
        return;
    const TRasterLayer& layer = cell.Layer();
    const int w = int(std::ceil(cell.Width())), h = int(std::ceil(cell.Height()));
    // One pixel of the neighbours (or the edge repeated) around the cell, so
    // that smoothing at its border sees what lies beyond and cells meet
    // without seams; the clip to the cell's own outline keeps each pixel of
    // the target drawn once.
    // Opaque pixels go without alpha, which Qt transforms much faster.
    const bool alpha = layer.DataKind() == rtBitmap16bppARGB1555 ||
                       layer.DataKind() == rtBitmap32bppARGB ||
                       (Transparent() && FTransparentColor != -1);
    // The image lies directly on the scratch memory, which therefore must not be resized while the
    // image is in use. It holds w + 2 by h + 2 pixels, the cell plus its ring, and out[0] stands
    // for the column left of the cell.
    scratch.resize(std::size_t(w + 2) * std::size_t(h + 2));
    QImage image(reinterpret_cast<uchar*>(scratch.data()), w + 2, h + 2, (w + 2) * 4,
                 alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = -1; y <= h; ++y) {
        const int ly = std::clamp(cell.OriginY() + y, 0, layer.DataHeight() - 1);
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y + 1));
        layer.ReadArgb(cell.OriginX() - 1, ly, w + 2, out);
        if (cell.OriginX() == 0)
            out[0] = out[1];
        // The last pixel of the level, counted from the cell's left edge. Columns beyond it have
        // no data and repeat that pixel; its place in the row is one further on because of the
        // ring.
        const int lastX = layer.DataWidth() - 1 - cell.OriginX();
        if (lastX < w)
            for (int x = lastX + 1; x <= w; ++x)
                out[x + 1] = out[lastX + 1];
    }
    // Tested again because reading the pixels above may be what first produced the cell, and that
    // may have failed.
    if (cell.State() == rcsError)
        return;
    ApplyKeyAndGamma(image);
    // The exact, possibly fractional size is used for the mapping: a cell 2.5 wide fills three
    // image columns, yet its outline covers 2.5 of them, so neighbouring levels line up.
    const double sx = cell.Width(), sy = cell.Height();
    const QTransform map((corners[1].x() - corners[0].x()) / sx,
                         (corners[1].y() - corners[0].y()) / sx,
                         (corners[2].x() - corners[0].x()) / sy,
                         (corners[2].y() - corners[0].y()) / sy, corners[0].x(), corners[0].y());
    painter.save();
    QPainterPath clip;
    clip.addPolygon(outline);
    clip.closeSubpath();
    // The outline is in the painter's coordinates, so it has to become the clip before the
    // transform to cell pixels is added.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setTransform(map, true);
    // Drawn from (-1, -1) so that the ring falls outside the outline and the cell's first pixel
    // lands on its first corner.
    painter.drawImage(QPointF(-1, -1), image);
    painter.restore();
}

void TRaster::ApplyKeyAndGamma(QImage& image) const
{
    // This is the same condition by which DrawCell gives the image an alpha channel; the two must
    // stay alike, or keyed pixels set to 0 would draw as black.
    const bool keyed = Transparent() && FTransparentColor != -1;
    const bool gamma = FColorGamma != 1.0;
    if (!keyed && !gamma)
        return;
    std::array<std::uint8_t, 256> table{};
    // The curve leaves 0 and 255 in place and bends what lies between: with a gamma of 2, 128
    // becomes 64.
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] =
            std::uint8_t(std::clamp(std::lround(255 * std::pow(i / 255.0, FColorGamma)), 0L, 255L));
    const std::uint32_t key = ColorRefToArgb(COLORREF(FTransparentColor));
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            std::uint32_t& p = row[x];
            // The key is compared before the gamma changes the colour, and without regard to the
            // pixel's own alpha.
            if (keyed && (p | 0xFF000000u) == key) {
                p = 0;
                continue;
            }
            if (gamma)
                p = (p & 0xFF000000u) | std::uint32_t(table[(p >> 16) & 0xFF]) << 16 |
                    std::uint32_t(table[(p >> 8) & 0xFF]) << 8 | table[p & 0xFF];
        }
    }
}

} // namespace ovl
