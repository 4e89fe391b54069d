#include "exfonts/FigurePicture.h"

#include "base/StreamHelpers.h"
#include "exfonts/FigureStream.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/MemoryStream.h"

#include <utility>

namespace ovl {

namespace {

/// The metafile's count includes its own four bytes.
constexpr std::int64_t MetafileCountSize = 4;

std::vector<std::uint8_t> ReadPictureBytes(TStream& S, std::int64_t Count)
{
    CheckCountFits(S, Count, 1, "размер рисунка");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Count));
    if (Count > 0)
        S.ReadBuffer(bytes.data(), Count);
    return bytes;
}

} // namespace

void TFigurePicture::Clear()
{
    FType = fptEmpty;
    FData.clear();
}

void TFigurePicture::SetData(TFigurePictureType Type, std::vector<std::uint8_t> Data)
{
    if (Type == fptEmpty || Type > fptIcon || Data.empty()) {
        Clear();
        return;
    }
    FType = Type;
    FData = std::move(Data);
}

void TFigurePicture::AssignBitmap(const TBitmap& Bitmap)
{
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
    case fptEmpty:
        return;
    case fptBitmap:
        WriteStreamInteger(S, static_cast<std::int32_t>(size));
        break;
    case fptMetafile:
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
