// Pictures (BMP, PNG, JPEG, ICO) read from untrusted bytes as a program uses them:
// loaded, turned into a bitmap and its image, saved, and loaded again.

#include "platform/gdi/Picture.h"

#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/QtMessages.h"
#include "platform/gdi/Icon.h"
#include "platform/io/MemoryStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>

#include <cstdint>

namespace ovl::fuzz {

namespace {

constexpr std::int64_t MaxRoundTripPixels = std::int64_t(1) << 22;

TPicture Load(std::vector<std::uint8_t> Bytes)
{
    TBytesStream Stream(std::move(Bytes));
    TPicture Picture;
    Picture.LoadFromStream(Stream);
    return Picture;
}

std::vector<std::uint8_t> Saved(const TGraphic& Graphic)
{
    TBytesStream Stream;
    Graphic.SaveToStream(Stream);
    return Stream.TakeBytes();
}

/// Whether the header announces more pixels than the target reads: such a
/// picture takes seconds to decode within the reader's own limit and tells
/// nothing that small ones do not, so inputs that need it are kept out.
bool AnnouncesTooManyPixels(TFuzzInput Data)
{
    QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Data.data()),
                                               static_cast<qsizetype>(Data.size()));
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    const QSize Size = Reader.size();
    return Size.isValid() && std::int64_t(Size.width()) * Size.height() > MaxRoundTripPixels;
}

} // namespace

void FuzzPicture(TFuzzInput Data)
{
    SilenceQtMessages();
    if (AnnouncesTooManyPixels(Data))
        return;
    TPicture Picture = Load(std::vector(Data.begin(), Data.end()));
    if (Picture.Empty())
        return;
    // A few bytes of run-length code may describe a picture of hundreds of
    // megabytes, which the reader allows; converting and saving one takes
    // longer than the fuzzer waits, and tells nothing that small ones do not.
    if (std::int64_t(Picture.Width()) * Picture.Height() > MaxRoundTripPixels)
        return;
    TBitmap& Bitmap = Picture.Bitmap();
    Bitmap.ToImage();

    const TPicture Again = Load(Saved(*Picture.Graphic()));
    FuzzCheck(Again.Width() == Picture.Width() && Again.Height() == Picture.Height(),
              "a saved picture reads back with another size");
}

void SeedPicture(TFuzzSeeds& Seeds)
{
    TBitmap Colours(5, 3, pf24bit);
    for (int Row = 0; Row < Colours.Height(); ++Row)
        for (int I = 0; I < Colours.BytesPerScanLine(); ++I)
            Colours.ScanLine(Row)[I] = static_cast<std::uint8_t>(Row * 40 + I * 13);

    const std::pair<const char*, TPixelFormat> Formats[] = {
        {"bmp-1bit", pf1bit},   {"bmp-4bit", pf4bit},   {"bmp-8bit", pf8bit},
        {"bmp-15bit", pf15bit}, {"bmp-16bit", pf16bit}, {"bmp-24bit", pf24bit},
        {"bmp-32bit", pf32bit}};
    for (const auto& [Name, Format] : Formats) {
        TBitmap Bitmap(Colours);
        Bitmap.SetPixelFormat(Format);
        Seeds.Add(Name, Saved(Bitmap));
    }

    TPngImage Png;
    Png.Assign(Colours);
    Seeds.Add("png", Saved(Png));
    TJPEGImage Jpeg;
    Jpeg.Assign(Colours);
    Seeds.Add("jpeg", Saved(Jpeg));
    Jpeg.SetGrayscale(true);
    Seeds.Add("jpeg-grey", Saved(Jpeg));
    TIcon Icon;
    Icon.Assign(Colours);
    Seeds.Add("ico", Saved(Icon));

    // A 4 x 2 bitmap of 8 bits in run-length form: our writer stores no RLE.
    const std::uint8_t Rle8[] = {
        'B', 'M', 72, 0, 0,   0,   0,   0, 0,  0, 62, 0, 0, 0, // file header
        40,  0,   0,  0, 4,   0,   0,   0, 2,  0, 0,  0,       // info header: size, width, height
        1,   0,   8,  0, 1,   0,   0,   0, 10, 0, 0,  0,       // planes, bits, RLE8, data size
        0,   0,   0,  0, 0,   0,   0,   0, 2,  0, 0,  0, 2, 0, 0, 0, // resolution, two colours
        0,   0,   0,  0, 255, 255, 255, 0,                           // palette
        4,   1,   0,  0, 2,   0,   2,   1, 0,  1}; // runs, end of line, end of bitmap
    Seeds.Add("bmp-rle8", std::vector(std::begin(Rle8), std::end(Rle8)));
}

} // namespace ovl::fuzz
