#pragma once
// The size of a triangulation record, told from its bytes.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ovl {

/// Tells the size of a record from its bytes, speaking the record protocol
/// of TrnRecords.h: reads the flags and counts the layout depends on and
/// passes over the rest. When the bytes at hand end before the record can be
/// told, Size answers more than them: the bytes needed to tell more.
class TTrnRecordScanner {
public:
    /// The record at Data, of which Left bytes are at hand.
    TTrnRecordScanner(const std::uint8_t* Data, std::size_t Left) : FData(Data), FLeft(Left) {}

    /// The record's bytes, or more than Left when Left does not tell them.
    std::size_t Size() const { return FPos; }

    template <class T> void Field(const T& /*Value*/) { FPos += sizeof(T); }
    template <class T> void Flags(T& Value)
    {
        Value = T{};
        if (FShort || FLeft < FPos + sizeof Value) {
            Stop(sizeof Value);
            return;
        }
        std::memcpy(&Value, FData + FPos, sizeof Value);
        FPos += sizeof Value;
    }
    void Index(std::int32_t /*Value*/, int Width) { FPos += static_cast<std::size_t>(Width); }
    static bool Has(bool Present) { return Present; }
    static void Check(bool /*Valid*/) {}
    std::int32_t Count(std::int32_t /*Value*/, std::int64_t /*ItemSize*/, std::string_view /*Part*/)
    {
        std::int32_t N = 0;
        Flags(N);
        return N > 0 ? N : 0;
    }
    static void Expect(std::int64_t /*Count*/, std::int64_t /*ItemSize*/, std::string_view /*Part*/)
    {
    }
    template <class TItems> static void Resize(TItems& Items, std::int64_t Count)
    {
        Items.resize(static_cast<std::size_t>(Count));
    }
    template <class TItems>
    void Packed(const TItems& /*Items*/, std::size_t ItemSize, std::string_view Part)
    {
        FPos += static_cast<std::size_t>(Count(0, 0, Part)) * ItemSize;
    }
    template <class T> void Reserved() { FPos += sizeof(T); }
    void Terminated(std::vector<std::int32_t>& /*Items*/)
    {
        for (std::int32_t Item = 0; Item >= 0 && !FShort;)
            Flags(Item);
    }

private:
    // The bytes end within a field of Size bytes at the position: ask for
    // them, and read nothing more.
    void Stop(std::size_t Size)
    {
        if (!FShort)
            FPos += Size;
        FShort = true;
    }

    const std::uint8_t* FData;
    std::size_t FLeft;
    std::size_t FPos = 0;
    bool FShort = false;
};

} // namespace ovl
