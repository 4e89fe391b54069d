#pragma once
// The binary property stream format: every directory is a data area (binary
// blocks, pictures and whole subdirectories in the order written) followed
// by its item table; small values live inside the table.
//
// Layout from the position P where the property stream starts: the 16 ASCII
// bytes "PrpStrmTrelvanex", a packed reserved number (0), then the root
// directory at R. A directory at D is a signed 32-bit distance from D + 4 to
// its table, the data area, and the table (see TPropertyStreamTable).
// Positions stored in entries are absolute unsigned 32-bit positions in the
// underlying stream, so the data must lie within its first 4 GiB.
//
// A stream is either being written (created on empty data, or after Clear)
// or being read (opened on existing data, or after OpenRoot). Writes while
// reading raise; reads while writing see what was written so far.

#include "base/streams/PropertyStream.h"
#include "base/streams/RecordPropertyStream.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TStream;
class TPropertyStreamClass;
class TPropertyStreamTable;

/// The 16 signature bytes of the format.
inline constexpr const char* PropertyStreamBinarySignature = "PrpStrmTrelvanex";

/// One open directory.
struct TPropertyStreamStackElement {
    /// The directory's table (owned).
    std::unique_ptr<TPropertyStreamTable> Table;
    /// The directory's position D (the pointer to its table).
    std::int64_t OffsetOfPointerToCurrentTable = 0;
    /// Reading: where its table starts, the end of its data area.
    std::int64_t TablePosition = 0;
    /// Reading: the stream position to go back to when it is closed.
    std::int64_t ResumePosition = 0;
};

/// A property stream in the binary format.
class TPropertyStreamBinary : public TRecordPropertyStream {
public:
    /// The format's descriptor, for the registry and the openers.
    static const TPropertyStreamClass& Class();

    /// Opens the format on Stream (owned; BorrowStream keeps a caller's) at
    /// its position: reads the data there when they are in this format,
    /// starts a new empty stream when there are none. Raises
    /// EPropertyStreamError "Поток не должен быть пустым" without a stream,
    /// "Неизвестный формат данных в потоке" when other data are there (they
    /// are left untouched) or the data are damaged, "Ошибка записи в поток"
    /// when the signature cannot be written.
    TPropertyStreamBinary(std::unique_ptr<TStream> Stream, std::string StreamType);
    /// A new empty stream over its own memory.
    explicit TPropertyStreamBinary(std::string StreamType);
    /// Finishes the data (CloseAll); errors are dropped.
    ~TPropertyStreamBinary() override;

    /// True when the 16 bytes at the stream's position are the signature;
    /// the position is kept and the stream type ignored.
    static bool IsValidStream(TStream& Stream);

    /// The underlying stream.
    TStream& BaseStream() const { return *FBaseStream; }
    /// True while the current directory is being written.
    bool Writing() const;

    // The members of every format (TPropertyStream says what each does);
    // in this one:
    // - GetItemSizeDirect: directories: their number of items; blocks and pictures: their byte
    //   count; other values: their stored size (0 for 64-bit integers, integer points and wide
    //   strings).
    // - OpenRoot: finishes any writing and starts reading at the root.
    // - CreateDir: only while writing: EPropertyStreamError "Недопустимый режим работы с
    //   PropertyStream" otherwise.
    // - Close: writing: stores the directory's table after its data.
    // - Clear: cuts the data back to the root and starts writing anew.
    // - ReadInteger: integer; 64-bit: its low 32 bits; double: rounded half to even, wrapped to
    //   32 bits (default when it cannot be rounded); string: its decimal text.
    // - ReadInt64: 64-bit; integer widened; double rounded half to even; string: its decimal
    //   text.
    // - ReadString: windows-1251 text, or UTF-16 text of the wide type.
    // - ReadDouble: double; integers of both widths as doubles; string: its number text.
    // - WriteDate: nothing when equal to the default within WriteDouble's tolerance.
    // - ReadDate: date items; string: its number text.
    OVL_RECORD_PROPERTY_STREAM_MEMBERS

private:
    /// The current table, ready for writing; raises otherwise.
    TPropertyStreamTable& WritingTable();
    /// The current table, or nullptr.
    TPropertyStreamTable* CurrentTable() const { return FCurrentStackElement.Table.get(); }
    /// Adds a value entry to the current table.
    void AddValue(const std::string& Name, TPropertyItemType Type, const void* Value,
                  std::size_t Size);
    /// The text of a string item of Type (the number and GUID reads fall
    /// back to it, so that values copied from XML as texts keep reading).
    bool ReadItemText(const std::string& Name, TPropertyItemType Type, std::string& Text);
    /// Writes a block at the append position and its entry; see WriteImage.
    void AddBlock(const std::string& Name, TPropertyItemType Type, const void* Data,
                  std::size_t Size, const std::vector<std::uint8_t>& Tail);
    /// Reads Size bytes at Position, keeping the stream position.
    void ReadAt(std::int64_t Position, void* Data, std::int64_t Size);
    /// Loads the table of the directory at D into Element (reading mode),
    /// checking that it lies within [Low, High).
    void LoadDirectory(std::int64_t D, std::int64_t Low, std::int64_t High,
                       TPropertyStreamStackElement& Element);
    /// Refuses a position that cannot be stored in 32 bits.
    static void CheckStoredPosition(std::int64_t Position);
    /// Opens the format on FBaseStream (constructors).
    void Open();

    std::int64_t FPositionOfRootDirectory = 0;
    std::unique_ptr<TStream> FBaseStream;
    int FLevel = 0;
    std::vector<TPropertyStreamStackElement> FStack;
    TPropertyStreamStackElement FCurrentStackElement;
};

} // namespace ovl
