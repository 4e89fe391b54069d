#pragma once
// Little-endian fields of metafile bytes, read with their bounds checked, so
// that a record whose fields run past its end is an error and never a read
// outside the data.

#include <cstddef>
#include <cstdint>

namespace ovl {

/// The placeable header in front of a Windows metafile, in bytes, and the
/// key it starts with.
inline constexpr std::size_t PlaceableHeaderSize = 22;
inline constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
/// The Windows metafile header that follows it, in 16-bit words.
inline constexpr std::uint16_t WindowsHeaderWords = 9;
/// The header record of an enhanced metafile: its size in bytes and the
/// signature at offset 40.
inline constexpr std::uint32_t EnhancedHeaderSize = 88;
inline constexpr std::uint32_t EnhancedSignature = 0x464D4520;
/// The types of the last record of each form.
inline constexpr std::uint32_t EnhancedEndType = 14;
inline constexpr std::uint16_t WindowsEndType = 0;

/// A read-only window on bytes that it does not own. Every read outside the
/// window raises EGdiError.
class TMetafileBytes {
public:
    /// The Size bytes from Data on.
    TMetafileBytes(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}

    /// The size of the window in bytes.
    std::size_t Size() const { return FSize; }
    /// True when Count bytes from Offset lie inside the window.
    bool Fits(std::size_t Offset, std::size_t Count) const
    {
        return Offset <= FSize && Count <= FSize - Offset;
    }
    /// The bytes from Offset on; raises when Count of them do not fit.
    const std::uint8_t* At(std::size_t Offset, std::size_t Count) const;
    /// The window of Count bytes from Offset; raises when they do not fit.
    TMetafileBytes Part(std::size_t Offset, std::size_t Count) const;

    std::uint8_t U8(std::size_t Offset) const { return *At(Offset, 1); }
    std::uint16_t U16(std::size_t Offset) const;
    std::int16_t I16(std::size_t Offset) const { return static_cast<std::int16_t>(U16(Offset)); }
    std::uint32_t U32(std::size_t Offset) const;
    std::int32_t I32(std::size_t Offset) const { return static_cast<std::int32_t>(U32(Offset)); }
    /// An IEEE single at Offset.
    float F32(std::size_t Offset) const;

private:
    const std::uint8_t* FData;
    std::size_t FSize;
};

} // namespace ovl
