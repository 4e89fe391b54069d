#include "platform/gdi/metafiles/MetafileReader.h"

#include "platform/gdi/GdiError.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/gdi/metafiles/MetafileWriter.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/gdi/tests/GdiTestColors.h"
#include "platform/io/MemoryStream.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>

namespace ovl::test {
namespace {

// Record types and functions, as the file forms number them.
enum : std::uint32_t {
    EmrPolygon = 3,
    EmrSetWindowExtEx = 9,
    EmrSetViewportExtEx = 11,
    EmrSetMapMode = 17,
    EmrSetTextColor = 24,
    EmrMoveToEx = 27,
    EmrSaveDC = 33,
    EmrRestoreDC = 34,
    EmrSetWorldTransform = 35,
    EmrSelectObject = 37,
    EmrCreatePen = 38,
    EmrCreateBrushIndirect = 39,
    EmrAngleArc = 41,
    EmrEllipse = 42,
    EmrRectangle = 43,
    EmrRoundRect = 44,
    EmrArc = 45,
    EmrArcTo = 55,
    EmrGdiComment = 70,
    EmrFillRgn = 71,
    EmrFrameRgn = 72,
    EmrInvertRgn = 73,
    EmrPaintRgn = 74,
    EmrMaskBlt = 78,
    EmrPlgBlt = 79,
    EmrSetDIBitsToDevice = 80,
    EmrStretchDIBits = 81,
    EmrExtCreateFontIndirectW = 82,
    EmrExtTextOutW = 84,
    EmrAlphaBlend = 114,
    EmrTransparentBlt = 116,
    EmrGradientFill = 118,
    WmfSetWindowOrg = 0x020B,
    WmfPolygon = 0x0324,
    WmfEllipse = 0x0418,
    WmfSetWindowExt = 0x020C,
    WmfCreatePalette = 0x00F7,
    WmfSelectObject = 0x012D,
    WmfCreatePenIndirect = 0x02FA,
    WmfCreateFontIndirect = 0x02FB,
    WmfCreateBrushIndirect = 0x02FC,
    WmfRectangle = 0x041B,
    WmfTextOut = 0x0521,
    WmfRoundRect = 0x061C,
    WmfCreateRegion = 0x06FF,
    WmfFillRegion = 0x0228,
    WmfPaintRegion = 0x012B,
    WmfFrameRegion = 0x0429,
};
constexpr std::int32_t StockNullPen = std::int32_t(0x80000008u);
constexpr int MmAnisotropic = 8;

std::int32_t FloatBits(float V)
{
    std::int32_t bits = 0;
    std::memcpy(&bits, &V, sizeof bits);
    return bits;
}

void PutBytes(std::vector<std::uint8_t>& To, std::uint32_t V, int Size)
{
    for (int i = 0; i < Size; ++i)
        To.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
}

std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> Values)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : Values)
        PutBytes(bytes, std::uint32_t(v), 4);
    return bytes;
}

// 10 x 5 mm on a reference device of 10 pixels per millimetre: a frame of
// 100 x 50 reference pixels, 38 x 19 screen pixels.
TMetafileWriter Emf()
{
    return TMetafileWriter::Enhanced({0, 0, 1000, 500}, {1000, 1000}, {100, 100});
}

// A box of 1000 x 500 units at 1000 per inch (96 x 48 screen pixels), whose
// window is 100 x 50.
TMetafileWriter Wmf()
{
    TMetafileWriter w = TMetafileWriter::Placeable({0, 0, 1000, 500}, 1000);
    w.Add(WmfSetWindowOrg, {0, 0});
    w.Add(WmfSetWindowExt, {50, 100});
    return w;
}

// A red pen 3 units wide and a blue brush, selected.
void AddPenAndBrush(TMetafileWriter& W)
{
    W.Add(EmrCreatePen, {1, PS_SOLID, 3, 0, int(kRed)});
    W.Add(EmrSelectObject, {1});
    W.Add(EmrCreateBrushIndirect, {2, BS_SOLID, int(kBlue), 0});
    W.Add(EmrSelectObject, {2});
}

// The text record of UTF-16 Text at (X, Y), without advances.
std::vector<std::uint8_t> TextRecord(int X, int Y, const std::u16string& Text)
{
    std::vector<std::uint8_t> r = Words(
        {0, 0, 0, 0, 1, FloatBits(1), FloatBits(1), X, Y, int(Text.size()), 76, 0, 0, 0, 0, 0, 0});
    for (char16_t c : Text)
        PutBytes(r, c, 2);
    return r;
}

// A font record: height, weight, charset and the face in UTF-16.
std::vector<std::uint8_t> FontRecord(int Index, int Height, const std::u16string& Face)
{
    std::vector<std::uint8_t> r = Words({Index, Height, 0, 0, 0, FW_NORMAL, 0, 0});
    for (char16_t c : Face)
        PutBytes(r, c, 2);
    r.resize(4 + 92);
    return r;
}

std::vector<TRecordedCall> Played(const std::vector<std::uint8_t>& Bytes, const TRect& Target,
                                  const TMetafilePlayOptions& Options = {})
{
    const TMetafileReader reader(Bytes);
    TRecordingDC dc({400, 400});
    reader.Play(dc, reader.FrameOnto(Target), Options);
    return dc.Calls();
}

TEST(MetafileReader, HeaderGivesTheFrameAndTheSizeAtScreenResolution)
{
    const TMetafileReader emf(Emf().Finish());
    EXPECT_EQ(emf.Format(), TMetafileFormat::mfEnhanced);
    EXPECT_DOUBLE_EQ(emf.Frame().Width, 100);
    EXPECT_DOUBLE_EQ(emf.Frame().Height, 50);
    EXPECT_EQ(emf.PixelSize(), (TSize{38, 19}));
    const TMetafileReader wmf(Wmf().Finish());
    EXPECT_EQ(wmf.Format(), TMetafileFormat::mfPlaceable);
    EXPECT_EQ(wmf.PixelSize(), (TSize{96, 48}));
}

TEST(MetafileReader, EnhancedShapesTakeTheirObjectsAndTheTransform)
{
    TMetafileWriter w = Emf();
    AddPenAndBrush(w);
    w.AddBytes(EmrPolygon, Words({0, 0, 0, 0, 3, 0, 0, 10, 0, 10, 10}));
    w.Add(EmrRectangle, {10, 10, 20, 20});
    w.Add(EmrSelectObject, {StockNullPen});
    w.Add(EmrEllipse, {30, 0, 50, 10});
    w.Add(EmrArc, {0, 0, 20, 20, 20, 10, 10, 0});
    const auto calls = Played(w.Finish(), {0, 0, 200, 100});
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].Call.Kind, TDrawCall::dcPolygon);
    EXPECT_EQ(calls[0].Call.Points, (std::vector<TPoint>{{0, 0}, {20, 0}, {20, 20}}));
    // The pen's width is in picture units and grows with the picture.
    EXPECT_EQ(calls[0].State.Pen, (TLogPen{PS_SOLID, 6, kRed}));
    EXPECT_EQ(calls[0].State.Brush, SolidBrush(kBlue));
    EXPECT_EQ(calls[1].Call.Rect, (TRect{20, 20, 40, 40}));
    EXPECT_EQ(calls[2].Call.Kind, TDrawCall::dcEllipse);
    EXPECT_EQ(calls[2].Call.Rect, (TRect{60, 0, 100, 20}));
    EXPECT_EQ(calls[2].State.Pen.Style, PS_NULL);
    EXPECT_EQ(calls[3].Call.Kind, TDrawCall::dcArc);
    EXPECT_EQ(calls[3].Call.Points, (std::vector<TPoint>{{40, 20}, {20, 0}}));
}

/// The smallest rectangle around Points.
TRect BoundsOf(const std::vector<TPoint>& Points)
{
    TRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const TPoint& p : Points)
        r = {std::min(r.Left, p.X), std::min(r.Top, p.Y), std::max(r.Right, p.X),
             std::max(r.Bottom, p.Y)};
    return r;
}

TEST(MetafileReader, RoundedRectanglesAndArcsFromTheCurrentPosition)
{
    TMetafileWriter w = Emf();
    AddPenAndBrush(w);
    w.Add(EmrRoundRect, {0, 0, 40, 20, 10, 10});
    w.Add(EmrMoveToEx, {0, 40});
    w.Add(EmrArcTo, {0, 0, 20, 20, 20, 10, 10, 0});
    w.Add(EmrAngleArc, {50, 25, 10, FloatBits(0), FloatBits(90)});
    const auto calls = Played(w.Finish(), {0, 0, 200, 100});
    ASSERT_EQ(calls.size(), 5u);
    // A closed figure of four quarter ellipses 10 x 10 joined by the sides.
    const TDrawCall& round = calls[0].Call;
    EXPECT_EQ(round.Kind, TDrawCall::dcStrokeFillPath);
    EXPECT_EQ(BoundsOf(round.Points), (TRect{0, 0, 80, 40}));
    EXPECT_TRUE(std::find(round.Points.begin(), round.Points.end(), TPoint{10, 0}) !=
                round.Points.end());
    EXPECT_TRUE(round.Types.back() & PT_CLOSEFIGURE);
    EXPECT_EQ(calls[0].State.Brush, SolidBrush(kBlue));
    // A line from the current position to the arc's start, then the arc,
    // counter-clockwise from the right to the top.
    EXPECT_EQ(calls[1].Call.Kind, TDrawCall::dcPolyline);
    EXPECT_EQ(calls[1].Call.Points, (std::vector<TPoint>{{0, 80}, {40, 20}}));
    EXPECT_EQ(calls[2].Call.Kind, TDrawCall::dcBezier);
    EXPECT_EQ(calls[2].Call.Points.front(), (TPoint{40, 20}));
    EXPECT_EQ(calls[2].Call.Points.back(), (TPoint{20, 0}));
    // The angle arc goes on from where the arc ended: a quarter turn
    // counter-clockwise from 0 degrees.
    EXPECT_EQ(calls[3].Call.Points, (std::vector<TPoint>{{20, 0}, {120, 50}}));
    EXPECT_EQ(calls[4].Call.Points.back(), (TPoint{100, 30}));

    TMetafileWriter wmf = Wmf();
    wmf.Add(WmfRoundRect, {10, 10, 50, 100, 0, 0});
    const auto placed = Played(wmf.Finish(), {0, 0, 100, 50});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].Call.Kind, TDrawCall::dcStrokeFillPath);
    EXPECT_EQ(BoundsOf(placed[0].Call.Points), (TRect{0, 0, 100, 50}));
}

TEST(MetafileReader, MappingModesWorldTransformAndSavedStatesPlaceThePoints)
{
    TMetafileWriter w = Emf();
    w.Add(EmrSetMapMode, {MmAnisotropic});
    w.Add(EmrSetWindowExtEx, {1000, 1000});
    w.Add(EmrSetViewportExtEx, {100, 50});
    w.Add(EmrRectangle, {0, 0, 500, 500});
    w.Add(EmrSaveDC, {});
    // Turned a quarter: X runs down the page, Y to the left.
    w.Add(EmrSetWorldTransform,
          {FloatBits(0), FloatBits(1), FloatBits(-1), FloatBits(0), FloatBits(1000), FloatBits(0)});
    w.Add(EmrRectangle, {0, 0, 200, 100});
    w.Add(EmrRestoreDC, {-1});
    w.Add(EmrRectangle, {0, 0, 500, 500});
    const auto calls = Played(w.Finish(), {0, 0, 200, 100});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Call.Rect, (TRect{0, 0, 100, 50}));
    // A turned rectangle has no upright form: it becomes a polygon.
    EXPECT_EQ(calls[1].Call.Kind, TDrawCall::dcPolygon);
    EXPECT_EQ(calls[1].Call.Points,
              (std::vector<TPoint>{{200, 0}, {200, 20}, {180, 20}, {180, 0}}));
    EXPECT_EQ(calls[2].Call.Rect, calls[0].Call.Rect);
}

TEST(MetafileReader, TextKeepsItsFontScaledAndTurnsIntoPathsWhenAsked)
{
    TMetafileWriter w = Emf();
    w.AddBytes(EmrExtCreateFontIndirectW, FontRecord(1, -10, u"Arial"));
    w.Add(EmrSelectObject, {1});
    w.Add(EmrSetTextColor, {int(kRed)});
    w.AddBytes(EmrExtTextOutW, TextRecord(10, 20, u"Пик"));
    const std::vector<std::uint8_t> bytes = w.Finish();

    const auto plain = Played(bytes, {0, 0, 200, 100});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].Call.Kind, TDrawCall::dcText);
    EXPECT_EQ(plain[0].Call.Text, "Пик");
    EXPECT_EQ(plain[0].Call.Points[0], (TPoint{20, 40}));
    EXPECT_EQ(plain[0].State.Font.Height, -20);
    EXPECT_EQ(plain[0].State.Font.FaceName, "Arial");
    EXPECT_EQ(plain[0].State.TextColor, kRed);

    // Turned a quarter clockwise: the letters run down the target.
    const TMetafileReader reader(bytes);
    const TXForm turn{0, 1, -1, 0, 100, 0};
    TRecordingDC dc({400, 400});
    TMetafilePlayOptions options;
    options.TextAsPaths = true;
    reader.Play(dc, reader.FrameOnto({0, 0, 200, 100}).Then(turn), options);
    ASSERT_EQ(dc.Calls().size(), 1u);
    const TRecordedCall& path = dc.Calls()[0];
    EXPECT_EQ(path.Call.Kind, TDrawCall::dcFillPath);
    EXPECT_EQ(path.State.Brush, SolidBrush(kRed));
    int left = 1 << 20, right = -left, top = left, bottom = -left;
    for (const TPoint& p : path.Call.Points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    EXPECT_GT(bottom - top, 2 * (right - left));
    EXPECT_LE(right, 60);
    EXPECT_GE(top, 20);
}

TEST(MetafileReader, PlaceableRecordsFillObjectSlotsAndDecodeTheFontsCodePage)
{
    TMetafileWriter w = Wmf();
    // The palette takes slot 0 though it draws nothing: the pen is slot 1.
    w.AddBytes(WmfCreatePalette, {0, 3, 0, 0});
    w.Add(WmfCreatePenIndirect, {PS_DASH, 0, 0, int(kRed & 0xFFFF), int(kRed >> 16)});
    w.Add(WmfSelectObject, {1});
    w.Add(WmfCreateBrushIndirect, {BS_SOLID, int(kBlue & 0xFFFF), int(kBlue >> 16), 0});
    w.Add(WmfSelectObject, {2});
    w.Add(WmfRectangle, {20, 20, 10, 10}); // bottom, right, top, left
    std::vector<std::uint8_t> font = {0xF6, 0xFF, 0, 0, 0, 0, 0,   0,   0x90, 0x01, 0,   0,
                                      0,    204,  0, 0, 0, 0, 'A', 'r', 'i',  'a',  'l', 0};
    w.AddBytes(WmfCreateFontIndirect, font);
    w.Add(WmfSelectObject, {3});
    w.AddBytes(WmfTextOut, {2, 0, 0xCF, 0xE8, 20, 0, 10, 0}); // "Пи" at (10, 20)
    const auto calls = Played(w.Finish(), {0, 0, 200, 100});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Call.Rect, (TRect{20, 20, 40, 40}));
    EXPECT_EQ(calls[0].State.Pen, (TLogPen{PS_DASH, 1, kRed}));
    EXPECT_EQ(calls[0].State.Brush, SolidBrush(kBlue));
    EXPECT_EQ(calls[1].Call.Text, "Пи");
    EXPECT_EQ(calls[1].Call.Points[0], (TPoint{20, 40}));
    EXPECT_EQ(calls[1].State.Font.Height, -20);
}

TEST(MetafileReader, BadBytesRaiseBeforeAnythingIsDrawn)
{
    TMetafileWriter w = Emf();
    w.Add(EmrRectangle, {0, 0, 10, 10});
    const std::vector<std::uint8_t> emf = w.Finish();
    TMetafileWriter p = Wmf();
    p.Add(WmfRectangle, {20, 20, 10, 10});
    const std::vector<std::uint8_t> wmf = p.Finish();
    std::vector<std::uint8_t> lying = emf;
    lying[88 + 4] = 0xF0; // the rectangle claims 240 bytes
    std::vector<std::uint8_t> noFrame = emf;
    std::fill(noFrame.begin() + 24, noFrame.begin() + 40, 0);
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Message;
    } cases[] = {
        {"not a metafile", {'B', 'M', 0, 0}, "не являются метафайлом"},
        {"a record lies about its size", lying, "Запись 1 метафайла (тип 43)"},
        {"a frame without area", noFrame, "не имеет площади"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NE(ErrorOf([&] { TMetafileReader r(c.Bytes); }).find(c.Message), std::string::npos)
            << c.Name;
    }
    for (int caseIndex = 0; const auto* bytes : {&emf, &wmf}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        for (std::size_t cut = 0; cut < bytes->size(); ++cut)
            EXPECT_THROW(TMetafileReader(std::vector(bytes->begin(), bytes->begin() + cut)),
                         EGdiError)
                << cut;
    }
}

TEST(MetafileReader, RecordShorterThanItsPointsEndsThePictureWithAnError)
{
    TMetafileWriter w = Emf();
    w.Add(EmrRectangle, {0, 0, 10, 10});
    w.AddBytes(EmrPolygon, Words({0, 0, 0, 0, 1000, 0, 0, 10, 0}));
    w.Add(EmrRectangle, {0, 0, 10, 10});
    const TMetafileReader reader(w.Finish());
    TRecordingDC dc;
    dc.SelectPen(NullPen());
    const std::string error = ErrorOf([&] { reader.Play(dc, {}); });
    EXPECT_NE(error.find("Запись 2 метафайла (тип 3)"), std::string::npos) << error;
    EXPECT_EQ(dc.Calls().size(), 1u);
    EXPECT_EQ(dc.Pen(), NullPen());
}

TEST(MetafileReader, UnknownRecordsAreSkippedAndToldOnce)
{
    TMetafileWriter w = Emf();
    w.Add(EmrGdiComment, {0});
    w.Add(EmrRectangle, {0, 0, 10, 10});
    w.Add(EmrGdiComment, {0});
    std::vector<std::uint32_t> told;
    TMetafilePlayOptions options;
    options.OnSkipped = [&](std::uint32_t Type) { told.push_back(Type); };
    EXPECT_EQ(Played(w.Finish(), {0, 0, 100, 50}, options).size(), 1u);
    EXPECT_EQ(told, (std::vector<std::uint32_t>{EmrGdiComment}));
}

// A 2 x 2 bitmap of 24 bits drawn into (X, Y, 10, 10), or set unstretched
// into (X, Y, 2, 2).
void AddBitmap(TMetafileWriter& W, int X, int Y, bool Unstretched = false)
{
    std::vector<std::uint8_t> r =
        Unstretched
            ? Words({0, 0, 0, 0, X, Y, 0, 0, 2, 2, 76, 40, 116, 16, 0, 0, 2})
            : Words({0, 0, 0, 0, X, Y, 0, 0, 2, 2, 80, 40, 120, 16, 0, int(SRCCOPY), 10, 10});
    const std::vector<std::uint8_t> info = Words({40, 2, 2, 0x00180001, 0, 0, 0, 0, 0, 0});
    r.insert(r.end(), info.begin(), info.end());
    // Bottom row blue, blue; top row red, red (rows of 6 bytes padded to 8).
    for (std::uint8_t b : {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0})
        r.push_back(b);
    W.AddBytes(Unstretched ? EmrSetDIBitsToDevice : EmrStretchDIBits, r);
}

TEST(MetafileReader, BitmapsGetTheStretchModeOfTheirOwnScale)
{
    TMetafileWriter w = Emf();
    AddBitmap(w, 0, 0);
    const TMetafileReader reader(w.Finish());
    TMetafilePlayOptions options;
    std::vector<double> scales;
    options.StretchModeFor = [&](int Width, int Height, double Scale) {
        EXPECT_EQ(Width, 2);
        EXPECT_EQ(Height, 2);
        scales.push_back(Scale);
        return HALFTONE;
    };
    TRecordingDC upright({400, 400});
    reader.Play(upright, reader.FrameOnto({0, 0, 200, 100}), options);
    ASSERT_EQ(upright.Blits().size(), 1u);
    EXPECT_EQ(upright.Blits()[0].Call.Dest, (TRect{0, 0, 20, 20}));
    EXPECT_EQ(upright.Blits()[0].State.StretchMode, HALFTONE);
    TRecordingDC turned({400, 400});
    reader.Play(turned, reader.FrameOnto({0, 0, 200, 100}).Then({0, 1, -1, 0, 100, 0}), options);
    ASSERT_EQ(turned.Blits().size(), 1u);
    EXPECT_EQ(turned.Blits()[0].Call.Kind, TBlitCall::bkAlpha);
    EXPECT_EQ(turned.Blits()[0].State.StretchMode, HALFTONE);
    EXPECT_EQ(scales, (std::vector<double>{10, 10}));
    // The modes were the picture's own: the targets keep theirs.
    EXPECT_EQ(upright.GetStretchBltMode(), BLACKONWHITE);
}

// A 2 x 1 bitmap of 32 bits, half-transparent red (premultiplied) then
// opaque blue, copied into (X, Y, 10, 10) by an alpha blend or a
// transparent copy with Key (the blend function or the transparent colour).
void AddKeyedBitmap(TMetafileWriter& W, std::uint32_t Type, int X, int Y, std::uint32_t Key)
{
    std::vector<std::uint8_t> r =
        Words({0, 0, 0, 0, X,   Y,  10,  10, int(Key), 0, 0, FloatBits(1), 0, 0, FloatBits(1),
               0, 0, 0, 0, 108, 40, 148, 8,  2,        1});
    const std::vector<std::uint8_t> info = Words({40, 2, 1, 0x00200001, 0, 0, 0, 0, 0, 0});
    r.insert(r.end(), info.begin(), info.end());
    for (std::uint8_t b : {0, 0, 128, 128, 255, 0, 0, 255})
        r.push_back(b);
    W.AddBytes(Type, r);
}

TEST(MetafileReader, BlendedAndTransparentCopiesKeepWhatIsBehind)
{
    TMetafileWriter w = Emf();
    AddKeyedBitmap(w, EmrAlphaBlend, 0, 0, 0x01FF0000); // the bitmap's own alpha
    AddKeyedBitmap(w, EmrTransparentBlt, 30, 0, RGB(0, 0, 255));
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TPainterDC dc(image);
        TMetafile picture;
        TBytesStream s(w.Finish());
        picture.LoadFromStream(s);
        picture.PlayInto(dc, {0, 0, 200, 100});
    }
    const QRgb half = image.pixel(5, 10);
    EXPECT_EQ(qRed(half), 255);
    EXPECT_NEAR(qGreen(half), 127, 2);
    EXPECT_NEAR(qBlue(half), 127, 2);
    EXPECT_EQ(image.pixel(15, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(65, 10), qRgb(128, 0, 0));
    EXPECT_EQ(image.pixel(75, 10), qRgb(255, 255, 255)) << "the transparent colour";
    EXPECT_EQ(image.pixel(85, 10), qRgb(255, 255, 255));
}

TEST(MetafileReader, PixelsLandWhereTheFrameIsPlaced)
{
    TMetafileWriter w = Emf();
    AddPenAndBrush(w);
    w.Add(EmrRectangle, {50, 0, 100, 50});
    AddBitmap(w, 0, 0);
    AddBitmap(w, 20, 30, true);
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TPainterDC dc(image);
        TMetafile picture;
        TBytesStream s(w.Finish());
        picture.LoadFromStream(s);
        picture.PlayInto(dc, {0, 0, 200, 100});
    }
    EXPECT_EQ(image.pixel(150, 50), qRgb(0, 0, 255)); // inside the brush
    EXPECT_EQ(image.pixel(101, 50), qRgb(255, 0, 0)); // the 6-pixel pen
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));    // the bitmap's top row
    EXPECT_EQ(image.pixel(5, 15), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
    // Set without stretching: two picture units a side.
    EXPECT_EQ(image.pixel(41, 61), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(42, 63), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(45, 62), qRgb(255, 255, 255));
}

TEST(MetafileReader, ReadMetafileSavesItsBytesBackUnchanged)
{
    TMetafileWriter w = Wmf();
    w.Add(WmfRectangle, {20, 20, 10, 10});
    const std::vector<std::uint8_t> bytes = w.Finish();
    TMetafile picture;
    TBytesStream in(bytes);
    picture.LoadFromStream(in);
    EXPECT_EQ(picture.Width(), 96);
    EXPECT_FALSE(picture.Empty());
    const TMetafile copy = picture;
    TBytesStream out;
    copy.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), bytes);
}

/// The colour class of a pixel: white, red, blue or other.
int ColourClass(QRgb Pixel)
{
    const int r = qRed(Pixel), g = qGreen(Pixel), b = qBlue(Pixel);
    if (r > 200 && g > 200 && b > 200)
        return 0;
    if (r > 200 && g < 60 && b < 60)
        return 1;
    if (b > 200 && r < 60 && g < 60)
        return 2;
    return 3;
}

/// The picture drawn over white into 200 x 100 pixels (two a picture unit).
QImage Drawn(const std::vector<std::uint8_t>& Bytes)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterDC dc(image);
    const TMetafileReader reader(Bytes);
    reader.Play(dc, reader.FrameOnto({0, 0, 200, 100}));
    return image;
}

/// Region data of an enhanced record: the header, then the rectangles.
std::vector<std::uint8_t> RegionData(std::initializer_list<TRect> Rects)
{
    std::vector<std::uint8_t> data =
        Words({32, 1, int(Rects.size()), int(16 * Rects.size()), 0, 0, 0, 0});
    for (const TRect& r : Rects) {
        const std::vector<std::uint8_t> w = Words({r.Left, r.Top, r.Right, r.Bottom});
        data.insert(data.end(), w.begin(), w.end());
    }
    return data;
}

/// A region record: its fields before the region data (after the bounds
/// and the data's size), then the data.
std::vector<std::uint8_t> RegionRecord(std::initializer_list<std::int32_t> Fields,
                                       std::initializer_list<TRect> Rects)
{
    const std::vector<std::uint8_t> data = RegionData(Rects);
    std::vector<std::uint8_t> r = Words({0, 0, 0, 0, int(data.size())});
    const std::vector<std::uint8_t> fields = Words(Fields);
    r.insert(r.end(), fields.begin(), fields.end());
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

/// A gradient record: vertices (x, y, colour), then the mesh's indexes.
std::vector<std::uint8_t> GradientRecord(int Mode,
                                         std::initializer_list<std::array<int, 3>> Vertices,
                                         std::initializer_list<int> Mesh)
{
    const int corners = Mode == 2 ? 3 : 2;
    std::vector<std::uint8_t> r =
        Words({0, 0, 0, 0, int(Vertices.size()), int(Mesh.size()) / corners, Mode});
    for (const auto& v : Vertices) {
        PutBytes(r, std::uint32_t(v[0]), 4);
        PutBytes(r, std::uint32_t(v[1]), 4);
        const COLORREF c = COLORREF(v[2]);
        for (std::uint32_t channel : {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0u})
            PutBytes(r, channel << 8, 2);
    }
    for (int i : Mesh)
        PutBytes(r, std::uint32_t(i), 4);
    return r;
}

/// A 2 x 1 bitmap of 24 bits, red then blue, as the info and bits of a copy.
std::vector<std::uint8_t> TwoPixelBitmap()
{
    std::vector<std::uint8_t> b = Words({40, 2, 1, 0x00180001, 0, 0, 0, 0, 0, 0});
    for (std::uint8_t v : {0, 0, 255, 255, 0, 0, 0, 0})
        b.push_back(v);
    return b;
}

/// A 2 x 1 monochrome mask: 1 then 0 (white then black in its table).
std::vector<std::uint8_t> TwoPixelMask()
{
    std::vector<std::uint8_t> b = Words({40, 2, 1, 0x00010001, 0, 0, 0, 0, 2, 0, 0, 0xFFFFFF});
    for (std::uint8_t v : {0x80, 0, 0, 0})
        b.push_back(v);
    return b;
}

/// A mask copy of TwoPixelBitmap to (X, Y) at its own size by Rop, with
/// or without TwoPixelMask.
std::vector<std::uint8_t> MaskCopyRecord(int X, int Y, std::uint32_t Rop, bool Masked)
{
    // Bitmaps of 40 + 8 bytes: the source at 128, the mask (40 + 8 + 8) at 176.
    std::vector<std::uint8_t> r = Words({0,
                                         0,
                                         0,
                                         0,
                                         X,
                                         Y,
                                         2,
                                         1,
                                         int(Rop),
                                         0,
                                         0,
                                         FloatBits(1),
                                         0,
                                         0,
                                         FloatBits(1),
                                         0,
                                         0,
                                         0,
                                         0,
                                         128,
                                         40,
                                         168,
                                         8,
                                         0,
                                         0,
                                         0,
                                         Masked ? 176 : 0,
                                         Masked ? 48 : 0,
                                         Masked ? 224 : 0,
                                         Masked ? 4 : 0});
    const std::vector<std::uint8_t> source = TwoPixelBitmap();
    r.insert(r.end(), source.begin(), source.end());
    if (Masked) {
        const std::vector<std::uint8_t> mask = TwoPixelMask();
        r.insert(r.end(), mask.begin(), mask.end());
    }
    return r;
}

TEST(MetafileReader, RegionsGradientsAndMaskedCopiesAreDrawn)
{
    const QRgb white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0),
               black = qRgb(0, 0, 0);
    struct TProbe {
        int X, Y;
        QRgb Colour;
    };
    const struct {
        const char* Name;
        std::uint32_t Type;
        std::vector<std::uint8_t> Record;
        std::vector<TProbe> Probes;
    } cases[] = {
        // Two rectangles filled by the blue brush (object 2).
        {"fill",
         EmrFillRgn,
         RegionRecord({2}, {{10, 10, 30, 20}, {40, 10, 50, 20}}),
         {{40, 30, blue}, {90, 30, blue}, {70, 30, white}, {40, 45, white}}},
        // By the selected brush, blue.
        {"paint", EmrPaintRgn, RegionRecord({}, {{10, 10, 30, 20}}), {{40, 30, blue}}},
        {"invert", EmrInvertRgn, RegionRecord({}, {{10, 10, 30, 20}}), {{40, 30, black}}},
        // A frame 2 units wide and high (4 pixels) in the blue brush.
        {"frame",
         EmrFrameRgn,
         RegionRecord({2, 2, 2}, {{10, 10, 30, 20}}),
         {{21, 30, blue}, {58, 30, blue}, {40, 21, blue}, {40, 38, blue}, {40, 30, white}}},
        // Red to blue from left to right over 0..50 (0..100 pixels).
        {"gradient rectangle",
         EmrGradientFill,
         GradientRecord(0, {{0, 0, int(kRed)}, {50, 10, int(kBlue)}}, {0, 1}),
         {{0, 10, red}, {99, 10, qRgb(1, 0, 254)}, {50, 10, qRgb(127, 0, 128)}, {101, 10, white}}},
        // Four vertices, then two triangles: the square 0..20 split along a
        // diagonal, red at (0, 0), blue at the other three corners.
        {"gradient triangles",
         EmrGradientFill,
         GradientRecord(
             2, {{0, 0, int(kRed)}, {20, 0, int(kBlue)}, {20, 20, int(kBlue)}, {0, 20, int(kBlue)}},
             {0, 1, 2, 0, 2, 3}),
         {{1, 1, qRgb(245, 0, 10)},
          {38, 2, qRgb(10, 0, 245)},
          {2, 38, qRgb(10, 0, 245)},
          {45, 10, white}}},
        // Where the mask is 1 the source is copied, where it is 0 the
        // destination stays.
        {"mask copy",
         EmrMaskBlt,
         MaskCopyRecord(0, 0, 0xAACC0020, true),
         {{1, 1, red}, {3, 1, white}}},
        {"mask copy without a mask",
         EmrMaskBlt,
         MaskCopyRecord(0, 0, SRCCOPY, false),
         {{1, 1, red}, {3, 1, blue}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMetafileWriter w = Emf();
        AddPenAndBrush(w);
        w.AddBytes(c.Type, c.Record);
        const std::vector<std::uint8_t> bytes = w.Finish();
        std::vector<std::uint32_t> told;
        TMetafilePlayOptions options;
        options.OnSkipped = [&](std::uint32_t Type) { told.push_back(Type); };
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            TPainterDC dc(image);
            const TMetafileReader reader(bytes);
            reader.Play(dc, reader.FrameOnto({0, 0, 200, 100}), options);
        }
        EXPECT_TRUE(told.empty());
        for (const TProbe& p : c.Probes) {
            const QRgb got = image.pixel(p.X, p.Y);
            EXPECT_NEAR(qRed(got), qRed(p.Colour), 2) << p.X << ", " << p.Y;
            EXPECT_NEAR(qGreen(got), qGreen(p.Colour), 2) << p.X << ", " << p.Y;
            EXPECT_NEAR(qBlue(got), qBlue(p.Colour), 2) << p.X << ", " << p.Y;
        }
    }
}

/// A gradient record of Count rectangles, each the blue square 0..Side.
std::vector<std::uint8_t> RepeatedGradient(int Count, int Side)
{
    std::vector<std::uint8_t> r =
        GradientRecord(0, {{0, 0, int(kBlue)}, {Side, Side, int(kBlue)}}, {});
    for (int b = 0; b < 4; ++b) // the mesh's count, after the vertex count
        r[20 + std::size_t(b)] = std::uint8_t(std::uint32_t(Count) >> (8 * b));
    for (int i = 0; i < Count; ++i)
        for (std::uint32_t index : {0u, 1u})
            PutBytes(r, index, 4);
    return r;
}

TEST(MetafileReader, GradientsFarBeyondThePictureAreDrawnWithBoundedWork)
{
    // Picture units are 2 pixels here. A rectangle 2^26 units wide, red on
    // its left and blue on its right, shows its middle on the picture; 64
    // rectangles of 2^26 pixels each in a record of a few hundred bytes are
    // coloured only where the picture shows them.
    constexpr int Half = 1 << 25;
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Record;
        QRgb Colour;
    } cases[] = {
        {"one rectangle wider than the coordinates of a picture",
         GradientRecord(0, {{-Half, 0, int(kRed)}, {Half, 50, int(kBlue)}}, {0, 1}),
         qRgb(127, 0, 128)},
        {"many rectangles in one record", RepeatedGradient(64, 4096), qRgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMetafileWriter w = Emf();
        w.AddBytes(EmrGradientFill, c.Record);
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            TPainterDC dc(image);
            const TMetafileReader reader(w.Finish());
            reader.Play(dc, reader.FrameOnto({0, 0, 200, 100}), {});
        }
        for (const QPoint p : {QPoint(10, 10), QPoint(190, 90)}) {
            const QRgb got = image.pixel(p);
            EXPECT_NEAR(qRed(got), qRed(c.Colour), 2) << p.x() << ", " << p.y();
            EXPECT_NEAR(qBlue(got), qBlue(c.Colour), 2) << p.x() << ", " << p.y();
        }
    }

    // A device without pixels of its own takes every part's whole box, each
    // from an image that all the parts' images of the play together keep
    // within 2^24 pixels: records after the first, each a rectangle over the
    // whole coordinate range, take no budget of their own.
    TMetafileWriter w = Emf();
    w.AddBytes(EmrGradientFill, RepeatedGradient(64, 4096));
    constexpr int More = 11;
    for (int i = 0; i < More; ++i)
        w.AddBytes(
            EmrGradientFill,
            GradientRecord(0, {{-Half, -Half, int(kRed)}, {Half, Half, int(kBlue)}}, {0, 1}));
    const TMetafileReader reader(w.Finish());
    TRecordingDC dc({200, 100});
    reader.Play(dc, reader.FrameOnto({0, 0, 200, 100}), {});
    ASSERT_EQ(dc.Blits().size(), 64u + More);
    double coloured = 0;
    for (std::size_t i = 0; i < dc.Blits().size(); ++i) {
        const TRecordedBlit& blit = dc.Blits()[i];
        if (i < 64) {
            EXPECT_EQ(blit.Call.Dest.Width(), 8192);
            EXPECT_EQ(blit.Call.Dest.Height(), 8192);
        }
        coloured += double(blit.Call.Source.Width()) * blit.Call.Source.Height();
    }
    EXPECT_LE(coloured, double(1 << 24) * 1.01 + More);
}

TEST(MetafileReader, GradientsOnPixelsStopOnceTheirBudgetIsSpent)
{
    // On pixels each rectangle is blended over its whole box, whatever size
    // it is coloured at, and each costs the setting up of its image and
    // blend. The play's budget covers a few rectangles over the whole 200 x
    // 100 picture, or a few hundred of 2 x 2 pixels; the ones after it, down
    // to a last record that would paint the picture red, are not drawn, and
    // told.
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Record;
        int Records;
        QRgb Far; ///< the colour left at (190, 90)
    } cases[] = {
        {"rectangles over the whole picture", RepeatedGradient(16, 4096), 2, qRgb(0, 0, 255)},
        {"rectangles of a few pixels", RepeatedGradient(400, 1), 1, qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMetafileWriter w = Emf();
        for (int i = 0; i < c.Records; ++i)
            w.AddBytes(EmrGradientFill, c.Record);
        w.AddBytes(EmrGradientFill,
                   GradientRecord(0, {{0, 0, int(kRed)}, {4096, 4096, int(kRed)}}, {0, 1}));
        std::vector<std::uint32_t> told;
        TMetafilePlayOptions options;
        options.OnSkipped = [&](std::uint32_t Type) { told.push_back(Type); };
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            TPainterDC dc(image);
            const TMetafileReader reader(w.Finish());
            reader.Play(dc, reader.FrameOnto({0, 0, 200, 100}), options);
        }
        EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(190, 90), c.Far);
        EXPECT_EQ(told, std::vector<std::uint32_t>{EmrGradientFill});
    }
}

TEST(MetafileReader, PlaceableFrameTakesItsWidthAndHeightInTheirOrder)
{
    // A blue frame 1 unit wide and 3 high (2 and 6 pixels) inside (10, 10)-(30, 20).
    TMetafileWriter w = Wmf();
    w.Add(WmfCreateBrushIndirect, {BS_SOLID, int(kBlue & 0xFFFF), int(kBlue >> 16), 0});
    w.Add(WmfCreateRegion, {0, 6, 0, 0, 34, 1, 20, 10, 10, 30, 20, 2, 10, 20, 10, 30, 2});
    w.Add(WmfFrameRegion, {1, 0, 3, 1});
    const QImage image = Drawn(w.Finish());
    EXPECT_EQ(image.pixel(21, 30), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(23, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(40, 25), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(40, 27), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(19, 30), qRgb(255, 255, 255)) << "inside the region";
}

TEST(MetafileReader, ParallelogramCopyTurnsTheBitmap)
{
    // The 2 x 1 bitmap onto the parallelogram (10, 0), (10, 20), (0, 0):
    // its top edge runs down the picture, so red lies above blue.
    std::vector<std::uint8_t> r =
        Words({0, 0, 0, 0,   10, 0,   10, 20, 0, 0, 0, 0, 2, 1, FloatBits(1), 0, 0, FloatBits(1), 0,
               0, 0, 0, 140, 40, 180, 8,  0,  0, 0, 0, 0, 0, 0});
    const std::vector<std::uint8_t> bitmap = TwoPixelBitmap();
    r.insert(r.end(), bitmap.begin(), bitmap.end());
    TMetafileWriter w = Emf();
    w.AddBytes(EmrPlgBlt, r);
    const QImage image = Drawn(w.Finish());
    EXPECT_EQ(ColourClass(image.pixel(10, 10)), 1) << "red";
    EXPECT_EQ(ColourClass(image.pixel(10, 30)), 2) << "blue";
    EXPECT_EQ(ColourClass(image.pixel(30, 10)), 0) << "white";
}

TEST(MetafileReader, CopiesThatCannotBeDrawnAreTold)
{
    // A mask copy that inverts under the mask's 0 bits.
    TMetafileWriter w = Emf();
    w.AddBytes(EmrMaskBlt, MaskCopyRecord(0, 0, 0x55CC0020, true));
    w.AddBytes(EmrGradientFill, GradientRecord(0, {{0, 0, 0}}, {0, 5}));
    std::vector<std::uint32_t> told;
    TMetafilePlayOptions options;
    options.OnSkipped = [&](std::uint32_t Type) { told.push_back(Type); };
    EXPECT_TRUE(Played(w.Finish(), {0, 0, 200, 100}, options).empty());
    EXPECT_EQ(told, (std::vector<std::uint32_t>{EmrMaskBlt, EmrGradientFill}));
}

TEST(MetafileReader, VerticalAdvancesPlaceEachCharacter)
{
    // "AB" at (10, 20): A advances 10 across and 4 up, B 12 and 0.
    std::vector<std::uint8_t> r =
        Words({0, 0, 0, 0, 1, FloatBits(1), FloatBits(1), 10, 20, 2, 76, 0x2000, 0, 0, 0, 0, 80});
    for (char16_t c : u"AB")
        if (c != 0)
            PutBytes(r, c, 2);
    for (int v : {10, 4, 12, 0})
        PutBytes(r, std::uint32_t(v), 4);
    TMetafileWriter w = Emf();
    w.AddBytes(EmrExtTextOutW, r);
    const auto calls = Played(w.Finish(), {0, 0, 200, 100});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Call.Text, "A");
    EXPECT_EQ(calls[0].Call.Points[0], (TPoint{20, 40}));
    EXPECT_EQ(calls[1].Call.Text, "B");
    EXPECT_EQ(calls[1].Call.Points[0], (TPoint{40, 32}));
}

/// Draws the placeable metafile of bytes (a 2 x 1 inch box) as libwmf's
/// wmf2gd does and as we do at 400 x 200 pixels, and compares the colours.
void ExpectDrawnAsLibwmf(const std::vector<std::uint8_t>& bytes)
{
    TestFolder folder;
    {
        TBytesStream s(bytes);
        TMetafile picture;
        picture.LoadFromStream(s);
        picture.SaveToFile(folder / "shapes.wmf");
    }
    ASSERT_TRUE(RunTool("wmf2gd --maxwidth=400 --maxheight=200 --maxsize -o " +
                        ShellQuoted(folder / "theirs.png") + " " +
                        ShellQuoted(folder / "shapes.wmf")));
    const QImage theirs =
        QImage(QString::fromStdString(folder / "theirs.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(theirs.size(), QSize(400, 200));
    QImage ours(400, 200, QImage::Format_RGB32);
    ours.fill(Qt::white);
    {
        const TMetafileReader reader(bytes);
        TPainterDC dc(ours);
        reader.Play(dc, reader.FrameOnto({0, 0, 400, 200}));
    }
    // Pixels inside a patch of one colour on their side must be that colour
    // on ours. Outlines may differ by up to 3 pixels at 4 pixels a unit:
    // the two round pen widths and ellipse boxes each their own way.
    constexpr int Margin = 3;
    int compared = 0, differing = 0;
    for (int y = Margin; y < 200 - Margin; ++y)
        for (int x = Margin; x < 400 - Margin; ++x) {
            const int c = ColourClass(theirs.pixel(x, y));
            bool uniform = true;
            for (int dy = -Margin; dy <= Margin && uniform; ++dy)
                for (int dx = -Margin; dx <= Margin && uniform; ++dx)
                    uniform = ColourClass(theirs.pixel(x + dx, y + dy)) == c;
            if (!uniform)
                continue;
            ++compared;
            differing += ColourClass(ours.pixel(x, y)) != c;
        }
    EXPECT_GT(compared, 50000);
    EXPECT_LT(differing, compared / 500) << "of " << compared;
}

TEST(MetafileReader, PlaceableMetafileDrawsAsLibwmfDrawsIt)
{
    OVL_REQUIRE_TOOL("command -v wmf2gd", "libwmf-bin");
    // Red outlines two units wide over blue fills and a hollow ellipse, in a
    // window of 100 x 50 of a 2 x 1 inch box. The window is painted white
    // first: the tool frames what is drawn, not the box.
    TMetafileWriter w = TMetafileWriter::Placeable({0, 0, 2000, 1000}, 1000);
    w.Add(WmfSetWindowOrg, {0, 0});
    w.Add(WmfSetWindowExt, {50, 100});
    w.Add(WmfCreateBrushIndirect, {BS_SOLID, 0xFFFF, 0xFF, 0});
    w.Add(WmfCreatePenIndirect, {PS_NULL, 0, 0, 0, 0});
    w.Add(WmfSelectObject, {0});
    w.Add(WmfSelectObject, {1});
    w.Add(WmfRectangle, {50, 100, 0, 0});
    w.Add(WmfCreatePenIndirect, {PS_SOLID, 2, 0, int(kRed & 0xFFFF), int(kRed >> 16)});
    w.Add(WmfCreateBrushIndirect, {BS_SOLID, int(kBlue & 0xFFFF), int(kBlue >> 16), 0});
    w.Add(WmfCreateBrushIndirect, {BS_NULL, 0, 0, 0});
    w.Add(WmfSelectObject, {2});
    w.Add(WmfSelectObject, {3});
    w.Add(WmfRectangle, {40, 40, 10, 10});
    w.Add(WmfSelectObject, {4});
    w.Add(WmfEllipse, {45, 95, 5, 55});
    w.Add(WmfSelectObject, {3});
    w.Add(WmfPolygon, {3, 45, 5, 50, 25, 40, 45});
    ExpectDrawnAsLibwmf(w.Finish());
}

TEST(MetafileReader, PlaceableRegionsDrawAsLibwmfDrawsThem)
{
    OVL_REQUIRE_TOOL("command -v wmf2gd", "libwmf-bin");
    // A blue fill of two rectangles and a red painted one, on white.
    TMetafileWriter w = TMetafileWriter::Placeable({0, 0, 2000, 1000}, 1000);
    w.Add(WmfSetWindowOrg, {0, 0});
    w.Add(WmfSetWindowExt, {50, 100});
    w.Add(WmfCreateBrushIndirect, {BS_SOLID, 0xFFFF, 0xFF, 0});
    w.Add(WmfCreatePenIndirect, {PS_NULL, 0, 0, 0, 0});
    w.Add(WmfSelectObject, {0});
    w.Add(WmfSelectObject, {1});
    w.Add(WmfRectangle, {50, 100, 0, 0});
    w.Add(WmfCreateBrushIndirect, {BS_SOLID, int(kBlue & 0xFFFF), int(kBlue >> 16), 0});
    w.Add(WmfCreateBrushIndirect, {BS_SOLID, int(kRed & 0xFFFF), int(kRed >> 16), 0});
    // Slot 4: one scan of two rectangles; slot 5: one rectangle.
    w.Add(WmfCreateRegion, {0, 6, 0, 0, 38, 1, 20, 10, 10, 60, 30, 4, 10, 30, 10, 30, 40, 60, 4});
    w.Add(WmfCreateRegion, {0, 6, 0, 0, 34, 1, 20, 70, 10, 95, 40, 2, 10, 40, 70, 95, 2});
    w.Add(WmfFillRegion, {4, 2});
    // Painted by the selected brush. (libwmf frames a region outward and in
    // black, where the frame lies inside it in the brush: no oracle for it.)
    w.Add(WmfSelectObject, {3});
    w.Add(WmfPaintRegion, {5});
    ExpectDrawnAsLibwmf(w.Finish());
}

} // namespace
} // namespace ovl::test
