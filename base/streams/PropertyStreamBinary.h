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
class TPropertyStreamBinary : public TDirectAccessPropertyStream {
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

    int GetCount() override;
    /// Directories: their number of items; blocks and pictures: their byte
    /// count; other values: their stored size (0 for 64-bit integers,
    /// integer points and wide strings).
    int GetItemSizeDirect(const std::string& Name) override;
    bool ItemExistsDirect(const std::string& Name) override;
    /// Finishes any writing and starts reading at the root.
    void OpenRoot() override;
    /// Only while writing: EPropertyStreamError "Недопустимый режим работы с
    /// PropertyStream" otherwise.
    void CreateDir(const std::string& Name) override;
    bool OpenDir(const std::string& Name) override;
    /// Writing: stores the directory's table after its data.
    bool Close() override;
    /// Cuts the data back to the root and starts writing anew.
    void Clear() override;
    bool GetItem(int Index, TPropertyItemType& ItemType, std::string& Name) override;

    using TPropertyStream::CreateDir;
    using TPropertyStream::OpenDir;

    void WriteInteger(const std::string& Name, std::int32_t Value,
                      std::int32_t DefaultValue) override;
    /// Integer; 64-bit: its low 32 bits; double: rounded half to even,
    /// wrapped to 32 bits (default when it cannot be rounded); string: its
    /// decimal text.
    std::int32_t ReadInteger(const std::string& Name, std::int32_t DefaultValue) override;
    void WriteInt64(const std::string& Name, std::int64_t Value,
                    std::int64_t DefaultValue) override;
    /// 64-bit; integer widened; double rounded half to even; string: its
    /// decimal text.
    std::int64_t ReadInt64(const std::string& Name, std::int64_t DefaultValue) override;
    void WriteBoolean(const std::string& Name, bool Value, bool DefaultValue) override;
    bool ReadBoolean(const std::string& Name, bool DefaultValue) override;
    void WriteString(const std::string& Name, const std::string& Value,
                     const std::string& DefaultValue) override;
    /// Windows-1251 text, or UTF-16 text of the wide type.
    std::string ReadString(const std::string& Name, const std::string& DefaultValue) override;
    void WriteDoubleDirect(const std::string& Name, double Value) override;
    /// Double; integers of both widths as doubles; string: its number text.
    double ReadDouble(const std::string& Name, double DefaultValue) override;
    void WriteImage(const std::string& Name, const TStreamPicture* GR) override;
    bool ReadImage(const std::string& Name, TStreamPicture* GR) override;
    void WriteBinaryDirect(const std::string& Name, const void* Data, int Size) override;
    bool ReadBinaryDirect(const std::string& Name, void* Data, int Size) override;
    void WriteGUID(const std::string& Name, const TGUID& Value) override;
    bool ReadGUID(const std::string& Name, TGUID& Value) override;
    void WriteXY(const std::string& Name, double X, double Y) override;
    bool ReadXY(const std::string& Name, double& X, double& Y) override;
    void WriteXYZ(const std::string& Name, double X, double Y, double Z) override;
    bool ReadXYZ(const std::string& Name, double& X, double& Y, double& Z) override;
    void WriteXYZM(const std::string& Name, double X, double Y, double Z, double M) override;
    bool ReadXYZM(const std::string& Name, double& X, double& Y, double& Z, double& M) override;
    void WriteIdXY(const std::string& Name, std::int32_t ID, double X, double Y) override;
    bool ReadIdXY(const std::string& Name, std::int32_t& ID, double& X, double& Y) override;
    void WriteIdXYZ(const std::string& Name, std::int32_t ID, double X, double Y,
                    double Z) override;
    bool ReadIdXYZ(const std::string& Name, std::int32_t& ID, double& X, double& Y,
                   double& Z) override;
    void WriteIdXYZM(const std::string& Name, std::int32_t ID, double X, double Y, double Z,
                     double M) override;
    bool ReadIdXYZM(const std::string& Name, std::int32_t& ID, double& X, double& Y, double& Z,
                    double& M) override;
    /// Nothing when equal to the default within WriteDouble's tolerance.
    void WriteDate(const std::string& Name, TDateTime Value, TDateTime DefaultValue) override;
    /// Date items; string: its number text.
    TDateTime ReadDate(const std::string& Name, TDateTime DefaultValue) override;
    void WriteXYint(const std::string& Name, std::int32_t X, std::int32_t Y) override;
    bool ReadXYint(const std::string& Name, std::int32_t& X, std::int32_t& Y) override;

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
    /// Reads Count doubles of a point entry after its optional id.
    bool ReadPointEntry(const std::string& Name, TPropertyItemType Type, std::int32_t* ID,
                        double* Values, int Count);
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
