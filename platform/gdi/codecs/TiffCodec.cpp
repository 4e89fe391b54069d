#include "platform/gdi/codecs/TiffCodec.h"

#include "platform/gdi/GdiError.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tiffio.h>

namespace ovl {

namespace {

/// A TIFF file in memory that libtiff reads or writes through our callbacks.
struct TTiffMemory {
    std::vector<std::uint8_t> Bytes;
    std::span<const std::uint8_t> Input;
    bool Writing = false;
    std::uint64_t Position = 0;

    std::size_t Size() const { return Writing ? Bytes.size() : Input.size(); }
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* m = static_cast<TTiffMemory*>(handle);
    const std::uint64_t available = m->Position < m->Size() ? m->Size() - m->Position : 0;
    const auto count = std::min<std::uint64_t>(std::uint64_t(size), available);
    const std::uint8_t* from = m->Writing ? m->Bytes.data() : m->Input.data();
    std::memcpy(buffer, from + m->Position, count);
    m->Position += count;
    return tmsize_t(count);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* m = static_cast<TTiffMemory*>(handle);
    if (!m->Writing)
        return 0;
    const std::uint64_t end = m->Position + std::uint64_t(size);
    if (end > m->Bytes.size())
        m->Bytes.resize(end);
    std::memcpy(m->Bytes.data() + m->Position, buffer, std::size_t(size));
    m->Position = end;
    return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* m = static_cast<TTiffMemory*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = m->Position;
    else if (whence == SEEK_END)
        base = m->Size();
    m->Position = base + offset;
    return m->Position;
}

int CloseProc(thandle_t /*handle*/)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<TTiffMemory*>(handle)->Size();
}

int MapProc(thandle_t /*handle*/, void** /*base*/, toff_t* /*size*/)
{
    return 0;
}

void UnmapProc(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

struct TTiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TTiffPtr = std::unique_ptr<TIFF, TTiffCloser>;

/// A TIFF file that libtiff writes at a stream's position (the file's
/// offsets count from there). The stream's own error is kept to be raised
/// once libtiff has returned: no exception may cross its C frames.
struct TTiffStreamTarget {
    TStream* Stream = nullptr;
    std::int64_t Base = 0;
    std::exception_ptr Failure;
};

/// Runs call on the target's stream; a failure is kept and gives fallback.
template <typename TCall, typename TResult>
TResult OnStream(thandle_t handle, TResult fallback, TCall&& call)
{
    auto* target = static_cast<TTiffStreamTarget*>(handle);
    try {
        return call(*target->Stream, target->Base);
    } catch (...) {
        if (!target->Failure)
            target->Failure = std::current_exception();
        return fallback;
    }
}

tmsize_t StreamReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    return OnStream(handle, tmsize_t(-1), [&](TStream& stream, std::int64_t) {
        return tmsize_t(stream.Read(buffer, size));
    });
}

tmsize_t StreamWriteProc(thandle_t handle, void* buffer, tmsize_t size)
{
    return OnStream(handle, tmsize_t(-1), [&](TStream& stream, std::int64_t) {
        stream.WriteBuffer(buffer, size);
        return size;
    });
}

toff_t StreamSeekProc(thandle_t handle, toff_t offset, int whence)
{
    return OnStream(handle, toff_t(-1), [&](TStream& stream, std::int64_t base) {
        const std::int64_t from = whence == SEEK_CUR   ? stream.Position()
                                  : whence == SEEK_END ? stream.Size()
                                                       : base;
        return toff_t(stream.Seek(from + std::int64_t(offset), soBeginning) - base);
    });
}

toff_t StreamSizeProc(thandle_t handle)
{
    return OnStream(handle, toff_t(0), [](TStream& stream, std::int64_t base) {
        return toff_t(std::max<std::int64_t>(stream.Size() - base, 0));
    });
}

/// Swallows libtiff's messages for this file: failures come back as results.
int QuietTiffMessage(TIFF* /*tiff*/, void* /*data*/, const char* /*module*/, const char* /*format*/,
                     va_list /*args*/)
{
    return 1;
}

/// Largest block libtiff may allocate at once for one file (1 GB).
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(1) << 30;
/// Bytes libtiff codes a strip into before they go to the file (256 KB,
/// within the caches while the coder fills it).
constexpr tmsize_t kTiffWriteBuffer = tmsize_t(1) << 18;

TTiffPtr OpenClient(thandle_t handle, const char* mode, TIFFReadWriteProc read,
                    TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietTiffMessage, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    TTiffPtr tiff(TIFFClientOpenExt("memory", mode, handle, read, write, seek, CloseProc, size,
                                    MapProc, UnmapProc, options));
    TIFFOpenOptionsFree(options);
    return tiff;
}

TTiffPtr Open(TTiffMemory& memory, const char* mode)
{
    return OpenClient(&memory, mode, ReadProc, WriteProc, SeekProc, SizeProc);
}

/// What reading the pixels of a file's first page depends on.
struct TTiffLayout {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint16_t Bits = 1;
    std::uint16_t Samples = 1;
    std::uint16_t Photometric = PHOTOMETRIC_MINISWHITE;
    std::uint16_t Planar = PLANARCONFIG_CONTIG;
    std::uint16_t SampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t Orientation = ORIENTATION_TOPLEFT;
    std::uint16_t Compression = COMPRESSION_NONE;
    std::uint16_t ExtraCount = 0;
    const std::uint16_t* ExtraTypes = nullptr; ///< ExtraCount entries, owned by libtiff
    bool Tiled = false;
};

TTiffLayout LayoutOf(TIFF* tiff)
{
    TTiffLayout l;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.Width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.Height))
        throw EGdiError(STiffDamaged);
    std::uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.Bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.Samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.Planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &l.SampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &l.Orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &l.Compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &l.ExtraCount, &extraTypes);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l.Photometric);
    l.ExtraTypes = extraTypes;
    l.Tiled = TIFFIsTiled(tiff) != 0;
    return l;
}

bool IsUnsigned(const TTiffLayout& l)
{
    return l.SampleFormat == SAMPLEFORMAT_UINT || l.SampleFormat == SAMPLEFORMAT_VOID;
}

bool IsGray(const TTiffLayout& l)
{
    return l.Photometric == PHOTOMETRIC_MINISBLACK || l.Photometric == PHOTOMETRIC_MINISWHITE;
}

/// One sample of 1, 4 or 8 bits that stay indices, or of 16-bit grays that
/// become 8-bit ones.
bool IsIndexed(const TTiffLayout& l)
{
    if (l.Samples != 1 || !IsUnsigned(l))
        return false;
    if (l.Bits == 16)
        return IsGray(l);
    return (l.Bits == 1 || l.Bits == 4 || l.Bits == 8) &&
           (IsGray(l) || l.Photometric == PHOTOMETRIC_PALETTE);
}

/// What one sample of a pixel gives its colour.
enum TSampleRole : std::uint8_t {
    srNone,        ///< nothing (an extra sample that is not alpha)
    srRed,         ///< red
    srGreen,       ///< green
    srBlue,        ///< blue
    srGray,        ///< a gray, black at 0
    srInverseGray, ///< a gray, white at 0
    srIndex,       ///< an index into the colour map
    srAlpha,       ///< opacity
};

/// How the samples of a pixel make its colour.
struct TColourLayout {
    std::vector<TSampleRole> Roles; ///< one for each sample of a pixel
    bool HasAlpha = false;          ///< one of the samples is alpha
    bool Premultiplied = false;     ///< the colour samples are multiplied by alpha
};

/// The roles of the samples where we read them ourselves (8 or 16 unsigned
/// bits in rows from the top); nullopt for the layouts left to libtiff's
/// conversion. Of the extra samples only the first that the file calls alpha
/// is alpha: GDAL too reads the others as plain bands.
std::optional<TColourLayout> ColourLayoutOf(TIFF* tiff, const TTiffLayout& l)
{
    if ((l.Bits != 8 && l.Bits != 16) || !IsUnsigned(l) || l.Orientation != ORIENTATION_TOPLEFT)
        return std::nullopt;
    TColourLayout c;
    switch (l.Photometric) {
    case PHOTOMETRIC_YCBCR:
        // libjpeg turns the YCbCr of a JPEG-compressed file into RGB as it
        // decodes, as GDAL reads such files; YCbCr stored as it is goes
        // through libtiff's conversion.
        if (l.Compression != COMPRESSION_JPEG || l.Planar != PLANARCONFIG_CONTIG ||
            !TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
            return std::nullopt;
        [[fallthrough]];
    case PHOTOMETRIC_RGB:
        c.Roles = {srRed, srGreen, srBlue};
        break;
    case PHOTOMETRIC_MINISBLACK:
        c.Roles = {srGray};
        break;
    case PHOTOMETRIC_MINISWHITE:
        c.Roles = {srInverseGray};
        break;
    case PHOTOMETRIC_PALETTE:
        c.Roles = {srIndex};
        break;
    default:
        return std::nullopt;
    }
    if (l.Samples < c.Roles.size())
        return std::nullopt;
    const int firstExtra = int(l.Samples) - int(l.ExtraCount);
    for (int s = int(c.Roles.size()); s < l.Samples; ++s) {
        const int e = s - firstExtra;
        const std::uint16_t type =
            e >= 0 && e < l.ExtraCount ? l.ExtraTypes[e] : std::uint16_t(EXTRASAMPLE_UNSPECIFIED);
        if (!c.HasAlpha && (type == EXTRASAMPLE_ASSOCALPHA || type == EXTRASAMPLE_UNASSALPHA)) {
            c.Roles.push_back(srAlpha);
            c.HasAlpha = true;
            c.Premultiplied = type == EXTRASAMPLE_ASSOCALPHA;
        } else {
            c.Roles.push_back(srNone);
        }
    }
    return c;
}

/// A rectangle of one plane of the image as the file stores it: Height rows
/// of RowBytes bytes, each starting with pixel X.
struct TTiffBlock {
    int Plane = 0;
    std::uint32_t X = 0;
    std::uint32_t Y = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    const std::uint8_t* Data = nullptr;
    std::size_t RowBytes = 0;
};

using TBlockVisitor = std::function<void(const TTiffBlock&)>;

/// Hands every tile, or every row of the strips, to visit, plane after plane;
/// tiles on the right and bottom edges come clipped to the image.
void ReadBlocks(TIFF* tiff, const TTiffLayout& l, const TBlockVisitor& visit)
{
    const int planes = l.Planar == PLANARCONFIG_SEPARATE ? l.Samples : 1;
    const std::uint64_t blockSamples = l.Planar == PLANARCONFIG_SEPARATE ? 1 : l.Samples;
    const auto rowBits = [&](std::uint32_t width) {
        return std::uint64_t(width) * blockSamples * l.Bits;
    };
    TTiffBlock block;
    std::vector<std::uint8_t> buffer;
    if (l.Tiled) {
        std::uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
        const tmsize_t tileBytes = TIFFTileSize(tiff);
        const tmsize_t rowBytes = TIFFTileRowSize(tiff);
        if (tileWidth == 0 || tileHeight == 0 || rowBytes <= 0 || tileBytes > kMaxTiffAllocation ||
            tileBytes / tileHeight < rowBytes || std::uint64_t(rowBytes) * 8 < rowBits(tileWidth))
            throw EGdiError(STiffDamaged);
        buffer.resize(static_cast<std::size_t>(tileBytes));
        block.Data = buffer.data();
        block.RowBytes = static_cast<std::size_t>(rowBytes);
        for (int plane = 0; plane < planes; ++plane)
            for (std::uint32_t y = 0; y < l.Height; y += std::min(tileHeight, l.Height - y))
                for (std::uint32_t x = 0; x < l.Width; x += std::min(tileWidth, l.Width - x)) {
                    if (TIFFReadTile(tiff, buffer.data(), x, y, 0, std::uint16_t(plane)) < 0)
                        throw EGdiError(STiffDamaged);
                    block.Plane = plane;
                    block.X = x;
                    block.Y = y;
                    block.Width = std::min(tileWidth, l.Width - x);
                    block.Height = std::min(tileHeight, l.Height - y);
                    visit(block);
                }
        return;
    }
    // Rows one at a time: a file of one strip holds no second copy of its pixels.
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    if (rowBytes <= 0 || rowBytes > kMaxTiffAllocation ||
        std::uint64_t(rowBytes) * 8 < rowBits(l.Width))
        throw EGdiError(STiffDamaged);
    buffer.resize(static_cast<std::size_t>(rowBytes));
    block.Data = buffer.data();
    block.RowBytes = static_cast<std::size_t>(rowBytes);
    block.Width = l.Width;
    block.Height = 1;
    for (int plane = 0; plane < planes; ++plane)
        for (std::uint32_t y = 0; y < l.Height; ++y) {
            if (TIFFReadScanline(tiff, buffer.data(), y, std::uint16_t(plane)) < 0)
                throw EGdiError(STiffDamaged);
            block.Plane = plane;
            block.Y = y;
            visit(block);
        }
}

/// Copies count bits from the start of from to bit at of to (the high bit of
/// a byte first), leaving the other bits of to as they are.
void CopyBits(const std::uint8_t* from, std::uint8_t* to, std::uint64_t at, std::uint64_t count)
{
    if (at % 8 == 0) {
        std::memcpy(to + at / 8, from, static_cast<std::size_t>(count / 8));
        if (count % 8 != 0) {
            const auto mask = std::uint8_t(0xFF00 >> (count % 8));
            std::uint8_t& last = to[(at + count) / 8];
            last = std::uint8_t((last & ~mask) | (from[count / 8] & mask));
        }
        return;
    }
    // Tiles of a width the standard does not allow: not on a byte boundary.
    for (std::uint64_t i = 0; i < count; ++i) {
        const bool set = (from[i / 8] >> (7 - i % 8)) & 1;
        const std::uint64_t bit = at + i;
        const auto mask = std::uint8_t(0x80 >> (bit % 8));
        to[bit / 8] = std::uint8_t(set ? to[bit / 8] | mask : to[bit / 8] & ~mask);
    }
}

/// The file's colour map as 0xFFRRGGBB entries (1 << bits of them).
std::vector<std::uint32_t> ColourMap(TIFF* tiff, int bits)
{
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
        throw EGdiError(STiffDamaged);
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < 1 << bits; ++i)
        colours.push_back(0xFF000000u | std::uint32_t(red[i] >> 8) << 16 |
                          std::uint32_t(green[i] >> 8) << 8 | (blue[i] >> 8));
    return colours;
}

std::vector<std::uint32_t> Grays(int count, bool whiteFirst)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < count; ++i) {
        const int level = whiteFirst ? count - 1 - i : i;
        const auto v = std::uint32_t(level * 255 / (count - 1));
        palette.push_back(0xFF000000u | v << 16 | v << 8 | v);
    }
    return palette;
}

/// One sample of 1, 4, 8 or 16 bits per pixel, striped or tiled.
void ReadIndexed(TIFF* tiff, const TTiffLayout& l, TDecodedPicture& picture)
{
    AllocateDecodedPicture(picture, l.Width, l.Height, l.Bits == 16 ? 8 : l.Bits, STiffDamaged);
    ReadBlocks(tiff, l, [&](const TTiffBlock& b) {
        for (std::uint32_t r = 0; r < b.Height; ++r) {
            const std::uint8_t* from = b.Data + r * b.RowBytes;
            std::uint8_t* to = picture.Row(int(b.Y + r));
            if (l.Bits == 16) {
                for (std::uint32_t i = 0; i < b.Width; ++i) {
                    std::uint16_t v;
                    std::memcpy(&v, from + 2 * i, 2);
                    to[b.X + i] = std::uint8_t(v >> 8);
                }
            } else {
                CopyBits(from, to, std::uint64_t(b.X) * l.Bits, std::uint64_t(b.Width) * l.Bits);
            }
        }
    });
    if (l.Photometric == PHOTOMETRIC_PALETTE) {
        picture.Palette = ColourMap(tiff, l.Bits);
    } else {
        picture.Gray = true;
        picture.Palette = Grays(1 << picture.BitCount, l.Photometric == PHOTOMETRIC_MINISWHITE);
    }
}

/// Sets the part of the B, G, R(, A) pixel that a sample of role gives;
/// value has the file's bits (8 or 16).
void PutSample(std::uint8_t* pixel, TSampleRole role, unsigned value, int bits,
               const std::vector<std::uint32_t>& colours)
{
    const auto level = std::uint8_t(bits == 16 ? value >> 8 : value);
    switch (role) {
    case srRed:
        pixel[2] = level;
        break;
    case srGreen:
        pixel[1] = level;
        break;
    case srBlue:
        pixel[0] = level;
        break;
    case srGray:
        pixel[0] = pixel[1] = pixel[2] = level;
        break;
    case srInverseGray:
        pixel[0] = pixel[1] = pixel[2] = std::uint8_t(255 - level);
        break;
    case srIndex: {
        const std::uint32_t c = colours[value];
        pixel[0] = std::uint8_t(c);
        pixel[1] = std::uint8_t(c >> 8);
        pixel[2] = std::uint8_t(c >> 16);
        break;
    }
    case srAlpha:
        pixel[3] = level;
        break;
    case srNone:
        break;
    }
}

/// Divides the colour of premultiplied pixels by their alpha: pictures hold
/// colour as it is, with alpha beside it.
void Unpremultiply(TDecodedPicture& picture)
{
    for (int y = 0; y < picture.Height; ++y) {
        std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 0 || a == 255)
                continue;
            for (int k = 0; k < 3; ++k)
                p[k] = std::uint8_t(std::min(255u, (p[k] * 255u + a / 2) / a));
        }
    }
}

/// 8 or 16 bits of gray, RGB or colour map indices, with any extra samples,
/// striped or tiled, in one plane or a plane for each sample.
void ReadColour(TIFF* tiff, const TTiffLayout& l, const TColourLayout& c, TDecodedPicture& picture)
{
    AllocateDecodedPicture(picture, l.Width, l.Height, c.HasAlpha ? 32 : 24, STiffDamaged);
    picture.Alpha = c.HasAlpha;
    const std::vector<std::uint32_t> colours = l.Photometric == PHOTOMETRIC_PALETTE
                                                   ? ColourMap(tiff, l.Bits)
                                                   : std::vector<std::uint32_t>();
    const bool separate = l.Planar == PLANARCONFIG_SEPARATE;
    const std::size_t blockSamples = separate ? 1 : l.Samples;
    const int pixelBytes = picture.BitCount / 8;
    ReadBlocks(tiff, l, [&](const TTiffBlock& b) {
        const TSampleRole* roles = c.Roles.data() + (separate ? b.Plane : 0);
        for (std::uint32_t r = 0; r < b.Height; ++r) {
            const std::uint8_t* from = b.Data + r * b.RowBytes;
            std::uint8_t* to = picture.Row(int(b.Y + r)) + std::size_t(b.X) * pixelBytes;
            for (std::uint32_t i = 0; i < b.Width; ++i, to += pixelBytes)
                for (std::size_t s = 0; s < blockSamples; ++s) {
                    const std::size_t at = i * blockSamples + s;
                    unsigned value = from[at];
                    if (l.Bits == 16) {
                        std::uint16_t v;
                        std::memcpy(&v, from + 2 * at, 2);
                        value = v;
                    }
                    PutSample(to, roles[s], value, l.Bits, colours);
                }
        }
    });
    if (c.Premultiplied)
        Unpremultiply(picture);
}

/// One sample of numbers rather than of levels (elevations, measurements):
/// signed integers of 16 or 32 bits, unsigned ones of 32, floating ones.
bool IsDataRaster(const TTiffLayout& l)
{
    if (l.Samples != 1 || l.Photometric == PHOTOMETRIC_PALETTE)
        return false;
    switch (l.SampleFormat) {
    case SAMPLEFORMAT_INT:
        return l.Bits == 16 || l.Bits == 32;
    case SAMPLEFORMAT_IEEEFP:
        return l.Bits == 32 || l.Bits == 64;
    default:
        return IsUnsigned(l) && l.Bits == 32;
    }
}

/// Sample i of a row of a data raster as a number.
double DataValue(const TTiffLayout& l, const std::uint8_t* row, std::size_t i)
{
    const auto read = [&](auto value) {
        std::memcpy(&value, row + i * sizeof value, sizeof value);
        return double(value);
    };
    if (l.SampleFormat == SAMPLEFORMAT_IEEEFP)
        return l.Bits == 32 ? read(float()) : read(double());
    if (l.SampleFormat == SAMPLEFORMAT_INT)
        return l.Bits == 16 ? read(std::int16_t()) : read(std::int32_t());
    return read(std::uint32_t());
}

/// A data raster as 8-bit grays, its smallest value black and its largest
/// white (NaN black), as GDAL renders such a band for display: "-ot Byte
/// -scale" of gdal_translate, which maps the values' range onto 0..255.999
/// and rounds. The file is decoded twice: the values would take up to
/// eight times the memory of the grays.
void ReadScaledGray(TIFF* tiff, const TTiffLayout& l, TDecodedPicture& picture)
{
    AllocateDecodedPicture(picture, l.Width, l.Height, 8, STiffDamaged);
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    ReadBlocks(tiff, l, [&](const TTiffBlock& b) {
        for (std::uint32_t r = 0; r < b.Height; ++r)
            for (std::uint32_t i = 0; i < b.Width; ++i) {
                const double v = DataValue(l, b.Data + r * b.RowBytes, i);
                if (std::isfinite(v)) {
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            }
    });
    if (low > high)
        low = high = 0;
    // A band of one value: GDAL widens its range by a tenth, which leaves it black.
    if (low == high)
        high += 0.1;
    const double scale = 255.999 / (high - low);
    const double offset = -low * scale;
    ReadBlocks(tiff, l, [&](const TTiffBlock& b) {
        for (std::uint32_t r = 0; r < b.Height; ++r) {
            std::uint8_t* to = picture.Row(int(b.Y + r)) + b.X;
            for (std::uint32_t i = 0; i < b.Width; ++i) {
                const double level = DataValue(l, b.Data + r * b.RowBytes, i) * scale + offset;
                to[i] = std::isnan(level) ? 0 : std::uint8_t(std::clamp(level + 0.5, 0.0, 255.0));
            }
        }
    });
    picture.Gray = true;
    picture.Palette = Grays(256, false);
}

/// The name of the file's kind of samples, for a refusal of the file.
std::string SampleKind(const TTiffLayout& l)
{
    const char* format = "неизвестного формата";
    switch (l.SampleFormat) {
    case SAMPLEFORMAT_UINT:
    case SAMPLEFORMAT_VOID:
        format = "целые без знака";
        break;
    case SAMPLEFORMAT_INT:
        format = "целые со знаком";
        break;
    case SAMPLEFORMAT_IEEEFP:
        format = "с плавающей точкой";
        break;
    case SAMPLEFORMAT_COMPLEXINT:
        format = "комплексные целые";
        break;
    case SAMPLEFORMAT_COMPLEXIEEEFP:
        format = "комплексные с плавающей точкой";
        break;
    default:
        break;
    }
    return Format(STiffUnsupportedSamples, int(l.Bits), format, int(l.Samples));
}

struct TRgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

/// The layouts we do not read ourselves (CMYK, CIE Lab, YCbCr outside JPEG,
/// 2 or 12 bits, other signed or floating samples, other orientations), through
/// libtiff's conversion, which hands over alpha premultiplied.
void ReadThroughRgba(TIFF* tiff, const TTiffLayout& l, TDecodedPicture& picture)
{
    char message[1024] = {};
    TIFFRGBAImage image{};
    // A layout the conversion does not know is not a damaged file.
    if (!TIFFRGBAImageOK(tiff, message))
        throw EGdiError(SampleKind(l));
    if (!TIFFRGBAImageBegin(&image, tiff, 0, message))
        throw EGdiError(STiffDamaged);
    const std::unique_ptr<TIFFRGBAImage, TRgbaImageEnd> end(&image);
    image.req_orientation = ORIENTATION_TOPLEFT;
    const bool alpha = image.alpha != 0;
    AllocateDecodedPicture(picture, l.Width, l.Height, alpha ? 32 : 24, STiffDamaged);
    picture.Alpha = alpha;
    std::vector<std::uint32_t> abgr(std::size_t(picture.Width) * std::size_t(picture.Height));
    if (!TIFFRGBAImageGet(&image, abgr.data(), l.Width, l.Height))
        throw EGdiError(STiffDamaged);
    const int bytes = picture.BitCount / 8;
    for (int y = 0; y < picture.Height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint32_t p = abgr[std::size_t(y) * std::size_t(picture.Width) + x];
            row[bytes * x] = std::uint8_t(TIFFGetB(p));
            row[bytes * x + 1] = std::uint8_t(TIFFGetG(p));
            row[bytes * x + 2] = std::uint8_t(TIFFGetR(p));
            if (alpha)
                row[bytes * x + 3] = std::uint8_t(TIFFGetA(p));
        }
    }
    if (alpha)
        Unpremultiply(picture);
}

} // namespace

bool IsTiff(std::span<const std::uint8_t> data)
{
    // 42 marks a classic file, 43 a BigTIFF one (offsets of 64 bits).
    return data.size() >= 4 &&
           ((data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) &&
             data[3] == 0) ||
            (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43)));
}

TDecodedPicture DecodeTiff(std::span<const std::uint8_t> data)
{
    TTiffMemory memory;
    memory.Input = data;
    TTiffPtr tiff = Open(memory, "rm");
    if (!tiff)
        throw EGdiError(STiffDamaged);
    const TTiffLayout layout = LayoutOf(tiff.get());
    TDecodedPicture picture;
    if (IsDataRaster(layout))
        ReadScaledGray(tiff.get(), layout, picture);
    else if (IsIndexed(layout))
        ReadIndexed(tiff.get(), layout, picture);
    else if (const std::optional<TColourLayout> colour = ColourLayoutOf(tiff.get(), layout))
        ReadColour(tiff.get(), layout, *colour, picture);
    else
        ReadThroughRgba(tiff.get(), layout, picture);
    return picture;
}

namespace {

bool IsCcitt(TTiffWriteCompression compression)
{
    return compression == twcCcitt4 || compression == twcCcitt3 || compression == twcRle;
}

std::uint16_t TiffCompressionTag(TTiffWriteCompression compression)
{
    switch (compression) {
    case twcLzw:
        return COMPRESSION_LZW;
    case twcCcitt4:
        return COMPRESSION_CCITTFAX4;
    case twcCcitt3:
        return COMPRESSION_CCITTFAX3;
    case twcRle:
        return COMPRESSION_CCITTRLE;
    default:
        return COMPRESSION_NONE;
    }
}

void SetPaletteFields(TIFF* t, const TDecodedPicture& picture)
{
    const int bits = picture.BitCount;
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(1));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    std::vector<std::uint16_t> red(std::size_t(1) << bits), green(red.size()), blue(red.size());
    for (std::size_t i = 0; i < red.size() && i < picture.Palette.size(); ++i) {
        const std::uint32_t c = picture.Palette[i];
        red[i] = std::uint16_t(((c >> 16) & 0xFF) * 257);
        green[i] = std::uint16_t(((c >> 8) & 0xFF) * 257);
        blue[i] = std::uint16_t((c & 0xFF) * 257);
    }
    TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

void SetColourFields(TIFF* t, const TDecodedPicture& picture)
{
    const bool alpha = picture.BitCount == 32 && picture.Alpha;
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(alpha ? 4 : 3));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (alpha) {
        const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), &extra);
    }
}

/// Row y in the file's order: indices as they are, colour from B, G, R(, A)
/// to R, G, B(, A).
void FileRow(const TDecodedPicture& picture, int y, std::vector<std::uint8_t>& line)
{
    const std::uint8_t* from = picture.Row(y);
    if (picture.BitCount <= 8) {
        std::copy(from, from + line.size(), line.begin());
        return;
    }
    const int step = picture.BitCount / 8;
    const int samples = picture.BitCount == 32 && picture.Alpha ? 4 : 3;
    std::uint8_t* to = line.data();
    for (int x = 0; x < picture.Width; ++x, from += step, to += samples) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        if (samples == 4)
            to[3] = from[3];
    }
}

/// Writes picture as the only page of the TIFF file t.
void WritePage(TIFF* t, const TDecodedPicture& picture, TTiffWriteCompression compression)
{
    const int bits = picture.BitCount;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(picture.Width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(picture.Height));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, TiffCompressionTag(compression));
    if (bits <= 8)
        SetPaletteFields(t, picture);
    else
        SetColourFields(t, picture);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(picture.Height));
    // libtiff would otherwise code the whole single strip into a buffer of
    // its size first: a picture of hundreds of megabytes then goes through
    // fresh memory twice more and codes at half the pace. A small buffer is
    // flushed to the strip as it fills; the file is the same.
    if (!TIFFWriteBufferSetup(t, nullptr, kTiffWriteBuffer))
        throw EGdiError(STiffDamaged);
    const int samples = bits <= 8 ? 1 : (bits == 32 && picture.Alpha ? 4 : 3);
    const std::int64_t lineBytes =
        bits <= 8 ? picture.Stride() : std::int64_t(picture.Width) * samples;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    for (int y = 0; y < picture.Height; ++y) {
        FileRow(picture, y, line);
        if (TIFFWriteScanline(t, line.data(), std::uint32_t(y), 0) < 0)
            throw EGdiError(STiffDamaged);
    }
    if (!TIFFWriteDirectory(t))
        throw EGdiError(STiffDamaged);
}

void CheckEncodable(const TDecodedPicture& picture, TTiffWriteCompression compression)
{
    const int bits = picture.BitCount;
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) ||
        (IsCcitt(compression) && bits != 1))
        throw EGdiError(STiffDamaged);
}

} // namespace

std::vector<std::uint8_t> EncodeTiff(const TDecodedPicture& picture,
                                     TTiffWriteCompression compression)
{
    CheckEncodable(picture, compression);
    TTiffMemory memory;
    memory.Writing = true;
    {
        TTiffPtr tiff = Open(memory, "w");
        if (!tiff)
            throw EGdiError(STiffDamaged);
        WritePage(tiff.get(), picture, compression);
    }
    return std::move(memory.Bytes);
}

void WriteTiff(const TDecodedPicture& picture, TTiffWriteCompression compression, TStream& stream)
{
    CheckEncodable(picture, compression);
    TTiffStreamTarget target;
    target.Stream = &stream;
    target.Base = stream.Position();
    try {
        TTiffPtr tiff = OpenClient(&target, "w", StreamReadProc, StreamWriteProc, StreamSeekProc,
                                   StreamSizeProc);
        if (!tiff)
            throw EGdiError(STiffDamaged);
        WritePage(tiff.get(), picture, compression);
    } catch (const EGdiError&) {
        if (target.Failure)
            std::rethrow_exception(target.Failure);
        throw;
    }
    // Closing flushes what libtiff still held.
    if (target.Failure)
        std::rethrow_exception(target.Failure);
}

} // namespace ovl
