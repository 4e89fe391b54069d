#pragma once
// The compact binary stream form of the system: typed writers and readers on
// TStream (little-endian, unpadded), the version-number convention of every
// SaveToStream / LoadFromStream, tagged variant values, and a few file-stream
// conveniences.
//
// Every stored object writes its version first (WriteStreamVersion) and then
// its fields in an order fixed per class and version; its reader calls
// ReadStreamVersion with the highest version it understands and branches on
// the version read for older layouts.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ovl {

class TStream;
class THandleStream;
class TFileStream;
class TStrings;
class Variant;
struct TFlatPoint;
struct TFlatRect;

/// Longest string, in bytes (or UTF-16 code units for wide strings), that
/// the string readers accept: 8 MB.
inline constexpr std::int32_t MaxStreamStringLength = 8388608;

/// Stored data are newer than the program understands.
class EVersionMismatch : public Exception {
public:
    using Exception::Exception;
};

/// Message of EReadError: a short read, or a count the data cannot hold.
inline constexpr const char* SStreamReadError = "Ошибка чтения из потока";

// Writers raise EWriteError on a short write; readers raise EReadError on a
// short read (the position then stays where the failing read left it).

void WriteStreamByte(TStream& Stream, std::uint8_t Value);
std::uint8_t ReadStreamByte(TStream& Stream);
/// One byte, 0 or 1.
void WriteStreamBoolean(TStream& Stream, bool Value);
/// Any non-zero byte is true.
bool ReadStreamBoolean(TStream& Stream);
void WriteStreamWord(TStream& Stream, std::uint16_t Value);
std::uint16_t ReadStreamWord(TStream& Stream);
/// The low three bytes of Value.
void WriteStreamInt24(TStream& Stream, std::int32_t Value);
/// Three bytes, the high byte of the result 0.
std::int32_t ReadStreamInt24(TStream& Stream);
void WriteStreamInteger(TStream& Stream, std::int32_t Value);
std::int32_t ReadStreamInteger(TStream& Stream);
/// Unsigned 32 bits (flag sets, colours).
void WriteStreamCardinal(TStream& Stream, std::uint32_t Value);
std::uint32_t ReadStreamCardinal(TStream& Stream);
void WriteStreamSingle(TStream& Stream, float Value);
float ReadStreamSingle(TStream& Stream);
void WriteStreamInt64(TStream& Stream, std::int64_t Value);
std::int64_t ReadStreamInt64(TStream& Stream);
void WriteStreamDouble(TStream& Stream, double Value);
double ReadStreamDouble(TStream& Stream);
/// 16 raw bytes: the two doubles of a flat point.
TFlatPoint ReadStreamFlatPoint(TStream& Stream);
/// 32 raw bytes: Xmin, Ymax, Xmax, Ymin.
void WriteStreamFlatRect(TStream& Stream, const TFlatRect& Value);
TFlatRect ReadStreamFlatRect(TStream& Stream);

/// 32-bit byte count, then the Windows-1251 bytes of UTF-8 `S` (characters
/// the code page lacks become '?').
void WriteStreamString(TStream& Stream, std::string_view S);
/// The string of WriteStreamString as UTF-8. A count below 0 or above
/// MaxStreamStringLength raises EReadError "Ошибка чтения из потока" before
/// anything is allocated.
std::string ReadStreamString(TStream& Stream);
/// 32-bit count n, then n UTF-16LE code units; returned as UTF-8. Counts are
/// bounded as in ReadStreamString.
std::string ReadStreamWideString(TStream& Stream);
/// 32-bit count, then every line as WriteStreamString.
void WriteStreamStrings(TStream& Stream, const TStrings& Strings);
/// Clears `Strings` (when given), reads the count and that many strings,
/// appending them to `Strings` (nullptr only skips them). Returns the count.
/// A negative count, or one that the remaining bytes cannot hold, raises
/// EReadError "Ошибка чтения из потока".
int ReadStreamStrings(TStream& Stream, TStrings* Strings);
/// Reads one string; true when it equals `Signature`, or `Signature2` when
/// that is not empty (case-sensitive).
bool CheckStreamSignature(TStream& Stream, std::string_view Signature,
                          std::string_view Signature2 = {});

/// Lowest MaxVersion that still checks; anything at or below it switches
/// the check of ReadStreamVersion off.
inline constexpr std::int32_t NoVersionCheck = -2147483647;
void WriteStreamVersion(TStream& Stream, std::int32_t Version);
/// Reads the version into `Version`. When MaxVersion > NoVersionCheck and
/// the version is above it, raises EVersionMismatch naming `ObjName`
/// (trimmed, in square brackets), or "объекта" when that is blank.
void ReadStreamVersion(TStream& Stream, std::int32_t& Version, std::int32_t MaxVersion,
                       std::string_view ObjName);
/// Moves the position N bytes forward; nothing for N <= 0.
void SkipStreamBytes(TStream& Stream, std::int64_t N);

/// Reads a 32-bit tag and its payload: 0 and 1 the byte values 0 and 1,
/// 2 int16, 3 int32, 4 single (as a double), 5 and 6 double, 7 date,
/// 8 wide string, 11 boolean, 17 byte, 256 string, 8192 a byte array made
/// of the UTF-16LE bytes of a wide string; any other tag reads nothing and
/// gives an unassigned value.
void ReadStreamVariant(TStream& Stream, Variant& Value);

/// A new temporary file, read-write, deleted when the stream is freed.
/// Raises EFCreateError "Ошибка создания временного файла (<cause>)".
std::unique_ptr<THandleStream> CreateTemporaryFileStream();
/// Opens `FileName` as TFileStream does; but with Mode exactly fmCreate and
/// an existing file that cannot be created anew (say, held open by another
/// stream), opens it read-write with others allowed to read (fmOpenReadWrite
/// | fmShareDenyWrite) and cuts it to length 0. Raises EFCreateError
/// "Невозможно создать файл <name>" when it cannot be cut.
std::unique_ptr<TFileStream> CreateOrTruncateFileStream(const std::string& FileName,
                                                        std::uint16_t Mode);
/// Last-write time of the open file in local time, in two-second steps; 0
/// when it cannot be read or converted.
TDateTime GetFileDate(THandleStream& Stream);

} // namespace ovl
