/*
 * Replays an enhanced or a Windows metafile onto a device context, turning picture coordinates
 * into device coordinates itself instead of leaving that to the context. Run sets the starting
 * state and picks a loop; the loop cuts the bytes into records, a sorted table finds the handler
 * of each, and the handler decodes the fields and calls drawing methods that both formats share.
 * FState holds the mapping with the pen and font in picture units, and FTransform is worked out
 * from it, so a change of mapping must be followed by MappingChanged before anything is drawn. The
 * other settings live in the device context, which is why saves and restores move both stacks
 * together. Records that cannot be drawn go to Skip, while those whose sizes do not fit stop the
 * play with an EGdiError naming the record.
 */
#include "platform/gdi/metafiles/MetafilePlayer.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Utf8.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

// Drawing kinds of Poly.
enum TPolyKind {
    pkPolyline,
    pkPolygon,
    pkBezier,
    pkBezierTo,
    pkLineTo,
    pkPolyPolyline,
    pkPolyPolygon
};
// Kinds of ArcShape.
enum TArcKind { akArc, akPie, akChord };

// Enhanced record types.
enum : std::uint32_t {
    emrHeader = 1,
    emrPolyBezier = 2,
    emrPolygon = 3,
    emrPolyline = 4,
    emrPolyBezierTo = 5,
    emrPolylineTo = 6,
    emrPolyPolyline = 7,
    emrPolyPolygon = 8,
    emrSetWindowExtEx = 9,
    emrSetWindowOrgEx = 10,
    emrSetViewportExtEx = 11,
    emrSetViewportOrgEx = 12,
    emrEof = 14,
    emrSetPixelV = 15,
    emrSetMapMode = 17,
    emrSetBkMode = 18,
    emrSetPolyFillMode = 19,
    emrSetRop2 = 20,
    emrSetStretchBltMode = 21,
    emrSetTextAlign = 22,
    emrSetTextColor = 24,
    emrSetBkColor = 25,
    emrMoveToEx = 27,
    emrSaveDC = 33,
    emrRestoreDC = 34,
    emrSetWorldTransform = 35,
    emrModifyWorldTransform = 36,
    emrSelectObject = 37,
    emrCreatePen = 38,
    emrCreateBrushIndirect = 39,
    emrDeleteObject = 40,
    emrAngleArc = 41,
    emrEllipse = 42,
    emrRectangle = 43,
    emrRoundRect = 44,
    emrArc = 45,
    emrChord = 46,
    emrPie = 47,
    emrLineTo = 54,
    emrArcTo = 55,
    emrSetArcDirection = 57,
    emrBeginPath = 59,
    emrEndPath = 60,
    emrCloseFigure = 61,
    emrFillPath = 62,
    emrStrokeAndFillPath = 63,
    emrStrokePath = 64,
    emrFlattenPath = 65,
    emrAbortPath = 68,
    emrFillRgn = 71,
    emrFrameRgn = 72,
    emrInvertRgn = 73,
    emrPaintRgn = 74,
    emrBitBlt = 76,
    emrStretchBlt = 77,
    emrMaskBlt = 78,
    emrPlgBlt = 79,
    emrSetDIBitsToDevice = 80,
    emrStretchDIBits = 81,
    emrExtCreateFontIndirectW = 82,
    emrExtTextOutA = 83,
    emrExtTextOutW = 84,
    emrPolyBezier16 = 85,
    emrPolygon16 = 86,
    emrPolyline16 = 87,
    emrPolyBezierTo16 = 88,
    emrPolylineTo16 = 89,
    emrPolyPolyline16 = 90,
    emrPolyPolygon16 = 91,
    emrExtCreatePen = 95,
    emrAlphaBlend = 114,
    emrTransparentBlt = 116,
    emrGradientFill = 118,
};

// Windows metafile functions.
enum : std::uint16_t {
    wmfEof = 0x0000,
    wmfSaveDC = 0x001E,
    wmfCreatePalette = 0x00F7,
    wmfSetBkColor = 0x0201,
    wmfSetBkMode = 0x0102,
    wmfSetMapMode = 0x0103,
    wmfSetRop2 = 0x0104,
    wmfSetPolyFillMode = 0x0106,
    wmfSetStretchBltMode = 0x0107,
    wmfRestoreDC = 0x0127,
    wmfInvertRegion = 0x012A,
    wmfPaintRegion = 0x012B,
    wmfSelectObject = 0x012D,
    wmfSetTextAlign = 0x012E,
    wmfDibCreatePatternBrush = 0x0142,
    wmfDeleteObject = 0x01F0,
    wmfCreatePatternBrush = 0x01F9,
    wmfSetTextColor = 0x0209,
    wmfFillRegion = 0x0228,
    wmfSetWindowOrg = 0x020B,
    wmfSetWindowExt = 0x020C,
    wmfSetViewportOrg = 0x020D,
    wmfSetViewportExt = 0x020E,
    wmfLineTo = 0x0213,
    wmfMoveTo = 0x0214,
    wmfCreatePenIndirect = 0x02FA,
    wmfCreateFontIndirect = 0x02FB,
    wmfCreateBrushIndirect = 0x02FC,
    wmfPolygon = 0x0324,
    wmfPolyline = 0x0325,
    wmfEllipse = 0x0418,
    wmfRectangle = 0x041B,
    wmfFrameRegion = 0x0429,
    wmfSetPixel = 0x041F,
    wmfTextOut = 0x0521,
    wmfPolyPolygon = 0x0538,
    wmfRoundRect = 0x061C,
    wmfCreateRegion = 0x06FF,
    wmfArc = 0x0817,
    wmfPie = 0x081A,
    wmfChord = 0x0830,
    wmfDibBitBlt = 0x0940,
    wmfExtTextOut = 0x0A32,
    wmfDibStretchBlt = 0x0B41,
    wmfStretchDib = 0x0F43,
};

// Mapping modes.
constexpr int MmLoMetric = 2;
constexpr int MmHiMetric = 3;
constexpr int MmLoEnglish = 4;
constexpr int MmHiEnglish = 5;
constexpr int MmTwips = 6;
constexpr int MmIsotropic = 7;
constexpr int MmAnisotropic = 8;

// Ways of MODIFYWORLDTRANSFORM.
constexpr std::uint32_t MwtIdentity = 1;
constexpr std::uint32_t MwtLeftMultiply = 2;
constexpr std::uint32_t MwtRightMultiply = 3;
constexpr std::uint32_t MwtSet = 4;

// This bit in an enhanced metafile's object index marks a stock object; the remaining bits are the
// stock number, so 0x80000007 selects the black pen without a creating record.
constexpr std::uint32_t StockObjectFlag = 0x80000000;
// StockObject answers the indexes from here to StockLastFont with one and the same font object,
// with no height or face name taken from the index.
constexpr std::uint32_t StockDefaultFont = 10;
constexpr std::uint32_t StockLastFont = 17;
// With this option bit an advance is a pair of 32-bit values, across and up, so a character takes
// 8 bytes of the advance array instead of 4.
constexpr unsigned EtoPdy = 0x2000;
// Either option gives the text record's rectangle a meaning; with neither of them the rectangle is
// left out of the call.
constexpr unsigned EtoClipOrOpaque = ETO_OPAQUE | ETO_CLIPPED;
// Face name fields are read up to this length, since a name that fills its field need not end in a
// NUL.
constexpr std::size_t FaceNameCharacters = 32;
constexpr int LastPenStyle = PS_INSIDEFRAME;
// Set in an extended pen's style when its width is in picture units; without it the pen stays one
// device pixel wide at any scale.
constexpr std::uint32_t PenGeometric = 0x00010000;

/// Device coordinates stay far inside int, whatever the records say.
constexpr double CoordinateLimit = 1 << 28;

// On a device of pixels the gradient fills of one play may colour and blend
// this many times the device's pixels: some eight gradients over all of it at
// full resolution. (A file of 1 MB of gradient records, each blended over the
// whole of 1000 x 1000 pixels, took hours under the sanitizers before this
// bound; now its play stops after some 20 seconds of such records.)
constexpr double GradientWorkPerPixel = 16;
// What a gradient part costs beyond its pixels (its image, the blend's
// setting up), in pixels: measured as about 800 pixels blended, so that a
// file of parts that each cover one pixel is bounded as well.
constexpr double GradientPartCost = 1024;
/// The outline font size of texts turned into paths: large enough that
/// rounding to whole units does not show.
constexpr double PathFontHeight = 1024;

// Brings a computed coordinate into int. The limit of 2^28 on both sides leaves room for the
// difference of two results, at most 2^29, which widths and heights rely on. Halves go to the even
// neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Rounded(double V)
{
    // Infinities and NaN become 0 here, because clamp lets a NaN through and casting one to int is
    // undefined.
    if (!std::isfinite(V))
        return 0;
    return static_cast<int>(std::nearbyint(std::clamp(V, -CoordinateLimit, CoordinateLimit)));
}

// Clears the top byte, which in a COLORREF is not part of the colour: 0x020000FF becomes
// 0x000000FF, plain red.
COLORREF ColorOf(std::uint32_t V)
{
    return V & 0xFFFFFF;
}

// Styles other than null and hatched, and hatches past HS_DIAGCROSS, come out as a solid brush of
// the record's colour, so the shape is still filled. Hatch is read only for the hatched style.
TLogBrush BrushOf(std::uint32_t Style, std::uint32_t Color, std::uint32_t Hatch)
{
    if (Style == BS_NULL)
        return NullBrush();
    if (Style == BS_HATCHED && Hatch <= HS_DIAGCROSS)
        return HatchBrush(static_cast<int>(Hatch), ColorOf(Color));
    return SolidBrush(ColorOf(Color));
}

// The basic style sits in the low four bits, with other pen flags above it: 0x00010001 gives style
// 1. Values past PS_INSIDEFRAME, such as 7, become a solid line.
int PenStyleOf(std::uint32_t Style)
{
    const int basic = static_cast<int>(Style & 0xF);
    return basic <= LastPenStyle ? basic : PS_SOLID;
}

// Count is in 16-bit units, not characters. A surrogate pair becomes one code point in the result,
// so the text may hold fewer characters than Count; EmfText checks for that before it uses the
// advances.
std::string Utf16ToUtf8(const TMetafileBytes& R, std::size_t Offset, std::size_t Count)
{
    std::u16string text;
    text.reserve(Count);
    for (std::size_t i = 0; i < Count; ++i)
        text.push_back(static_cast<char16_t>(R.U16(Offset + 2 * i)));
    return QString::fromStdU16String(text).toStdString();
}

/// Ends a UTF-16 face name at its first NUL.
std::string FaceName(const TMetafileBytes& R, std::size_t Offset)
{
    // The count also stops at 32 units and at the end of the record, so a name without a NUL or a
    // record cut short gives the part that is there.
    std::size_t count = 0;
    while (count < FaceNameCharacters && R.Fits(Offset + 2 * count, 2) &&
           R.U16(Offset + 2 * count) != 0)
        ++count;
    return Utf16ToUtf8(R, Offset, count);
}

// Counts characters so that advances can be matched to them one to one; bytes would not do, as a
// Cyrillic letter takes two. Counting ends at the first sequence that NextUtf8CodePoint refuses,
// which makes the count differ from the advances and drops them.
std::size_t CodePointCount(const std::string& Utf8)
{
    std::size_t count = 0, pos = 0;
    char32_t c = 0;
    while (pos < Utf8.size() && NextUtf8CodePoint(Utf8, pos, c))
        ++count;
    return count;
}

/// The bytes of a BMP file made of a device-independent bitmap's header with
/// its colour table, and its bits.
std::vector<std::uint8_t> BmpFile(const TMetafileBytes& Info, const TMetafileBytes& Bits)
{
    constexpr std::size_t FileHeader = 14;
    // A metafile stores the bitmap without the 14-byte header a BMP file begins with, so that
    // header is made here and the two blocks follow it unchanged.
    const std::size_t size = FileHeader + Info.Size() + Bits.Size();
    std::vector<std::uint8_t> file(FileHeader);
    // BMP fields are little-endian whatever the machine, hence byte by byte with the lowest first.
    const auto put32 = [&](std::size_t At, std::uint32_t V) {
        for (int i = 0; i < 4; ++i)
            file[At + std::size_t(i)] = static_cast<std::uint8_t>(V >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    // The vector starts zeroed, so the reserved bytes 6 to 9 between the file size and the pixel
    // offset stay 0 as the format wants.
    put32(2, static_cast<std::uint32_t>(size));
    // The pixels start after the header and the colour table: 40 bytes of header with two colours
    // of 4 bytes make Info 48 bytes long, and the offset 62.
    put32(10, static_cast<std::uint32_t>(FileHeader + Info.Size()));
    file.insert(file.end(), Info.At(0, Info.Size()), Info.At(0, Info.Size()) + Info.Size());
    file.insert(file.end(), Bits.At(0, Bits.Size()), Bits.At(0, Bits.Size()) + Bits.Size());
    return file;
}

/// The size of a packed bitmap's header and colour table.
std::size_t PackedInfoSize(const TMetafileBytes& Dib)
{
    constexpr std::uint32_t CoreHeader = 12;
    constexpr std::uint32_t InfoHeader = 40;
    constexpr std::uint32_t BitFields = 3;
    const std::uint32_t header = Dib.U32(0);
    if (header == CoreHeader) {
        // The old 12-byte header has colours of three bytes and no count of them, so the table is
        // taken as full: 8 bits per pixel give 12 + 768 = 780 bytes. Deeper bitmaps have no table.
        const int bits = Dib.U16(10);
        return header + (bits <= 8 ? 3u << bits : 0u);
    }
    // Sizes below 40 other than 12 have no fields at the offsets read next. The exception ends the
    // play, with the record's number added by PlayWindows.
    if (header < InfoHeader)
        throw EGdiError("Неверный заголовок растра в метафайле");
    const int bits = Dib.U16(14);
    const std::uint32_t compression = Dib.U32(16);
    // A stored count of 0 means a full table for up to 8 bits per pixel: 4 bits give 16 colours,
    // so 40 + 64 = 104 bytes. For deeper bitmaps 0 means no table.
    std::size_t colors = Dib.U32(32);
    if (colors == 0 && bits <= 8)
        colors = std::size_t(1) << bits;
    // The colour count is used just as the record gives it, so the result may be larger than the
    // data; PackedBitmap compares the two before it splits the block.
    std::size_t size = header + 4 * colors;
    // Three 32-bit channel masks follow a 40-byte header of this compression. Longer headers
    // contain the masks, so nothing is added for them.
    if (compression == BitFields && header == InfoHeader)
        size += 12;
    return size;
}

/// Bytes in the code page of a font's character set as UTF-8: Windows-1251
/// for the Cyrillic set, Latin-1 for the others.
std::string CharsetText(const std::uint8_t* Bytes, std::size_t Count, std::uint8_t CharSet)
{
    const std::string_view raw(reinterpret_cast<const char*>(Bytes), Count);
    if (CharSet == RUSSIAN_CHARSET)
        return Cp1251ToUtf8(raw);
    std::string text;
    // The character is taken as unsigned so that bytes from 0x80 up map to the same code point:
    // 0xE9 becomes U+00E9, two bytes in UTF-8. A signed char would give a negative value.
    for (unsigned char c : raw)
        AppendUtf8(text, c);
    return text;
}

/// Count points of 32-bit (Wide) or 16-bit coordinates from Offset on; the
/// record must hold them all before any is taken.
std::vector<TXFormPoint> PointsAt(const TMetafileBytes& R, std::size_t Offset, std::size_t Count,
                                  bool Wide)
{
    // A point is two coordinates, of 4 or 2 bytes each.
    const std::size_t size = Wide ? 8 : 4;
    // The division comes first, so that Count * size cannot overflow and slip past Fits, and the
    // reserve below stays in proportion to the record: 100 bytes can hold at most 12 wide points.
    // The EGdiError is caught by the play loop, which adds the record's number and type.
    if (Count > R.Size() / size || !R.Fits(Offset, Count * size))
        throw EGdiError("число точек больше, чем вмещает запись");
    std::vector<TXFormPoint> points;
    points.reserve(Count);
    for (std::size_t i = 0; i < Count; ++i) {
        const std::size_t at = Offset + i * size;
        points.push_back(Wide ? TXFormPoint{double(R.I32(at)), double(R.I32(at + 4))}
                              : TXFormPoint{double(R.I16(at)), double(R.I16(at + 2))});
    }
    return points;
}

/// Count counts of 32-bit or 16-bit width from Offset on.
std::vector<int> CountsAt(const TMetafileBytes& R, std::size_t Offset, std::size_t Count, bool Wide)
{
    // The same test as for points, in the same order: the count is bounded by the record's size
    // before it is multiplied.
    const std::size_t size = Wide ? 4 : 2;
    if (Count > R.Size() / size || !R.Fits(Offset, Count * size))
        throw EGdiError("число частей больше, чем вмещает запись");
    std::vector<int> counts;
    counts.reserve(Count);
    // Counts of 32 bits are capped at 2^30, so that the cast to int cannot turn a large one
    // negative.
    for (std::size_t i = 0; i < Count; ++i)
        counts.push_back(
            Wide ? static_cast<int>(std::min<std::uint32_t>(R.U32(Offset + i * 4), 1u << 30))
                 : R.U16(Offset + i * 2));
    return counts;
}

// X then Y as 32-bit values, 8 bytes in all; the order of enhanced records, unlike WindowsPointAt.
TXFormPoint PointAt(const TMetafileBytes& R, std::size_t Offset)
{
    return {double(R.I32(Offset)), double(R.I32(Offset + 4))};
}

/// A Windows metafile keeps Y before X.
TXFormPoint WindowsPointAt(const TMetafileBytes& R, std::size_t Offset)
{
    return {double(R.I16(Offset + 2)), double(R.I16(Offset))};
}

/// The source rectangle of a bitmap record, kept within the range of device
/// coordinates whatever the record says.
TRect SourceRect(std::int64_t X, std::int64_t Y, std::int64_t W, std::int64_t H)
{
    // The sums X + W and Y + H are made in 64 bits and limited afterwards. In int, an X of
    // 2147483647 with a W of 1 would overflow; here the right edge becomes 268435456.
    const auto limit = [](std::int64_t V) {
        return static_cast<int>(std::clamp<std::int64_t>(V, -(1 << 28), 1 << 28));
    };
    return {limit(X), limit(Y), limit(X + W), limit(Y + H)};
}

// One NaN or infinity in the transform would spread to every coordinate made with it, so
// EmfWorldTransform tests a matrix with this before it uses it.
bool Finite(const TXForm& X)
{
    return std::isfinite(X.M11) && std::isfinite(X.M12) && std::isfinite(X.M21) &&
           std::isfinite(X.M22) && std::isfinite(X.Dx) && std::isfinite(X.Dy);
}

/// The rectangles of an enhanced metafile's region data: a header of
/// dwSize bytes (iType 1, nCount), then nCount rectangles.
std::vector<TRect> RegionDataRects(const TMetafileBytes& Data)
{
    constexpr std::uint32_t RdhRectangles = 1;
    // The fields up to byte 32 must exist before they are read, and a header that claims to be
    // shorter would place the rectangles inside itself.
    if (!Data.Fits(0, 32) || Data.U32(4) != RdhRectangles || Data.U32(0) < 32)
        throw EGdiError("неверный заголовок данных области");
    const std::size_t count = Data.U32(8);
    // The rectangles start where the header says it ends, which may be past byte 32.
    const std::size_t at = Data.U32(0);
    // A rectangle takes 16 bytes; dividing first keeps count * 16 from overflowing.
    if (count > Data.Size() / 16 || !Data.Fits(at, count * 16))
        throw EGdiError("прямоугольники области выходят за конец записи");
    std::vector<TRect> rects;
    rects.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = at + 16 * i;
        rects.push_back({Data.I32(r), Data.I32(r + 4), Data.I32(r + 8), Data.I32(r + 12)});
    }
    return rects;
}

/// The rectangles of a Windows metafile's region object (from the record's
/// parameters on): scans of a top, a bottom and left-right pairs.
std::vector<TRect> WindowsRegionRects(const TMetafileBytes& R)
{
    // Offsets from the start of the record, which includes its 6 bytes of size and function.
    constexpr std::size_t ScanCountAt = 16, ScansAt = 28;
    const std::size_t scans = R.U16(ScanCountAt);
    std::vector<TRect> rects;
    std::size_t at = ScansAt;
    for (std::size_t i = 0; i < scans; ++i) {
        const std::size_t count = R.U16(at);
        const int top = R.I16(at + 2), bottom = R.I16(at + 4);
        // count is the number of left and right values, not of pairs, hence the step of 2. A value
        // left over at the end of an odd count has no partner and is passed over.
        for (std::size_t k = 0; k + 1 < count; k += 2)
            rects.push_back({R.I16(at + 6 + 2 * k), top, R.I16(at + 8 + 2 * k), bottom});
        // A scan is three words (count, top, bottom), its values, and a closing word: with 4
        // values it takes 6 + 8 + 2 = 16 bytes. Leaving out the last 2 would shift every later
        // scan by a word.
        at += 6 + 2 * count + 2;
    }
    return rects;
}

// The start point, then for each cubic piece two control points and its end. That is the layout
// PolyBezier takes; calls that go on from the current position drop the first point.
struct TBezierArc {
    std::vector<TXFormPoint> Points; ///< 1 + 3k
};

/// Cubic pieces of the arc of the ellipse about (Cx, Cy) with radii Rx, Ry
/// from angle A0 through Sweep (radians, counter-clockwise with Y down).
TBezierArc EllipseArc(double Cx, double Cy, double Rx, double Ry, double A0, double Sweep)
{
    // Angles come from the file: one that is no number draws no arc, and a
    // sweep of many turns draws one turn and what is left, which ends where
    // it would, in a few pieces rather than one per quarter turn claimed.
    if (!std::isfinite(A0))
        A0 = 0;
    if (!std::isfinite(Sweep))
        Sweep = 0;
    constexpr double Turn = 2 * std::numbers::pi;
    // One whole turn is kept and the remainder added: 5 pi becomes 2 pi + pi = 3 pi, drawn in 6
    // pieces and ending at the same point. copysign and fmod both keep the direction.
    if (std::fabs(Sweep) > Turn)
        Sweep = std::copysign(Turn, Sweep) + std::fmod(Sweep, Turn);
    // At most a quarter turn goes to a piece, where a cubic follows an ellipse closely. The 1e-9
    // keeps a quarter that came out a hair too large from taking two pieces, and the minimum of
    // one gives a sweep of 0 a valid curve of four points.
    const int pieces =
        std::max(1, static_cast<int>(std::ceil(std::fabs(Sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = Sweep / pieces;
    // The distance of the control points along the tangents, about 0.5523 for a quarter turn. It
    // takes the sign of the sweep, so clockwise arcs need no case of their own.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    // The sine is subtracted because Y runs down: an angle of pi / 2 is the top of the ellipse.
    const auto at = [&](double A) {
        return TXFormPoint{Cx + Rx * std::cos(A), Cy - Ry * std::sin(A)};
    };
    // The derivative of the point above by its angle; the control points lie along it, forward
    // from a piece's start and back from its end.
    const auto tangent = [&](double A) {
        return TXFormPoint{-Rx * std::sin(A), -Ry * std::cos(A)};
    };
    TBezierArc arc;
    arc.Points.push_back(at(A0));
    for (int i = 0; i < pieces; ++i) {
        const double a = A0 + step * i, b = a + step;
        const TXFormPoint p = at(a), q = at(b), tp = tangent(a), tq = tangent(b);
        arc.Points.push_back({p.X + k * tp.X, p.Y + k * tp.Y});
        arc.Points.push_back({q.X - k * tq.X, q.Y - k * tq.Y});
        arc.Points.push_back(q);
    }
    return arc;
}

} // namespace

TMetafilePlayer::TMetafilePlayer(const TMetafileReader& Reader, TDeviceContext& Dc,
                                 const TXForm& ToTarget, const TMetafilePlayOptions& Options)
    : FReader(Reader), FDc(Dc), FToTarget(ToTarget), FOptions(Options)
{
    // Only a device with pixels gets its gradient budget here: 1000 x 1000 pixels give 16,000,000.
    // GradientFill draws it down over the whole play, so it belongs to the player and not to a
    // record.
    if (const QImage* pixels = Dc.SourceImage())
        FGradientPixelsLeft =
            GradientWorkPerPixel * std::max(1.0, double(pixels->width()) * pixels->height());
}

// Plays the whole file and hands the context back as it was, on success and on failure alike. The
// settings are put to the values a metafile counts on at its start, since the caller's own pen,
// colours or modes would otherwise show in pictures that do not set them.
void TMetafilePlayer::Run()
{
    // The level itself is kept, not a relative step back, because the records may leave saves of
    // their own open above it.
    const int saved = FDc.SaveDC();
    try {
        FDc.SelectPen(BlackPen());
        FDc.SelectBrush(WhiteBrush());
        FDc.SetTextColor(RGB(0, 0, 0));
        FDc.SetBkColor(RGB(255, 255, 255));
        FDc.SetBkMode(OPAQUE);
        FDc.SetTextAlign(TA_TOP | TA_LEFT);
        FDc.SetROP2(R2_COPYPEN);
        FDc.SetPolyFillMode(ALTERNATE);
        FDc.SetArcDirection(AD_COUNTERCLOCKWISE);
        // FState keeps its own pen and font beside the context's: their sizes are in picture units
        // and must be realized again when the mapping changes.
        FState.Pen.Kind = TObject::okPen;
        FState.Pen.Pen = BlackPen();
        FState.Font.Kind = TObject::okFont;
        if (FReader.Format() == TMetafileFormat::mfPlaceable) {
            // The frame's box is the window and the viewport until the records
            // choose their own window.
            const TMetafileFrame& f = FReader.Frame();
            FState.MapMode = MmAnisotropic;
            FState.WindowOrg = FState.ViewportOrg = {f.Left, f.Top};
            // With window and viewport equal, PageTransform gives no scaling and no shift. If a
            // record then sets only the window extent, say 2000 against a frame width of 1000, the
            // picture is halved in X to fit the frame.
            FState.WindowExt = FState.ViewportExt = {f.Width, f.Height};
        }
        // Needed before the first record: it makes FTransform, which the drawing methods read, and
        // realizes the starting pen and font.
        MappingChanged();
        if (FReader.Format() == TMetafileFormat::mfEnhanced)
            PlayEnhanced();
        else
            PlayWindows();
    } catch (...) {
        // A path may be open when a record fails; it is dropped before the state is restored, so
        // that the caller's next drawing does not end up in it.
        FDc.AbortPath();
        FDc.RestoreDC(saved);
        throw;
    }
    // The file may end inside a path that it began and never ended.
    if (FInPath)
        FDc.AbortPath();
    FDc.RestoreDC(saved);
}

namespace {

// Wraps a handler's message with the place in the file. Index counts from 0, where record 0 of an
// enhanced metafile is its header and record 0 of a Windows metafile is the first one after the
// headers.
EGdiError RecordError(std::size_t Index, std::uint32_t Type, const std::string& What)
{
    return EGdiError("Запись " + std::to_string(Index) + " метафайла (тип " + std::to_string(Type) +
                     "): " + What);
}

} // namespace

// Walks the records by their own sizes. The loop ends at the end-of-file record or when fewer than
// the 8 bytes of type and size are left, so a file without an end record still plays.
void TMetafilePlayer::PlayEnhanced()
{
    const TMetafileBytes all(FReader.Bytes().data(), FReader.Bytes().size());
    std::size_t offset = 0;
    for (std::size_t index = 0; all.Fits(offset, 8); ++index) {
        const std::uint32_t type = all.U32(offset);
        const std::uint32_t size = all.U32(offset + 4);
        // A size of at least 8 makes every turn of the loop move forward; a size of 0 would repeat
        // one record for ever. Records are padded to four bytes, so any other size means the walk
        // has lost its place.
        if (size < 8 || size % 4 != 0 || !all.Fits(offset, size))
            throw RecordError(index, type, "указанный размер не совпадает с данными");
        if (type == emrEof)
            return;
        // Record 0 is the header, which the reader has already taken apart; here it is only
        // stepped over.
        if (index > 0) {
            try {
                EnhancedRecord(type, all.Part(offset, size));
            } catch (const EGdiError& e) {
                // Only EGdiError gains the record's number; other exceptions pass to Run as they
                // are, and it restores the context for them too.
                throw RecordError(index, type, e.what());
            }
        }
        offset += size;
    }
}

void TMetafilePlayer::PlayWindows()
{
    const TMetafileBytes all(FReader.Bytes().data(), FReader.Bytes().size());
    // After the placeable header comes the standard one, whose second word gives its own length in
    // 16-bit words: a 9 there means 18 bytes.
    std::size_t offset = PlaceableHeaderSize + std::size_t(all.U16(PlaceableHeaderSize + 2)) * 2;
    for (std::size_t index = 0; all.Fits(offset, 6); ++index) {
        // Record sizes of this format are in words too. The product is formed as size_t, after the
        // value is read as 32 bits.
        const std::size_t size = std::size_t(all.U32(offset)) * 2;
        const std::uint16_t function = all.U16(offset + 4);
        // 4 bytes of size and 2 of function are the smallest record, so smaller sizes are refused;
        // this also keeps the loop moving.
        if (size < 6 || !all.Fits(offset, size))
            throw RecordError(index, function, "указанный размер не совпадает с данными");
        if (function == wmfEof)
            return;
        try {
            WindowsRecord(function, all.Part(offset, size));
        } catch (const EGdiError& e) {
            throw RecordError(index, function, e.what());
        }
        offset += size;
    }
}

// Reports a record type once per play, at its first occurrence, however often it comes. The set is
// shared by both formats, Windows functions going in by their own numbers.
void TMetafilePlayer::Skip(std::uint32_t Type)
{
    if (FSkipped.insert(Type).second && FOptions.OnSkipped)
        FOptions.OnSkipped(Type);
}

// ------------------------------------------------------------------ records

namespace {

/// The handler of Type in Table, sorted by type; null when none plays it.
template <class TTable>
auto HandlerOf(const TTable& Table, std::uint32_t Type) -> decltype(std::begin(Table)->second)
{
    // A binary search, so the table must be sorted by its first member; a missing type and one
    // past the end both give null.
    const auto it =
        std::lower_bound(std::begin(Table), std::end(Table), Type,
                         [](const auto& Entry, std::uint32_t T) { return Entry.first < T; });
    return it != std::end(Table) && it->first == Type ? it->second : nullptr;
}

// Run by static_assert on both handler tables: an entry put in the wrong place stops the build,
// where lower_bound would quietly miss it and its records would be reported as skipped.
template <class TTable> constexpr bool SortedByType(const TTable& Table)
{
    return std::is_sorted(std::begin(Table), std::end(Table),
                          [](const auto& A, const auto& B) { return A.first < B.first; });
}

/// The setting a record of Type changes, as Table (of type and setting)
/// names it; Type is always in it.
template <class TTable> auto SettingOf(const TTable& Table, std::uint32_t Type)
{
    // The result is used without a test for the end, so a type sent to EmfSetting or WmfSetting by
    // a handler table must also be listed in that method's own Settings.
    const auto* it = std::find_if(std::begin(Table), std::end(Table),
                                  [Type](const auto& Entry) { return Entry.first == Type; });
    return it->second;
}

} // namespace

// Sends a record to its handler. Several types may share one, which then tells them apart by Type.
// Types outside the table are reported and passed over, so one unknown record does not cost the
// rest of the picture.
void TMetafilePlayer::EnhancedRecord(std::uint32_t Type, const TMetafileBytes& R)
{
    using P = TMetafilePlayer;
    // Each record type the player draws or keeps state by, with its handler.
    static constexpr std::pair<std::uint32_t, TRecordHandler> Handlers[] = {
        {emrPolyBezier, &P::EmfPoly},
        {emrPolygon, &P::EmfPoly},
        {emrPolyline, &P::EmfPoly},
        {emrPolyBezierTo, &P::EmfPoly},
        {emrPolylineTo, &P::EmfPoly},
        {emrPolyPolyline, &P::EmfPolyPoly},
        {emrPolyPolygon, &P::EmfPolyPoly},
        {emrSetWindowExtEx, &P::EmfSetting},
        {emrSetWindowOrgEx, &P::EmfSetting},
        {emrSetViewportExtEx, &P::EmfSetting},
        {emrSetViewportOrgEx, &P::EmfSetting},
        {emrSetPixelV, &P::EmfAtPoint},
        {emrSetMapMode, &P::EmfSetting},
        {emrSetBkMode, &P::EmfSetting},
        {emrSetPolyFillMode, &P::EmfSetting},
        {emrSetRop2, &P::EmfSetting},
        {emrSetStretchBltMode, &P::EmfSetting},
        {emrSetTextAlign, &P::EmfSetting},
        {emrSetTextColor, &P::EmfSetting},
        {emrSetBkColor, &P::EmfSetting},
        {emrMoveToEx, &P::EmfAtPoint},
        {emrSaveDC, &P::EmfSaveRestore},
        {emrRestoreDC, &P::EmfSaveRestore},
        {emrSetWorldTransform, &P::EmfWorldTransform},
        {emrModifyWorldTransform, &P::EmfWorldTransform},
        {emrSelectObject, &P::EmfSelectOrDelete},
        {emrCreatePen, &P::EmfCreateObject},
        {emrCreateBrushIndirect, &P::EmfCreateObject},
        {emrDeleteObject, &P::EmfSelectOrDelete},
        {emrAngleArc, &P::EmfArc},
        {emrEllipse, &P::EmfShape},
        {emrRectangle, &P::EmfShape},
        {emrRoundRect, &P::EmfShape},
        {emrArc, &P::EmfArc},
        {emrChord, &P::EmfArc},
        {emrPie, &P::EmfArc},
        {emrLineTo, &P::EmfAtPoint},
        {emrArcTo, &P::EmfArc},
        {emrSetArcDirection, &P::EmfSetting},
        {emrBeginPath, &P::EmfPath},
        {emrEndPath, &P::EmfPath},
        {emrCloseFigure, &P::EmfPath},
        {emrFillPath, &P::EmfPath},
        {emrStrokeAndFillPath, &P::EmfPath},
        {emrStrokePath, &P::EmfPath},
        {emrFlattenPath, &P::EmfPath},
        {emrAbortPath, &P::EmfPath},
        {emrFillRgn, &P::EnhancedRegion},
        {emrFrameRgn, &P::EnhancedRegion},
        {emrInvertRgn, &P::EnhancedRegion},
        {emrPaintRgn, &P::EnhancedRegion},
        {emrBitBlt, &P::EmfBlt},
        {emrStretchBlt, &P::EmfBlt},
        {emrMaskBlt, &P::MaskCopy},
        {emrPlgBlt, &P::ParallelogramCopy},
        {emrSetDIBitsToDevice, &P::EmfDib},
        {emrStretchDIBits, &P::EmfDib},
        {emrExtCreateFontIndirectW, &P::EmfCreateObject},
        {emrExtTextOutA, &P::EmfText},
        {emrExtTextOutW, &P::EmfText},
        {emrPolyBezier16, &P::EmfPoly},
        {emrPolygon16, &P::EmfPoly},
        {emrPolyline16, &P::EmfPoly},
        {emrPolyBezierTo16, &P::EmfPoly},
        {emrPolylineTo16, &P::EmfPoly},
        {emrPolyPolyline16, &P::EmfPolyPoly},
        {emrPolyPolygon16, &P::EmfPolyPoly},
        {emrExtCreatePen, &P::EmfCreateObject},
        {emrAlphaBlend, &P::KeyedBitmap},
        {emrTransparentBlt, &P::KeyedBitmap},
        {emrGradientFill, &P::GradientFill},
    };
    // Keeps the table fit for the binary search below; new entries go in by number.
    static_assert(SortedByType(Handlers));
    if (const TRecordHandler handler = HandlerOf(Handlers, Type))
        (this->*handler)(Type, R);
    else
        Skip(Type);
}

// The counterpart for Windows metafiles. Functions are widened to 32 bits so that both formats
// share the handler signature, HandlerOf and Skip. Palettes and pattern brushes are listed
// although they are not drawn, because they still take a slot in the object table.
void TMetafilePlayer::WindowsRecord(std::uint16_t Function, const TMetafileBytes& R)
{
    using P = TMetafilePlayer;
    // Each function the player draws or keeps state by, with its handler.
    static constexpr std::pair<std::uint32_t, TRecordHandler> Handlers[] = {
        {wmfSaveDC, &P::WmfSaveRestore},
        {wmfCreatePalette, &P::WmfCreateObject},
        {wmfSetBkMode, &P::WmfSetting},
        {wmfSetMapMode, &P::WmfSetting},
        {wmfSetRop2, &P::WmfSetting},
        {wmfSetPolyFillMode, &P::WmfSetting},
        {wmfSetStretchBltMode, &P::WmfSetting},
        {wmfRestoreDC, &P::WmfSaveRestore},
        {wmfInvertRegion, &P::WindowsRegion},
        {wmfPaintRegion, &P::WindowsRegion},
        {wmfSelectObject, &P::WmfSelectOrDelete},
        {wmfSetTextAlign, &P::WmfSetting},
        {wmfDibCreatePatternBrush, &P::WmfCreateObject},
        {wmfDeleteObject, &P::WmfSelectOrDelete},
        {wmfCreatePatternBrush, &P::WmfCreateObject},
        {wmfSetBkColor, &P::WmfSetting},
        {wmfSetTextColor, &P::WmfSetting},
        {wmfSetWindowOrg, &P::WmfSetting},
        {wmfSetWindowExt, &P::WmfSetting},
        {wmfSetViewportOrg, &P::WmfSetting},
        {wmfSetViewportExt, &P::WmfSetting},
        {wmfLineTo, &P::WmfAtPoint},
        {wmfMoveTo, &P::WmfAtPoint},
        {wmfFillRegion, &P::WindowsRegion},
        {wmfCreatePenIndirect, &P::WmfCreateObject},
        {wmfCreateFontIndirect, &P::WmfCreateObject},
        {wmfCreateBrushIndirect, &P::WmfCreateObject},
        {wmfPolygon, &P::WmfPoly},
        {wmfPolyline, &P::WmfPoly},
        {wmfEllipse, &P::WmfShape},
        {wmfRectangle, &P::WmfShape},
        {wmfSetPixel, &P::WmfAtPoint},
        {wmfFrameRegion, &P::WindowsRegion},
        {wmfTextOut, &P::WmfText},
        {wmfPolyPolygon, &P::WmfPoly},
        {wmfRoundRect, &P::WmfShape},
        {wmfCreateRegion, &P::WmfCreateObject},
        {wmfArc, &P::WmfArc},
        {wmfPie, &P::WmfArc},
        {wmfChord, &P::WmfArc},
        {wmfDibBitBlt, &P::WmfDib},
        {wmfExtTextOut, &P::WmfText},
        {wmfDibStretchBlt, &P::WmfDib},
        {wmfStretchDib, &P::WmfDib},
    };
    // Entries stand in the order of the function numbers, not of their names or of the groups they
    // belong to.
    static_assert(SortedByType(Handlers));
    if (const TRecordHandler handler = HandlerOf(Handlers, Function))
        (this->*handler)(Function, R);
    else
        Skip(Function);
}

// ------------------------------------------------------------------ enhanced records

void TMetafilePlayer::EmfSetting(std::uint32_t Type, const TMetafileBytes& R)
{
    static constexpr std::pair<std::uint32_t, TSetting> Settings[] = {
        {emrSetWindowExtEx, stWindowExt},
        {emrSetWindowOrgEx, stWindowOrg},
        {emrSetViewportExtEx, stViewportExt},
        {emrSetViewportOrgEx, stViewportOrg},
        {emrSetMapMode, stMapMode},
        {emrSetBkMode, stBkMode},
        {emrSetPolyFillMode, stPolyFillMode},
        {emrSetRop2, stRop2},
        {emrSetStretchBltMode, stStretchBltMode},
        {emrSetTextAlign, stTextAlign},
        {emrSetTextColor, stTextColor},
        {emrSetBkColor, stBkColor},
        {emrSetArcDirection, stArcDirection},
    };
    // The data of an enhanced record starts at byte 8, after type and size, and holds a point or a
    // single value there.
    const TSetting setting = SettingOf(Settings, Type);
    // The comparison relies on the four settings that take a point coming first in TSetting; a new
    // one with a plain value must go after stViewportExt. Apply ignores whichever of the two
    // arguments its setting does not use.
    Apply(setting, setting <= stViewportExt ? PointAt(R, 8) : TXFormPoint{}, R.U32(8));
}

void TMetafilePlayer::EmfWorldTransform(std::uint32_t Type, const TMetafileBytes& R)
{
    // Six floats: the four factors of the matrix, then the shift.
    const TXForm x{R.F32(8), R.F32(12), R.F32(16), R.F32(20), R.F32(24), R.F32(28)};
    // The setting record ends after the matrix and has no mode field, so its mode is supplied here
    // instead of being read.
    const std::uint32_t mode = Type == emrSetWorldTransform ? MwtSet : R.U32(32);
    // Identity is tested before the matrix, since its numbers do not matter in that mode. In the
    // other modes a matrix that is not finite leaves the mapping as it was.
    if (mode == MwtIdentity)
        FState.World = {};
    else if (!Finite(x))
        return;
    else if (mode == MwtSet)
        FState.World = x;
    else if (mode == MwtLeftMultiply)
        FState.World = x.Then(FState.World);
    else if (mode == MwtRightMultiply)
        FState.World = FState.World.Then(x);
    // Pen width and font size follow the world transform as well, so they are realized again here.
    MappingChanged();
}

// The level is signed: negative counts back from the latest save, positive names a save from the
// oldest on.
void TMetafilePlayer::EmfSaveRestore(std::uint32_t Type, const TMetafileBytes& R)
{
    if (Type == emrSaveDC)
        SaveState();
    else
        RestoreState(R.I32(8));
}

// Indexes are chosen by the file. Deleting one that does not exist does nothing, and selecting one
// keeps the current object. A pen or font that is deleted while selected goes on working, because
// FState holds a copy and not a reference into the map.
void TMetafilePlayer::EmfSelectOrDelete(std::uint32_t Type, const TMetafileBytes& R)
{
    const std::uint32_t index = R.U32(8);
    if (Type == emrDeleteObject)
        FEnhancedObjects.erase(index);
    else if ((index & StockObjectFlag) != 0)
        SelectStockObject(index & ~StockObjectFlag);
    else if (const auto it = FEnhancedObjects.find(index); it != FEnhancedObjects.end())
        SelectObject(it->second);
}

// Objects are kept in picture units, with the width beside the pen, and are fitted to the device
// only when they are selected; the mapping may change between the two records.
void TMetafilePlayer::EmfCreateObject(std::uint32_t Type, const TMetafileBytes& R)
{
    TObject o;
    switch (Type) {
    case emrCreatePen:
        o.Kind = TObject::okPen;
        // The 1 stands in until RealizePen puts in the width for the current mapping.
        o.Pen = {PenStyleOf(R.U32(12)), 1, ColorOf(R.U32(24))};
        // The width is the X of a point; its Y at byte 20 has no use for a pen.
        o.PenWidth = R.I32(16);
        break;
    case emrExtCreatePen: {
        o.Kind = TObject::okPen;
        const std::uint32_t style = R.U32(28);
        o.Pen = {PenStyleOf(style), 1, ColorOf(R.U32(40))};
        // A pen without the geometric flag gets width 0, which RealizePen draws as one pixel at
        // any scale.
        o.PenWidth = (style & PenGeometric) != 0 ? R.U32(32) : 0;
        break;
    }
    case emrCreateBrushIndirect:
        o.Kind = TObject::okBrush;
        o.Brush = BrushOf(R.U32(12), R.U32(16), R.U32(20));
        break;
    default: // emrExtCreateFontIndirectW
        o = EnhancedFont(R);
        break;
    }
    // An enhanced record names its own index, at byte 8 in all of these types, and a second object
    // under the same index replaces the first. Windows metafiles differ: there the slot is chosen
    // by AddWindowsObject.
    FEnhancedObjects[R.U32(8)] = o;
}

void TMetafilePlayer::EmfPath(std::uint32_t Type, const TMetafileBytes&)
{
    switch (Type) {
    case emrBeginPath:
        // FInPath follows the answer of BeginPath, not the record. While it is true, shapes that
        // need a path of their own add to the open one instead of starting another.
        FInPath = FDc.BeginPath();
        break;
    // Ending the path leaves it in the context, where one of the fill or stroke records below
    // picks it up.
    case emrEndPath:
        FDc.EndPath();
        FInPath = false;
        break;
    case emrAbortPath:
        FDc.AbortPath();
        FInPath = false;
        break;
    case emrCloseFigure:
        FDc.CloseFigure();
        break;
    case emrFlattenPath:
        FDc.FlattenPath();
        break;
    case emrFillPath:
        FDc.FillPath();
        break;
    case emrStrokeAndFillPath:
        FDc.StrokeAndFillPath();
        break;
    default: // emrStrokePath
        FDc.StrokePath();
        break;
    }
}

void TMetafilePlayer::EmfAtPoint(std::uint32_t Type, const TMetafileBytes& R)
{
    // The context gets coordinates that are already mapped. The current position is kept there in
    // that form, so a later change of mapping does not move it.
    const TPoint p = Device(R.I32(8), R.I32(12));
    if (Type == emrMoveToEx)
        FDc.MoveToEx(p.X, p.Y);
    else if (Type == emrLineTo)
        FDc.LineTo(p.X, p.Y);
    else // emrSetPixelV
        FDc.SetPixel(p.X, p.Y, ColorOf(R.U32(16)));
}

void TMetafilePlayer::EmfPoly(std::uint32_t Type, const TMetafileBytes& R)
{
    // The order is that of the record numbers, which run the same way from emrPolyBezier and from
    // emrPolyBezier16. Record 87, a 16-bit polyline, gives 87 - 85 = 2, the third entry, and so
    // does record 4 as 4 - 2.
    static constexpr std::array<int, 5> Kinds = {pkBezier, pkPolygon, pkPolyline, pkBezierTo,
                                                 pkLineTo};
    const bool wide = Type < emrPolyBezier16;
    const std::size_t kind = wide ? Type - emrPolyBezier : Type - emrPolyBezier16;
    // The number of points follows the bounds at byte 24, and the points start at 28.
    Poly(Kinds[kind], PointsAt(R, 28, R.U32(24), wide), {});
}

void TMetafilePlayer::EmfPolyPoly(std::uint32_t Type, const TMetafileBytes& R)
{
    const bool wide = Type <= emrPolyPolygon;
    const std::size_t parts = R.U32(24);
    // The part counts are 32-bit even where the points are 16-bit, hence the fixed true here and
    // the width of the type only for the points.
    const std::vector<int> counts = CountsAt(R, 32, parts, true);
    // The points begin after the counts: two parts put them at byte 40. CountsAt has already
    // refused a number of parts that the record cannot hold, so this offset stays within reason.
    const std::vector<TXFormPoint> points = PointsAt(R, 32 + 4 * parts, R.U32(28), wide);
    const bool polygon = Type == emrPolyPolygon || Type == emrPolyPolygon16;
    Poly(polygon ? pkPolyPolygon : pkPolyPolyline, points, counts);
}

void TMetafilePlayer::EmfShape(std::uint32_t Type, const TMetafileBytes& R)
{
    // The corners may come in any order, since the shape methods sort them after or before mapping
    // as they need.
    const double l = R.I32(8), t = R.I32(12), r = R.I32(16), b = R.I32(20);
    if (Type == emrRectangle)
        RectangleShape(l, t, r, b);
    else if (Type == emrEllipse)
        EllipseShape(l, t, r, b);
    else // emrRoundRect
        RoundRectShape(l, t, r, b, R.I32(24), R.I32(28));
}

void TMetafilePlayer::EmfArc(std::uint32_t Type, const TMetafileBytes& R)
{
    // The box arc in this form continues the current figure: a line leads to its start and the
    // current position ends up at its end.
    if (Type == emrArcTo) {
        ArcFromCurrentPosition(
            BoxArc(R.I32(8), R.I32(12), R.I32(16), R.I32(20), PointAt(R, 24), PointAt(R, 32)));
    } else if (Type == emrAngleArc) {
        // Degrees counter-clockwise whatever the arc direction; more than a
        // full turn draws the same circle again.
        const double radius = R.U32(16);
        // The file gives degrees. Angles that are not numbers are left for EllipseArc to deal
        // with.
        const double start = R.F32(20) * std::numbers::pi / 180;
        const double sweep = std::clamp(R.F32(24) * std::numbers::pi / 180, -2 * std::numbers::pi,
                                        2 * std::numbers::pi);
        // Built straight as curves, not through BoxArc, so the arc direction set by the records
        // plays no part.
        ArcFromCurrentPosition(
            EllipseArc(R.I32(8), R.I32(12), radius, radius, start, sweep).Points);
    } else {
        // Arc, chord and pie share one layout: the box at byte 8, then the points that give the
        // start and end directions.
        ArcShape(Type == emrArc   ? akArc
                 : Type == emrPie ? akPie
                                  : akChord,
                 R.I32(8), R.I32(12), R.I32(16), R.I32(20), PointAt(R, 24), PointAt(R, 32));
    }
}

void TMetafilePlayer::EmfText(std::uint32_t Type, const TMetafileBytes& R)
{
    // In characters of the record's own width: bytes for the A form, 16-bit units for the W form.
    const std::size_t count = R.U32(44);
    const std::size_t at = R.U32(48);
    const unsigned options = R.U32(52);
    const bool wide = Type == emrExtTextOutW;
    // Comparing count with the record's size first keeps the products here and below small; count
    // * 8 for the paired advances is formed from the same checked value.
    if (count > R.Size() || !R.Fits(at, count * (wide ? 2 : 1)))
        throw EGdiError("текст выходит за конец записи");
    // The A form is decoded by the character set of the font now selected.
    const std::string text = wide ? Utf16ToUtf8(R, at, count) : AnsiText(R.At(at, count), count);
    std::vector<double> dx, dy;
    // An offset of 0 means the record has no advances, and the device spaces the characters
    // itself.
    if (const std::size_t dxAt = R.U32(72); dxAt != 0) {
        // With paired advances the second value of each pair is the step up; without them dy stays
        // empty.
        const std::size_t step = (options & EtoPdy) != 0 ? 8 : 4;
        if (!R.Fits(dxAt, count * step))
            throw EGdiError("межсимвольные расстояния выходят за конец записи");
        for (std::size_t i = 0; i < count; ++i) {
            dx.push_back(R.I32(dxAt + i * step));
            if (step == 8)
                dy.push_back(R.I32(dxAt + i * step + 4));
        }
        // Advances of the two halves of a surrogate pair belong to one character.
        if (wide && CodePointCount(text) != count) {
            dx.clear();
            dy.clear();
        }
    }
    const TRect clip{R.I32(56), R.I32(60), R.I32(64), R.I32(68)};
    const TXFormPoint ref = PointAt(R, 36);
    // Only a step that is not zero needs characters drawn one at a time. Pairs with no vertical
    // movement go the ordinary way, as one string with horizontal advances.
    if (std::any_of(dy.begin(), dy.end(), [](double d) { return d != 0; }))
        SteppedText(ref.X, ref.Y, options, clip, text, dx, dy);
    else
        Text(ref.X, ref.Y, options, clip, text, dx);
}

void TMetafilePlayer::EmfDib(std::uint32_t Type, const TMetafileBytes& R)
{
    // Offsets are from the start of the record and sizes in bytes, first for the header with its
    // colours, then for the pixels.
    const std::uint32_t infoAt = R.U32(48), infoSize = R.U32(52);
    const std::uint32_t bitsAt = R.U32(56), bitsSize = R.U32(60);
    const TRect source = SourceRect(R.I32(32), R.I32(36), R.I32(40), R.I32(44));
    // The stretching form has a destination size of its own at 72 and 76 and a raster operation at
    // 68. The other form has neither: it draws at the size of its source with a plain copy.
    if (Type == emrStretchDIBits) {
        Bitmap(R.I32(24), R.I32(28), R.I32(72), R.I32(76), R.Part(infoAt, infoSize),
               R.Part(bitsAt, bitsSize), source, R.U32(68), true);
        return;
    }
    const TMetafileBytes info = R.Part(infoAt, infoSize);
    // The 12-byte header holds its height as 16 bits at byte 6; the others hold it signed at byte
    // 8, negative for rows stored from the top, so its size alone counts here.
    const std::int64_t rows = info.U32(0) == 12 ? info.U16(6) : std::abs(info.I32(8));
    // Bits of some of the rows only (from a start scan) are not a whole
    // bitmap; such a record is told as not drawn.
    if (R.U32(68) != 0 || R.U32(72) < rows) {
        Skip(Type);
        return;
    }
    // Width and height of the source serve as those of the destination as well.
    Bitmap(R.I32(24), R.I32(28), R.I32(40), R.I32(44), info, R.Part(bitsAt, bitsSize), source,
           SRCCOPY, true);
}

void TMetafilePlayer::EmfBlt(std::uint32_t Type, const TMetafileBytes& R)
{
    // This block of offsets and sizes is at the same place in both record types; the stretching
    // form adds its source size after it.
    const std::uint32_t infoAt = R.U32(84), infoSize = R.U32(88);
    const std::uint32_t bitsAt = R.U32(92), bitsSize = R.U32(96);
    const double x = R.I32(24), y = R.I32(28), w = R.I32(32), h = R.I32(36);
    // A size of 0 for the header is how the record says it has no source bitmap.
    if (infoSize == 0) {
        // No source: the raster operation works with the brush alone.
        if (FTransform.KeepsAxes()) {
            // The extents are differences of mapped corners and turn negative under a mirrored
            // axis.
            const TPoint a = Device(x, y), b = Device(x + w, y + h);
            FDc.PatBlt(a.X, a.Y, b.X - a.X, b.Y - a.Y, R.U32(40));
        } else {
            // A turned rectangle cannot be given as a corner and two extents along the device's
            // axes, so the fill is reported instead.
            Skip(Type);
        }
        return;
    }
    const bool stretch = Type == emrStretchBlt;
    // A plain copy reads as much as it writes, so its source size is the destination's; only the
    // stretching record has one of its own at 100 and 104.
    const TRect source = SourceRect(R.I32(44), R.I32(48), stretch ? R.I32(100) : R.I32(32),
                                    stretch ? R.I32(104) : R.I32(36));
    // The source rectangle of these records is counted from the top of the bitmap, hence the false
    // at the end, where the records with device-independent bitmaps pass true.
    Bitmap(x, y, w, h, R.Part(infoAt, infoSize), R.Part(bitsAt, bitsSize), source, R.U32(40),
           false);
}

// ------------------------------------------------------------------ Windows records

void TMetafilePlayer::WmfSetting(std::uint32_t Function, const TMetafileBytes& R)
{
    static constexpr std::pair<std::uint32_t, TSetting> Settings[] = {
        {wmfSetBkMode, stBkMode},
        {wmfSetMapMode, stMapMode},
        {wmfSetRop2, stRop2},
        {wmfSetPolyFillMode, stPolyFillMode},
        {wmfSetStretchBltMode, stStretchBltMode},
        {wmfSetTextAlign, stTextAlign},
        {wmfSetBkColor, stBkColor},
        {wmfSetTextColor, stTextColor},
        {wmfSetWindowOrg, stWindowOrg},
        {wmfSetWindowExt, stWindowExt},
        {wmfSetViewportOrg, stViewportOrg},
        {wmfSetViewportExt, stViewportExt},
    };
    // The map mode is a signed word, colours double words, the other modes
    // words.
    const TSetting setting = SettingOf(Settings, Function);
    // Parameters of a Windows record start at byte 6, after the 32-bit size and the 16-bit
    // function.
    const std::int64_t value = setting == stMapMode                             ? R.I16(6)
                               : setting == stTextColor || setting == stBkColor ? R.U32(6)
                                                                                : R.U16(6);
    Apply(setting, setting <= stViewportExt ? WindowsPointAt(R, 6) : TXFormPoint{}, value);
}

// The common end of both formats' setting records. Cases that change FState's mapping leave the
// switch by break and reach MappingChanged; cases that only pass a value to the context return. A
// new mapping setting must therefore break, or FTransform would stay out of date.
void TMetafilePlayer::Apply(TSetting Setting, TXFormPoint Point, std::int64_t Value)
{
    switch (Setting) {
    case stWindowOrg:
        FState.WindowOrg = Point;
        break;
    case stWindowExt:
        FState.WindowExt = Point;
        break;
    case stViewportOrg:
        FState.ViewportOrg = Point;
        break;
    case stViewportExt:
        FState.ViewportExt = Point;
        break;
    case stMapMode:
        FState.MapMode = static_cast<int>(Value);
        break;
    case stBkMode:
        // From here on the value is kept by the context alone, and its own SaveDC and RestoreDC
        // carry it across saves.
        FDc.SetBkMode(static_cast<int>(Value));
        return;
    case stPolyFillMode:
        FDc.SetPolyFillMode(static_cast<int>(Value));
        return;
    case stRop2:
        FDc.SetROP2(static_cast<int>(Value));
        return;
    case stStretchBltMode:
        FDc.SetStretchBltMode(static_cast<int>(Value));
        return;
    case stTextAlign:
        FDc.SetTextAlign(static_cast<unsigned>(Value));
        return;
    case stTextColor:
        FDc.SetTextColor(ColorOf(static_cast<std::uint32_t>(Value)));
        return;
    case stBkColor:
        FDc.SetBkColor(ColorOf(static_cast<std::uint32_t>(Value)));
        return;
    case stArcDirection:
        FDc.SetArcDirection(static_cast<int>(Value));
        return;
    }
    MappingChanged();
}

void TMetafilePlayer::WmfSaveRestore(std::uint32_t Function, const TMetafileBytes& R)
{
    if (Function == wmfSaveDC)
        SaveState();
    else
        RestoreState(R.I16(6));
}

void TMetafilePlayer::WmfCreateObject(std::uint32_t Function, const TMetafileBytes& R)
{
    TObject o;
    switch (Function) {
    case wmfCreatePenIndirect:
        o.Kind = TObject::okPen;
        // The width is the first half of a 16-bit point at byte 8, so the colour comes at 12 and
        // not at 10.
        o.Pen = {PenStyleOf(R.U16(6)), 1, ColorOf(R.U32(12))};
        o.PenWidth = R.I16(8);
        break;
    case wmfCreateBrushIndirect:
        o.Kind = TObject::okBrush;
        // Style, colour and hatch as a word, a double word and a word, which puts the hatch at 12.
        o.Brush = BrushOf(R.U16(6), R.U32(8), R.U16(12));
        break;
    case wmfCreateFontIndirect:
        o = WindowsFont(R);
        break;
    case wmfCreateRegion:
        o.Kind = TObject::okRegion;
        // The rectangles are kept in picture units and mapped when the region is painted, so one
        // region can be drawn under several mappings.
        o.Rects = WindowsRegionRects(R);
        break;
    default:
        // A palette or pattern brush is not drawn, but it takes its slot, or
        // later indexes would miss.
        Skip(Function);
        break;
    }
    AddWindowsObject(o);
}

void TMetafilePlayer::WmfSelectOrDelete(std::uint32_t Function, const TMetafileBytes& R)
{
    const std::size_t i = R.U16(6);
    if (Function == wmfDeleteObject) {
        // Deleting empties the slot but does not close the gap: the other objects keep their
        // indexes, and AddWindowsObject can hand the slot out again.
        if (i < FWindowsObjects.size())
            FWindowsObjects[i].reset();
    } else if (i < FWindowsObjects.size() && FWindowsObjects[i]) {
        // A selected region would clip what follows; that is not done, and
        // so it is told.
        if (FWindowsObjects[i]->Kind == TObject::okRegion)
            Skip(Function);
        // For a region this changes nothing, as SelectObject ignores that kind.
        SelectObject(*FWindowsObjects[i]);
    }
}

void TMetafilePlayer::WmfAtPoint(std::uint32_t Function, const TMetafileBytes& R)
{
    // The pixel record has its 4-byte colour first, at byte 6, which moves its point to 10.
    const TXFormPoint p = WindowsPointAt(R, Function == wmfSetPixel ? 10 : 6);
    const TPoint d = Device(p.X, p.Y);
    if (Function == wmfMoveTo)
        FDc.MoveToEx(d.X, d.Y);
    else if (Function == wmfLineTo)
        FDc.LineTo(d.X, d.Y);
    else // wmfSetPixel
        FDc.SetPixel(d.X, d.Y, ColorOf(R.U32(6)));
}

void TMetafilePlayer::WmfPoly(std::uint32_t Function, const TMetafileBytes& R)
{
    if (Function != wmfPolyPolygon) {
        // The count is a signed word; a negative one is taken as no points instead of turning into
        // a huge unsigned number.
        Poly(Function == wmfPolygon ? pkPolygon : pkPolyline,
             PointsAt(R, 8, std::size_t(std::max<int>(0, R.I16(6))), false), {});
        return;
    }
    // The layout is a word with the number of parts, one word of count for each, then the points:
    // three parts put the points at 8 + 6 = 14.
    const std::size_t parts = R.U16(6);
    const std::vector<int> counts = CountsAt(R, 8, parts, false);
    std::size_t total = 0;
    // This record gives no total, so it is the sum of the counts. PointsAt then checks it against
    // the record, and the counts match the number of points passed on.
    for (int c : counts)
        total += std::size_t(c);
    Poly(pkPolyPolygon, PointsAt(R, 8 + 2 * parts, total, false), counts);
}

// Windows records store the arguments of a call from the last to the first. A rectangle reads
// bottom, right, top, left from byte 6 on; the rounded one has the height and width of its corners
// before them.
void TMetafilePlayer::WmfShape(std::uint32_t Function, const TMetafileBytes& R)
{
    if (Function == wmfRoundRect) {
        RoundRectShape(R.I16(16), R.I16(14), R.I16(12), R.I16(10), R.I16(8), R.I16(6));
        return;
    }
    const double b = R.I16(6), r = R.I16(8), t = R.I16(10), l = R.I16(12);
    if (Function == wmfRectangle)
        RectangleShape(l, t, r, b);
    else
        EllipseShape(l, t, r, b);
}

// Again last argument first: the end point at 6, the start point at 10, then bottom, right, top
// and left up to byte 20.
void TMetafilePlayer::WmfArc(std::uint32_t Function, const TMetafileBytes& R)
{
    ArcShape(Function == wmfArc   ? akArc
             : Function == wmfPie ? akPie
                                  : akChord,
             R.I16(20), R.I16(18), R.I16(16), R.I16(14), WindowsPointAt(R, 10),
             WindowsPointAt(R, 6));
}

void TMetafilePlayer::WmfText(std::uint32_t Function, const TMetafileBytes& R)
{
    if (Function == wmfTextOut) {
        // A negative length is taken as an empty text.
        const std::size_t count = std::size_t(std::max<int>(0, R.I16(6)));
        // The text is padded to a whole word and the position follows it: 5 characters take 6
        // bytes, so the point is at 14.
        const std::size_t after = 8 + (count + 1) / 2 * 2;
        const std::string text = AnsiText(R.At(8, count), count);
        const TXFormPoint p = WindowsPointAt(R, after);
        Text(p.X, p.Y, 0, std::nullopt, text, {});
        return;
    }
    const TXFormPoint p = WindowsPointAt(R, 6);
    const std::size_t count = std::size_t(std::max<int>(0, R.I16(10)));
    const unsigned options = R.U16(12);
    std::size_t at = 14;
    std::optional<TRect> clip;
    // The rectangle is in the record only when one of these options is set. Without it the text
    // starts at byte 14, with it at 22.
    if ((options & EtoClipOrOpaque) != 0) {
        clip = TRect{R.I16(14), R.I16(16), R.I16(18), R.I16(20)};
        at += 8;
    }
    const std::string text = AnsiText(R.At(at, count), count);
    // Steps over the text with its padding to where the advances would be.
    at += (count + 1) / 2 * 2;
    std::vector<double> dx;
    // Nothing in the record says whether it has advances; they are taken when there is room for
    // one per byte of text.
    if (R.Fits(at, count * 2))
        for (std::size_t i = 0; i < count; ++i)
            dx.push_back(R.I16(at + 2 * i));
    // Advances are used only when they match the characters one to one; otherwise Text gets none
    // and the device spaces the line.
    if (CodePointCount(text) != dx.size())
        dx.clear();
    Text(p.X, p.Y, options, clip, text, dx);
}

void TMetafilePlayer::WmfDib(std::uint32_t Function, const TMetafileBytes& R)
{
    if (Function == wmfStretchDib) {
        // Last argument first: operation at 6, then a word at 10 that this form alone has, then
        // the source, the destination and the bitmap at 28. Sums of two 16-bit values fit an int,
        // so SourceRect's limits are not needed.
        const TRect source{R.I16(18), R.I16(16), R.I16(18) + R.I16(14), R.I16(16) + R.I16(12)};
        PackedBitmap(R.I16(26), R.I16(24), R.I16(22), R.I16(20), R.Part(28, R.Size() - 28), source,
                     R.U32(6), true);
    } else if (Function == wmfDibStretchBlt) {
        // Without the extra word the fields stand 2 bytes earlier than above and the bitmap starts
        // at 26.
        const TRect source{R.I16(16), R.I16(14), R.I16(16) + R.I16(12), R.I16(14) + R.I16(10)};
        PackedBitmap(R.I16(24), R.I16(22), R.I16(20), R.I16(18), R.Part(26, R.Size() - 26), source,
                     R.U32(6), false);
    } else { // wmfDibBitBlt
        // One size serves source and destination, so the record is 4 bytes shorter and the bitmap
        // starts at 22.
        const int w = R.I16(16), h = R.I16(14);
        const TRect source{R.I16(12), R.I16(10), R.I16(12) + w, R.I16(10) + h};
        // The last argument is true only for the stretching record of device-independent bitmaps,
        // whose source counts from the bottom row; the two block copies count theirs from the top.
        PackedBitmap(R.I16(20), R.I16(18), w, h, R.Part(22, R.Size() - 22), source, R.U32(6),
                     false);
    }
}

// ------------------------------------------------------------------ mapping

TXForm TMetafilePlayer::PageTransform() const
{
    const TState& s = FState;
    double sx = 1, sy = 1;
    // The metric and English modes have a fixed unit size and Y running up, hence the minus. In
    // MmHiMetric at 4 pixels per millimetre, 1000 units are 10 mm or 40 pixels.
    const auto metric = [&](double MillimetresPerUnit) {
        sx = FReader.PixelsPerMillimetreX() * MillimetresPerUnit;
        sy = -FReader.PixelsPerMillimetreY() * MillimetresPerUnit;
    };
    switch (s.MapMode) {
    case MmLoMetric:
        metric(0.1);
        break;
    case MmHiMetric:
        // A hundredth of a millimetre per unit; the next modes are a hundredth and a thousandth of
        // an inch of 25.4 mm.
        metric(0.01);
        break;
    case MmLoEnglish:
        metric(0.254);
        break;
    case MmHiEnglish:
        metric(0.0254);
        break;
    case MmTwips:
        // A twip is 1/1440 of an inch.
        metric(25.4 / 1440);
        break;
    case MmIsotropic:
    case MmAnisotropic: {
        // A window extent of 0 counts as 1, since it is divided by below.
        const double wx = s.WindowExt.X != 0 ? s.WindowExt.X : 1;
        const double wy = s.WindowExt.Y != 0 ? s.WindowExt.Y : 1;
        sx = s.ViewportExt.X / wx;
        sy = s.ViewportExt.Y / wy;
        // Both axes take the smaller scale so that circles stay round, and each keeps its
        // direction: 2 and -3 become 2 and -2.
        if (s.MapMode == MmIsotropic) {
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    }
    // Pixel mode and unknown modes keep one unit to the pixel, and only the origins below shift
    // the picture.
    default:
        break;
    }
    // The shift takes the window origin to the viewport origin. With a window origin of 100, a
    // scale of 2 and a viewport origin of 10 it is 10 - 200 = -190, so x = 100 lands on 200 - 190
    // = 10.
    return {
        sx, 0, 0, sy, s.ViewportOrg.X - s.WindowOrg.X * sx, s.ViewportOrg.Y - s.WindowOrg.Y * sy};
}

// Must follow every change to the mapping in FState. The order is world, page, then the caller's
// transform, as each works in the units the one before it gives. Pen and font are realized again
// because their device sizes depend on the result.
void TMetafilePlayer::MappingChanged()
{
    FTransform = FState.World.Then(PageTransform()).Then(FToTarget);
    RealizePen();
    RealizeFont();
}

// Maps picture units to the context's integer coordinates. Rounded keeps the result inside int
// whatever the file gave, so callers may subtract two results without a check.
TPoint TMetafilePlayer::Device(double X, double Y) const
{
    const TXFormPoint p = FTransform.Apply(X, Y);
    return {Rounded(p.X), Rounded(p.Y)};
}

std::vector<TPoint> TMetafilePlayer::DevicePoints(const std::vector<TXFormPoint>& Points) const
{
    std::vector<TPoint> result;
    result.reserve(Points.size());
    for (const TXFormPoint& p : Points)
        result.push_back(Device(p.X, p.Y));
    return result;
}

// ------------------------------------------------------------------ objects

void TMetafilePlayer::RealizePen()
{
    // A copy is scaled, and the pen in FState keeps its picture-unit width for the next mapping.
    TLogPen pen = FState.Pen.Pen;
    // The pen is equally wide in all directions, so an uneven scaling is averaged by the square
    // root of its area factor: 4 by 1 gives 2, and a width of 3 becomes 6.
    const double scale = std::sqrt(std::fabs(FTransform.Determinant()));
    // Widths of 0 or less mean a one-pixel line at any scale. Others are kept from rounding down
    // to 0, so thin lines in a reduced picture do not vanish.
    pen.Width = FState.Pen.PenWidth <= 0 ? 1 : std::max(1, Rounded(FState.Pen.PenWidth * scale));
    FDc.SelectPen(pen);
}

void TMetafilePlayer::RealizeFont()
{
    TLogFont font = FState.Font.Font;
    // The device lengths of one picture unit along each axis; they scale the font's width and
    // height separately and hold for a turned picture too.
    const TXFormPoint ux = FTransform.ApplyVector(1, 0);
    const TXFormPoint uy = FTransform.ApplyVector(0, 1);
    const double h = FState.Font.FontHeight * std::hypot(uy.X, uy.Y);
    font.Height = Rounded(h);
    // A height that shrank to 0 would ask for the default size and make tiny text large, so it
    // becomes one unit. The sign is kept, because it tells a character height from a cell height.
    if (font.Height == 0 && h != 0)
        font.Height = h < 0 ? -1 : 1;
    // A width of 0 stays 0, which leaves the proportions to the font.
    font.Width = Rounded(FState.Font.FontWidth * std::hypot(ux.X, ux.Y));
    // The turn of the picture's X axis adds to the font's own (Y runs down).
    const int turn = Rounded(std::atan2(-ux.Y, ux.X) * 1800 / std::numbers::pi);
    // Escapements are tenths of a degree, counter-clockwise. A picture whose X axis points up the
    // screen adds 900; with 2800 of the font's own that makes 3700, reduced to 100.
    font.Escapement = (font.Escapement + turn) % 3600;
    FDc.SelectFont(font);
}

// Pens and fonts go into FState by copy and are then fitted to the mapping. A brush has no size,
// so it goes straight to the context, where saves and restores keep it.
void TMetafilePlayer::SelectObject(const TObject& Object)
{
    switch (Object.Kind) {
    case TObject::okPen:
        FState.Pen = Object;
        RealizePen();
        break;
    case TObject::okBrush:
        FDc.SelectBrush(Object.Brush);
        break;
    case TObject::okFont:
        FState.Font = Object;
        RealizeFont();
        break;
    // Nothing in these kinds can be selected; the current objects stay as they are.
    case TObject::okNone:
    case TObject::okRegion:
        break;
    }
}

void TMetafilePlayer::SelectStockObject(std::uint32_t Index)
{
    SelectObject(StockObject(Index));
}

// Makes the object anew on each call, so stock objects need no entry in either table. Index 9 and
// those past 17 give the object as constructed, and EnhancedBrush takes only results of the brush
// kind.
TMetafilePlayer::TObject TMetafilePlayer::StockObject(std::uint32_t Index)
{
    static constexpr std::array<COLORREF, 5> BrushColors = {
        RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0)};
    TObject o;
    if (Index < BrushColors.size()) {
        o.Kind = TObject::okBrush;
        o.Brush = SolidBrush(BrushColors[Index]);
    } else if (Index == 5) {
        o.Kind = TObject::okBrush;
        o.Brush = NullBrush();
    } else if (Index >= 6 && Index <= 8) {
        o.Kind = TObject::okPen;
        o.Pen = Index == 6   ? TLogPen{PS_SOLID, 1, RGB(255, 255, 255)}
                : Index == 7 ? BlackPen()
                             : NullPen();
    } else if (Index >= StockDefaultFont && Index <= StockLastFont) {
        o.Kind = TObject::okFont;
    }
    return o;
}

// Finds the brush that a region record names by index without selecting it. An index never
// created, already deleted or given to another kind of object gives no value, and the region is
// then reported instead of painted.
std::optional<TLogBrush> TMetafilePlayer::EnhancedBrush(std::uint32_t Index) const
{
    if ((Index & StockObjectFlag) != 0) {
        const TObject o = StockObject(Index & ~StockObjectFlag);
        return o.Kind == TObject::okBrush ? std::optional(o.Brush) : std::nullopt;
    }
    const auto it = FEnhancedObjects.find(Index);
    if (it == FEnhancedObjects.end() || it->second.Kind != TObject::okBrush)
        return std::nullopt;
    return it->second.Brush;
}

// Gives null for an index out of range, an empty slot or another kind of object. The pointer leads
// into FWindowsObjects, so it is for use within one record; creating or deleting an object may end
// its validity.
const TMetafilePlayer::TObject* TMetafilePlayer::WindowsObject(std::size_t Index,
                                                               TObject::TKind Kind) const
{
    if (Index >= FWindowsObjects.size() || !FWindowsObjects[Index] ||
        FWindowsObjects[Index]->Kind != Kind)
        return nullptr;
    return &*FWindowsObjects[Index];
}

TMetafilePlayer::TObject TMetafilePlayer::EnhancedFont(const TMetafileBytes& R) const
{
    TObject o;
    o.Kind = TObject::okFont;
    // Height and width are kept outside the font's own fields, for RealizeFont and TextPath to
    // scale each in their own way.
    o.FontHeight = R.I32(12);
    o.FontWidth = R.I32(16);
    // Reduced to less than a full turn at once, so that adding the picture's turn later cannot
    // overflow.
    o.Font.Escapement = R.I32(20) % 3600;
    o.Font.Weight = R.I32(28);
    o.Font.Italic = R.U8(32) != 0;
    o.Font.Underline = R.U8(33) != 0;
    o.Font.StrikeOut = R.U8(34) != 0;
    o.Font.CharSet = R.U8(35);
    o.Font.FaceName = FaceName(R, 40);
    return o;
}

// The same fields as in an enhanced record but 16 bits wide, with the name in single bytes.
TMetafilePlayer::TObject TMetafilePlayer::WindowsFont(const TMetafileBytes& R) const
{
    TObject o;
    o.Kind = TObject::okFont;
    o.FontHeight = R.I16(6);
    o.FontWidth = R.I16(8);
    o.Font.Escapement = R.I16(10) % 3600;
    o.Font.Weight = R.I16(14);
    o.Font.Italic = R.U8(16) != 0;
    o.Font.Underline = R.U8(17) != 0;
    o.Font.StrikeOut = R.U8(18) != 0;
    o.Font.CharSet = R.U8(19);
    std::size_t length = 0;
    // Ends at a NUL, after 32 bytes or where the record ends, whichever comes first.
    while (length < FaceNameCharacters && R.Fits(24 + length, 1) && R.U8(24 + length) != 0)
        ++length;
    // The name is in the font's own code page, so the character set must have been read by now.
    if (length > 0)
        o.Font.FaceName = CharsetText(R.At(24, length), length, o.Font.CharSet);
    return o;
}

// The file never says which slot it means and counts on this rule. With slots 0, 1 and 2 in use
// and 1 deleted, the next object gets 1 and the one after it 3.
void TMetafilePlayer::AddWindowsObject(const TObject& Object)
{
    // A new object takes the lowest free slot, as the records' indexes expect.
    for (auto& slot : FWindowsObjects)
        if (!slot) {
            slot = Object;
            return;
        }
    FWindowsObjects.emplace_back(Object);
}

// FSaved takes the mapping, pen and font, and the context takes the rest. The two pushes belong
// together: RestoreState steps both back by one count.
void TMetafilePlayer::SaveState()
{
    FSaved.push_back(FState);
    FDc.SaveDC();
}

// Turns either form of level into a number of saves to undo. At a depth of 3, level 2 gives 3 - 2
// + 1 = 2: the second save is restored and one remains. Level -1 undoes the latest save alone.
void TMetafilePlayer::RestoreState(int Level)
{
    const std::size_t depth = FSaved.size();
    std::size_t count = 0;
    // Negated in 64 bits, as the lowest int has no positive counterpart.
    if (Level < 0)
        count = std::size_t(-std::int64_t(Level));
    else if (Level > 0 && std::size_t(Level) <= depth)
        count = depth - std::size_t(Level) + 1;
    // Levels that name no save of this play are ignored. That also keeps a record from undoing the
    // save Run made and the caller's state beneath it.
    if (count == 0 || count > depth)
        return;
    FState = FSaved[depth - count];
    FSaved.resize(depth - count);
    // Relative here, because the context's own numbering also counts the save made by Run.
    FDc.RestoreDC(-static_cast<int>(count));
    // FTransform is not saved but derived, so it is worked out again from the restored mapping.
    MappingChanged();
}

// ------------------------------------------------------------------ drawing

void TMetafilePlayer::Poly(int Kind, const std::vector<TXFormPoint>& Points,
                           const std::vector<int>& Counts)
{
    // Points are mapped once for all kinds; Counts matters to the two multi-part kinds alone, and
    // the others pass it empty.
    const std::vector<TPoint> d = DevicePoints(Points);
    switch (Kind) {
    case pkPolyline:
        FDc.Polyline(d);
        break;
    case pkPolygon:
        FDc.Polygon(d);
        break;
    case pkBezier:
        FDc.PolyBezier(d);
        break;
    case pkBezierTo:
        FDc.PolyBezierTo(d);
        break;
    case pkLineTo:
        FDc.PolylineTo(d);
        break;
    case pkPolyPolyline:
        FDc.PolyPolyline(d, Counts);
        break;
    case pkPolyPolygon:
        FDc.PolyPolygon(d, Counts);
        break;
    default:
        break;
    }
}

// While the axes stay upright the device draws its own rectangle, with the corners sorted since a
// mirrored mapping swaps them. When the mapping turns or skews, the four corners go out as a
// polygon.
void TMetafilePlayer::RectangleShape(double L, double T, double R, double B)
{
    if (FTransform.KeepsAxes()) {
        const TPoint a = Device(L, T), b = Device(R, B);
        FDc.Rectangle(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                      std::max(a.Y, b.Y));
        return;
    }
    Poly(pkPolygon, {{L, T}, {R, T}, {R, B}, {L, B}}, {});
}

void TMetafilePlayer::EllipseShape(double L, double T, double R, double B)
{
    if (FTransform.KeepsAxes()) {
        const TPoint a = Device(L, T), b = Device(R, B);
        FDc.Ellipse(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
        return;
    }
    // A turned ellipse: four cubic quarters, which an affine map keeps exact.
    const TBezierArc arc =
        EllipseArc((L + R) / 2, (T + B) / 2, (R - L) / 2, (B - T) / 2, 0, 2 * std::numbers::pi);
    // Inside a path begun by the records the ellipse joins it, to be painted by their own fill or
    // stroke. Otherwise it gets a path of its own, painted here with the current pen and brush.
    const bool ownPath = !FInPath;
    if (ownPath)
        FDc.BeginPath();
    FDc.PolyBezier(DevicePoints(arc.Points));
    FDc.CloseFigure();
    if (ownPath) {
        FDc.EndPath();
        FDc.StrokeAndFillPath();
    }
}

void TMetafilePlayer::ArcShape(int Kind, double L, double T, double R, double B, TXFormPoint Start,
                               TXFormPoint End)
{
    // Indexed by the kind, so the order must be that of TArcKind: arc, pie, chord.
    static constexpr std::array<bool (TDeviceContext::*)(int, int, int, int, int, int, int, int), 3>
        Calls = {&TDeviceContext::Arc, &TDeviceContext::Pie, &TDeviceContext::Chord};
    if (FTransform.KeepsAxes()) {
        const TPoint a = Device(L, T), b = Device(R, B);
        // Start and end give directions from the centre and need not lie on the ellipse, so they
        // are mapped like any other points.
        TPoint s = Device(Start.X, Start.Y), e = Device(End.X, End.Y);
        // A mirror turns the arc's direction round on the screen.
        if (FTransform.M11 * FTransform.M22 < 0)
            std::swap(s, e);
        (FDc.*Calls[std::size_t(Kind)])(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                                        std::max(a.Y, b.Y), s.X, s.Y, e.X, e.Y);
        return;
    }
    const std::vector<TXFormPoint> arc = BoxArc(L, T, R, B, Start, End);
    // A box without width or height has no arc, and nothing is drawn.
    if (arc.empty())
        return;
    const double cx = (L + R) / 2, cy = (T + B) / 2;
    const std::vector<TPoint> d = DevicePoints(arc);
    if (Kind == akArc) {
        FDc.PolyBezier(d);
        return;
    }
    const bool ownPath = !FInPath;
    // The lines and curves below move the current position, which drawing a pie or chord must not
    // change, so it is put back at the end.
    const TPoint oldPosition = FDc.State().CurrentPos;
    if (ownPath)
        FDc.BeginPath();
    // A pie starts at the centre, so closing the figure draws its second radius. A chord starts on
    // the arc, so closing it draws the straight line between the ends.
    if (Kind == akPie) {
        const TPoint c = Device(cx, cy);
        FDc.MoveToEx(c.X, c.Y);
        FDc.LineTo(d[0].X, d[0].Y);
    } else {
        FDc.MoveToEx(d[0].X, d[0].Y);
    }
    // The first point is already the current position and would be taken for a control point.
    FDc.PolyBezierTo(std::span(d).subspan(1));
    FDc.CloseFigure();
    if (ownPath) {
        FDc.EndPath();
        FDc.StrokeAndFillPath();
    }
    FDc.MoveToEx(oldPosition.X, oldPosition.Y);
}

std::vector<TXFormPoint> TMetafilePlayer::BoxArc(double L, double T, double R, double B,
                                                 TXFormPoint Start, TXFormPoint End) const
{
    const double cx = (L + R) / 2, cy = (T + B) / 2, rx = (R - L) / 2, ry = (B - T) / 2;
    // The radii are divided by below, and a flat box has no angles to find.
    if (rx == 0 || ry == 0)
        return {};
    // Dividing by the radii turns the direction into the angle parameter that EllipseArc works
    // with, with Y negated since it runs down. In a box of 200 by 100, the start point (100, 0)
    // lies straight above the centre (100, 50) and gives pi / 2.
    const double a0 = std::atan2(-(Start.Y - cy) / ry, (Start.X - cx) / rx);
    const double a1 = std::atan2(-(End.Y - cy) / ry, (End.X - cx) / rx);
    // The direction is meant as seen on the device, but the arc is built in picture units. A
    // mirroring mapping, which has a negative determinant, therefore reverses it here.
    const bool counterClockwise =
        (FDc.GetArcDirection() == AD_COUNTERCLOCKWISE) == (FTransform.Determinant() > 0);
    // Brings the sweep to the sign of the direction. Equal start and end angles give a whole
    // ellipse and not an empty arc; counter-clockwise from 3/4 pi to -3/4 pi gives -3/2 pi + 2 pi
    // = pi / 2.
    double sweep = a1 - a0;
    if (counterClockwise && sweep <= 0)
        sweep += 2 * std::numbers::pi;
    else if (!counterClockwise && sweep >= 0)
        sweep -= 2 * std::numbers::pi;
    return EllipseArc(cx, cy, rx, ry, a0, sweep).Points;
}

// Draws a line to the arc's start and then the curves, leaving the current position at the arc's
// end, where the next line record goes on. An empty arc from a flat box draws not even the line.
void TMetafilePlayer::ArcFromCurrentPosition(const std::vector<TXFormPoint>& Arc)
{
    if (Arc.empty())
        return;
    const std::vector<TPoint> d = DevicePoints(Arc);
    FDc.LineTo(d[0].X, d[0].Y);
    FDc.PolyBezierTo(std::span(d).subspan(1));
}

void TMetafilePlayer::RoundRectShape(double L, double T, double R, double B, double W, double H)
{
    // Sorted in picture units, since the corner arcs below are placed inwards from these sides.
    if (L > R)
        std::swap(L, R);
    if (T > B)
        std::swap(T, B);
    // The corners are quarters of an ellipse W x H, no larger than the box.
    const double rx = std::min(std::fabs(W), R - L) / 2, ry = std::min(std::fabs(H), B - T) / 2;
    // Corners without a size would give arcs of no extent; a plain rectangle is the same shape.
    if (rx <= 0 || ry <= 0) {
        RectangleShape(L, T, R, B);
        return;
    }
    const double quarter = std::numbers::pi / 2;
    // Counter-clockwise from the top right, each arc starting on the side where the one before it
    // ended. For a box of 0 to 100 with corners 20 x 20, the first runs from (100, 10) to (90, 0)
    // and the second starts at (10, 0).
    const std::array<TBezierArc, 4> corners = {
        EllipseArc(R - rx, T + ry, rx, ry, 0, quarter),
        EllipseArc(L + rx, T + ry, rx, ry, quarter, quarter),
        EllipseArc(L + rx, B - ry, rx, ry, 2 * quarter, quarter),
        EllipseArc(R - rx, B - ry, rx, ry, 3 * quarter, quarter)};
    const bool ownPath = !FInPath;
    const TPoint oldPosition = FDc.State().CurrentPos;
    if (ownPath)
        FDc.BeginPath();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const std::vector<TPoint> d = DevicePoints(corners[i].Points);
        // The first corner opens the figure; for the others the line to their start is the
        // straight side between two corners.
        if (i == 0)
            FDc.MoveToEx(d[0].X, d[0].Y);
        else
            FDc.LineTo(d[0].X, d[0].Y);
        FDc.PolyBezierTo(std::span(d).subspan(1));
    }
    // Adds the last side, from the bottom right corner back up to the first arc.
    FDc.CloseFigure();
    if (ownPath) {
        FDc.EndPath();
        FDc.StrokeAndFillPath();
    }
    // The figure was drawn with calls that move the current position, so the former one is put
    // back.
    FDc.MoveToEx(oldPosition.X, oldPosition.Y);
}

void TMetafilePlayer::Text(double X, double Y, unsigned Options, const std::optional<TRect>& Clip,
                           const std::string& Utf8, const std::vector<double>& Dx)
{
    // As outlines, the text takes neither the options nor the advances; the letter spacing is that
    // of the font.
    if (FOptions.TextAsPaths) {
        TextPath(X, Y, Utf8);
        return;
    }
    const TPoint ref = Device(X, Y);
    std::optional<TRect> rect;
    // Under a turned mapping the box is no upright rectangle on the device, and the text is drawn
    // without it.
    if (Clip && (Options & EtoClipOrOpaque) != 0 && FTransform.KeepsAxes()) {
        const TPoint a = Device(Clip->Left, Clip->Top), b = Device(Clip->Right, Clip->Bottom);
        rect =
            TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    }
    std::vector<int> dx;
    // Advances in another number than the characters are left out, and the device uses the widths
    // of its font.
    if (!Dx.empty() && Dx.size() == CodePointCount(Utf8)) {
        // Advances from rounded running sums, so that rounding does not add up.
        const TXFormPoint ux = FTransform.ApplyVector(1, 0);
        const double scale = std::hypot(ux.X, ux.Y);
        double sum = 0;
        int placed = 0;
        for (double d : Dx) {
            sum += d * scale;
            // Three advances of 2.4 at scale 1 have sums of 2.4, 4.8 and 7.2, placed at 2, 5 and
            // 7, so the steps are 2, 3 and 2. Rounded singly they would be 2 each and the line a
            // pixel short.
            dx.push_back(Rounded(sum) - placed);
            placed += dx.back();
        }
    }
    // Clipping and filling need the rectangle, so without one the options are dropped as well.
    FDc.ExtTextOut(ref.X, ref.Y, rect ? Options & EtoClipOrOpaque : 0, rect ? &*rect : nullptr,
                   Utf8, dx);
}

void TMetafilePlayer::TextPath(double X, double Y, const std::string& Utf8)
{
    // The outline is taken at a large size on a scratch device in the picture's
    // own axes, then carried by the picture's transform point by point.
    const double height = FState.Font.FontHeight;
    // The factor from picture units to the scratch size: a height of 16 gives 64. The results are
    // divided by it at the end; a height near 0 keeps the factor at 1.
    const double s = std::fabs(height) > 1e-9 ? PathFontHeight / std::fabs(height) : 1;
    // The font keeps its own escapement, which is thus part of the outline. The picture's turn
    // comes in by the vectors below; the font realized on the context contains it already and
    // would turn the text twice.
    TLogFont font = FState.Font.Font;
    font.Height = Rounded(height * s);
    font.Width = Rounded(FState.Font.FontWidth * s);
    TRecordingDC scratch({16, 16});
    scratch.SelectFont(font);
    // The alignment of the records applies to the outline too. Updating the current position is
    // left off, as it would place the text by the scratch device's position instead of at 0, 0.
    scratch.SetTextAlign(FDc.GetTextAlign() & ~TA_UPDATECP);
    scratch.BeginPath();
    scratch.TextOut(0, 0, Utf8);
    scratch.EndPath();
    std::vector<TPoint> points;
    std::vector<std::uint8_t> types;
    // No outline points, as for a text of blanks: there is nothing to draw.
    if (scratch.GetPath(points, types) <= 0)
        return;
    // The text's position is mapped as a point and the axes as vectors, so the shift goes in just
    // once.
    const TXFormPoint o = FTransform.Apply(X, Y);
    const TXFormPoint ux = FTransform.ApplyVector(1, 0);
    const TXFormPoint uy = FTransform.ApplyVector(0, 1);
    // down is ux turned by a quarter and given the length of uy. For ux = (2, 0) and uy = (0, -3),
    // a picture with Y up, it is (0, 3), and the letters are not upside down.
    const double lx = std::hypot(ux.X, ux.Y), ly = std::hypot(uy.X, uy.Y);
    // Letters stay upright however the picture's axes are mirrored.
    const TXFormPoint down =
        lx > 0 ? TXFormPoint{-ux.Y / lx * ly, ux.X / lx * ly} : TXFormPoint{0, ly};
    std::vector<TPoint> device;
    device.reserve(points.size());
    for (const TPoint& q : points)
        device.push_back({Rounded(o.X + (q.X * ux.X + q.Y * down.X) / s),
                          Rounded(o.Y + (q.X * ux.Y + q.Y * down.Y) / s)});
    // In an open path the text becomes part of it, and the records' own fill or stroke gives the
    // colour.
    if (FInPath) {
        FDc.PolyDraw(device, types);
        return;
    }
    // The outline is painted as text would be, in the text colour and without an edge. The pen,
    // brush and fill mode set for this are undone by the restore.
    const int saved = FDc.SaveDC();
    FDc.SelectPen(NullPen());
    FDc.SelectBrush(SolidBrush(FDc.GetTextColor()));
    // Contours of a glyph may overlap, and alternate filling would leave holes where they do.
    FDc.SetPolyFillMode(WINDING);
    FDc.BeginPath();
    FDc.PolyDraw(device, types);
    FDc.EndPath();
    FDc.FillPath();
    FDc.RestoreDC(saved);
}

// The common copy for device-independent bitmaps and plain block transfers. Source is in bitmap
// pixels and the rest in picture units; FromBottom says whether Source counts its rows from the
// bottom.
void TMetafilePlayer::Bitmap(double X, double Y, double W, double H, const TMetafileBytes& Info,
                             const TMetafileBytes& Bits, TRect Source, std::uint32_t Rop,
                             bool FromBottom)
{
    // A bitmap that cannot be read is reported under this one type, whichever record of either
    // format it came from.
    const QImage image =
        RecordImage(emrStretchDIBits, Info, Bits).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return;
    // The source rectangle of a bottom-up bitmap is counted from its last row.
    if (FromBottom && (Info.U32(0) == 12 || Info.I32(8) > 0))
        Source = {Source.Left, image.height() - Source.Bottom, Source.Right,
                  image.height() - Source.Top};
    // The part of the source outside the image is cut off. What is left may be empty, or negative
    // for a reversed rectangle, and then nothing is drawn.
    Source = {std::max(Source.Left, 0), std::max(Source.Top, 0),
              std::min(Source.Right, image.width()), std::min(Source.Bottom, image.height())};
    if (Source.Width() <= 0 || Source.Height() <= 0)
        return;
    int mode = 0;
    // The caller may choose the stretching by the size of the source and the device pixels to one
    // of its pixels: 100 pixels over 300 units at a mapping scale of 2 give 6. An answer of 0
    // keeps the mode the records set.
    if (FOptions.StretchModeFor) {
        const double scale =
            std::max(std::fabs(W / Source.Width()), std::fabs(H / Source.Height())) *
            FTransform.LargerScale();
        mode = FOptions.StretchModeFor(Source.Width(), Source.Height(), scale);
    }
    // The chosen mode holds for this one bitmap, so it is set inside a save and undone after the
    // copy.
    const int saved = FDc.SaveDC();
    if (mode != 0)
        FDc.SetStretchBltMode(mode);
    if (FTransform.KeepsAxes()) {
        QImage pixels = image;
        TPainterDC source(pixels);
        // The extents keep their sign, so a mirrored mapping asks for a mirrored copy.
        const TPoint a = Device(X, Y), b = Device(X + W, Y + H);
        FDc.StretchBlt(a.X, a.Y, b.X - a.X, b.Y - a.Y, source, Source.Left, Source.Top,
                       Source.Width(), Source.Height(), Rop);
    } else {
        TurnedBitmap(image, Source, X, Y, W, H, FDc.GetStretchBltMode());
    }
    FDc.RestoreDC(saved);
}

// Decodes by way of a BMP file built in memory, so that the bitmap loader deals with the depths
// and compressions. Failure gives a null image after Type is reported, and callers must test for
// it before they draw.
QImage TMetafilePlayer::RecordImage(std::uint32_t Type, const TMetafileBytes& Info,
                                    const TMetafileBytes& Bits)
{
    TBitmap bitmap;
    try {
        TBytesStream file(BmpFile(Info, Bits));
        bitmap.LoadFromStream(file);
    } catch (const Exception&) {
        // A picture with a broken bitmap still shows the rest of itself.
        Skip(Type);
        return QImage();
    }
    return bitmap.ToImage();
}

void TMetafilePlayer::KeyedBitmap(std::uint32_t Type, const TMetafileBytes& R)
{
    const double x = R.I32(24), y = R.I32(28), w = R.I32(32), h = R.I32(36);
    // The same field has two meanings: the transparent colour in one record type, the packed blend
    // settings in the other.
    const std::uint32_t key = R.U32(40);
    // Both types have the bitmap's offsets and sizes at the same place, from 84 on.
    const QImage image =
        RecordImage(Type, R.Part(R.U32(84), R.U32(88)), R.Part(R.U32(92), R.U32(96)));
    if (image.isNull())
        return;
    // Neither a transparent colour nor a blend survives the turned copy.
    if (!FTransform.KeepsAxes()) {
        Skip(Type);
        return;
    }
    // Both records store the source size at 100 and 104, after the offsets.
    TRect source = SourceRect(R.I32(44), R.I32(48), R.I32(100), R.I32(104));
    source = {std::max(source.Left, 0), std::max(source.Top, 0),
              std::min(source.Right, image.width()), std::min(source.Bottom, image.height())};
    const TPoint a = Device(x, y), b = Device(x + w, y + h);
    const int left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
    const int width = std::abs(b.X - a.X), height = std::abs(b.Y - a.Y);
    // After cutting and mapping either rectangle may be empty, and the copy is left out.
    if (source.Width() <= 0 || source.Height() <= 0 || width == 0 || height == 0)
        return;
    if (Type == emrTransparentBlt) {
        QImage pixels = image.convertToFormat(QImage::Format_RGB32);
        TPainterDC from(pixels);
        FDc.TransparentBlt(left, top, width, height, from, source.Left, source.Top, source.Width(),
                           source.Height(), ColorOf(key));
        return;
    }
    TBlendFunction blend;
    // Four bytes from the lowest up: 0x01800000 is the plain operation with a constant alpha of
    // 128 and the bitmap's own alpha in use.
    blend.BlendOp = std::uint8_t(key);
    blend.BlendFlags = std::uint8_t(key >> 8);
    blend.SourceConstantAlpha = std::uint8_t(key >> 16);
    blend.AlphaFormat = std::uint8_t(key >> 24);
    // A bitmap's own alpha is premultiplied, as the blend takes it; one of
    // fewer than 32 bits has none, and blends by the constant alpha alone.
    QImage pixels;
    if ((blend.AlphaFormat & AC_SRC_ALPHA) != 0 && image.depth() == 32) {
        // The conversion settles the layout; the second step only renames the format. Converting
        // to the premultiplied format instead would multiply the colours by their alpha a second
        // time and darken the translucent parts.
        pixels = image.convertToFormat(QImage::Format_ARGB32);
        pixels.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        // The way over RGB32 discards what stood in the alpha channel, so the pixels are opaque
        // and the constant alpha alone decides.
        pixels = image.convertToFormat(QImage::Format_RGB32)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        blend.AlphaFormat = 0;
    }
    TPainterDC from(pixels);
    FDc.AlphaBlend(left, top, width, height, from, source.Left, source.Top, source.Width(),
                   source.Height(), blend);
}

// Gives the rectangle as three of its corners: top left, top right and bottom left. The mapping
// may then turn or skew them freely.
void TMetafilePlayer::TurnedBitmap(const QImage& Image, const TRect& Source, double X, double Y,
                                   double W, double H, int Mode)
{
    ParallelogramImage(Image, Source, {X, Y}, {X + W, Y}, {X, Y + H}, Mode);
}

void TMetafilePlayer::ParallelogramImage(const QImage& Image, const TRect& Source, TXFormPoint P0,
                                         TXFormPoint P1, TXFormPoint P2, int Mode)
{
    // A device context copies only upright rectangles: the turned copy is
    // painted into an image of its bounds and blended in.
    const TXFormPoint c0 = FTransform.Apply(P0.X, P0.Y), cx = FTransform.Apply(P1.X, P1.Y),
                      cy = FTransform.Apply(P2.X, P2.Y), c3{cx.X + cy.X - c0.X, cx.Y + cy.Y - c0.Y};
    const double xs[] = {c0.X, cx.X, cy.X, c3.X}, ys[] = {c0.Y, cx.Y, cy.Y, c3.Y};
    // Rounded outwards, so that pixels the turned image covers in part are inside the bounds.
    const int left = Rounded(std::floor(*std::min_element(xs, xs + 4)));
    const int top = Rounded(std::floor(*std::min_element(ys, ys + 4)));
    const int right = Rounded(std::ceil(*std::max_element(xs, xs + 4)));
    const int bottom = Rounded(std::ceil(*std::max_element(ys, ys + 4)));
    // In pixels: 2^26 of them at 4 bytes are 256 MB. Larger bounds, and empty ones, draw nothing.
    constexpr double LargestImage = 1 << 26;
    if (right <= left || bottom <= top || double(right - left) * (bottom - top) > LargestImage)
        return;
    QImage target(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    // What the turned image does not cover must stay transparent, or the blend would overwrite the
    // corners of the bounds.
    target.fill(Qt::transparent);
    {
        // The painter lives in a block of its own, because it has to be finished with the image
        // before the device context below reads it.
        QPainter p(&target);
        const double sw = Source.Width(), sh = Source.Height();
        // Takes one source pixel to its share of each side, with the origin at the top left corner
        // relative to the bounds. The divisors are not 0, since callers return early on an empty
        // source.
        p.setTransform(QTransform((cx.X - c0.X) / sw, (cx.Y - c0.Y) / sw, (cy.X - c0.X) / sh,
                                  (cy.Y - c0.Y) / sh, c0.X - left, c0.Y - top));
        // Halftone is the mode that averages; the others take the nearest pixel.
        p.setRenderHint(QPainter::SmoothPixmapTransform, Mode == HALFTONE);
        p.drawImage(QPointF(0, 0), Image,
                    QRectF(Source.Left, Source.Top, Source.Width(), Source.Height()));
    }
    TPainterDC source(target);
    TBlendFunction blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    FDc.AlphaBlend(left, top, target.width(), target.height(), source, 0, 0, target.width(),
                   target.height(), blend);
}

// Windows records keep header, colours and pixels in one block. The header is measured to find
// where the pixels begin, and the rest goes the way of the enhanced bitmaps.
void TMetafilePlayer::PackedBitmap(double X, double Y, double W, double H,
                                   const TMetafileBytes& Dib, TRect Source, std::uint32_t Rop,
                                   bool FromBottom)
{
    const std::size_t info = PackedInfoSize(Dib);
    if (!Dib.Fits(0, info)) {
        // The colours would run past the data. This is reported under one function number for all
        // three kinds of bitmap record.
        Skip(wmfStretchDib);
        return;
    }
    Bitmap(X, Y, W, H, Dib.Part(0, info), Dib.Part(info, Dib.Size() - info), Source, Rop,
           FromBottom);
}

// ------------------------------------------------------------------ regions

TRegion TMetafilePlayer::DeviceRegion(const std::vector<TRect>& Rects) const
{
    QRegion area;
    for (const TRect& r : Rects) {
        // Empty and reversed rectangles add nothing.
        if (r.Right <= r.Left || r.Bottom <= r.Top)
            continue;
        if (FTransform.KeepsAxes()) {
            const TPoint a = Device(r.Left, r.Top), b = Device(r.Right, r.Bottom);
            const int left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
            const int right = std::max(a.X, b.X), bottom = std::max(a.Y, b.Y);
            // A rectangle narrower than a pixel may round to no width at all.
            if (right > left && bottom > top)
                area += QRect(left, top, right - left, bottom - top);
        } else {
            // Turned rectangles become polygons. The sum is a union, so places where rectangles
            // overlap count once.
            const std::vector<TPoint> corners = DevicePoints({{double(r.Left), double(r.Top)},
                                                              {double(r.Right), double(r.Top)},
                                                              {double(r.Right), double(r.Bottom)},
                                                              {double(r.Left), double(r.Bottom)}});
            area += TRegion::Polygon(corners).Qt();
        }
    }
    TRegion region(area);
    // Device gives the context's own coordinates, while the region calls take the pixels of the
    // surface; the two differ by the context's origin, which is added here.
    const TPoint origin = FDc.LPtoDP(TPoint{0, 0});
    region.Offset(origin.X, origin.Y);
    return region;
}

void TMetafilePlayer::PaintRegion(TRegionPaint How, const std::vector<TRect>& Rects,
                                  const TLogBrush& Brush, double FrameWidth, double FrameHeight)
{
    const TRegion region = DeviceRegion(Rects);
    switch (How) {
    case rpFill:
        FDc.FillRgn(region, Brush);
        break;
    case rpFrame: {
        // The frame's sizes are lengths without a position, so they are mapped as vectors and the
        // shift has no effect on them.
        const TXFormPoint w = FTransform.ApplyVector(FrameWidth, 0);
        const TXFormPoint h = FTransform.ApplyVector(0, FrameHeight);
        FDc.FrameRgn(region, Brush, Rounded(std::hypot(w.X, w.Y)), Rounded(std::hypot(h.X, h.Y)));
        break;
    }
    case rpInvert: {
        // InvertRect takes the context's coordinates, so the origin that DeviceRegion added is
        // taken off again.
        const TPoint origin = FDc.LPtoDP(TPoint{0, 0});
        // The rectangles of a QRegion do not overlap, so no pixel is inverted twice. QRect's
        // right() is the last column inside, 14 for 5 columns from 10 on, hence the + 1.
        for (const QRect& r : region.Qt())
            FDc.InvertRect({r.left() - origin.X, r.top() - origin.Y, r.right() + 1 - origin.X,
                            r.bottom() + 1 - origin.Y});
        break;
    }
    }
}

void TMetafilePlayer::EnhancedRegion(std::uint32_t Type, const TMetafileBytes& R)
{
    // Bounds, the size of the region data, then per type: a brush (fill,
    // frame), the frame's width and height (frame), the region data.
    const std::size_t dataAt = Type == emrFillRgn ? 32 : Type == emrFrameRgn ? 40 : 28;
    // Without a brush the data starts at 28, after 8 bytes of type and size, 16 of bounds and 4 of
    // data size. A brush index adds 4, and the frame's two sizes another 8.
    const std::vector<TRect> rects = RegionDataRects(R.Part(dataAt, R.U32(24)));
    // Painting uses the brush now selected. Inverting needs none, but passes this one along so
    // that the test below lets it through.
    std::optional<TLogBrush> brush = FDc.Brush();
    if (Type == emrFillRgn || Type == emrFrameRgn)
        brush = EnhancedBrush(R.U32(28));
    // A brush that was never made fails the call: nothing is drawn with a
    // guessed one, and the record is told.
    if (!brush) {
        Skip(Type);
        return;
    }
    if (Type == emrFrameRgn)
        PaintRegion(rpFrame, rects, *brush, R.I32(32), R.I32(36));
    else
        PaintRegion(Type == emrInvertRgn ? rpInvert : rpFill, rects, *brush);
}

void TMetafilePlayer::WindowsRegion(std::uint32_t Function, const TMetafileBytes& R)
{
    // Null when the index names no region, be it deleted or of another kind; the record is then
    // reported.
    const TObject* region = WindowsObject(R.U16(6), TObject::okRegion);
    std::optional<TLogBrush> brush = FDc.Brush();
    if (Function == wmfFillRegion || Function == wmfFrameRegion) {
        const TObject* o = WindowsObject(R.U16(8), TObject::okBrush);
        brush = o ? std::optional(o->Brush) : std::nullopt;
    }
    if (!region || !brush) {
        Skip(Function);
        return;
    }
    // The frame's height is stored before its width, as arguments go from last to first.
    if (Function == wmfFrameRegion)
        PaintRegion(rpFrame, region->Rects, *brush, R.I16(12), R.I16(10));
    else
        PaintRegion(Function == wmfInvertRegion ? rpInvert : rpFill, region->Rects, *brush);
}

// ------------------------------------------------------------------ copies and gradients

QImage TMetafilePlayer::MaskedImage(std::uint32_t Type, const QImage& Source,
                                    const TMetafileBytes& MaskInfo, const TMetafileBytes& MaskBits,
                                    int SourceX, int SourceY, int MaskX, int MaskY)
{
    // Type is that of the record being played, so a broken mask is reported as that record.
    const QImage mask = RecordImage(Type, MaskInfo, MaskBits).convertToFormat(QImage::Format_RGB32);
    if (mask.isNull())
        return QImage();
    // A monochrome mask's 1 bits are its white; where it has no pixel the
    // copy leaves the destination, as a 0 bit does.
    QImage masked = Source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < masked.height(); ++y)
        for (int x = 0; x < masked.width(); ++x) {
            // The source's corner meets the mask's corner: with SourceX 10 and MaskX 2, column 13
            // of the source looks at column 5 of the mask.
            const int mx = x - SourceX + MaskX, my = y - SourceY + MaskY;
            const bool one = mx >= 0 && my >= 0 && mx < mask.width() && my < mask.height() &&
                             (mask.pixel(mx, my) & 0xFFFFFF) != 0;
            // All four channels at 0 are a transparent pixel in the premultiplied format, which
            // the later blend leaves out.
            if (!one)
                masked.setPixel(x, y, 0);
        }
    return masked;
}

void TMetafilePlayer::MaskCopy(std::uint32_t, const TMetafileBytes& R)
{
    constexpr std::uint32_t KeepDestination = 0xAA, CopySource = 0xCC;
    const double x = R.I32(24), y = R.I32(28), w = R.I32(32), h = R.I32(36);
    const std::uint32_t rop = R.U32(40);
    // The record packs two raster operations into one value: 0xAACC0020 has 0xCC where the mask is
    // 1 and 0xAA where it is 0.
    const std::uint32_t fore = (rop >> 16) & 0xFF, back = (rop >> 24) & 0xFF;
    const int sx = R.I32(44), sy = R.I32(48);
    const TRect source = SourceRect(sx, sy, R.I32(32), R.I32(36));
    // The size of the mask's header; 0 means the record has no mask.
    const bool hasMask = R.U32(116) != 0;
    // Without a mask, or with the same operation on both sides of it, the
    // record is a plain copy by the foreground operation.
    if (!hasMask || fore == back) {
        // An operation without a source bitmap is not drawn here, unlike in EmfBlt.
        if (R.U32(88) == 0) {
            Skip(emrMaskBlt);
            return;
        }
        // The mask drops the background operation, leaving an ordinary code: 0xAACC0020 becomes
        // 0x00CC0020, a source copy.
        Bitmap(x, y, w, h, R.Part(R.U32(84), R.U32(88)), R.Part(R.U32(92), R.U32(96)), source,
               rop & 0x00FFFFFF, false);
        return;
    }
    // A masked copy that keeps the destination under the mask's 0 bits;
    // other pairs of operations are not drawn.
    if (fore != CopySource || back != KeepDestination || R.U32(88) == 0) {
        Skip(emrMaskBlt);
        return;
    }
    const QImage image =
        RecordImage(emrMaskBlt, R.Part(R.U32(84), R.U32(88)), R.Part(R.U32(92), R.U32(96)));
    if (image.isNull())
        return;
    // The mask is applied to the bitmap in its own pixels, before any scaling, so its edges are
    // stretched along with the picture.
    const QImage masked =
        MaskedImage(emrMaskBlt, image, R.Part(R.U32(112), R.U32(116)),
                    R.Part(R.U32(120), R.U32(124)), sx, sy, R.I32(100), R.I32(104));
    if (masked.isNull())
        return;
    // Cut after masking, since the masked image has the size of the whole bitmap and sx and sy
    // still refer to it.
    const TRect clipped = {std::max(source.Left, 0), std::max(source.Top, 0),
                           std::min(source.Right, masked.width()),
                           std::min(source.Bottom, masked.height())};
    if (clipped.Width() <= 0 || clipped.Height() <= 0)
        return;
    // Transparency survives here, because the turned copy is itself blended in by its alpha.
    if (!FTransform.KeepsAxes()) {
        TurnedBitmap(masked, clipped, x, y, w, h, FDc.GetStretchBltMode());
        return;
    }
    const TPoint a = Device(x, y), b = Device(x + w, y + h);
    QImage pixels = masked;
    TPainterDC from(pixels);
    TBlendFunction blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    FDc.AlphaBlend(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y),
                   from, clipped.Left, clipped.Top, clipped.Width(), clipped.Height(), blend);
}

void TMetafilePlayer::ParallelogramCopy(std::uint32_t, const TMetafileBytes& R)
{
    // Where the source's top left, top right and bottom left corners go, in picture units; the
    // fourth is worked out later.
    const TXFormPoint p0 = PointAt(R, 24), p1 = PointAt(R, 32), p2 = PointAt(R, 40);
    const int sx = R.I32(48), sy = R.I32(52);
    TRect source = SourceRect(sx, sy, R.I32(56), R.I32(60));
    // Without a source bitmap there is nothing to turn.
    if (R.U32(100) == 0) {
        Skip(emrPlgBlt);
        return;
    }
    QImage image =
        RecordImage(emrPlgBlt, R.Part(R.U32(96), R.U32(100)), R.Part(R.U32(104), R.U32(108)));
    if (image.isNull())
        return;
    // The mask is optional. Either way the image leaves here premultiplied, as the blend in
    // ParallelogramImage expects.
    if (R.U32(128) != 0)
        image = MaskedImage(emrPlgBlt, image, R.Part(R.U32(124), R.U32(128)),
                            R.Part(R.U32(132), R.U32(136)), sx, sy, R.I32(112), R.I32(116));
    else
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A mask that could not be read has already been reported, and the record is not drawn without
    // it.
    if (image.isNull())
        return;
    source = {std::max(source.Left, 0), std::max(source.Top, 0),
              std::min(source.Right, image.width()), std::min(source.Bottom, image.height())};
    if (source.Width() <= 0 || source.Height() <= 0)
        return;
    ParallelogramImage(image, source, p0, p1, p2, FDc.GetStretchBltMode());
}

namespace {

// Modes below this are rectangles: 1 runs the colours from top to bottom, 0 from left to right.
constexpr std::uint32_t GradientTriangles = 2;

struct TGradientVertex {
    TXFormPoint P;               ///< picture units
    std::array<double, 3> Rgb{}; ///< 0..255 each
};

/// A triangle (three corners) or rectangle (two) of a gradient record.
struct TGradientPart {
    // For rectangles the third vertex stays at zero and is not read for colours.
    std::array<TGradientVertex, 3> V;
    TRect Box; ///< target pixels
};

/// The weights of a gradient part's corners at Q, picture units, into W;
/// false where Q lies outside the part. Area is twice the triangle's signed
/// area (unused for rectangles).
bool GradientWeights(const TGradientPart& Part, std::uint32_t Mode, TXFormPoint Q, double Area,
                     std::array<double, 3>& W)
{
    const std::array<TGradientVertex, 3>& v = Part.V;
    if (Mode == GradientTriangles) {
        // A triangle squeezed into a line covers no pixel, and its area is divided by below.
        if (Area == 0)
            return false;
        // The weight of a corner is the share of the area opposite to it. Dividing by the signed
        // area cancels the order of the corners, so both windings work.
        W[1] =
            ((Q.X - v[0].P.X) * (v[2].P.Y - v[0].P.Y) - (v[2].P.X - v[0].P.X) * (Q.Y - v[0].P.Y)) /
            Area;
        W[2] =
            ((v[1].P.X - v[0].P.X) * (Q.Y - v[0].P.Y) - (Q.X - v[0].P.X) * (v[1].P.Y - v[0].P.Y)) /
            Area;
        W[0] = 1 - W[1] - W[2];
        // A pixel centre exactly on the edge two triangles share may come out slightly outside
        // both; the tolerance keeps a seam from showing there.
        constexpr double Edge = -1e-9;
        return W[0] >= Edge && W[1] >= Edge && W[2] >= Edge;
    }
    const double x0 = std::min(v[0].P.X, v[1].P.X), x1 = std::max(v[0].P.X, v[1].P.X);
    const double y0 = std::min(v[0].P.Y, v[1].P.Y), y1 = std::max(v[0].P.Y, v[1].P.Y);
    // The right and bottom edges are outside, so rectangles that touch do not colour the same
    // pixel twice.
    if (Q.X < x0 || Q.X >= x1 || Q.Y < y0 || Q.Y >= y1)
        return false;
    const bool vertical = Mode == 1;
    // Taken in the order of the vertices, not sorted, so the colours follow their own corners.
    // From 100 to 0, a position of 25 gives the second corner a weight of -75 / -100 = 0.75.
    const double from = vertical ? v[0].P.Y : v[0].P.X;
    const double to = vertical ? v[1].P.Y : v[1].P.X;
    const double at = vertical ? Q.Y : Q.X;
    W[1] = to != from ? std::clamp((at - from) / (to - from), 0.0, 1.0) : 0;
    W[0] = 1 - W[1];
    return true;
}

/// A gradient part coloured into Width x Height pixels over its box: each
/// pixel takes the colour of its centre, carried back by Back into picture
/// units; pixels outside the part stay transparent.
QImage GradientImage(const TGradientPart& Part, std::uint32_t Mode, const TXForm& Back, int Width,
                     int Height)
{
    const std::array<TGradientVertex, 3>& v = Part.V;
    const std::size_t corners = Mode == GradientTriangles ? 3 : 2;
    // The image may be coarser than its box: a box 300 wide in 100 columns makes each of them 3
    // target pixels, the first sampled at 1.5.
    const double pixelWidth = double(Part.Box.Width()) / Width,
                 pixelHeight = double(Part.Box.Height()) / Height;
    // Twice the signed area, the divisor of the weights; worked out once, outside the loops.
    const double area = (v[1].P.X - v[0].P.X) * (v[2].P.Y - v[0].P.Y) -
                        (v[2].P.X - v[0].P.X) * (v[1].P.Y - v[0].P.Y);
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const TXFormPoint q = Back.Apply(Part.Box.Left + (x + 0.5) * pixelWidth,
                                             Part.Box.Top + (y + 0.5) * pixelHeight);
            std::array<double, 3> w{};
            if (!GradientWeights(Part, Mode, q, area, w))
                continue;
            const auto channel = [&](std::size_t c) {
                double sum = 0;
                for (std::size_t k = 0; k < corners; ++k)
                    sum += w[k] * v[k].Rgb[c];
                // The edge tolerance lets a weight fall just below 0 or rise just above 1, so the
                // sum is brought back into range.
                return std::clamp(static_cast<int>(std::lround(sum)), 0, 255);
            };
            // qRgb makes the pixel opaque, and an opaque colour is the same with or without
            // premultiplied alpha.
            image.setPixel(x, y, qRgb(channel(0), channel(1), channel(2)));
        }
    return image;
}

/// The parts of a gradient record into Parts, each with its box in the
/// target's pixels under Transform, cut to Visible when given; parts whose
/// box is empty are left out. False when an index names no vertex.
bool GradientParts(const TMetafileBytes& R, const TXForm& Transform, const TRect* Visible,
                   std::vector<TGradientPart>& Parts)
{
    // The caller must have checked that the vertices and entries fit the record. Both methods work
    // out the same layout, so their constants have to agree.
    constexpr std::size_t VerticesAt = 36, VertexSize = 16;
    const std::size_t vertices = R.U32(24), entries = R.U32(28);
    const std::uint32_t mode = R.U32(32);
    const std::size_t corners = mode == GradientTriangles ? 3 : 2;
    const std::size_t entriesAt = VerticesAt + vertices * VertexSize;
    // Colours are 16 bits a channel with the usual value in the high byte: 0xFF00 / 256 gives 255.
    const auto vertex = [&](std::size_t I) {
        const std::size_t at = VerticesAt + I * VertexSize;
        return TGradientVertex{
            PointAt(R, at),
            {R.U16(at + 8) / 256.0, R.U16(at + 10) / 256.0, R.U16(at + 12) / 256.0}};
    };
    for (std::size_t e = 0; e < entries; ++e) {
        TGradientPart part{};
        for (std::size_t k = 0; k < corners; ++k) {
            // Entries follow one another without gaps, so the second triangle's first index is
            // number 3.
            const std::size_t index = R.U32(entriesAt + (e * corners + k) * 4);
            // An index past the vertices fails the whole call.
            if (index >= vertices)
                return false;
            part.V[k] = vertex(index);
        }
        const std::array<TGradientVertex, 3>& v = part.V;
        std::vector<TXFormPoint> shape;
        // A rectangle is given by two corners, but all four are mapped, because a turned mapping
        // may put the extremes at the other two.
        if (mode == GradientTriangles)
            shape = {v[0].P, v[1].P, v[2].P};
        else
            shape = {v[0].P, {v[1].P.X, v[0].P.Y}, v[1].P, {v[0].P.X, v[1].P.Y}};
        // The reversed starting values let the first corner set all four sides.
        double left = CoordinateLimit, top = CoordinateLimit, right = -CoordinateLimit,
               bottom = -CoordinateLimit;
        for (const TXFormPoint& q : shape) {
            const TXFormPoint d = Transform.Apply(q.X, q.Y);
            left = std::min(left, d.X);
            top = std::min(top, d.Y);
            right = std::max(right, d.X);
            bottom = std::max(bottom, d.Y);
        }
        TRect& box = part.Box;
        // Rounded outwards to whole pixels, so that edges inside a pixel are covered; the weights
        // then decide which pixels belong.
        box = {Rounded(std::floor(left)), Rounded(std::floor(top)), Rounded(std::ceil(right)),
               Rounded(std::ceil(bottom))};
        if (Visible != nullptr)
            box = {std::max(box.Left, Visible->Left), std::max(box.Top, Visible->Top),
                   std::min(box.Right, Visible->Right), std::min(box.Bottom, Visible->Bottom)};
        // Cutting to the visible box can leave left beyond right, which counts as empty too.
        if (box.Right > box.Left && box.Bottom > box.Top)
            Parts.push_back(part);
    }
    return true;
}

} // namespace

void TMetafilePlayer::GradientFill(std::uint32_t, const TMetafileBytes& R)
{
    constexpr std::size_t VerticesAt = 36, VertexSize = 16;
    const std::size_t vertices = R.U32(24), entries = R.U32(28);
    const std::uint32_t mode = R.U32(32);
    // Checked by dividing first, before GradientParts reads any vertex or index.
    if (vertices > R.Size() / VertexSize || !R.Fits(VerticesAt, vertices * VertexSize))
        throw EGdiError("вершины заливки выходят за конец записи");
    // The mesh entries follow the vertices: three indexes a triangle, two a
    // rectangle.
    const std::size_t corners = mode == GradientTriangles ? 3 : 2;
    const std::size_t entriesAt = VerticesAt + vertices * VertexSize;
    // An index is 4 bytes, so a triangle takes 12 and a rectangle 8.
    if (entries > R.Size() / (4 * corners) || !R.Fits(entriesAt, entries * 4 * corners))
        throw EGdiError("части заливки выходят за конец записи");
    // On a device of pixels only what it shows is coloured, and each part is
    // blended over every pixel of its box: once the play's budget is spent
    // no more gradients are drawn there. Any other device (a conversion into
    // outlines, a recording) takes each part's whole box, at whatever
    // resolution the budget leaves.
    const bool surface = FDc.SourceImage() != nullptr;
    // An unknown mode has no known layout of its entries, and a spent budget ends gradients on
    // pixel devices for the rest of the play.
    if (mode > GradientTriangles || (surface && FGradientPixelsLeft <= 0)) {
        Skip(emrGradientFill);
        return;
    }
    TRect visible;
    if (surface)
        FDc.GetClipBox(visible);
    std::vector<TGradientPart> parts;
    // The parts are collected before any is drawn, so a bad index late in the record leaves
    // nothing half painted.
    if (!GradientParts(R, FTransform, surface ? &visible : nullptr, parts)) {
        Skip(emrGradientFill);
        return;
    }
    // A record of a few bytes may give parts the size of the whole coordinate
    // range, many times over, in as many records as the file holds. The parts
    // of every record of the play therefore share one budget, and no side of
    // a part's image exceeds MaxSide: past them, a part is coloured at a
    // coarser step (down to one pixel) and stretched onto its box. A gradient
    // is smooth, so only the edges of triangles coarsen.
    constexpr double MaxSide = 1 << 14;
    // Counted in double, as a box can be 2^29 on a side and the product would overflow an int.
    double covered = 0;
    for (const TGradientPart& part : parts)
        covered += double(part.Box.Width()) * part.Box.Height();
    // On a device of pixels the blend over the full boxes is set aside first, and what is left
    // pays for the colouring.
    const double blended = surface ? covered : 0;
    const double colourable = FGradientPixelsLeft - blended;
    // Both sides shrink by the same factor, hence the square root: with 4 million pixels to colour
    // and 1 million affordable, the step is 0.5 and a quarter of the pixels are computed.
    const double step = covered > colourable ? std::sqrt(std::max(colourable, 0.0) / covered) : 1.0;
    // Pixels are coloured from the target back to the picture, where the vertices are.
    const TXForm back = FTransform.Inverse();
    for (const TGradientPart& part : parts) {
        // The budget may run out within the record. Parts already drawn stay, and the rest is
        // reported.
        if (surface && FGradientPixelsLeft <= 0) {
            Skip(emrGradientFill);
            return;
        }
        const int boxWidth = part.Box.Width(), boxHeight = part.Box.Height();
        const int width =
            std::max(1, static_cast<int>(std::ceil(std::min(boxWidth * step, MaxSide))));
        const int height =
            std::max(1, static_cast<int>(std::ceil(std::min(boxHeight * step, MaxSide))));
        // A box of 100 x 100 at full resolution on a pixel device costs 10000 to colour, 10000 to
        // blend and 1024 for the part itself, 21024 in all. Elsewhere only the colouring counts.
        const double charge = double(width) * height +
                              (surface ? double(boxWidth) * boxHeight + GradientPartCost : 0);
        // Held at 0, the value that the tests above take as spent.
        FGradientPixelsLeft = std::max(0.0, FGradientPixelsLeft - charge);
        QImage image = GradientImage(part, mode, back, width, height);
        TPainterDC from(image);
        TBlendFunction blend;
        blend.AlphaFormat = AC_SRC_ALPHA;
        // The blend stretches the image over its whole box, which makes up for a coarser step;
        // transparent pixels leave the target alone.
        FDc.AlphaBlend(part.Box.Left, part.Box.Top, boxWidth, boxHeight, from, 0, 0, width, height,
                       blend);
    }
}

// ------------------------------------------------------------------ stepped text

void TMetafilePlayer::SteppedText(double X, double Y, unsigned Options,
                                  const std::optional<TRect>& Clip, const std::string& Utf8,
                                  const std::vector<double>& Dx, const std::vector<double>& Dy)
{
    // Each character is kept as its own piece of UTF-8, since the steps are given per character
    // and it may take several bytes.
    std::vector<std::string> characters;
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < Utf8.size()) {
        const std::size_t from = pos;
        if (!NextUtf8CodePoint(Utf8, pos, c))
            break;
        characters.push_back(Utf8.substr(from, pos - from));
    }
    // Without one pair of steps per character the text is drawn as an ordinary line with the
    // font's own spacing.
    if (characters.size() != Dx.size() || Dx.size() != Dy.size()) {
        Text(X, Y, Options, Clip, Utf8, {});
        return;
    }
    // The background box is filled once: a fill per character would wipe
    // out the characters before it.
    if ((Options & ETO_OPAQUE) != 0)
        Text(X, Y, Options, Clip, "", {});
    // Only the filling is taken out; clipping stays in force for each character.
    const unsigned options = Options & ~unsigned(ETO_OPAQUE);
    // Each character goes where the advances before it took the pen: x
    // along the baseline, y up from it (turned with the font's escapement);
    // the whole line is placed by the horizontal alignment, then each
    // character from its left.
    const unsigned align = FDc.GetTextAlign();
    // The line's length is the sum of its advances, which may differ from the width the font would
    // give it.
    double total = 0;
    for (double d : Dx)
        total += d;
    // The mask isolates the horizontal part of the alignment; right alignment is one of its bits,
    // so the two are compared by value and not tested bit by bit.
    const unsigned horizontal = align & TA_CENTER;
    // The start of the line relative to the reference point: with a total of 40 it is -20 when
    // centred and -40 when aligned right.
    double along = horizontal == TA_CENTER ? -total / 2 : horizontal == TA_RIGHT ? -total : 0;
    double up = 0;
    // Tenths of a degree into radians. This is the font's own escapement, without the picture's
    // turn: the positions are in picture units, and Text maps them.
    const double e = FState.Font.Font.Escapement / 10.0 * std::numbers::pi / 180;
    // The directions along and up from the baseline, with Y running down. An escapement of 900
    // gives (0, -1) along, straight up, and (-1, 0) for up.
    const TXFormPoint ux{std::cos(e), -std::sin(e)}, uy{-std::sin(e), -std::cos(e)};
    // The shift for the whole line is already in along; centring each character as well would move
    // it again. The vertical alignment is kept.
    FDc.SetTextAlign((align & ~unsigned(TA_CENTER)) | TA_LEFT);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        Text(X + along * ux.X + up * uy.X, Y + along * ux.Y + up * uy.Y, options, Clip,
             characters[i], {});
        // Added after drawing, so that a step moves the next character: advances of 10 and 12 put
        // three left-aligned characters at 0, 10 and 22.
        along += Dx[i];
        up += Dy[i];
    }
    // The records' alignment is state of the context and must hold for the texts that follow.
    FDc.SetTextAlign(align);
}

// Depends on the selected font's character set, so the same bytes read differently after another
// font is selected. The set comes from FState, which follows saves and restores.
std::string TMetafilePlayer::AnsiText(const std::uint8_t* Bytes, std::size_t Count) const
{
    return CharsetText(Bytes, Count, FState.Font.Font.CharSet);
}

} // namespace ovl
