// Raster files (RST, and the pictures a raster opens) read from untrusted
// bytes as a program uses them: opened, every cell of every level produced
// and sampled, saved again and read back.

#include "base/streams/StreamHelpers.h"
#include "base/streams/ZStreams.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/QtMessages.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/codecs/PngCodec.h"
#include "platform/io/MemoryStream.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"
#include "raster/rst/RstReader.h"

#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <utility>

namespace ovl::fuzz {

namespace {

/// Pictures larger than this are opened but not walked: producing their
/// cells takes longer than the fuzzer waits and tells nothing new.
constexpr std::int64_t MaxWalkedPixels = std::int64_t(1) << 22;

std::vector<std::uint8_t> Saved(const TRaster& Raster)
{
    TBytesStream Stream;
    Raster.SaveToStreamFormat(Stream, ffRst, false);
    return Stream.TakeBytes();
}

bool Open(TRaster& Raster, std::vector<std::uint8_t> Bytes)
{
    try {
        Raster.LoadFromStreamRelease(std::make_unique<TBytesStream>(std::move(Bytes)), false);
    } catch (const ERasterError&) {
        return false;
    } catch (const EVersionMismatch&) {
        return false;
    }
    return true;
}

/// Produces every cell (one pixel of each) and answers whether all have pixels.
bool WalkCells(const TRaster& Raster)
{
    bool All = true;
    for (int I = 0; I < Raster.LayerCount(); ++I) {
        const TRasterLayer& Layer = Raster.Layer(I);
        for (int Y = 0; Y < Layer.CellCountY(); ++Y)
            for (int X = 0; X < Layer.CellCountX(); ++X) {
                TRasterCell& Cell = Layer.GetCell(X, Y);
                Cell.GetPixel(Layer.CellWidth() - 1, Layer.CellHeight() - 1);
                All = All && Cell.State() != rcsError;
            }
    }
    return All;
}

/// A one-level 24-bit RST image of CellsX x CellsY cells of Side pixels coded
/// by Method, whose table gives cell I the bytes Places[I] (offset from the
/// start of Data, size) of the Data that follow the table.
std::vector<std::uint8_t> TiledRst(int CellsX, int CellsY, int Side, TCompressionMethod Method,
                                   const std::vector<std::uint8_t>& Data,
                                   const std::vector<std::pair<std::int64_t, std::int64_t>>& Places)
{
    const std::int32_t Width = CellsX * Side, Height = CellsY * Side;
    std::vector<std::uint8_t> B(kRstSignature, kRstSignature + 8);
    PutRaw(B, std::int64_t(0));
    for (const std::int32_t Value : {1, Width, Height, 9, 9, 0, 0, 0, 0, 1})
        PutRaw(B, Value);
    PutRaw(B, float(Width));
    PutRaw(B, float(Height));
    for (const std::int32_t Value : {Width, Height, 9, 1, 0, 0, Side, Side, CellsX, CellsY,
                                     3 * Side, 3 * Side * Side, std::int32_t(Method)})
        PutRaw(B, Value);
    const auto DataAt = std::int64_t(B.size() + 16 * Places.size());
    for (const auto& [Offset, Size] : Places) {
        PutRaw(B, DataAt + Offset);
        PutRaw(B, Size);
    }
    B.insert(B.end(), Data.begin(), Data.end());
    const auto Size = std::int64_t(B.size());
    std::memcpy(B.data() + 8, &Size, 8);
    return B;
}

} // namespace

void FuzzRasterFile(TFuzzInput Data)
{
    SilenceQtMessages();
    TRasterManager Manager;
    TRaster Raster(&Manager);
    if (!Open(Raster, std::vector(Data.begin(), Data.end())))
        return;
    FuzzCheck(Raster.IsOpen() && Raster.Width() >= 1 && Raster.Height() >= 1,
              "an opened raster has no size");
    if (std::int64_t(Raster.Width()) * Raster.Height() > MaxWalkedPixels)
        return;
    const bool Complete = WalkCells(Raster);
    Raster.GetPixelSmooth(Raster.Width() / 2.0, Raster.Height() / 3.0, pimBicubic);
    Raster.GetPixelSmooth(1.25, 0.75, pimBisquare);
    if (!Complete)
        return;
    TRaster Again(&Manager);
    FuzzCheck(Open(Again, Saved(Raster)), "a saved raster does not read back");
    FuzzCheck(Again.Width() == Raster.Width() && Again.Height() == Raster.Height() &&
                  Again.LayerCount() == Raster.LayerCount(),
              "a saved raster reads back with another geometry");
}

void SeedRasterFile(TFuzzSeeds& Seeds)
{
    TRasterManager Manager;
    const std::pair<const char*, TPixelFormat> Formats[] = {
        {"rst-1bit", pf1bit},   {"rst-4bit", pf4bit},   {"rst-8bit", pf8bit},
        {"rst-15bit", pf15bit}, {"rst-16bit", pf16bit}, {"rst-24bit", pf24bit},
        {"rst-32bit", pf32bit}};
    for (const auto& [Name, Format] : Formats) {
        TBitmap Bitmap(150, 40, Format);
        for (int Row = 0; Row < Bitmap.Height(); ++Row)
            for (int I = 0; I < Bitmap.BytesPerScanLine(); ++I)
                Bitmap.ScanLine(Row)[I] = static_cast<std::uint8_t>(Row * 40 + I * 13);
        TRaster Raster(&Manager);
        Raster.AssignBitmap(Bitmap);
        Seeds.Add(Name, Saved(Raster));
        if (Format == pf24bit) {
            Raster.SetRstQuality(60);
            Seeds.Add("rst-24bit-jpeg", Saved(Raster));
            TBytesStream Stream;
            Bitmap.SaveToStream(Stream);
            Seeds.Add("bmp-24bit", Stream.TakeBytes());
        }
    }

    // Cells that share one zlib block, and a picture cell larger than its
    // cell.
    const std::vector<std::uint8_t> Blank = StreamBytes([](TStream& Out) {
        TZCompressionStream Z(Out, TZCompressionLevel::Max);
        const std::vector<std::uint8_t> Zeros(3 * 64 * 64);
        Z.WriteBuffer(Zeros.data(), std::int64_t(Zeros.size()));
        Z.Finish();
    });
    Seeds.Add("rst-shared-cells", TiledRst(4, 4, 64, TCompressionMethod::cmZlib, Blank,
                                           std::vector<std::pair<std::int64_t, std::int64_t>>(
                                               16, {0, std::int64_t(Blank.size())})));
    TDecodedPicture Large;
    Large.Width = Large.Height = 64;
    Large.Bits.assign(std::size_t(Large.Stride()) * 64, 0x40);
    const std::vector<std::uint8_t> Png = EncodePng(Large);
    Seeds.Add("rst-large-picture",
              TiledRst(1, 1, 16, TCompressionMethod::cmPng, Png, {{0, std::int64_t(Png.size())}}));
}

} // namespace ovl::fuzz
