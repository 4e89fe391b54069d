/*
 * Translates the header and field descriptors of a DBF table between bytes and TDbfLayout, and
 * gives byte-level access to a working copy of a table through a one-block cache. ReadDbfLayout
 * parses and checks, while DbfHeaderBytes and DbfDescriptorBytes build the bytes for writing. In
 * TDbfWorkingStore, Read and Write go through LoadBlock and share the one block; changes stay in
 * memory until Flush, which runs when another block is loaded, when Stream() is called and on
 * destruction.
 */
#include "shapes/files/DbfTable.h"

#include "platform/io/Stream.h"
#include "shapes/figures/ShapeError.h"

#include <algorithm>
#include <cstring>

namespace ovl {

namespace {

constexpr int NameBytes = 11;
constexpr std::int64_t BlockSize = 1 << 16;

std::int32_t GetInt32(const std::uint8_t* P)
{
    // The bytes are little-endian: E8 03 00 00 is 1000. The top byte is shifted as unsigned
    // because a value of 0x80 or more would not fit a signed int.
    return static_cast<std::int32_t>(P[0] | (P[1] << 8) | (P[2] << 16) |
                                     (static_cast<std::uint32_t>(P[3]) << 24));
}

int GetWord(const std::uint8_t* P)
{
    return P[0] | (P[1] << 8);
}

void PutInt32(std::uint8_t* P, std::int32_t Value)
{
    const auto U = static_cast<std::uint32_t>(Value);
    for (int I = 0; I < 4; ++I)
        P[I] = static_cast<std::uint8_t>(U >> (8 * I));
}

void PutWord(std::uint8_t* P, int Value)
{
    // Only the low 16 bits are stored, so Value must lie in 0 to 65535 to be read back unchanged
    // by GetWord.
    P[0] = static_cast<std::uint8_t>(Value);
    P[1] = static_cast<std::uint8_t>(Value >> 8);
}

char FieldTypeOf(char Letter)
{
    switch (Letter) {
    case 'C':
    case 'D':
    case 'N':
    case 'L':
        return Letter;
    case 'F':
        // 'F' is folded into 'N', so a descriptor written from the layout says 'N'.
        return 'N';
    default:
        throw EShapeError(SDbfUnsupportedFieldType);
    }
}

} // namespace

// Header length plus records times record length: 97 bytes of header and 10 records of 20 give
// 297. The product is taken in 64 bits, as a large count times a 16-bit length can exceed 32. A
// negative count gives -1.
std::int64_t DbfAnnouncedSize(std::span<const std::uint8_t, DbfHeaderSize> Header)
{
    const std::int32_t Records = GetInt32(Header.data() + DbfRecordCountOffset);
    if (Records < 0)
        return -1;
    return GetWord(Header.data() + DbfHeaderLengthOffset) +
           std::int64_t{Records} * GetWord(Header.data() + DbfRecordLengthOffset);
}

bool IsReadableDbfVersion(std::uint8_t Version)
{
    return Version == DbfVersion || Version == 0x83 || Version == 0x8B || Version == 0x30 ||
           Version == 0x31;
}

TDbfLayout ReadDbfLayout(TStream& Stream)
{
    std::uint8_t Header[DbfHeaderSize];
    // Everything after this is read in sequence without another seek, so each descriptor must be
    // consumed whole.
    Stream.SetPosition(0);
    if (Stream.Read(Header, DbfHeaderSize) != DbfHeaderSize || !IsReadableDbfVersion(Header[0]))
        throw EShapeError(SDbfBadFormat);
    TDbfLayout Layout;
    std::copy(Header + 1, Header + 4, Layout.Date);
    Layout.LanguageDriver = Header[DbfLanguageDriverOffset];
    Layout.RecordCount = GetInt32(Header + DbfRecordCountOffset);
    Layout.HeaderLength = GetWord(Header + DbfHeaderLengthOffset);
    Layout.RecordLength = GetWord(Header + DbfRecordLengthOffset);
    if (Layout.RecordCount < 0)
        throw EShapeError(SDbfBadFormat);

    // Fields start at 1 because byte 0 of a record is its deletion mark. Sizes 10 and 5 give
    // offsets 1 and 11 and leave Offset at 16, the shortest record length accepted below.
    int Offset = 1;
    for (std::int64_t At = DbfHeaderSize;; At += DbfDescriptorSize) {
        // No room for another descriptor: the terminator is missing.
        if (At + DbfDescriptorSize > Layout.HeaderLength)
            break;
        std::uint8_t First = 0;
        if (Stream.Read(&First, 1) != 1)
            throw EShapeError(SDbfBadFormat);
        if (First < 0x20) {
            Layout.Terminator = First;
            break;
        }
        if (static_cast<int>(Layout.Fields.size()) == DbfMaxFieldCount)
            throw EShapeError(SDbfTooManyFields);
        std::uint8_t Bytes[DbfDescriptorSize];
        Bytes[0] = First;
        if (Stream.Read(Bytes + 1, DbfDescriptorSize - 1) != DbfDescriptorSize - 1)
            throw EShapeError(SDbfBadFormat);
        TDbfFieldDescriptor Field;
        // A name that fills all 11 bytes has no zero; the search then ends at the limit and takes
        // them all.
        const auto* NameEnd = std::find(Bytes, Bytes + NameBytes, std::uint8_t{0});
        Field.Name.assign(reinterpret_cast<const char*>(Bytes), NameEnd - Bytes);
        Field.Type = FieldTypeOf(static_cast<char>(Bytes[11]));
        Field.Offset = Offset;
        Field.Size = Bytes[16];
        Field.Scale = Bytes[17];
        Offset += Field.Size;
        Layout.Fields.push_back(std::move(Field));
    }
    // The records must hold the fields and start after the descriptors.
    const int DescriptorsEnd =
        DbfHeaderSize + DbfDescriptorSize * static_cast<int>(Layout.Fields.size());
    // A record may be longer than its fields, but not shorter. The loop already keeps descriptors
    // inside the header, so the second test catches a header length smaller than the fixed header
    // itself.
    if (Layout.RecordLength < Offset || Layout.HeaderLength < DescriptorsEnd)
        throw EShapeError(SDbfBadFormat);
    return Layout;
}

std::vector<std::uint8_t> DbfHeaderBytes(const TDbfLayout& Layout)
{
    std::vector<std::uint8_t> Bytes(DbfHeaderSize, 0);
    // The version written is DbfVersion whatever version was read, as the layout does not keep it.
    Bytes[0] = DbfVersion;
    std::copy(Layout.Date, Layout.Date + 3, Bytes.begin() + 1);
    Bytes[DbfLanguageDriverOffset] = Layout.LanguageDriver;
    PutInt32(Bytes.data() + DbfRecordCountOffset, Layout.RecordCount);
    PutWord(Bytes.data() + DbfHeaderLengthOffset, Layout.HeaderLength);
    PutWord(Bytes.data() + DbfRecordLengthOffset, Layout.RecordLength);
    return Bytes;
}

std::vector<std::uint8_t> DbfDescriptorBytes(const TDbfFieldDescriptor& Field)
{
    std::vector<std::uint8_t> Bytes(DbfDescriptorSize, 0);
    // At most 10 bytes are copied, so the eleventh stays zero and ends the name.
    std::memcpy(Bytes.data(), Field.Name.data(), std::min<std::size_t>(Field.Name.size(), 10));
    Bytes[11] = static_cast<std::uint8_t>(Field.Type);
    PutInt32(Bytes.data() + 12, Field.Offset);
    Bytes[16] = static_cast<std::uint8_t>(Field.Size);
    Bytes[17] = static_cast<std::uint8_t>(Field.Scale);
    return Bytes;
}

// -- TDbfWorkingStore -------------------------------------------------------------------

TDbfWorkingStore::TDbfWorkingStore(std::unique_ptr<TStream> Stream)
    : FStream(std::move(Stream)), FBlock(BlockSize)
{
}

TDbfWorkingStore::~TDbfWorkingStore()
{
    try {
        Flush();
    } catch (...) {
        // Swallowed: a destructor cannot report, and the store is a temporary working copy: saving
        // flushes it through Stream(), which raises.
    }
}

void TDbfWorkingStore::Flush()
{
    if (!FDirty)
        return;
    FStream->SetPosition(FBlockStart);
    FStream->WriteBuffer(FBlock.data(), FBlockLength);
    // Cleared only after the write, so a write that raises leaves the block marked as changed.
    FDirty = false;
}

TStream& TDbfWorkingStore::Stream()
{
    // Flushed first so that the caller sees pending changes in the stream. The block stays loaded
    // afterwards.
    Flush();
    return *FStream;
}

void TDbfWorkingStore::LoadBlock(std::int64_t Offset)
{
    // Rounds down to a block boundary: offset 70000 gives 65536.
    const std::int64_t Start = Offset / BlockSize * BlockSize;
    if (Start == FBlockStart)
        return;
    Flush();
    // Marks the cache as empty until the read succeeds; if it raises, the next call loads afresh
    // instead of trusting a half-filled buffer.
    FBlockStart = -1;
    FStream->SetPosition(Start);
    FBlockLength = FStream->Read(FBlock.data(), BlockSize);
    FBlockStart = Start;
}

bool TDbfWorkingStore::Read(std::int64_t Offset, void* Buffer, int Count)
{
    auto* Out = static_cast<std::uint8_t*>(Buffer);
    while (Count > 0) {
        LoadBlock(Offset);
        const std::int64_t At = Offset - FBlockStart;
        // A request may span blocks: 10 bytes at offset 65530 take 6 from the first block and 4
        // from the next. Nothing left in the block means the end of the data; Buffer may then be
        // partly filled although the result is false.
        const std::int64_t Piece = std::min<std::int64_t>(Count, FBlockLength - At);
        if (Piece <= 0)
            return false;
        std::memcpy(Out, FBlock.data() + At, static_cast<std::size_t>(Piece));
        Out += Piece;
        Offset += Piece;
        Count -= static_cast<int>(Piece);
    }
    return true;
}

void TDbfWorkingStore::Write(std::int64_t Offset, const void* Buffer, int Count)
{
    const auto* In = static_cast<const std::uint8_t*>(Buffer);
    while (Count > 0) {
        LoadBlock(Offset);
        const std::int64_t At = Offset - FBlockStart;
        // Bounded by the block's capacity, not by FBlockLength as in Read, so a write can extend
        // the data.
        const std::int64_t Piece = std::min<std::int64_t>(Count, BlockSize - At);
        // The buffer still holds bytes of an earlier block past FBlockLength; a gap before the new
        // data is zeroed so that they do not reach the stream.
        if (At > FBlockLength)
            std::fill(FBlock.begin() + FBlockLength, FBlock.begin() + At, std::uint8_t{0});
        std::memcpy(FBlock.data() + At, In, static_cast<std::size_t>(Piece));
        FBlockLength = std::max(FBlockLength, At + Piece);
        FDirty = true;
        In += Piece;
        Offset += Piece;
        Count -= static_cast<int>(Piece);
    }
}

std::int64_t TDbfWorkingStore::Size()
{
    // The cached block may reach past the stream's end before it is flushed: a stream of 100 bytes
    // whose first block has grown to 150 has size 150.
    const std::int64_t Cached = FBlockStart >= 0 ? FBlockStart + FBlockLength : 0;
    return std::max(FStream->Size(), Cached);
}

} // namespace ovl
