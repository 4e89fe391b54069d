#pragma once
// Reading of one triangulation record from bytes known to hold its fixed
// fields.

#include "triangulation/files/TrnFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ovl {

/// Reads one record of the model's elements from memory, speaking the
/// record protocol of TrnRecords.h for the fields those records use (no
/// counted parts). The caller made sure the bytes at hand hold the longest
/// fixed part any such record can take (MaxFixedBytes): the fields are read
/// without a bound check each, which a reader of a body checks field by
/// field. Only items up to a terminator (Terminated) may run past that; they
/// stop at the end of the bytes, and the record is then not Whole, to be
/// read again by a reader that can go on.
class TTrnRecordCursor {
public:
    /// The longest fixed part of a record of a source, node or triangle,
    /// in bytes, and any 4-byte load of a narrower index at its end: at
    /// least these must lie at Data.
    static constexpr std::size_t MaxFixedBytes = 4 + 2 + 9 * 4;

    /// The record at Data, of which Left (at least MaxFixedBytes) bytes are
    /// at hand; they outlive the cursor.
    TTrnRecordCursor(const std::uint8_t* Data, std::size_t Left) : FData(Data), FLeft(Left) {}

    /// The record's bytes read so far.
    std::size_t Size() const { return FPos; }
    /// False when the record's items ran past the bytes at hand.
    bool Whole() const { return FWhole; }

    /// A field of fixed size.
    template <class T> [[gnu::always_inline]] void Field(T& Value)
    {
        std::memcpy(&Value, FData + FPos, sizeof Value);
        FPos += sizeof Value;
    }
    /// A field the layout of the rest of the record depends on.
    template <class T> [[gnu::always_inline]] void Flags(T& Value) { Field(Value); }
    /// An index of Width bytes (2, 3 or 4); all ones of a narrow width is -1.
    [[gnu::always_inline]] void Index(std::int32_t& Value, int Width)
    {
        // One fixed-size load, the bytes beyond Width masked off.
        std::uint32_t Bits = 0;
        std::memcpy(&Bits, FData + FPos, sizeof Bits);
        FPos += static_cast<std::size_t>(Width);
        if (Width < 4) {
            const std::uint32_t Ones = (1u << (8 * Width)) - 1;
            Bits &= Ones;
            if (Bits == Ones) {
                Value = -1;
                return;
            }
        }
        Value = static_cast<std::int32_t>(Bits);
    }
    /// Whether an optional field is there: as its flag says.
    static bool Has(bool Present) { return Present; }
    /// Raises ETrnFileError unless Valid.
    static void Check(bool Valid)
    {
        if (!Valid)
            throw ETrnFileError();
    }
    /// Items up to a negative one, which ends them, as far as the bytes at
    /// hand hold them.
    void Terminated(std::vector<std::int32_t>& Items)
    {
        Items.clear();
        for (;;) {
            std::int32_t Item = 0;
            if (FLeft - FPos < sizeof Item) {
                FWhole = false;
                return;
            }
            Field(Item);
            if (Item < 0)
                return;
            Items.push_back(Item);
        }
    }

private:
    const std::uint8_t* FData;
    std::size_t FLeft;
    std::size_t FPos = 0;
    bool FWhole = true;
};

} // namespace ovl
