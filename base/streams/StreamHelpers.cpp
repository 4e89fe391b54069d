/*
 * Moves typed values between memory and a TStream as unpadded little-endian images, and builds
 * counted strings, tagged variants, version checks and file-stream openers on top of that.
 * Fixed-size numbers go through WriteRaw and ReadRaw, apart from the three-byte integer; strings
 * and lists carry a 32-bit count in front, which their readers check before they use it. No state
 * is kept besides the stream position, so a reader must make its calls in the order in which the
 * writer made them. Text is Windows-1251 or UTF-16 in the stream and UTF-8 in memory.
 */
#include "base/streams/StreamHelpers.h"

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/TempFile.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "records/RectRecords.h"

#include <bit>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl {

namespace {

constexpr const char* SVersionMismatch =
    "Необходимо обновить версию программы, т.к. произошла ошибка версии при считывании %s";
constexpr const char* SVersionObject = "объекта";
constexpr const char* STempFileError = "Ошибка создания временного файла (%s)";
constexpr const char* SCannotCreateFile = "Невозможно создать файл %s";

static_assert(std::endian::native == std::endian::little,
              "the stored forms are little-endian and written as memory images");

// T must be a type whose bytes are its whole value, without pointers or padding, because the
// memory image is what gets stored. The callers here pass only integers and floating-point
// numbers.
template <class T> void WriteRaw(TStream& Stream, const T& Value)
{
    Stream.WriteBuffer(&Value, sizeof(T));
}

template <class T> T ReadRaw(TStream& Stream)
{
    T Value{};
    Stream.ReadBuffer(&Value, sizeof(T));
    return Value;
}

/// A string count as the readers accept it.
std::int32_t ReadStringCount(TStream& Stream)
{
    const std::int32_t Count = ReadStreamInteger(Stream);
    // Checked before the caller sizes its buffer, so a damaged count such as -1 or 2000000000
    // raises instead of becoming a huge allocation; 8388608 itself still passes.
    if (Count < 0 || Count > MaxStreamStringLength)
        throw EReadError(SStreamReadError);
    return Count;
}

std::string TrimmedCopy(std::string_view S)
{
    // The cast matters where char is signed: the UTF-8 bytes of Cyrillic letters are 0x80 and
    // above, would compare as negative and be trimmed as blanks.
    const auto Blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
    while (!S.empty() && Blank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && Blank(S.back()))
        S.remove_suffix(1);
    return std::string(S);
}

/// The byte array of a wide string's code units, as the runtime turns a
/// string into a byte vector.
Variant ByteArrayOfWide(const std::u16string& Text)
{
    // The upper bound is inclusive: a text of 2 units makes 4 bytes and the bounds 0..3, an empty
    // one the bounds 0..-1.
    Variant Result = VarArrayCreate(0, static_cast<int>(Text.size() * 2) - 1, varByte);
    int Index = 0;
    for (char16_t C : Text) {
        // Low byte first, as the units lie in the stream: U+0416 gives 0x16, then 0x04.
        VarArrayPut(Result, Variant::FromByte(static_cast<std::uint8_t>(C & 0xFF)), Index++);
        VarArrayPut(Result, Variant::FromByte(static_cast<std::uint8_t>(C >> 8)), Index++);
    }
    return Result;
}

std::u16string ReadWideUnits(TStream& Stream)
{
    const std::int32_t Count = ReadStringCount(Stream);
    std::u16string Text(static_cast<std::size_t>(Count), u'\0');
    // The count is in units and the read in bytes, so 3 units take 6 bytes. They need no swapping,
    // as the machine is little-endian too.
    Stream.ReadBuffer(Text.data(), static_cast<std::int64_t>(Count) * 2);
    return Text;
}

} // namespace

void WriteStreamByte(TStream& Stream, std::uint8_t Value)
{
    WriteRaw(Stream, Value);
}

std::uint8_t ReadStreamByte(TStream& Stream)
{
    return ReadRaw<std::uint8_t>(Stream);
}

void WriteStreamBoolean(TStream& Stream, bool Value)
{
    WriteStreamByte(Stream, Value ? 1 : 0);
}

bool ReadStreamBoolean(TStream& Stream)
{
    return ReadStreamByte(Stream) != 0;
}

void WriteStreamWord(TStream& Stream, std::uint16_t Value)
{
    WriteRaw(Stream, Value);
}

std::uint16_t ReadStreamWord(TStream& Stream)
{
    return ReadRaw<std::uint16_t>(Stream);
}

void WriteStreamInt24(TStream& Stream, std::int32_t Value)
{
    // In memory the low bytes come first, so 0x01020304 is stored as 04 03 02 and loses its top
    // byte.
    Stream.WriteBuffer(&Value, 3);
}

std::int32_t ReadStreamInt24(TStream& Stream)
{
    // The zero start supplies the byte that is not read. The sign is not extended: -1, stored as
    // FF FF FF, comes back as 16777215.
    std::int32_t Value = 0;
    Stream.ReadBuffer(&Value, 3);
    return Value;
}

void WriteStreamInteger(TStream& Stream, std::int32_t Value)
{
    WriteRaw(Stream, Value);
}

std::int32_t ReadStreamInteger(TStream& Stream)
{
    return ReadRaw<std::int32_t>(Stream);
}

void WriteStreamCardinal(TStream& Stream, std::uint32_t Value)
{
    WriteRaw(Stream, Value);
}

std::uint32_t ReadStreamCardinal(TStream& Stream)
{
    return ReadRaw<std::uint32_t>(Stream);
}

void WriteStreamSingle(TStream& Stream, float Value)
{
    WriteRaw(Stream, Value);
}

float ReadStreamSingle(TStream& Stream)
{
    return ReadRaw<float>(Stream);
}

void WriteStreamInt64(TStream& Stream, std::int64_t Value)
{
    WriteRaw(Stream, Value);
}

std::int64_t ReadStreamInt64(TStream& Stream)
{
    return ReadRaw<std::int64_t>(Stream);
}

void WriteStreamDouble(TStream& Stream, double Value)
{
    WriteRaw(Stream, Value);
}

double ReadStreamDouble(TStream& Stream)
{
    return ReadRaw<double>(Stream);
}

TFlatPoint ReadStreamFlatPoint(TStream& Stream)
{
    TFlatPoint P;
    // Separate statements fix the order X, then Y; as arguments of one function call the two reads
    // could run in either order.
    P.X = ReadStreamDouble(Stream);
    P.Y = ReadStreamDouble(Stream);
    return P;
}

void WriteStreamFlatRect(TStream& Stream, const TFlatRect& Value)
{
    // Ymax stands before Xmax, so the stream holds the corner (Xmin, Ymax) and then (Xmax, Ymin).
    // ReadStreamFlatRect relies on this same order.
    for (double D : {Value.Xmin, Value.Ymax, Value.Xmax, Value.Ymin})
        WriteStreamDouble(Stream, D);
}

TFlatRect ReadStreamFlatRect(TStream& Stream)
{
    TFlatRect R;
    R.Xmin = ReadStreamDouble(Stream);
    R.Ymax = ReadStreamDouble(Stream);
    R.Xmax = ReadStreamDouble(Stream);
    R.Ymin = ReadStreamDouble(Stream);
    return R;
}

void WriteStreamString(TStream& Stream, std::string_view S)
{
    const std::string Bytes = Utf8ToCp1251(S);
    // The count is taken after the conversion: a six-letter Cyrillic word is 12 bytes in UTF-8 but
    // is stored with the count 6.
    WriteStreamInteger(Stream, static_cast<std::int32_t>(Bytes.size()));
    Stream.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
}

std::string ReadStreamString(TStream& Stream)
{
    const std::int32_t Count = ReadStringCount(Stream);
    std::string Bytes(static_cast<std::size_t>(Count), '\0');
    Stream.ReadBuffer(Bytes.data(), Count);
    return Cp1251ToUtf8(Bytes);
}

std::string ReadStreamWideString(TStream& Stream)
{
    return Utf16ToUtf8(ReadWideUnits(Stream));
}

void WriteStreamStrings(TStream& Stream, const TStrings& Strings)
{
    WriteStreamInteger(Stream, Strings.Count());
    for (int I = 0; I < Strings.Count(); ++I)
        WriteStreamString(Stream, Strings.Strings(I));
}

int ReadStreamStrings(TStream& Stream, TStrings* Strings)
{
    // Cleared before the count is checked, so the old lines are gone even when the read then
    // raises.
    if (Strings)
        Strings->Clear();
    const std::int32_t Count = ReadStreamInteger(Stream);
    // Every string takes at least its 4-byte count: a larger count is damage.
    if (Count < 0 || static_cast<std::int64_t>(Count) * 4 > Stream.Size() - Stream.Position())
        throw EReadError(SStreamReadError);
    // Strings are read one by one even without a list, since the length of each is known only from
    // its own count. A raise midway leaves those already added in the list.
    for (std::int32_t I = 0; I < Count; ++I) {
        std::string S = ReadStreamString(Stream);
        if (Strings)
            Strings->Add(S);
    }
    return Count;
}

bool CheckStreamSignature(TStream& Stream, std::string_view Signature, std::string_view Signature2)
{
    // The string is consumed whether or not it matches; a caller that wants to try another format
    // has to restore the position itself.
    const std::string S = ReadStreamString(Stream);
    return S == Signature || (!Signature2.empty() && S == Signature2);
}

void WriteStreamVersion(TStream& Stream, std::int32_t Version)
{
    WriteStreamInteger(Stream, Version);
}

void ReadStreamVersion(TStream& Stream, std::int32_t& Version, std::int32_t MaxVersion,
                       std::string_view ObjName)
{
    // Set before the check, so the caller has the number read even when EVersionMismatch is
    // raised. With MaxVersion 3, version 4 raises while 3 and everything below it pass, negative
    // numbers included.
    Version = ReadStreamInteger(Stream);
    if (MaxVersion > NoVersionCheck && Version > MaxVersion) {
        const std::string Name = TrimmedCopy(ObjName);
        const std::string Label = Name.empty() ? std::string(SVersionObject) : "[" + Name + "]";
        throw EVersionMismatch(Format(SVersionMismatch, Label));
    }
}

void SkipStreamBytes(TStream& Stream, std::int64_t N)
{
    // Without the test a negative N would move the position back.
    if (N > 0)
        Stream.Seek(N, soCurrent);
}

void ReadStreamVariant(TStream& Stream, Variant& Value)
{
    const std::int32_t Tag = ReadStreamInteger(Stream);
    switch (Tag) {
    case 0:
    case 1:
        // These two tags have no payload: the tag is itself the value.
        Value = Variant::FromByte(static_cast<std::uint8_t>(Tag));
        break;
    case 2:
        // Read as unsigned and then reinterpreted, so the bytes FF FF give -1, not 65535.
        Value = Variant::FromSmallint(static_cast<std::int16_t>(ReadStreamWord(Stream)));
        break;
    case 3:
        Value = Variant(static_cast<int>(ReadStreamInteger(Stream)));
        break;
    case 4:
        Value = Variant(static_cast<double>(ReadStreamSingle(Stream)));
        break;
    case 5:
    case 6:
        Value = Variant(ReadStreamDouble(Stream));
        break;
    case 7:
        Value = Variant::FromDate(ReadStreamDouble(Stream));
        break;
    case 8:
        Value = Variant::FromOleStr(ReadStreamWideString(Stream));
        break;
    case 11:
        Value = Variant(ReadStreamBoolean(Stream));
        break;
    case 17:
        Value = Variant::FromByte(ReadStreamByte(Stream));
        break;
    // Unlike tag 8, whose count is in UTF-16 units, this one counts Windows-1251 bytes.
    case 256:
        Value = Variant(ReadStreamString(Stream));
        break;
    case 8192:
        Value = ByteArrayOfWide(ReadWideUnits(Stream));
        break;
    default:
        // The payload size of any other tag is unknown, so nothing is skipped and the position
        // stays right behind the four tag bytes.
        Value = Variant();
        break;
    }
}

std::unique_ptr<THandleStream> CreateTemporaryFileStream()
{
    try {
        return CreateTemporaryStream();
    } catch (const EFCreateError& E) {
        // Same exception class and file name as the cause, so handlers of EFCreateError work
        // unchanged; only the message is wrapped.
        throw EFCreateError(Format(STempFileError, E.Message()), E.FileName());
    }
}

std::unique_ptr<TFileStream> CreateOrTruncateFileStream(const std::string& FileName,
                                                        std::uint16_t Mode)
{
    // Only an existing file with Mode equal to fmCreate gets a second try below; share bits added
    // to fmCreate already rule it out.
    if (Mode != fmCreate || !FileExists(FileName))
        return std::make_unique<TFileStream>(FileName, Mode);
    try {
        return std::make_unique<TFileStream>(FileName, Mode);
    } catch (const EFileStreamError&) {
        // A link another user made was refused for a reason: it is never
        // opened another way.
        struct stat Link {};
        // lstat describes the link itself, where stat would follow it to its target. A plain file,
        // or a link owned by the effective user, goes on to the second open.
        if (::lstat(FileName.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode) &&
            Link.st_uid != ::geteuid())
            throw;
        // This mode keeps the existing file, whose contents stay until SetSize cuts them. An error
        // from this open passes through as it is; only a failed cut becomes EFCreateError.
        auto Stream = std::make_unique<TFileStream>(FileName, fmOpenReadWrite | fmShareDenyWrite);
        try {
            Stream->SetSize(0);
        } catch (const EStreamError&) {
            throw EFCreateError(Format(SCannotCreateFile, FileName), FileName);
        }
        return Stream;
    }
}

TDateTime GetFileDate(THandleStream& Stream)
{
    struct stat Info {};
    const int Handle = Stream.Handle();
    if (Handle < 0 || fstat(Handle, &Info) != 0)
        return 0;
    std::tm Local{};
    const std::time_t Time = Info.st_mtime;
    if (!localtime_r(&Time, &Local))
        return 0;
    TDateTime Result = 0;
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Clearing the lowest bit
    // rounds odd seconds down: 37 becomes 36, and 36 stays.
    if (!TryEncodeDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour,
                           Local.tm_min, Local.tm_sec & ~1, 0, Result))
        return 0;
    // DOS times cover 1980..2107 only.
    if (Local.tm_year + 1900 < 1980 || Local.tm_year + 1900 > 2107)
        return 0;
    return Result;
}

} // namespace ovl
