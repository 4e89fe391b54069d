/*
 * Turns the bytes of a metafile into a checked picture that can be measured and drawn. The
 * constructor tells the form by its opening bytes, one of the two header readers fills the format,
 * frame, pixel size and density, and a walk over the records then checks their sizes. That order
 * matters, because the walk relies on the format and on header bounds the header reader has
 * already checked. FrameOnto and Play come later and use what was stored.
 */
#include "platform/gdi/metafiles/MetafileReader.h"

#include "platform/gdi/GdiError.h"
#include "platform/gdi/metafiles/MetafileBytes.h"
#include "platform/gdi/metafiles/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ovl {

namespace {

constexpr std::uint32_t EnhancedHeaderType = 1;
// The frame follows the type, the size and the 16-byte bounds: 4 + 4 + 16 = 24.
constexpr std::size_t EnhancedFrameOffset = 24;
constexpr std::size_t EnhancedSignatureOffset = 40;
constexpr std::size_t EnhancedDeviceOffset = 72;
constexpr std::size_t EnhancedMillimetresOffset = 80;
/// The frame is kept in hundredths of a millimetre.
constexpr double FrameUnitsPerMillimetre = 100;

constexpr std::size_t PlaceableBoxOffset = 6;
constexpr std::size_t PlaceableInchOffset = 14;

constexpr double MillimetresPerInch = 25.4;
constexpr double ScreenPixelsPerInch = 96;

// Rounds to whole pixels and holds the result between 1 and 16777216, so a length of 0.3 still
// gives one pixel and a huge frame keeps a bounded size.
int PixelsOf(double Length)
{
    return std::max(1, static_cast<int>(std::min(std::lround(Length), 1L << 24)));
}

} // namespace

TMetafileReader::TMetafileReader(std::vector<std::uint8_t> Bytes) : FBytes(std::move(Bytes))
{
    const TMetafileBytes b(FBytes.data(), FBytes.size());
    // Each Fits comes before the reads it covers, so data of a few bytes ends in the error below
    // and is not read past its end.
    if (b.Fits(0, 4) && b.U32(0) == PlaceableKey)
        ReadPlaceableHeader();
    else if (b.Fits(EnhancedSignatureOffset, 4) && b.U32(0) == EnhancedHeaderType &&
             b.U32(EnhancedSignatureOffset) == EnhancedSignature)
        ReadEnhancedHeader();
    else
        throw EGdiError("Данные не являются метафайлом");
    CheckRecords();
}

void TMetafileReader::CheckRecords() const
{
    const TMetafileBytes b(FBytes.data(), FBytes.size());
    const bool enhanced = FFormat == TMetafileFormat::mfEnhanced;
    // An enhanced header is itself a record, so the walk starts at 0. The Windows header is not,
    // and is skipped by its own word count: 22 + 9 * 2 = 40 for the usual nine words.
    std::size_t offset =
        enhanced ? 0 : PlaceableHeaderSize + std::size_t(b.U16(PlaceableHeaderSize + 2)) * 2;
    for (std::size_t index = 0;; ++index) {
        if (!b.Fits(offset, enhanced ? 8 : 6))
            throw EGdiError("Метафайл обрезан: нет его последней записи");
        // Enhanced records hold the type and then a size in bytes; Windows records hold a size in
        // 16-bit words and then the type.
        const std::size_t size = enhanced ? b.U32(offset + 4) : std::size_t(b.U32(offset)) * 2;
        const std::uint32_t type = enhanced ? b.U32(offset) : b.U16(offset + 4);
        // The lower limit also keeps the walk moving: a record of size 0 would leave the offset
        // where it is and the loop would not end.
        if (size < (enhanced ? 8u : 6u) || (enhanced && size % 4 != 0) || !b.Fits(offset, size))
            throw EGdiError("Запись " + std::to_string(index) + " метафайла (тип " +
                            std::to_string(type) + ") указывает размер больше оставшихся данных");
        // Bytes after the end record are not looked at.
        if (type == (enhanced ? EnhancedEndType : WindowsEndType))
            return;
        offset += size;
    }
}

void TMetafileReader::ReadEnhancedHeader()
{
    FFormat = TMetafileFormat::mfEnhanced;
    const TMetafileBytes b(FBytes.data(), FBytes.size());
    // The size the header states must cover the fields read below and also lie within the data.
    if (!b.Fits(0, EnhancedHeaderSize) || b.U32(4) < EnhancedHeaderSize || b.U32(4) > FBytes.size())
        throw EGdiError("Заголовок метафайла обрезан");
    const double deviceX = b.I32(EnhancedDeviceOffset);
    const double deviceY = b.I32(EnhancedDeviceOffset + 4);
    const double mmX = b.I32(EnhancedMillimetresOffset);
    const double mmY = b.I32(EnhancedMillimetresOffset + 4);
    // These are divisors or factors of the density, so zero or negative values are refused before
    // the division.
    if (deviceX <= 0 || deviceY <= 0 || mmX <= 0 || mmY <= 0)
        throw EGdiError("В заголовке метафайла нет размеров опорного устройства");
    FPixelsPerMmX = deviceX / mmX;
    FPixelsPerMmY = deviceY / mmY;
    // Kept as doubles, so that right - left cannot overflow when the edges lie at opposite ends of
    // the 32-bit range.
    const double left = b.I32(EnhancedFrameOffset);
    const double top = b.I32(EnhancedFrameOffset + 4);
    const double right = b.I32(EnhancedFrameOffset + 8);
    const double bottom = b.I32(EnhancedFrameOffset + 12);
    if (right <= left || bottom <= top)
        throw EGdiError("Рамка метафайла не имеет площади");
    // The frame goes from hundredths of a millimetre to reference device pixels: at 4 pixels per
    // millimetre, 1000 units become 40.
    const double perX = FPixelsPerMmX / FrameUnitsPerMillimetre;
    const double perY = FPixelsPerMmY / FrameUnitsPerMillimetre;
    FFrame = {left * perX, top * perY, (right - left) * perX, (bottom - top) * perY};
    // The pixel size does not depend on the reference device: 2540 frame units are one inch and so
    // 96 pixels.
    const double screenPerFrameUnit = ScreenPixelsPerInch / MillimetresPerInch / 100;
    FPixelSize = {PixelsOf((right - left) * screenPerFrameUnit),
                  PixelsOf((bottom - top) * screenPerFrameUnit)};
}

void TMetafileReader::ReadPlaceableHeader()
{
    FFormat = TMetafileFormat::mfPlaceable;
    const TMetafileBytes b(FBytes.data(), FBytes.size());
    if (!b.Fits(0, PlaceableHeaderSize + WindowsHeaderWords * 2))
        throw EGdiError("Заголовок метафайла обрезан");
    const int left = b.I16(PlaceableBoxOffset);
    const int top = b.I16(PlaceableBoxOffset + 2);
    const int right = b.I16(PlaceableBoxOffset + 4);
    const int bottom = b.I16(PlaceableBoxOffset + 6);
    const int inch = b.U16(PlaceableInchOffset);
    if (right <= left || bottom <= top)
        throw EGdiError("Рамка метафайла не имеет площади");
    if (inch == 0)
        throw EGdiError("В заголовке метафайла нет числа единиц на дюйм");
    // The word count may be larger than the minimum. It is checked here because CheckRecords uses
    // it to find the first record.
    const std::uint16_t headerWords = b.U16(PlaceableHeaderSize + 2);
    if (headerWords < WindowsHeaderWords ||
        !b.Fits(PlaceableHeaderSize, std::size_t(headerWords) * 2))
        throw EGdiError("Заголовок метафайла обрезан");
    // The frame stays in the box's own units, so the density below counts those units per
    // millimetre.
    FFrame = {double(left), double(top), double(right - left), double(bottom - top)};
    FPixelsPerMmX = FPixelsPerMmY = inch / MillimetresPerInch;
    // A box 2880 units wide at 1440 per inch gives 2880 * 96 / 1440 = 192 pixels.
    FPixelSize = {PixelsOf((right - left) * ScreenPixelsPerInch / inch),
                  PixelsOf((bottom - top) * ScreenPixelsPerInch / inch)};
}

// Scales first and then shifts, so the frame's corner lands on R's corner. With a frame from 100
// to 300 and R from 10 to 50, sx is 0.2 and the shift is -10, which maps 100 to 10 and 300 to 50.
// The header readers have refused frames of no width or height, so the divisions hold.
TXForm TMetafileReader::FrameOnto(const TRect& R) const
{
    const double sx = (R.Right - R.Left) / FFrame.Width;
    const double sy = (R.Bottom - R.Top) / FFrame.Height;
    return {sx, 0, 0, sy, R.Left - FFrame.Left * sx, R.Top - FFrame.Top * sy};
}

void TMetafileReader::Play(TDeviceContext& Dc, const TXForm& ToTarget,
                           const TMetafilePlayOptions& Options) const
{
    TMetafilePlayer player(*this, Dc, ToTarget, Options);
    player.Run();
}

} // namespace ovl
