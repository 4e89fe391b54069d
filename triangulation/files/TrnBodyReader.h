#pragma once
// Reading of a triangulation body from memory, a file or an inflate pipe.

#include "triangulation/files/TrnFile.h"
#include "triangulation/files/TrnFileAhead.h"
#include "triangulation/files/TrnRecordCursor.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace ovl {

class TInflatePipe;
class TStream;

/// Reading of a body that knows how many bytes are left, so that every count
/// is checked before anything is allocated. The body is read in memory: a
/// memory stream's in place, any other stream's whole into a buffer first,
/// so that its records can be parsed in ranges on several threads; a
/// compressed one piece by piece as its pipe inflates it. Any shortfall
/// raises ETrnFileError. Finish leaves the stream right after the bytes read.
/// Speaks the record protocol of TrnRecords.h as its reader.
class TTrnBodyReader {
public:
    /// Left bytes of In from its position; Ahead, when given, reads them.
    /// In (and Ahead) outlive the reader. With Chunked, a stream that knows
    /// its size and has no read-ahead started is read a piece at a time into
    /// one small buffer instead of whole: a load on one thread needs the
    /// body in memory only as far as it parsed it.
    TTrnBodyReader(TStream& In, std::int64_t Left, TTrnFileAhead* Ahead = nullptr,
                   bool Chunked = false);
    /// The Size bytes at Data, which outlive the reader.
    TTrnBodyReader(const std::uint8_t* Data, std::size_t Size) : FData(Data), FEnd(Size) {}
    /// The bytes Pipe inflates from CompressedBytes of a stream (-1:
    /// unknown); counts are checked against what it can hold, and the body
    /// may inflate to MaxInflation times CompressedBytes at most.
    TTrnBodyReader(TInflatePipe& Pipe, std::int64_t CompressedBytes)
        : FPipe(&Pipe),
          FInflateLimit(
              CompressedBytes > 0 ? static_cast<std::uint64_t>(CompressedBytes) * MaxInflation : 0)
    {
    }

    /// How many times its compressed size a body may inflate to. Bodies of
    /// real models stay far below; beyond it a small file could stand for
    /// gigabytes of records that every one take memory.
    static constexpr std::uint64_t MaxInflation = 64;
    TTrnBodyReader(const TTrnBodyReader&) = delete;
    TTrnBodyReader& operator=(const TTrnBodyReader&) = delete;

    /// Whether the rest of the body lies in memory in one piece (Here,
    /// Remaining): not while a pipe inflates it.
    bool InOnePiece() const { return !FPipe && FUnread == 0; }
    /// Whether the body comes from an inflate pipe.
    bool Inflating() const { return FPipe != nullptr; }
    /// The bytes from the position on that lie in memory.
    std::int64_t Remaining() const { return static_cast<std::int64_t>(FEnd - FPos); }
    /// Raises unless Count records of Size bytes can still follow (with a
    /// pipe: can plausibly follow, see TInflatePipe::CanFollow); Part names
    /// what announced them in the error.
    void Need(std::int64_t Count, std::int64_t Size, std::string_view Part) const
    {
        if (Count < 0)
            throw ETrnFileError();
        if (!FPipe) {
            if (Count > 0 && Count > (Remaining() + FUnread) / Size)
                throw ETrnFileError(Part);
            return;
        }
        if (Count > std::numeric_limits<std::int64_t>::max() / Size)
            throw ETrnFileError(Part);
        NeedFromPipe(static_cast<std::uint64_t>(Count * Size), Part);
    }
    /// The next value of T as it lies in the body.
    template <class T> [[gnu::always_inline]] T Get()
    {
        T Value;
        if (FEnd - FPos >= sizeof Value) {
            std::memcpy(&Value, FData + FPos, sizeof Value);
            FPos += sizeof Value;
        } else {
            Bytes(&Value, sizeof Value);
        }
        return Value;
    }
    /// The next Size bytes into Data; the rare path of the record loops,
    /// kept out of them.
    [[gnu::noinline]] void Bytes(void* Data, std::size_t Size);
    /// Passes over Size bytes.
    void Skip(std::size_t Size);
    /// An index of Width bytes (2, 3 or 4); all ones of a narrow width is -1.
    std::int32_t Index(int Width)
    {
        std::uint32_t Value = 0;
        if (FEnd - FPos >= sizeof Value) {
            // One fixed-size load, the bytes beyond Width masked off.
            std::memcpy(&Value, FData + FPos, sizeof Value);
            FPos += static_cast<std::size_t>(Width);
            if (Width < 4)
                Value &= (1u << (8 * Width)) - 1;
        } else {
            Bytes(&Value, static_cast<std::size_t>(Width));
        }
        if (Width < 4 && Value == (1u << (8 * Width)) - 1)
            return -1;
        return static_cast<std::int32_t>(Value);
    }
    /// Reads the next record of a source, node or triangle with
    /// Transfer(Io, Record): in place, without a bound check a field, where
    /// the bytes at hand hold its fixed part (see TTrnRecordCursor); field
    /// by field where it may cross into the next piece.
    template <class TRecord, class TTransfer>
    [[gnu::always_inline]] void ReadElement(TRecord& Record, TTransfer Transfer)
    {
        if (FEnd - FPos >= TTrnRecordCursor::MaxFixedBytes) {
            TTrnRecordCursor Cursor(FData + FPos, FEnd - FPos);
            Transfer(Cursor, Record);
            if (Cursor.Whole()) [[likely]] {
                FPos += Cursor.Size();
                return;
            }
        }
        Transfer(*this, Record);
    }
    /// Appends the next Count records to Copy, each Size(Data, Have) bytes
    /// long (more than Have while Have does not tell): the whole ones that
    /// lie in the piece at hand at once, one that crosses into the next piece
    /// as far as its size needs.
    template <class TSize>
    void CopyRecords(int Count, const TSize& Size, std::vector<std::uint8_t>& Copy)
    {
        int i = 0;
        while (i < Count) {
            const std::uint8_t* Data = FData + FPos;
            const std::size_t Left = FEnd - FPos;
            std::size_t Whole = 0;
            for (; i < Count; ++i) {
                const std::size_t Record = Size(Data + Whole, Left - Whole);
                if (Record > Left - Whole)
                    break;
                Whole += Record;
            }
            Copy.insert(Copy.end(), Data, Data + Whole);
            FPos += Whole;
            if (i == Count)
                break;
            const std::size_t Start = Copy.size();
            for (;;) {
                const std::size_t Have = Copy.size() - Start;
                const std::size_t Record = Size(Copy.data() + Start, Have);
                if (Record <= Have)
                    break;
                Copy.resize(Start + Record);
                Bytes(Copy.data() + Start + Have, Record - Have);
            }
            ++i;
        }
    }
    /// The bytes from the position on, Remaining() of them (in one piece).
    const std::uint8_t* Here() const { return FData + FPos; }
    /// Moves on Size bytes, which Remaining() covers.
    void Advance(std::size_t Size) { FPos += Size; }
    /// Leaves the stream read from right after the bytes read; an inflated
    /// body is inflated to its end (its checksum), within the same bound.
    void Finish();

    // The record protocol (see TrnRecords.h).

    /// A field of fixed size.
    template <class T> void Field(T& Value) { Value = Get<T>(); }
    /// A field the layout of the rest of the record depends on.
    template <class T> void Flags(T& Value) { Value = Get<T>(); }
    /// An index of Width bytes.
    void Index(std::int32_t& Value, int Width) { Value = Index(Width); }
    /// Whether an optional field is there: as its flag says.
    static bool Has(bool Present) { return Present; }
    /// Raises ETrnFileError unless Valid.
    static void Check(bool Valid)
    {
        if (!Valid)
            throw ETrnFileError();
    }
    /// A count of items of at least ItemSize bytes each, checked against
    /// the bytes left (Part names it in the error).
    std::int32_t Count(std::int32_t /*Value*/, std::int64_t ItemSize, std::string_view Part)
    {
        const auto N = Get<std::int32_t>();
        Need(N, ItemSize, Part);
        return N;
    }
    /// Raises unless Count items of ItemSize bytes can follow.
    void Expect(std::int64_t Count, std::int64_t ItemSize, std::string_view Part) const
    {
        Need(Count, ItemSize, Part);
    }
    /// Makes room for Count items.
    template <class TItems> static void Resize(TItems& Items, std::int64_t Count)
    {
        Items.resize(static_cast<std::size_t>(Count));
    }
    /// A count of items of ItemSize bytes, checked, then their bytes into
    /// Items.
    template <class TItems> void Packed(TItems& Items, std::size_t ItemSize, std::string_view Part)
    {
        const auto N = Get<std::int32_t>();
        Need(N, static_cast<std::int64_t>(ItemSize), Part);
        const std::size_t Size = static_cast<std::size_t>(N) * ItemSize;
        Items.resize(Size / sizeof(typename TItems::value_type));
        Bytes(Items.data(), Size);
    }
    /// A field written as zero: passed over.
    template <class T> void Reserved() { Get<T>(); }
    /// Items up to a negative one, which ends them.
    void Terminated(std::vector<std::int32_t>& Items)
    {
        Items.clear();
        for (;;) {
            const auto Item = Get<std::int32_t>();
            if (Item < 0)
                break;
            Items.push_back(Item);
        }
    }

private:
    // Need for a pipe: Bytes beyond the piece at hand must plausibly follow.
    void NeedFromPipe(std::uint64_t Bytes, std::string_view Part) const;
    void Fill();
    // Counts a piece the pipe handed out against the bound.
    void Inflated(std::size_t Size);

    TStream* FIn = nullptr;
    TInflatePipe* FPipe = nullptr;
    // The body read from a stream that does not hold it in memory.
    TTrnBodyBytes FBody;
    const std::uint8_t* FData = nullptr;
    std::size_t FPos = 0;
    std::size_t FEnd = 0;
    // The stream was read to FEnd.
    bool FRead = false;
    // Bytes of the body still in the stream, read a piece at a time.
    std::int64_t FUnread = 0;
    // Bytes the pipe handed out, and the most it may (0: no bound).
    std::uint64_t FInflated = 0;
    std::uint64_t FInflateLimit = 0;
};

} // namespace ovl
