#pragma once
// Property streams: a tree of named, typed items kept in one byte stream.
// The current directory holds items; an item is a value or a directory of
// further items. Model objects write their state into a property stream and
// read it back by name. The storage formats derive from
// TDirectAccessPropertyStream.
//
// The common contract of the typed operations:
// - A write that takes a default stores nothing when the value equals it, and
//   a read of an absent item returns the default; so writer and reader pass
//   the same default and an item holding its default is simply absent.
// - A read never raises because an item is absent or of another type: it
//   falls back to the default (each format lists the conversions it does).
// - Reads that answer a bool say whether the item was found in usable form.
// - Names are UTF-8 text; the binary format compares them exactly.

#include "base/ProductFacts.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TStream;
class TMemoryStream;
class TMemoryStream2;
class TStrings;
class Variant;
class TStreamPicture;
struct TFontData;
struct TGUID;
struct TPoint;
struct TRect;
struct TFlatPoint;
struct TModelPoint;
struct TFlatRect;
struct TModelRect;
struct TParallelogram;
struct TModelParallelogram;
struct TIntegerPoint3D;
struct TSinglePoint3D;
struct TDoublePoint3D;

/// Kind of an item; one byte in the stored formats.
enum TPropertyItemType : std::uint8_t {
    pitDirectory = 3,   ///< a directory of items
    pitBinary = 4,      ///< a block of bytes
    pitInteger = 5,     ///< signed 32-bit integer
    pitDouble = 6,      ///< IEEE double
    pitString = 7,      ///< 8-bit text in Windows-1251
    pitImage = 8,       ///< a picture in its stream form
    pitBoolean = 9,     ///< one byte, non-zero true
    pitDate = 10,       ///< date-time double
    pitInt64 = 11,      ///< signed 64-bit integer
    pitLongString = 13, ///< text with a 32-bit length (old format only)
    pitGUID = 14,       ///< 16-byte GUID
    pitXY = 15,         ///< doubles X, Y
    pitXYZ = 16,        ///< doubles X, Y, Z
    pitXYZM = 17,       ///< doubles X, Y, Z, M (M: measure)
    pitIdXY = 18,       ///< 32-bit id, doubles X, Y
    pitIdXYZ = 19,      ///< id, X, Y, Z
    pitIdXYZM = 20,     ///< id, X, Y, Z, M
    pitXYint = 21,      ///< signed 32-bit X, Y
    pitWideString = 22, ///< UTF-16 text; read, never written
    pitUnknown = 255,   ///< enumeration: a kind the format cannot tell; lookups: any type
};

/// The error class of property streams.
class EPropertyStreamError : public Exception {
public:
    using Exception::Exception;
};

/// Messages of the property streams.
/// A compressed block read whole into memory may inflate to this many times
/// its stored size, or to MinInMemoryBlock bytes whichever is more: a few
/// stored bytes may stand for gigabytes. A reader that streams a block a
/// piece at a time is not bound by it.
inline constexpr std::int64_t MaxInMemoryRatio = 64;
inline constexpr std::int64_t MinInMemoryBlock = std::int64_t(64) << 20;
/// The most bytes a compressed block of Stored bytes may inflate to in
/// memory; never beyond an int's range, the most a block holds.
std::int64_t InMemoryInflateLimit(std::size_t Stored);
/// A block refused by InMemoryInflateLimit: its name, stored bytes, limit.
inline constexpr const char* SBlockTooLarge =
    "Сжатый блок \"%s\" слишком велик для чтения в память: %s байт в потоке "
    "раскрываются более чем в %s байт";
inline constexpr const char* SPropertyStreamFileMode = "Недопустимый режим работы с файлом";
inline constexpr const char* SPropertyStreamFileFormat = "Файл имеет неверный формат";
inline constexpr const char* SPropertyStreamNoCopyTarget = "Поток, куда копировать, не задан";
inline constexpr const char* SPropertyStreamNoStream = "Поток не задан";
inline constexpr const char* SPropertyStreamEmptyStream = "Поток не должен быть пустым";
inline constexpr const char* SPropertyStreamWriteError = "Ошибка записи в поток";
inline constexpr const char* SPropertyStreamMode = "Недопустимый режим работы с PropertyStream";
inline constexpr const char* SPropertyStreamItemExists =
    "Элемент с указанным именем уже существует";
inline constexpr const char* SPropertyStreamUnknownData = "Неизвестный формат данных в потоке";
inline constexpr const char* SPropertyStreamEmptyName = "Имя элемента не может быть пустым";
inline constexpr const char* SPropertyStreamVariantType =
    "Значение типа %s нельзя записать в поток свойств";

/// A property stream: items in directories, a cursor on the current one.
/// Freeing the stream completes what was written (each format finishes its
/// data in its destructor; errors there are dropped, so call CloseAll first
/// to see them). One thread at a time.
class TPropertyStream {
public:
    /// Walks the items of the current directory. Owned by the caller; it
    /// does not own the stream, which must outlive it.
    class TEnumerator {
    public:
        virtual ~TEnumerator();
        /// Steps to the next item; false when there is none.
        virtual bool MoveNext() = 0;
        /// Name of the current item.
        const std::string& Current() const { return FCurrent; }
        /// Type of the current item.
        TPropertyItemType CurrentType() const { return FCurrentType; }

    protected:
        explicit TEnumerator(TPropertyStream& AStream) : FStream(&AStream) {}

        TPropertyStream* FStream;
        std::string FCurrent;
        TPropertyItemType FCurrentType = pitUnknown;
    };

    virtual ~TPropertyStream();
    TPropertyStream(const TPropertyStream&) = delete;
    TPropertyStream& operator=(const TPropertyStream&) = delete;

    /// The stream type given at creation (empty: the generic type).
    const std::string& StreamType() const { return FStreamType; }
    /// StreamType(), or "PropertyStream" when it is empty.
    std::string ValidStreamType() const;
    /// Number of items in the current directory.
    int Count() { return GetCount(); }
    /// The stream itself.
    TPropertyStream* it() { return this; }
    /// The automation twins of the stream (not owned; told when the stream
    /// goes).
    TTwinSlot& ComSlot() { return FCom; }

    // ---- operations every format implements ----

    /// Items in the current directory (0 when none is current).
    virtual int GetCount() = 0;
    /// Size of the item as the format stores it; 0 when absent.
    virtual int GetItemSizeDirect(const std::string& Name) = 0;
    /// True when an item of exactly this name is in the current directory.
    virtual bool ItemExistsDirect(const std::string& Name) = 0;
    /// Closes every open directory and makes the root current.
    virtual void OpenRoot() = 0;
    /// Creates a directory in the current one and enters it.
    virtual void CreateDir(const std::string& Name) = 0;
    /// Enters an existing directory; false when there is none of that name.
    virtual bool OpenDir(const std::string& Name) = 0;
    /// Leaves the current directory: true while a parent was entered, false
    /// at the top (no directory is current then).
    virtual bool Close() = 0;
    /// Empties the whole stream and starts again with an empty root.
    virtual void Clear() = 0;

    virtual void WriteInteger(const std::string& Name, std::int32_t Value,
                              std::int32_t DefaultValue) = 0;
    virtual std::int32_t ReadInteger(const std::string& Name, std::int32_t DefaultValue) = 0;
    virtual void WriteInt64(const std::string& Name, std::int64_t Value,
                            std::int64_t DefaultValue) = 0;
    virtual std::int64_t ReadInt64(const std::string& Name, std::int64_t DefaultValue) = 0;
    virtual void WriteBoolean(const std::string& Name, bool Value, bool DefaultValue) = 0;
    virtual bool ReadBoolean(const std::string& Name, bool DefaultValue) = 0;
    /// Texts are UTF-8; compared exactly with the default.
    virtual void WriteString(const std::string& Name, const std::string& Value,
                             const std::string& DefaultValue) = 0;
    virtual std::string ReadString(const std::string& Name, const std::string& DefaultValue) = 0;
    /// Writes a double with no default test.
    virtual void WriteDoubleDirect(const std::string& Name, double Value) = 0;
    /// Nothing when both are NaN or both are equal within
    /// max(min(|Value|, |DefaultValue|) * 1e-12, 1e-12); otherwise
    /// WriteDoubleDirect.
    virtual void WriteDouble(const std::string& Name, double Value, double DefaultValue);
    virtual double ReadDouble(const std::string& Name, double DefaultValue) = 0;
    /// Nothing without a picture; the picture saves itself.
    virtual void WriteImage(const std::string& Name, const TStreamPicture* GR) = 0;
    /// Loads the stored bytes into the picture the caller passes.
    virtual bool ReadImage(const std::string& Name, TStreamPicture* GR) = 0;
    /// Stores Size bytes unchanged (no compression); nothing for Size <= 0.
    virtual void WriteBinaryDirect(const std::string& Name, const void* Data, int Size) = 0;
    /// True only for a block of exactly Size bytes, which is then copied.
    virtual bool ReadBinaryDirect(const std::string& Name, void* Data, int Size) = 0;
    /// The block under Name, when the format keeps it deflated under that
    /// very name (a zlib stream), as it is stored: not inflated, its byte
    /// count checked by inflating it once without keeping the bytes. False
    /// when the format stores Name otherwise (the default) or the block is
    /// damaged.
    virtual bool ReadDeflatedDirect(const std::string& Name, std::vector<std::uint8_t>& Deflated);
    /// Stores the zlib stream Deflated under Name in the format's own
    /// deflated form, without inflating it into memory; false when the
    /// format has none (the default) or Deflated is damaged.
    virtual bool WriteDeflatedDirect(const std::string& Name,
                                     const std::vector<std::uint8_t>& Deflated);
    /// Nothing for the null GUID.
    virtual void WriteGUID(const std::string& Name, const TGUID& Value) = 0;
    /// False and the null GUID when absent.
    virtual bool ReadGUID(const std::string& Name, TGUID& Value) = 0;
    virtual void WriteXY(const std::string& Name, double X, double Y) = 0;
    virtual bool ReadXY(const std::string& Name, double& X, double& Y) = 0;
    virtual void WriteXYZ(const std::string& Name, double X, double Y, double Z) = 0;
    virtual bool ReadXYZ(const std::string& Name, double& X, double& Y, double& Z) = 0;
    virtual void WriteXYZM(const std::string& Name, double X, double Y, double Z, double M) = 0;
    virtual bool ReadXYZM(const std::string& Name, double& X, double& Y, double& Z, double& M) = 0;
    virtual void WriteIdXY(const std::string& Name, std::int32_t ID, double X, double Y) = 0;
    virtual bool ReadIdXY(const std::string& Name, std::int32_t& ID, double& X, double& Y) = 0;
    virtual void WriteIdXYZ(const std::string& Name, std::int32_t ID, double X, double Y,
                            double Z) = 0;
    virtual bool ReadIdXYZ(const std::string& Name, std::int32_t& ID, double& X, double& Y,
                           double& Z) = 0;
    virtual void WriteIdXYZM(const std::string& Name, std::int32_t ID, double X, double Y, double Z,
                             double M) = 0;
    virtual bool ReadIdXYZM(const std::string& Name, std::int32_t& ID, double& X, double& Y,
                            double& Z, double& M) = 0;
    virtual void WriteDate(const std::string& Name, TDateTime Value, TDateTime DefaultValue) = 0;
    virtual TDateTime ReadDate(const std::string& Name, TDateTime DefaultValue) = 0;
    virtual void WriteXYint(const std::string& Name, std::int32_t X, std::int32_t Y) = 0;
    virtual bool ReadXYint(const std::string& Name, std::int32_t& X, std::int32_t& Y) = 0;

    /// A 16-byte block: Left, Top, Right, Bottom (signed 32-bit).
    virtual void WriteRect(const std::string& Name, const TRect& Value);
    /// All zero when missing or of another size.
    virtual TRect ReadRect(const std::string& Name);
    /// A 32-byte block: Xmin, Ymax, Xmax, Ymin.
    virtual void WriteModelRect(const std::string& Name, const TModelRect& Value);
    virtual TModelRect ReadModelRect(const std::string& Name);
    /// A 24-byte block: three corners, X and Y signed 32-bit.
    virtual void WriteParallelogram(const std::string& Name, const TParallelogram& Value);
    virtual TParallelogram ReadParallelogram(const std::string& Name);
    /// A 48-byte block: three corners, X and Y doubles.
    virtual void WriteModelParallelogram(const std::string& Name, const TModelParallelogram& Value);
    virtual TModelParallelogram ReadModelParallelogram(const std::string& Name);

    /// A new enumerator of the current directory, owned by the caller.
    virtual std::unique_ptr<TEnumerator> GetEnumerator() = 0;

    // ---- built on the operations above ----

    /// Calls Close until it answers false.
    void CloseAll();
    /// OpenDir / CreateDir with the name made by Format(Fmt, Args...).
    template <class A0, class... A>
    bool OpenDir(std::string_view Fmt, const A0& Arg0, const A&... Args)
    {
        return OpenDir(Format(Fmt, Arg0, Args...));
    }
    template <class A0, class... A>
    void CreateDir(std::string_view Fmt, const A0& Arg0, const A&... Args)
    {
        CreateDir(Format(Fmt, Arg0, Args...));
    }

    /// Blocks above 256 bytes are stored deflated (zlib, default level)
    /// under Name + "~"; others, or when that fails, as they are.
    void WriteBinary(const std::string& Name, const void* Data, int Size);
    /// Reads either form; true only when the block holds exactly Size bytes.
    /// Raises EPropertyStreamError for damaged compressed data.
    bool ReadBinary(const std::string& Name, void* Data, int Size);
    /// The block under Name as the stream holds it, without inflating it:
    /// Packed tells that Bytes are the deflated form (stored under Name +
    /// "~", or under Name by a format that deflates blocks its own way,
    /// ReadDeflatedDirect). A reader that keeps a block it needs later keeps no more than
    /// the document holds. False when there is no readable block.
    bool ReadStoredBinary(const std::string& Name, std::vector<std::uint8_t>& Bytes, bool& Packed);
    /// Writes a block ReadStoredBinary gave as it was; where the format
    /// cannot keep the deflated form it is inflated (InflateStoredBinary)
    /// and written anew.
    void WriteStoredBinary(const std::string& Name, const std::vector<std::uint8_t>& Bytes,
                           bool Packed);
    /// The plain bytes of a block ReadStoredBinary gave (Name for messages).
    /// Raises EPropertyStreamError for damaged data and, past
    /// InMemoryInflateLimit, SBlockTooLarge.
    static std::vector<std::uint8_t> InflateStoredBinary(const std::string& Name,
                                                         const std::vector<std::uint8_t>& Bytes,
                                                         bool Packed);
    /// Byte size of the block under Name or, inflated, under Name + "~";
    /// otherwise GetItemSizeDirect's answer; 0 when absent or damaged.
    /// Callers hold a block of this size in memory: one under Name + "~"
    /// that inflates to more than 64 times its stored size and more than
    /// 64 MiB raises EPropertyStreamError (ReadStream into a stream not in
    /// memory reads it).
    int GetItemSize(const std::string& Name);
    /// ItemExistsDirect of Name or Name + "~".
    bool ItemExists(const std::string& Name);
    /// WriteBinary of the whole content of Stream (from its start). Raises
    /// EPropertyStreamError "Поток не задан" without a stream.
    void WriteStream(const std::string& Name, TStream* Stream);
    /// A memory stream gets exactly the block (as bound as GetItemSize);
    /// another stream gets the block written at its position, only when it
    /// was read, a piece at a time whatever its size. Raises
    /// EPropertyStreamError "Поток не задан" without a stream.
    bool ReadStream(const std::string& Name, TStream* Stream);
    /// A new memory stream holding the block; nullptr when it cannot be read.
    std::unique_ptr<TMemoryStream> BeginReadStream(const std::string& Name);
    /// Frees a stream of BeginReadStream.
    void EndReadStream(std::unique_ptr<TMemoryStream> Stream);
    /// A memory stream, remembering Name, for the caller to fill.
    std::unique_ptr<TMemoryStream2> BeginWriteStream(const std::string& Name);
    /// Stores a stream of BeginWriteStream under its name and frees it (also
    /// when storing fails).
    void EndWriteStream(std::unique_ptr<TMemoryStream2> Stream);

    void WriteByte(const std::string& Name, std::uint8_t Value, std::uint8_t DefaultValue);
    /// ReadInteger's low 8 bits.
    std::uint8_t ReadByte(const std::string& Name, std::uint8_t DefaultValue);
    void WritePoint(const std::string& Name, const TPoint& Value);
    /// XY-int item, else an 8-byte block, else (0, 0).
    TPoint ReadPoint(const std::string& Name);
    void WriteFlatPoint(const std::string& Name, const TFlatPoint& Value);
    /// XY item, else a 16-byte block, else (0, 0).
    TFlatPoint ReadFlatPoint(const std::string& Name);
    void WriteModelPoint(const std::string& Name, const TModelPoint& Value);
    /// XY item, else a 16-byte block, else DefaultValue.
    TModelPoint ReadModelPoint(const std::string& Name);
    TModelPoint ReadModelPoint(const std::string& Name, const TModelPoint& DefaultValue);
    /// XYZM item with Z = 0.
    void WriteXYM(const std::string& Name, double X, double Y, double M);
    bool ReadXYM(const std::string& Name, double& X, double& Y, double& M);
    /// A 12-byte block.
    void WritePoint3D(const std::string& Name, const TIntegerPoint3D& Value);
    TIntegerPoint3D ReadPoint3D(const std::string& Name);
    /// A 12-byte block of singles.
    void WriteSinglePoint3D(const std::string& Name, const TSinglePoint3D& Value);
    TSinglePoint3D ReadSinglePoint3D(const std::string& Name);
    /// XYZ item; read also from a 24-byte block; zeros when missing.
    void WriteDoublePoint3D(const std::string& Name, const TDoublePoint3D& Value);
    TDoublePoint3D ReadDoublePoint3D(const std::string& Name);
    /// Through WriteModelRect / ReadModelRect (same layout).
    void WriteFlatRect(const std::string& Name, const TFlatRect& Value);
    TFlatRect ReadFlatRect(const std::string& Name);

    /// Directory Name with "Count" and "Value_0" .. ; nothing without a list.
    void WriteStrings(const std::string& Name, const TStrings* Value);
    /// Clears the list and fills it; false without a list or directory.
    bool ReadStrings(const std::string& Name, TStrings* Value);
    /// Directory Name with "Name", "Size", "Color", "Style", "Charset", each
    /// only when it differs from the default font; nothing without a font.
    void WriteFont(const std::string& Name, const TFontData* Value);
    /// False, the font unchanged, without a font or directory.
    bool ReadFont(const std::string& Name, TFontData* Value);

    /// Name + "_VarDataType" holds the type code, Name the value. Every
    /// scalar type round-trips, and byte arrays (code 8192, stored as a
    /// binary block); interfaces, errors and other arrays raise
    /// EPropertyStreamError. An unassigned value writes nothing.
    void WriteVariant(const std::string& Name, const Variant& Value);
    /// The value of WriteVariant; unassigned when absent or of an unknown
    /// type code.
    Variant ReadVariant(const std::string& Name);

    /// Copies the items of the current directory into Target's current
    /// directory, subdirectories too with ProcessSubDirs. Raises
    /// EPropertyStreamError "Поток, куда копировать, не задан" without a
    /// target.
    void CopyTo(TPropertyStream* Target, bool ProcessSubDirs);

    // ---- document information, in the current directory ----

    /// Writes the strings "Application", "DocumentType", "Caption",
    /// "Description", "Author" and "Company" (each only when not empty),
    /// then the running program's version: "AppVersion" as
    /// "high.middle.low.build (short date)", the integers "AppVersionHigh",
    /// "AppVersionMiddle", "AppVersionLow", "AppVersionBuild" (default -1),
    /// the date "AppVersionDate" (default -1) and the build kind
    /// "AppBuildType" (default -1).
    void SaveInfo(const std::string& Application, const std::string& DocumentType,
                  const std::string& Caption, const std::string& Description,
                  const std::string& Author, const std::string& Company);
    /// The strings of SaveInfo; empty when absent.
    void LoadInfo(std::string& Application, std::string& DocumentType, std::string& Caption,
                  std::string& Description, std::string& Author, std::string& Company);
    /// The version items of SaveInfo; empty text, zeros, date 0 and
    /// pbRelease when absent.
    void LoadVersionInfo(std::string& AppVersion, std::int32_t& AppVersionHigh,
                         std::int32_t& AppVersionMiddle, std::int32_t& AppVersionLow,
                         std::int32_t& AppVersionBuild, TDateTime& AppVersionDate,
                         TProductBuild& AppBuildType);
    /// Writes the directories of a LandXML-style header: "Units" with
    /// "Metric" (metric units, decimal degrees), "Project" with "name", and
    /// "Application" with "name", "manufacturer", "version",
    /// "manufacturerURL" and "timeStamp" (now).
    void SaveInfoLandXML(const std::string& ProjectFileName);

protected:
    explicit TPropertyStream(std::string AStreamType);

private:
    std::string FStreamType;
    TTwinSlot FCom;
};

/// A property stream whose items can be read by index.
class TDirectAccessPropertyStream : public TPropertyStream {
public:
    /// Enumerates by index, asking Count() at every step (items written
    /// meanwhile may appear).
    class TEnumerator : public TPropertyStream::TEnumerator {
    public:
        explicit TEnumerator(TDirectAccessPropertyStream& AStream);
        bool MoveNext() override;

    private:
        int FIndex = -1;
    };

    /// The item at Index of the current directory in the format's order;
    /// false outside 0 .. Count() - 1.
    virtual bool GetItem(int Index, TPropertyItemType& ItemType, std::string& Name) = 0;
    std::unique_ptr<TPropertyStream::TEnumerator> GetEnumerator() override;

protected:
    using TPropertyStream::TPropertyStream;
};

} // namespace ovl
