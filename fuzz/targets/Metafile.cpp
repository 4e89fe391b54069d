// Metafiles from untrusted bytes, as a picture figure's picture: read, played
// upright and turned (texts as paths, bitmaps with a stretch mode of their
// own), and saved back to the same bytes.

#include "platform/gdi/metafiles/Metafile.h"

#include "fuzz/support/FuzzTarget.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/metafiles/MetafileReader.h"
#include "platform/gdi/metafiles/MetafileWriter.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/io/MemoryStream.h"

#include <QGuiApplication>

#include <cstring>
#include <memory>

namespace ovl::fuzz {

namespace {

/// Texts are measured and outlined by the platform's fonts, which need an
/// application object that knows fonts; the replay tests make one.
void NeedApplication()
{
    // Qt allows one application object per process, so one that already exists is used as it is.
    if (QCoreApplication::instance() != nullptr)
        return;
    // QGuiApplication keeps a reference to the count and a pointer to the arguments, so these are
    // static and outlive the call.
    static int Argc = 1;
    static char Name[] = "fuzz_Metafile";
    static char* Argv[] = {Name, nullptr};
    static const auto App = std::make_unique<QGuiApplication>(Argc, Argv);
}

// Carries a float's bit pattern through integer record values: 1.0F becomes 0x3F800000, where a
// cast would give 1.
std::int32_t FloatBits(float V)
{
    std::int32_t Bits = 0;
    std::memcpy(&Bits, &V, sizeof Bits);
    return Bits;
}

// Lays each value out as four bytes, lowest first, whatever the machine's byte order: -100 is
// 0xFFFFFF9C and becomes 9C FF FF FF.
std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> Values)
{
    std::vector<std::uint8_t> Bytes;
    for (std::int32_t V : Values)
        for (int I = 0; I < 4; ++I)
            Bytes.push_back(static_cast<std::uint8_t>(std::uint32_t(V) >> (8 * I)));
    return Bytes;
}

} // namespace

void FuzzMetafile(TFuzzInput Data)
{
    NeedApplication();
    const std::vector<std::uint8_t> Bytes(Data.begin(), Data.end());
    TMetafile Picture;
    TBytesStream In(Bytes);
    Picture.LoadFromStream(In);
    TBytesStream Out;
    Picture.SaveToStream(Out);
    FuzzCheck(Out.Bytes() == Bytes, "a metafile does not save back as read");

    const TMetafileReader& Reader = *Picture.Source();
    TRecordingDC Upright({256, 256});
    Reader.Play(Upright, Reader.FrameOnto({0, 0, 64, 64}));
    TMetafilePlayOptions Options;
    Options.TextAsPaths = true;
    Options.StretchModeFor = [](int, int, double) { return HALFTONE; };
    TRecordingDC Turned({256, 256});
    // 0.6 and 0.8 square to 0.36 + 0.64 = 1, so this matrix turns the frame without scaling it.
    Reader.Play(Turned, Reader.FrameOnto({0, 0, 64, 64}).Then({0.6, 0.8, -0.8, 0.6, 80, 0}),
                Options);
}

void SeedMetafile(TFuzzSeeds& Seeds)
{
    TMetafileWriter E = TMetafileWriter::Enhanced({0, 0, 2000, 1000}, {1000, 1000}, {100, 100});
    E.Add(17, {8});                     // anisotropic mapping
    E.Add(9, {1000, 1000});             // window extent
    E.Add(11, {200, 100});              // viewport extent
    // An object's record begins with the number it is known by, here 1; the record after it names
    // that number again.
    E.Add(38, {1, 0, 20, 0, 0x0000FF}); // a pen
    E.Add(37, {1});
    E.Add(39, {2, 0, 0xFF0000, 0}); // a brush
    E.Add(37, {2});
    E.AddBytes(3, Words({0, 0, 0, 0, 3, 0, 0, 500, 0, 500, 500}));
    E.Add(43, {100, 100, 400, 300});               // rectangle
    E.Add(42, {500, 100, 900, 300});               // ellipse
    E.Add(47, {0, 0, 400, 400, 400, 200, 200, 0}); // pie
    E.Add(33, {});
    E.Add(35, {FloatBits(0.8F), FloatBits(0.6F), FloatBits(-0.6F), FloatBits(0.8F), FloatBits(10),
               FloatBits(20)});
    std::vector<std::uint8_t> Font = Words({3, -100, 0, 0, 0, 400, 0, 0});
    for (char16_t C : std::u16string(u"Arial"))
        Font.insert(Font.end(), {std::uint8_t(C), std::uint8_t(C >> 8)});
    // The words take 32 bytes and the name 10; the zeros that fill up the rest of the 96 also end
    // the name.
    Font.resize(96);
    E.AddBytes(82, Font);
    E.Add(37, {3});
    // The 4 counts the characters and the 76 is where they start, measured from the start of the
    // record: 8 bytes of type and size, then these 17 words (68 bytes). Adding a word here means
    // raising the 76.
    std::vector<std::uint8_t> Text =
        Words({0, 0, 0, 0, 1, FloatBits(1), FloatBits(1), 100, 600, 4, 76, 0, 0, 0, 0, 0, 0});
    for (char16_t C : std::u16string(u"Знак"))
        Text.insert(Text.end(), {std::uint8_t(C), std::uint8_t(C >> 8)});
    E.AddBytes(84, Text);
    E.Add(34, {-1});
    // The offsets count from the start of the record too: 8 + 18 words (72 bytes) = 80 for the
    // bitmap header, whose 40 bytes put the pixels at 120.
    std::vector<std::uint8_t> Blit =
        Words({0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 100, 100});
    const std::vector<std::uint8_t> Info = Words({40, 2, 2, 0x00180001, 0, 0, 0, 0, 0, 0});
    Blit.insert(Blit.end(), Info.begin(), Info.end());
    // Two pixels of 24 bits take 6 bytes, padded to 8 a row, so two rows need the 16 bytes
    // announced above.
    Blit.resize(Blit.size() + 16, 0x80);
    E.AddBytes(81, Blit);
    Seeds.Add("enhanced", E.Finish());

    TMetafileWriter W = TMetafileWriter::Placeable({0, 0, 1000, 500}, 1000);
    W.Add(0x020B, {0, 0});               // window origin
    // Placeable records give y before x: this window is 100 wide and 50 high, the 2:1 shape of the
    // 1000 by 500 frame.
    W.Add(0x020C, {50, 100});            // window extent
    W.Add(0x02FA, {0, 2, 0, 0x00FF, 0}); // a pen
    // Objects carry no number here; they are counted from 0 in the order they are made: pen 0,
    // brush 1, font 2.
    W.Add(0x012D, {0});
    W.Add(0x02FC, {0, 0, 0x00FF, 0}); // a brush
    W.Add(0x012D, {1});
    W.Add(0x041B, {40, 40, 10, 10});         // rectangle
    // Sides run bottom, right, top, left, so this one spans (50, 10) to (90, 40).
    W.Add(0x0418, {40, 90, 10, 50});         // ellipse
    W.Add(0x0324, {3, 0, 0, 50, 0, 50, 50}); // polygon
    W.AddBytes(0x02FB, {0xF6, 0xFF, 0, 0, 0, 0, 0,   0,   0x90, 0x01, 0,   0,
                        0,    204,  0, 0, 0, 0, 'A', 'r', 'i',  'a',  'l', 0});
    W.Add(0x012D, {2});
    W.AddBytes(0x0521, {2, 0, 0xCF, 0xE8, 20, 0, 10, 0});
    Seeds.Add("placeable", W.Finish());
}

} // namespace ovl::fuzz
