/*
 * Reads and writes TIFF pictures held in memory, with libtiff handling the file format. Open gives
 * libtiff a TTiffMemory and a set of callbacks, so that its reads, writes and seeks land in a
 * borrowed span when decoding and in a growing vector when encoding. DecodeTiff inspects the tags
 * and sends one-sample strip images to ReadIndexed, which keeps palette indices, and the rest to
 * ReadColour. EncodeTiff sets the tags, passes the rows through FileRow and closes the handle
 * before it takes the bytes. A TTiffMemory must outlive its handle, because closing still goes
 * through the callbacks.
 */
#include "platform/gdi/TiffCodec.h"

#include "platform/gdi/GdiError.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace ovl {

namespace {

/// A TIFF file in memory that libtiff reads or writes through our callbacks.
struct TTiffMemory {
    std::vector<std::uint8_t> Bytes;
    // Borrowed from the caller of DecodeTiff, so that data must stay in place until the handle is
    // closed.
    std::span<const std::uint8_t> Input;
    bool Writing = false;
    // May lie past the end after a seek: ReadProc then delivers nothing, and WriteProc fills the
    // gap with zeros.
    std::uint64_t Position = 0;

    std::size_t Size() const { return Writing ? Bytes.size() : Input.size(); }
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* m = static_cast<TTiffMemory*>(handle);
    // Testing the position first keeps the unsigned subtraction from wrapping when it lies past
    // the end. With 100 bytes and position 90, a request for 20 gets 10, and libtiff takes the
    // short count as a failed read.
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
    // Zero bytes written is how libtiff learns that the write failed; the input span is read-only.
    if (!m->Writing)
        return 0;
    // The vector grows only when the write passes its end. A write that goes back to patch an
    // earlier offset overwrites in place and leaves what follows untouched.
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
    // The offset is unsigned, so a step backwards arrives as a huge number and the sum wraps to
    // the right place: from 100, an offset of 2^64 - 20 gives 80.
    m->Position = base + offset;
    return m->Position;
}

// Nothing to release: the bytes belong to the TTiffMemory on the caller's stack, and EncodeTiff
// still needs them after the close.
int CloseProc(thandle_t /*handle*/)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<TTiffMemory*>(handle)->Size();
}

// Zero tells libtiff that mapping is not available, so it fetches data through ReadProc and
// SeekProc instead.
int MapProc(thandle_t /*handle*/, void** /*base*/, toff_t* /*size*/)
{
    return 0;
}

void UnmapProc(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

struct TTiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TTiffPtr = std::unique_ptr<TIFF, TTiffCloser>;

/// Swallows libtiff's messages for this file: failures come back as results.
int QuietTiffMessage(TIFF* /*tiff*/, void* /*data*/, const char* /*module*/, const char* /*format*/,
                     va_list /*args*/)
{
    // A nonzero result marks the message as handled, which keeps libtiff from passing it on to its
    // global handler.
    return 1;
}

/// Largest block libtiff may allocate at once for one file (1 GB).
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(1) << 30;

// Opens memory for reading or writing according to mode; the result is null when libtiff refuses
// the data. memory.Writing must agree with mode, since the callbacks choose their buffer by it.
TTiffPtr Open(TTiffMemory& memory, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietTiffMessage, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    TTiffPtr tiff(TIFFClientOpenExt("memory", mode, &memory, ReadProc, WriteProc, SeekProc,
                                    CloseProc, SizeProc, MapProc, UnmapProc, options));
    // libtiff has copied the options by now, so they can go whether or not the open succeeded.
    TIFFOpenOptionsFree(options);
    return tiff;
}

// Builds count opaque grays evenly spaced from black to white, or the reverse. For 16 entries the
// step is 17: index 1 gives 1 * 255 / 15 = 17, or 14 * 17 = 238 with white first. count must be at
// least 2, or the division fails.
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

/// One sample of 1, 4, 8 or 16 bits per pixel in strips, read row by row.
void ReadIndexed(TIFF* tiff, TDecodedPicture& picture, std::uint16_t bits,
                 std::uint16_t photometric)
{
    const tmsize_t lineBytes = TIFFScanlineSize(tiff);
    // The row buffer takes its size from libtiff, while the loops below count from the picture's
    // width, so the two are compared first. A 10 pixel row of 4 bits needs (40 + 7) / 8 = 5 bytes.
    if (lineBytes <= 0 || lineBytes < (std::int64_t(picture.Width) * bits + 7) / 8)
        throw EGdiError(STiffDamaged);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    const std::size_t copied =
        std::size_t((std::int64_t(picture.Width) * picture.BitCount + 7) / 8);
    for (int y = 0; y < picture.Height; ++y) {
        // Rows are asked for in ascending order because compressed strips can only be decoded from
        // their start onwards.
        if (TIFFReadScanline(tiff, line.data(), std::uint32_t(y), 0) < 0)
            throw EGdiError(STiffDamaged);
        std::uint8_t* row = picture.Row(y);
        if (bits == 16) {
            for (int x = 0; x < picture.Width; ++x) {
                std::uint16_t v;
                std::memcpy(&v, line.data() + 2 * x, 2);
                // libtiff has already put 16-bit samples into the machine's byte order, so the
                // shift keeps the more significant byte: 0x12FF becomes 0x12.
                row[x] = std::uint8_t(v >> 8);
            }
        } else {
            std::memcpy(row, line.data(), copied);
        }
    }
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
            throw EGdiError(STiffDamaged);
        // Colour map entries have 16 bits, and the upper byte of each goes into a 0xFFRRGGBB
        // entry. The arrays belong to libtiff and hold 1 << bits values each.
        for (int i = 0; i < 1 << bits; ++i)
            picture.Palette.push_back(0xFF000000u | std::uint32_t(red[i] >> 8) << 16 |
                                      std::uint32_t(green[i] >> 8) << 8 | (blue[i] >> 8));
    } else {
        picture.Gray = true;
        // Sized by the picture's depth and not the file's: 16-bit samples were cut to 8 bits
        // above, so they need 256 grays and not 65536.
        picture.Palette = Grays(1 << picture.BitCount, photometric == PHOTOMETRIC_MINISWHITE);
    }
}

/// Anything else, through libtiff's colour conversion.
void ReadColour(TIFF* tiff, TDecodedPicture& picture)
{
    std::vector<std::uint32_t> abgr(std::size_t(picture.Width) * std::size_t(picture.Height));
    // The top-left orientation makes row 0 of the buffer the top row, matching picture.Row(0). The
    // final 0 asks libtiff to carry on past decoding errors where it can, instead of stopping at
    // the first.
    if (!TIFFReadRGBAImageOriented(tiff, std::uint32_t(picture.Width),
                                   std::uint32_t(picture.Height), abgr.data(), ORIENTATION_TOPLEFT,
                                   0))
        throw EGdiError(STiffDamaged);
    const int bytes = picture.BitCount / 8;
    for (int y = 0; y < picture.Height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint32_t p = abgr[std::size_t(y) * std::size_t(picture.Width) + x];
            // The picture stores B, G, R(, A), while libtiff packs red into the lowest byte of
            // each value, hence the accessors instead of a plain copy.
            row[bytes * x] = std::uint8_t(TIFFGetB(p));
            row[bytes * x + 1] = std::uint8_t(TIFFGetG(p));
            row[bytes * x + 2] = std::uint8_t(TIFFGetR(p));
            if (bytes == 4)
                row[bytes * x + 3] = std::uint8_t(TIFFGetA(p));
        }
    }
}

} // namespace

// Accepts the two byte orders of classic TIFF, with 42 stored low byte first after II and high
// byte first after MM. Data shorter than four bytes is not a TIFF.
bool IsTiff(std::span<const std::uint8_t> data)
{
    return data.size() >= 4 &&
           ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
            (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

TDecodedPicture DecodeTiff(std::span<const std::uint8_t> data)
{
    TTiffMemory memory;
    memory.Input = data;
    // The m in the mode switches off memory mapping, in line with MapProc.
    TTiffPtr tiff = Open(memory, "rm");
    if (!tiff)
        throw EGdiError(STiffDamaged);
    std::uint32_t width = 0, height = 0;
    // These values stand when a tag is absent. That matters most for photometric, which is fetched
    // below without libtiff's defaults, so a file lacking it is read as white-first.
    std::uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE,
                  planar = PLANARCONFIG_CONTIG, extra = 0;
    std::uint16_t* extraTypes = nullptr;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        throw EGdiError(STiffDamaged);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    // ReadIndexed works by scanlines, which libtiff does not offer for tiled images, so those take
    // the colour path.
    const bool oneSample =
        samples == 1 && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tiff.get());
    // Two-bit samples are left to ReadColour, as are 16-bit palette indices: cutting an index to
    // its upper byte would select a different colour.
    const bool indexed =
        oneSample && (bits == 1 || bits == 4 || bits == 8 || bits == 16) &&
        (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISBLACK ||
         photometric == PHOTOMETRIC_MINISWHITE) &&
        !(bits == 16 && photometric == PHOTOMETRIC_PALETTE);
    TDecodedPicture picture;
    if (indexed) {
        AllocateDecodedPicture(picture, width, height, bits == 16 ? 8 : bits, STiffDamaged);
        ReadIndexed(tiff.get(), picture, bits, photometric);
    } else {
        AllocateDecodedPicture(picture, width, height, extra > 0 ? 32 : 24, STiffDamaged);
        picture.Alpha = extra > 0;
        ReadColour(tiff.get(), picture);
    }
    return picture;
}

namespace {

bool IsCcitt(TTiffWriteCompression compression)
{
    return compression == twcCcitt4 || compression == twcCcitt3 || compression == twcRle;
}

// Compressions not named here are written uncompressed.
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

// The bit depth has to be set before the colour map, because libtiff derives the length of the
// three arrays from it.
void SetPaletteFields(TIFF* t, const TDecodedPicture& picture)
{
    const int bits = picture.BitCount;
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(1));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    std::vector<std::uint16_t> red(std::size_t(1) << bits), green(red.size()), blue(red.size());
    for (std::size_t i = 0; i < red.size() && i < picture.Palette.size(); ++i) {
        const std::uint32_t c = picture.Palette[i];
        // Multiplying by 257 repeats the byte in both halves, so 0xFF becomes 0xFFFF and 0x80
        // becomes 0x8080, and the shift by 8 in ReadIndexed returns the same value. Entries beyond
        // the picture's palette stay black.
        red[i] = std::uint16_t(((c >> 16) & 0xFF) * 257);
        green[i] = std::uint16_t(((c >> 8) & 0xFF) * 257);
        blue[i] = std::uint16_t((c & 0xFF) * 257);
    }
    TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

// The sample count chosen here must agree with FileRow and with the line length in EncodeTiff. A
// 32-bit picture without Alpha is written with three samples, its fourth byte dropped.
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
    // For indexed pictures line.size() bytes are copied, so the caller must size line to no more
    // than one stored row.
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

} // namespace

std::vector<std::uint8_t> EncodeTiff(const TDecodedPicture& picture,
                                     TTiffWriteCompression compression)
{
    const int bits = picture.BitCount;
    // The CCITT schemes code runs of black and white only, so they are refused for anything but
    // one bit per pixel.
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) ||
        (IsCcitt(compression) && bits != 1))
        throw EGdiError(STiffDamaged);
    TTiffMemory memory;
    memory.Writing = true;
    {
        TTiffPtr tiff = Open(memory, "w");
        if (!tiff)
            throw EGdiError(STiffDamaged);
        TIFF* t = tiff.get();
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(picture.Width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(picture.Height));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, TiffCompressionTag(compression));
        if (bits <= 8)
            SetPaletteFields(t, picture);
        else
            SetColourFields(t, picture);
        // The whole picture goes into a single strip.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(picture.Height));
        const int samples = bits <= 8 ? 1 : (bits == 32 && picture.Alpha ? 4 : 3);
        const std::int64_t lineBytes =
            bits <= 8 ? picture.Stride() : std::int64_t(picture.Width) * samples;
        std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
        for (int y = 0; y < picture.Height; ++y) {
            FileRow(picture, y, line);
            if (TIFFWriteScanline(t, line.data(), std::uint32_t(y), 0) < 0)
                throw EGdiError(STiffDamaged);
        }
        // Written explicitly because the close in TTiffCloser reports no result, and a failure
        // there would go unnoticed.
        if (!TIFFWriteDirectory(t))
            throw EGdiError(STiffDamaged);
    }
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // file would be copied.
    return std::move(memory.Bytes);
}

} // namespace ovl
