#pragma once
// Buffered little-endian writing of a triangulation body.

#include "platform/io/Stream.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ovl {

/// Writes a body to a stream through a buffer of its own; Flush passes the
/// rest on. Speaks the record protocol of TrnRecords.h as its writer: the
/// records' fields go out in the order their layout names them.
class TTrnBodyWriter {
public:
    /// Writes to Out, which outlives the writer.
    explicit TTrnBodyWriter(TStream& Out) : FOut(Out) {}
    TTrnBodyWriter(const TTrnBodyWriter&) = delete;
    TTrnBodyWriter& operator=(const TTrnBodyWriter&) = delete;

    /// The bytes of Value as they lie in memory.
    template <class T> void Put(const T& Value)
    {
        if (FBuffer.size() - FUsed >= sizeof Value) {
            std::memcpy(FBuffer.data() + FUsed, &Value, sizeof Value);
            FUsed += sizeof Value;
        } else {
            Bytes(&Value, sizeof Value);
        }
    }
    /// Size bytes at Data (none when Size is 0, whatever Data is).
    void Bytes(const void* Data, std::size_t Size)
    {
        // An element without points hands an empty vector's null data.
        if (Size == 0)
            return;
        if (FUsed + Size > FBuffer.size()) {
            Flush();
            if (Size > FBuffer.size()) {
                FOut.WriteBuffer(Data, static_cast<int64_t>(Size));
                return;
            }
        }
        std::memcpy(FBuffer.data() + FUsed, Data, Size);
        FUsed += Size;
    }
    /// The first Width bytes (2, 3 or 4) of Value: -1 becomes all ones of
    /// that width.
    void Index(std::int32_t Value, int Width)
    {
        if (FBuffer.size() - FUsed >= sizeof Value) {
            // One fixed-size store; the bytes beyond Width are overwritten
            // by what follows or never written out.
            std::memcpy(FBuffer.data() + FUsed, &Value, sizeof Value);
            FUsed += static_cast<std::size_t>(Width);
        } else {
            Bytes(&Value, static_cast<std::size_t>(Width));
        }
    }
    /// Writes out what the buffer holds.
    void Flush()
    {
        if (FUsed > 0)
            FOut.WriteBuffer(FBuffer.data(), static_cast<int64_t>(FUsed));
        FUsed = 0;
    }

    // The record protocol (see TrnRecords.h).

    /// A field of fixed size.
    template <class T> void Field(const T& Value) { Put(Value); }
    /// A field the layout of the rest of the record depends on.
    template <class T> void Flags(const T& Value) { Put(Value); }
    /// Whether an optional field is there: as its flag says.
    static bool Has(bool Present) { return Present; }
    /// A condition a read record must meet: nothing to check when writing.
    static void Check(bool /*Valid*/) {}
    /// A count of items that follow; returns Value.
    std::int32_t Count(std::int32_t Value, std::int64_t /*ItemSize*/, std::string_view /*Part*/)
    {
        Put(Value);
        return Value;
    }
    /// Count items are about to be read: nothing to do when writing.
    static void Expect(std::int64_t /*Count*/, std::int64_t /*ItemSize*/, std::string_view /*Part*/)
    {
    }
    /// Makes room for Count items when reading: they are there when writing.
    template <class TItems> static void Resize(TItems& /*Items*/, std::int64_t /*Count*/) {}
    /// The count of items of ItemSize bytes in Items, then their bytes.
    template <class TItems>
    void Packed(const TItems& Items, std::size_t ItemSize, std::string_view /*Part*/)
    {
        const std::size_t Size = Items.size() * sizeof(typename TItems::value_type);
        Put(static_cast<std::int32_t>(Size / ItemSize));
        Bytes(Items.data(), Size);
    }
    /// A field written as zero and passed over when read.
    template <class T> void Reserved() { Put(T{}); }
    /// Items up to a negative one, which ends them.
    void Terminated(const std::vector<std::int32_t>& Items)
    {
        for (std::int32_t Item : Items)
            Put(Item);
        Put<std::int32_t>(-1);
    }

private:
    static constexpr std::size_t BufferSize = 1 << 16;
    TStream& FOut;
    std::array<std::uint8_t, BufferSize> FBuffer{};
    std::size_t FUsed = 0;
};

} // namespace ovl
