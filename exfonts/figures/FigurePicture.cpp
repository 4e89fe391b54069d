/*
 * Keeps one picture as file bytes and works out pixels only when they are needed. SetData is where
 * type and bytes change together: loading and AssignBitmap go through it, except for a bitmap
 * without bytes. Metafiles are parsed at once instead, into a holder that copies of the picture
 * share along with its lock and its record of skipped types. Bitmaps and icons are decoded anew at
 * each Draw, which turns EGdiError into a log line instead of passing it on.
 */
#include "exfonts/figures/FigurePicture.h"

#include "base/Log.h"
#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureStream.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/MetafileReader.h"
#include "platform/io/MemoryStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <limits>
#include <mutex>
#include <set>
#include <utility>

namespace ovl {

namespace {

/// The metafile's count includes its own four bytes.
constexpr std::int64_t MetafileCountSize = 4;

std::vector<std::uint8_t> ReadPictureBytes(TStream& S, std::int64_t Count)
{
    // Checked before the vector is made: a negative Count cast to size_t would ask for an enormous
    // block, and a damaged large one would allocate memory for bytes the stream does not have.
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

std::uint32_t LittleEndian(const std::vector<std::uint8_t>& Data, std::size_t Offset, int Size)
{
    std::uint32_t value = 0;
    // Goes from the highest byte down, shifting as it goes: bytes 2C 01 with Size 2 give 1, then 1
    // * 256 + 44 = 300.
    for (int i = Size - 1; i >= 0; --i)
        value = (value << 8) | Data[Offset + static_cast<std::size_t>(i)];
    return value;
}

TSize BmpPixelSize(const std::vector<std::uint8_t>& Data)
{
    // 22 bytes cover the header size and either both 16-bit sides or the 32-bit width; the longer
    // form is checked again below, as its height ends at byte 26.
    if (Data.size() < BmpWidthOffset + 4)
        return {};
    if (LittleEndian(Data, BmpInfoSizeOffset, 4) == BmpCoreHeaderSize)
        return {static_cast<std::int16_t>(LittleEndian(Data, BmpWidthOffset, 2)),
                static_cast<std::int16_t>(LittleEndian(Data, BmpWidthOffset + 2, 2))};
    if (Data.size() < BmpWidthOffset + 8)
        return {};
    // A stored height of -32 gives 32. The smallest 32-bit value is returned unchanged, since its
    // negation does not fit in the type.
    const auto height = static_cast<std::int32_t>(LittleEndian(Data, BmpWidthOffset + 4, 4));
    // A negative height marks a top-down bitmap of that many rows.
    return {static_cast<std::int32_t>(LittleEndian(Data, BmpWidthOffset, 4)),
            height < 0 && height != std::numeric_limits<std::int32_t>::min() ? -height : height};
}

TSize IconPixelSize(const std::vector<std::uint8_t>& Data)
{
    if (Data.size() < IconSizeOffset + 2)
        return {};
    const int w = Data[IconSizeOffset];
    const int h = Data[IconSizeOffset + 1];
    return {w == 0 ? IconSizeOfZero : w, h == 0 ? IconSizeOfZero : h};
}

void LogPictureError(const std::string& What)
{
    WriteToLog("Рисунок знака не нарисован: " + What, lpMain);
}

} // namespace

/// A metafile's reader, or why its bytes are not one, with the record types
/// already logged as skipped. Shared by the copies of a picture, which may be
/// drawn from several threads.
struct TFigurePicture::TMetafileHolder {
    // Null when parsing failed, in which case Error says why and the bytes are in the picture's
    // FData.
    std::unique_ptr<const TMetafileReader> Reader;
    std::string Error;
    std::mutex Lock;
    std::set<std::uint32_t> Told;
};

const std::vector<std::uint8_t>& TFigurePicture::Data() const
{
    // A metafile that failed to parse has a holder without a reader, so its bytes come from FData
    // like those of the other types.
    return FMetafile && FMetafile->Reader ? FMetafile->Reader->Bytes() : FData;
}

TSize TFigurePicture::PixelSize() const
{
    switch (FType) {
    case fptBitmap:
        return BmpPixelSize(FData);
    case fptIcon:
        return IconPixelSize(FData);
    case fptMetafile:
        return Metafile() ? Metafile()->PixelSize() : TSize{};
    default:
        return {};
    }
}

void TFigurePicture::Clear()
{
    FType = fptEmpty;
    FData.clear();
    FMetafile.reset();
}

void TFigurePicture::SetData(TFigurePictureType Type, std::vector<std::uint8_t> Data)
{
    if (Type == fptEmpty || Type > fptIcon || Data.empty()) {
        Clear();
        return;
    }
    FType = Type;
    // Lets go of this picture's share only; copies that hold the same metafile keep it.
    FMetafile.reset();
    if (Type != fptMetafile) {
        FData = std::move(Data);
        return;
    }
    // Bytes that are not a metafile stay as they came, so that the font saves
    // them back; the picture only does not draw.
    auto holder = std::make_shared<TMetafileHolder>();
    try {
        // Data is passed without std::move so that the handler below still has the bytes to keep
        // when the constructor throws.
        holder->Reader = std::make_unique<const TMetafileReader>(Data);
        FData.clear();
    } catch (const EGdiError& e) {
        holder->Error = e.what();
        FData = std::move(Data);
    }
    FMetafile = std::move(holder);
}

const TMetafileReader* TFigurePicture::Metafile() const
{
    return FMetafile ? FMetafile->Reader.get() : nullptr;
}

std::string TFigurePicture::MetafileError() const
{
    return FMetafile ? FMetafile->Error : std::string();
}

std::unique_ptr<TBitmap> TFigurePicture::DecodeIcon() const
{
    if (FType != fptIcon)
        return nullptr;
    QByteArray bytes(reinterpret_cast<const char*>(FData.data()),
                     static_cast<qsizetype>(FData.size()));
    // QBuffer works on the array it is given without copying, so bytes must outlive the buffer and
    // the reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    const QImage image = reader.read();
    if (image.isNull())
        throw EGdiError("Рисунок не является значком: " + reader.errorString().toStdString());
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->AssignImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return bitmap;
}

void TFigurePicture::Draw(TDeviceContext& Dc, const TRect& R, std::uint32_t Rop) const
{
    if (R.Right == R.Left || R.Bottom == R.Top)
        return;
    try {
        switch (FType) {
        case fptBitmap: {
            // A bitmap loaded with a count of 0 ends here quietly, without a decoding attempt or a
            // log line.
            if (FData.empty())
                break;
            StretchDrawBitmap(Dc, R, *DecodeBitmap(), Rop);
            break;
        }
        case fptIcon: {
            // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by their alpha,
            // hence the premultiplied format.
            QImage pixels =
                DecodeIcon()->ToImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            TPainterDC source(pixels);
            TBlendFunction blend;
            blend.AlphaFormat = AC_SRC_ALPHA;
            Dc.AlphaBlend(R.Left, R.Top, R.Width(), R.Height(), source, 0, 0, pixels.width(),
                          pixels.height(), blend);
            break;
        }
        case fptMetafile:
            DrawMetafile(Dc, R);
            break;
        case fptEmpty:
            break;
        }
    } catch (const EGdiError& e) {
        LogPictureError(e.what());
    }
}

void StretchDrawBitmap(TDeviceContext& DC, const TRect& R, const TBitmap& Bitmap, std::uint32_t Rop)
{
    QImage pixels = Bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
    TPainterDC source(pixels);
    if (Bitmap.Transparent())
        DC.TransparentBlt(R.Left, R.Top, R.Width(), R.Height(), source, 0, 0, pixels.width(),
                          pixels.height(), Bitmap.TransparentColor());
    else
        DC.StretchBlt(R.Left, R.Top, R.Width(), R.Height(), source, 0, 0, pixels.width(),
                      pixels.height(), Rop);
}

void TFigurePicture::DrawMetafile(TDeviceContext& Dc, const TRect& R) const
{
    if (!Metafile()) {
        LogPictureError(MetafileError());
        return;
    }
    TMetafilePlayOptions options;
    TMetafileHolder& holder = *FMetafile;
    // The set belongs to the shared holder, so a record type met again in a redraw, or in another
    // copy of the picture, is not logged twice. insert().second is true only when the type is new,
    // and the lock is needed because Draw is const yet adds to the set.
    options.OnSkipped = [&holder](std::uint32_t Type) {
        const std::lock_guard<std::mutex> guard(holder.Lock);
        if (holder.Told.insert(Type).second)
            WriteToLog("Метафайл рисунка знака: пропущена запись типа " + std::to_string(Type),
                       lpDetails);
    };
    Metafile()->Play(Dc, Metafile()->FrameOnto(R), options);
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
    const auto size = static_cast<std::int64_t>(Data().size());
    switch (FType) {
    case fptEmpty:
        return;
    case fptBitmap:
        WriteStreamInteger(S, static_cast<std::int32_t>(size));
        break;
    case fptMetafile:
        // The count covers its own four bytes: 100 bytes of metafile are written with a count of
        // 104.
        WriteStreamInteger(S, static_cast<std::int32_t>(size + MetafileCountSize));
        break;
    case fptIcon:
        WriteStreamInt64(S, size);
        break;
    }
    S.WriteBuffer(Data().data(), size);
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
        // A count of 104 reads 100 bytes. A count of 4 reads none, and SetData then leaves no
        // picture; a smaller one becomes negative and is refused by ReadPictureBytes. The bytes
        // are read in full before SetData runs, so a failed read leaves the old picture in place.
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
    std::vector<std::uint8_t> bytes = ReadPictureBytes(S, ReadStreamInteger(S));
    if (!bytes.empty()) {
        SetData(fptBitmap, std::move(bytes));
        return;
    }
    // A bitmap of no bytes is still a bitmap: the font writes it back as it
    // was read, and it draws nothing.
    Clear();
    // Set by hand after Clear, because SetData with no bytes would leave fptEmpty.
    FType = fptBitmap;
}

} // namespace ovl
