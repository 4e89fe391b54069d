#pragma once
// The dBASE III attribute table of a shape file: its header and field
// descriptors, and the working copy of a table that a shape file edits in
// place (a temporary file read and written through one cached block).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ovl {

class TStream;

/// Messages of the table reader.
inline constexpr const char* SDbfBadFormat =
    "Атрибутная составляющая шейп-файла (DBF-файл) имеет неправильный формат";
inline constexpr const char* SDbfTooManyFields =
    "Слишком много атрибутов в DBF-составляющей шейп-файла";
inline constexpr const char* SDbfUnsupportedFieldType = "Неподдерживаемый тип атрибута DBF-файла";

/// The table version written (dBASE III without memo).
inline constexpr std::uint8_t DbfVersion = 3;
/// Whether Version is one whose header, descriptors and records a table of
/// ours can read: dBASE III with or without memo (0x03, 0x83), dBASE IV
/// with memo (0x8B) and Visual FoxPro (0x30, 0x31).
bool IsReadableDbfVersion(std::uint8_t Version);
/// Offset of the language driver byte (the code page of the texts).
inline constexpr int DbfLanguageDriverOffset = 29;
/// The status byte of a record marked deleted (a live one is a blank).
inline constexpr std::uint8_t DbfDeletedMark = '*';
/// The byte that ends the file after the last record.
inline constexpr std::uint8_t DbfEndOfFile = 0x1A;
/// Bytes of the header before the descriptors, and of one descriptor.
inline constexpr int DbfHeaderSize = 32;
inline constexpr int DbfDescriptorSize = 32;
/// The byte that ends the descriptors.
inline constexpr std::uint8_t DbfTerminator = 0x0D;
/// The largest number of fields and record length a table can hold.
inline constexpr int DbfMaxFieldCount = 255;
inline constexpr int DbfMaxRecordLength = 65535;
/// Offsets of the header's record count, header length and record length.
inline constexpr int DbfRecordCountOffset = 4;
inline constexpr int DbfHeaderLengthOffset = 8;
inline constexpr int DbfRecordLengthOffset = 10;

/// One field descriptor as stored.
struct TDbfFieldDescriptor {
    /// The name in the table's bytes (Windows-1251), at most 10 of them.
    std::string Name;
    /// The type letter: 'C', 'D', 'N' or 'L' ('F' is read as 'N').
    char Type = 'C';
    /// Offset of the value in a record (the status byte is offset 0).
    int Offset = 1;
    /// Width in bytes (1 .. 255).
    int Size = 1;
    /// Decimal count.
    int Scale = 0;
};

/// The header of a table with its descriptors.
struct TDbfLayout {
    /// Year - 1900, month and day of the last change.
    std::uint8_t Date[3]{};
    /// The language driver byte (0: none stated).
    std::uint8_t LanguageDriver = 0;
    /// Records in the table.
    std::int32_t RecordCount = 0;
    /// Start of record 0 in bytes.
    int HeaderLength = DbfHeaderSize + 1;
    /// Bytes of one record, the status byte included.
    int RecordLength = 1;
    /// The byte that ended the descriptors.
    std::uint8_t Terminator = DbfTerminator;
    /// The fields in table order, offsets accumulated from 1.
    std::vector<TDbfFieldDescriptor> Fields;
};

/// Reads the header and descriptors at the start of Stream. The
/// descriptors end at a byte below 0x20 or where the header length leaves
/// no room for another (a missing terminator). Raises EShapeError
/// (SDbfBadFormat for a version IsReadableDbfVersion refuses, a header or
/// record length the descriptors do not fit, or a table cut short;
/// SDbfTooManyFields, SDbfUnsupportedFieldType).
TDbfLayout ReadDbfLayout(TStream& Stream);
/// The bytes that a table whose first DbfHeaderSize bytes are Header
/// announces: its header length and its records; -1 for a negative count.
std::int64_t DbfAnnouncedSize(std::span<const std::uint8_t, DbfHeaderSize> Header);
/// The 32 header bytes of Layout (version 3, its date, counts and lengths).
std::vector<std::uint8_t> DbfHeaderBytes(const TDbfLayout& Layout);
/// The 32 bytes of one descriptor.
std::vector<std::uint8_t> DbfDescriptorBytes(const TDbfFieldDescriptor& Field);

/// The working copy of a table, in a stream it owns: reads and writes go
/// through one cached block, so that a record is seldom one system call.
class TDbfWorkingStore {
public:
    /// A store over Stream (owned).
    explicit TDbfWorkingStore(std::unique_ptr<TStream> Stream);
    /// Writes the cached block; errors are dropped (call Flush to see them).
    ~TDbfWorkingStore();
    TDbfWorkingStore(const TDbfWorkingStore&) = delete;
    TDbfWorkingStore& operator=(const TDbfWorkingStore&) = delete;

    /// Reads Count bytes at Offset; false (Buffer partly filled) when the
    /// store ends before.
    bool Read(std::int64_t Offset, void* Buffer, int Count);
    /// Writes Count bytes at Offset, extending the store.
    void Write(std::int64_t Offset, const void* Buffer, int Count);
    /// Bytes in the store.
    std::int64_t Size();
    /// Writes the cached block to the stream.
    void Flush();
    /// The stream with every cached byte written to it.
    TStream& Stream();

private:
    /// Makes the block that holds Offset the cached one.
    void LoadBlock(std::int64_t Offset);

    std::unique_ptr<TStream> FStream;
    std::vector<std::uint8_t> FBlock;
    std::int64_t FBlockStart = -1;
    std::int64_t FBlockLength = 0;
    bool FDirty = false;
};

} // namespace ovl
