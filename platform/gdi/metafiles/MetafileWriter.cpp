/*
 * Builds a metafile in memory from a header, a growing run of records and an end record. Enhanced
 * or Placeable writes the header with its counts left at zero, and Add and AddBytes append records
 * to a separate buffer while tracking the number and the largest. Finish joins the parts in a copy
 * and fills in the counts there, so it leaves the writer unchanged and can be called again after
 * more records.
 */
#include "platform/gdi/metafiles/MetafileWriter.h"

#include "platform/gdi/metafiles/MetafileBytes.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr std::uint32_t EnhancedVersion = 0x10000;
constexpr std::uint32_t EnhancedEofSize = 20;
constexpr std::uint16_t WindowsVersion = 0x0300;
constexpr std::uint16_t ObjectSlots = 32;
/// Offsets of the counts in the headers.
constexpr std::size_t EnhancedBytesOffset = 48;
constexpr std::size_t WindowsSizeOffset = PlaceableHeaderSize + 6;
constexpr std::size_t WindowsLargestOffset = PlaceableHeaderSize + 12;

// Appends the low Size bytes of V, lowest first: 0x0300 in two bytes becomes 00 03. Higher bytes
// are dropped, and a negative number passed as unsigned keeps its two's complement form.
void Put(std::vector<std::uint8_t>& To, std::uint32_t V, int Size)
{
    for (int i = 0; i < Size; ++i)
        To.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
}

// Overwrites bytes that must already exist; the vector is not grown.
void Patch(std::vector<std::uint8_t>& To, std::size_t At, std::uint32_t V, int Size)
{
    for (int i = 0; i < Size; ++i)
        To[At + std::size_t(i)] = static_cast<std::uint8_t>(V >> (8 * i));
}

} // namespace

TMetafileWriter TMetafileWriter::Enhanced(const TRect& FrameHundredthsMm, TSize DevicePixels,
                                          TSize Millimetres)
{
    TMetafileWriter w(true);
    auto& h = w.FHeader;
    Put(h, 1, 4);
    Put(h, EnhancedHeaderSize, 4);
    for (int i = 0; i < 4; ++i)
        Put(h, 0, 4); // bounds: left to readers that want them
    for (int v : {FrameHundredthsMm.Left, FrameHundredthsMm.Top, FrameHundredthsMm.Right,
                  FrameHundredthsMm.Bottom})
        Put(h, std::uint32_t(v), 4);
    Put(h, EnhancedSignature, 4);
    Put(h, EnhancedVersion, 4);
    // Finish patches this field and the next, at offsets 48 and 52, once the records are known.
    Put(h, 0, 4); // bytes
    Put(h, 0, 4); // records
    Put(h, ObjectSlots, 2);
    Put(h, 0, 2);
    Put(h, 0, 4); // no description
    Put(h, 0, 4);
    Put(h, 0, 4); // no palette
    for (int v : {DevicePixels.cx, DevicePixels.cy, Millimetres.cx, Millimetres.cy})
        Put(h, std::uint32_t(v), 4);
    return w;
}

TMetafileWriter TMetafileWriter::Placeable(const TRect& Box, int UnitsPerInch)
{
    TMetafileWriter w(false);
    auto& h = w.FHeader;
    Put(h, PlaceableKey, 4);
    Put(h, 0, 2);
    for (int v : {Box.Left, Box.Top, Box.Right, Box.Bottom})
        Put(h, std::uint32_t(v), 2);
    Put(h, std::uint32_t(UnitsPerInch), 2);
    Put(h, 0, 4);
    // The checksum is the exclusive or of the ten 16-bit words written so far, so it must be taken
    // before it is appended itself and before the Windows header follows.
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < h.size(); i += 2)
        sum ^= static_cast<std::uint16_t>(h[i] | (h[i + 1] << 8));
    Put(h, sum, 2);
    Put(h, 1, 2); // in memory
    Put(h, WindowsHeaderWords, 2);
    Put(h, WindowsVersion, 2);
    Put(h, 0, 4); // size in words
    Put(h, ObjectSlots, 2);
    Put(h, 0, 4); // largest record
    Put(h, 0, 2);
    return w;
}

void TMetafileWriter::Add(std::uint32_t Type, std::initializer_list<std::int32_t> Params)
{
    std::vector<std::uint8_t> bytes;
    // In a Windows metafile only the low 16 bits of a parameter are kept, so a 32-bit value has to
    // be given as two parameters, low word first.
    for (std::int32_t p : Params)
        Put(bytes, std::uint32_t(p), FEnhanced ? 4 : 2);
    AddBytes(Type, bytes);
}

void TMetafileWriter::AddBytes(std::uint32_t Type, const std::vector<std::uint8_t>& Params)
{
    const std::size_t word = FEnhanced ? 4 : 2;
    std::vector<std::uint8_t> params = Params;
    // Rounds up to whole words: 5 bytes become 8 in an enhanced record and 6 in a Windows one.
    params.resize((params.size() + word - 1) / word * word);
    if (FEnhanced) {
        Put(FRecords, Type, 4);
        // The stated size includes the 8 bytes of type and size.
        Put(FRecords, std::uint32_t(8 + params.size()), 4);
    } else {
        // Counts the 6-byte record head too: 4 parameter bytes give (6 + 4) / 2 = 5 words.
        const auto words = std::uint32_t((6 + params.size()) / 2);
        Put(FRecords, words, 4);
        Put(FRecords, Type, 2);
        FLargest = std::max(FLargest, words);
    }
    FRecords.insert(FRecords.end(), params.begin(), params.end());
    ++FCount;
}

std::vector<std::uint8_t> TMetafileWriter::Finish() const
{
    std::vector<std::uint8_t> file = FHeader;
    file.insert(file.end(), FRecords.begin(), FRecords.end());
    if (FEnhanced) {
        Put(file, EnhancedEndType, 4);
        Put(file, EnhancedEofSize, 4);
        Put(file, 0, 4);
        Put(file, 16, 4);
        Put(file, EnhancedEofSize, 4);
        Patch(file, EnhancedBytesOffset, std::uint32_t(file.size()), 4);
        // The header and the end record count as records but did not pass through AddBytes, hence
        // the 2.
        Patch(file, EnhancedBytesOffset + 4, FCount + 2, 4);
    } else {
        Put(file, 3, 4);
        Put(file, 0, 2);
        // Counted in words from the Windows header on, without the placeable header in front of
        // it.
        Patch(file, WindowsSizeOffset, std::uint32_t((file.size() - PlaceableHeaderSize) / 2), 4);
        // The end record is 3 words long, so the largest is at least 3 even with no other records.
        Patch(file, WindowsLargestOffset, std::max<std::uint32_t>(FLargest, 3), 4);
    }
    return file;
}

} // namespace ovl
