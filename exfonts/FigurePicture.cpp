/*
 * Keeps a picture as its type and raw file bytes, and reads or writes them as a counted record.
 * Loading collects the bytes first and then passes them to SetData, the single place that stores a
 * non-empty picture. Pixel sizes come from the header bytes alone, without decoding the image.
 */
#include "exfonts/FigurePicture.h"

#include "base/StreamHelpers.h"
#include "exfonts/FigureStream.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/MemoryStream.h"

#include <limits>
#include <utility>

namespace ovl {

namespace {

/// The metafile's count includes its own four bytes.
constexpr std::int64_t MetafileCountSize = 4;

std::vector<std::uint8_t> ReadPictureBytes(TStream& S, std::int64_t Count)
{
    // The check comes before the vector is sized, so a damaged count cannot cause a huge
    // allocation.
    CheckCountFits(S, Count, 1, "размер рисунка");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Count));
    if (Count > 0)
        S.ReadBuffer(bytes.data(), Count);
    return bytes;
}

/// Offsets in a BMP file: the info header's size, then width and height
/// (32-bit, or 16-bit in the old core header).
constexpr std::size_t BmpInfoSizeOffset = 14;
constexpr std::size_t BmpWidthOffset = 18;
constexpr std::uint32_t BmpCoreHeaderSize = 12;
/// Offset of the first image's width and height bytes in an icon file (0
/// stands for 256).
constexpr std::size_t IconSizeOffset = 6;
constexpr int IconSizeOfZero = 256;

// Builds the number from its highest byte down: bytes 2C 01 with Size 2 give 0x012C, which is 300.
// The caller must make sure that Offset + Size lies within Data.
std::uint32_t LittleEndian(const std::vector<std::uint8_t>& Data, std::size_t Offset, int Size)
{
    std::uint32_t value = 0;
    for (int i = Size - 1; i >= 0; --i)
        value = (value << 8) | Data[Offset + static_cast<std::size_t>(i)];
    return value;
}

TSize BmpPixelSize(const std::vector<std::uint8_t>& Data)
{
    // These 22 bytes cover the 16-bit width and height of the core header; the 32-bit pair needs
    // 26, checked further down.
    if (Data.size() < BmpWidthOffset + 4)
        return {};
    if (LittleEndian(Data, BmpInfoSizeOffset, 4) == BmpCoreHeaderSize)
        return {static_cast<std::int16_t>(LittleEndian(Data, BmpWidthOffset, 2)),
                static_cast<std::int16_t>(LittleEndian(Data, BmpWidthOffset + 2, 2))};
    if (Data.size() < BmpWidthOffset + 8)
        return {};
    // The smallest 32-bit value has no positive counterpart, so it is returned unchanged instead
    // of being negated.
    const auto height = static_cast<std::int32_t>(LittleEndian(Data, BmpWidthOffset + 4, 4));
    // A negative height marks a top-down bitmap of that many rows.
    return {static_cast<std::int32_t>(LittleEndian(Data, BmpWidthOffset, 4)),
            height < 0 && height != std::numeric_limits<std::int32_t>::min() ? -height : height};
}

TSize IconPixelSize(const std::vector<std::uint8_t>& Data)
{
    // Width and height take one byte each, so bytes 0 and 32 mean 256 by 32.
    if (Data.size() < IconSizeOffset + 2)
        return {};
    const int w = Data[IconSizeOffset];
    const int h = Data[IconSizeOffset + 1];
    return {w == 0 ? IconSizeOfZero : w, h == 0 ? IconSizeOfZero : h};
}

} // namespace

TSize TFigurePicture::PixelSize() const
{
    switch (FType) {
    case fptBitmap:
        return BmpPixelSize(FData);
    case fptIcon:
        return IconPixelSize(FData);
    default:
        return {};
    }
}

void TFigurePicture::Clear()
{
    FType = fptEmpty;
    FData.clear();
}

void TFigurePicture::SetData(TFigurePictureType Type, std::vector<std::uint8_t> Data)
{
    // Type and bytes are kept consistent here: a picture is either empty on both counts or has a
    // valid type and at least one byte.
    if (Type == fptEmpty || Type > fptIcon || Data.empty()) {
        Clear();
        return;
    }
    FType = Type;
    FData = std::move(Data);
}

void TFigurePicture::AssignBitmap(const TBitmap& Bitmap)
{
    // The file is built in a separate stream, so an exception while saving leaves the current
    // picture in place.
    TBytesStream bytes;
    Bitmap.SaveToStream(bytes);
    SetData(fptBitmap, bytes.TakeBytes());
}

std::unique_ptr<TBitmap> TFigurePicture::DecodeBitmap() const
{
    if (FType != fptBitmap)
        return nullptr;
    TBytesStream bytes(FData);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(bytes);
    return bitmap;
}

void TFigurePicture::SaveToStream(TStream& S) const
{
    WriteStreamByte(S, FType);
    const auto size = static_cast<std::int64_t>(FData.size());
    switch (FType) {
    // An empty picture is its type byte alone, with no count after it.
    case fptEmpty:
        return;
    case fptBitmap:
        WriteStreamInteger(S, static_cast<std::int32_t>(size));
        break;
    case fptMetafile:
        // The count covers itself: 100 bytes of data are stored as 104.
        WriteStreamInteger(S, static_cast<std::int32_t>(size + MetafileCountSize));
        break;
    case fptIcon:
        WriteStreamInt64(S, size);
        break;
    }
    S.WriteBuffer(FData.data(), size);
}

void TFigurePicture::LoadFromStream(TStream& S)
{
    const std::uint8_t type = ReadStreamByte(S);
    switch (type) {
    case fptBitmap:
        LoadBitmapData(S);
        return;
    case fptMetafile: {
        const std::int64_t count = ReadStreamInteger(S);
        // A stored 104 means 100 bytes to read, and a stored 4 means none, which SetData turns
        // into an empty picture. SetData runs only after the read has succeeded.
        SetData(fptMetafile, ReadPictureBytes(S, count - MetafileCountSize));
        return;
    }
    case fptIcon:
        SetData(fptIcon, ReadPictureBytes(S, ReadStreamInt64(S)));
        return;
    default:
        Clear();
        return;
    }
}

void TFigurePicture::LoadBitmapData(TStream& S)
{
    SetData(fptBitmap, ReadPictureBytes(S, ReadStreamInteger(S)));
}

} // namespace ovl
