#include "exfonts/fonts/ItemRecordScan.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureTypes.h"
#include "exfonts/fonts/StateFactory.h"
#include "platform/io/Stream.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace ovl {

namespace {

/// Bytes a record of the current version takes at least: a figure (its kind
/// and header), a scale's value, a string's count.
constexpr std::int64_t FigureHeaderSize = 10;
constexpr std::int64_t ScaleValueSize = 8;
constexpr std::int64_t StringCountSize = 4;
/// The most bytes a fill takes beyond those it needs now: the rest of a
/// figure list is taken along, but a damaged count that the bytes left still
/// hold does not pull a whole file into memory.
constexpr std::int64_t MaxReadAhead = 64 * 1024;

/// What a figure record of the current version holds after its header: the
/// bytes of its fixed fields (the point, corners, radius, angles, character
/// fields, text fields or point count) and what follows them.
struct FigureBody {
    enum TRest : std::uint8_t { None, Points, CharText, RectText, Picture };
    std::uint8_t Fixed = 0;
    TRest Rest = None;
};

constexpr std::array<FigureBody, 256> FigureBodies()
{
    std::array<FigureBody, 256> bodies{}; // an unknown kind: the header alone
    bodies[fkPoint] = bodies[fkContact] = {8, FigureBody::None};
    bodies[fkLine] = bodies[fkRectangle] = bodies[fkFillRectangle] = {16, FigureBody::None};
    bodies[fkPolyline] = bodies[fkPolygon] = bodies[fkBezier] =
        bodies[fkFillBezier] = {4, FigureBody::Points};
    bodies[fkCircle] = bodies[fkFillCircle] = {12, FigureBody::None};
    bodies[fkArc] = bodies[fkPie] = bodies[fkChord] = {28, FigureBody::None};
    bodies[fkChar] = {15, FigureBody::CharText};
    bodies[fkTextInRect] = {21, FigureBody::RectText};
    bodies[fkBitmap] = {0, FigureBody::Picture};
    return bodies;
}

constexpr std::array<FigureBody, 256> FigureBodyOf = FigureBodies();

} // namespace

ItemRecordScan::ItemRecordScan(TStream& S) : FStream(S) {}

std::vector<std::uint8_t> ItemRecordScan::RecordBytes() const
{
    return {FData, FData + FHeld};
}

bool ItemRecordScan::Fill(std::size_t Count)
{
    const auto held = static_cast<std::int64_t>(FHeld);
    const std::int64_t missing = static_cast<std::int64_t>(FCursor + Count) - held;
    if (missing > FStreamLeft)
        return false;
    const std::int64_t ahead = std::min(FKnownEnd - held, missing + MaxReadAhead);
    const auto take = static_cast<std::size_t>(std::min(std::max(missing, ahead), FStreamLeft));
    if (FHeld + take > FCapacity) {
        const std::size_t capacity = std::max(FCapacity * 2, FHeld + take);
        auto larger = std::make_unique<std::uint8_t[]>(capacity);
        std::memcpy(larger.get(), FData, FHeld);
        FLarge = std::move(larger);
        FData = FLarge.get();
        FCapacity = capacity;
    }
    FStream.ReadBuffer(FData + FHeld, static_cast<std::int64_t>(take));
    FHeld += take;
    FStreamLeft -= static_cast<std::int64_t>(take);
    return true;
}

bool ItemRecordScan::Boolean()
{
    // Read as "not 0" and written as 1: another byte would not come back.
    return Take<std::uint8_t>() <= 1;
}

bool ItemRecordScan::String()
{
    if (!Need(StringCountSize))
        return false;
    const auto count = Take<std::int32_t>();
    return count >= 0 && count <= MaxStreamStringLength && count <= Left() &&
           Skip(static_cast<std::size_t>(count));
}

bool ItemRecordScan::Strings()
{
    if (!Need(4))
        return false;
    const auto count = Take<std::int32_t>();
    if (count < 0 || count > Left() / StringCountSize)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!String())
            return false;
    }
    return true;
}

bool ItemRecordScan::Run(std::int32_t ExFontType)
{
    FStreamLeft = std::max<std::int64_t>(FStream.Size() - FStream.Position(), 0);
    // The version, Exist, the colour mask, the state and contact numbers and
    // the radius.
    if (!Need(10) || Take<std::int32_t>() != CurrentItemVersion)
        return false;
    const auto exist = Take<std::uint8_t>();
    FCursor += 1;
    const auto states = Take<std::uint8_t>();
    FCursor += 3;
    if (exist != (states > 0 ? 1 : 0))
        return false;
    if (!String() || !Strings() || !Strings())
        return false;
    // MapScaleLinked, the ruler, the map scale ratio and the scale count.
    if (!Need(1 + 16 + 8 + 4) || !Boolean())
        return false;
    FCursor += 16 + 8;
    const auto scales = Take<std::int32_t>();
    // A record without scales reads as one of a new item.
    if (scales < 1 || scales > Left() / ScaleValueSize)
        return false;
    for (std::int32_t i = 0; i < scales; ++i) {
        if (!Skip(ScaleValueSize))
            return false;
        for (int k = 0; k < states; ++k) {
            if (!State(ExFontType))
                return false;
        }
    }
    // What is taken ahead is what the record holds at least: a record read
    // to its end has left nothing taken beyond it.
    if (FCursor != FHeld)
        throw std::logic_error("item record scan: bytes taken beyond the record");
    return true;
}

bool ItemRecordScan::State(std::int32_t ExFontType)
{
    // The name and the radius.
    if (!String() || !Skip(2))
        return false;
    switch (ExFontType) {
    case ExFontTypeSymbols:
        return FigureList();
    case ExFontTypeLines:
        // The beginning, period and end with their lengths, then the axis
        // flag, the empty length and the segment and whole-period flags.
        for (int part = 0; part < 3; ++part) {
            if (!Skip(2) || !FigureList())
                return false;
        }
        if (!Need(1 + 2 + 1 + 1) || !Boolean())
            return false;
        FCursor += 2;
        return Boolean() && Boolean();
    default:
        // The figures, the periods and shift, the background flag and colour
        // and the bounds.
        if (!FigureList() || !Need(6 + 1 + 4 + 16))
            return false;
        FCursor += 6;
        if (!Boolean())
            return false;
        FCursor += 4 + 16;
        return true;
    }
}

bool ItemRecordScan::FigureList()
{
    if (!Need(1 + 4) || !Boolean())
        return false;
    const auto count = Take<std::int32_t>();
    if (count < 0 || count > Left() / FigureHeaderSize)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!Figure(count - i))
            return false;
    }
    return true;
}

bool ItemRecordScan::Figure(std::int32_t Remaining)
{
    ExpectAtLeast(Remaining * FigureHeaderSize);
    if (!Need(FigureHeaderSize))
        return false;
    const FigureBody body = FigureBodyOf[FData[FCursor]];
    const std::size_t start = FCursor;
    if (body.Rest == FigureBody::Picture || !Skip(FigureHeaderSize + body.Fixed))
        return false;
    switch (body.Rest) {
    case FigureBody::Points: {
        FCursor -= 4;
        const auto points = Take<std::int32_t>();
        if (points < 0 || points > Left() / 8)
            return false;
        ExpectAtLeast(std::int64_t{points} * 8 + (Remaining - 1) * FigureHeaderSize);
        return Skip(static_cast<std::size_t>(points) * 8);
    }
    case FigureBody::CharText:
        // The font name and the character set follow.
        return String() && Skip(1);
    case FigureBody::RectText: {
        // The writer orders the corners first.
        float corners[4];
        std::memcpy(corners, FData + start + FigureHeaderSize, sizeof(corners));
        if (corners[0] > corners[2] || corners[1] > corners[3])
            return false;
        // The font name, the fixed text, the character set and alignment.
        return String() && String() && Skip(2);
    }
    default:
        return true;
    }
}

} // namespace ovl
