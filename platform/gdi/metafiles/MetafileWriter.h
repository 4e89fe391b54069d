#pragma once
// Metafile bytes made record by record: the header and end record of either
// file form around records whose parameters the caller gives, so that
// pictures can be made without a drawing program (tests, fuzz seeds, benches).

#include "platform/rtl/Types.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ovl {

/// Writes one metafile. Parameters are 32-bit in an enhanced metafile and
/// 16-bit in a Windows one, in the order the record keeps them.
class TMetafileWriter {
public:
    /// An enhanced metafile whose frame is FrameHundredthsMm (hundredths of
    /// a millimetre) on a reference device of DevicePixels on Millimetres.
    static TMetafileWriter Enhanced(const TRect& FrameHundredthsMm, TSize DevicePixels,
                                    TSize Millimetres);
    /// A placeable Windows metafile whose box is Box in UnitsPerInch.
    static TMetafileWriter Placeable(const TRect& Box, int UnitsPerInch);

    /// Appends a record of Type with Params.
    void Add(std::uint32_t Type, std::initializer_list<std::int32_t> Params);
    /// Appends a record of Type with raw parameter bytes, padded with zeros
    /// to whole 32-bit (enhanced) or 16-bit words.
    void AddBytes(std::uint32_t Type, const std::vector<std::uint8_t>& Params);
    /// The file: the header with its counts, the records and the end record.
    std::vector<std::uint8_t> Finish() const;

private:
    explicit TMetafileWriter(bool Enhanced) : FEnhanced(Enhanced) {}

    bool FEnhanced;
    std::vector<std::uint8_t> FHeader;
    std::vector<std::uint8_t> FRecords;
    std::uint32_t FCount = 0;
    std::uint32_t FLargest = 0;
};

} // namespace ovl
