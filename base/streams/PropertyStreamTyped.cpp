// The typed operations of TPropertyStream built only on its virtual
// operations, so they behave alike in every format: compressed blocks,
// embedded streams, small records, string lists, fonts, variants, copying.

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamPicture.h"
#include "base/streams/ZStreams.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "records/RectRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include <zlib.h>

namespace ovl {

namespace {

/// Blocks above this many bytes are stored deflated.
constexpr int MaxPlainBlockSize = 256;
/// Suffix of the item name of a deflated block.
constexpr const char* SCompressedSuffix = "~";
/// Empty lines are stored as no item at all: a stored list may claim this
/// many lines beyond the items its directory holds; more is damage.
constexpr std::int32_t MaxAbsentLines = 65536;

constexpr const char* SDamagedCompressedData = "Повреждены сжатые данные в потоке (%s)";
constexpr const char* SVarDataTypeSuffix = "_VarDataType";

/// Type code of byte arrays as the variant layer reports it.
constexpr std::int32_t VarByteArrayCode = varArray | varByte;
/// Type code of an array without element type, stored as wide text.
constexpr std::int32_t VarUntypedArrayCode = varArray;

/// zlib stream of the bytes at the default level; false when zlib fails.
bool Deflate(const void* Data, int Size, std::vector<std::uint8_t>& Out)
{
    uLongf Length = compressBound(static_cast<uLong>(Size));
    Out.resize(Length);
    if (compress2(Out.data(), &Length, static_cast<const Bytef*>(Data), static_cast<uLong>(Size),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    Out.resize(Length);
    return true;
}

/// The length `In` inflates to, or Limit + 1 when more (only the bytes up to
/// there are inflated); with `Out` (room for Limit bytes) the bytes go there.
/// Raises EPropertyStreamError for a damaged stream.
std::int64_t Inflate(const std::vector<std::uint8_t>& In, std::uint8_t* Out, std::int64_t Limit)
{
    try {
        return InflateBounded(In, Out, Limit);
    } catch (const EZLibError& E) {
        throw EPropertyStreamError(Format(SDamagedCompressedData, E.Message()));
    }
}

/// Block sizes are ints: a block that inflates to more is no block.
constexpr std::int64_t MaxTypedBlockSize = std::numeric_limits<int>::max();

/// The stored bytes of a block of `Size` bytes; false when not readable.
bool ReadDirectBytes(TPropertyStream& S, const std::string& Name, int Size,
                     std::vector<std::uint8_t>& Bytes)
{
    if (Size <= 0)
        return false;
    Bytes.resize(static_cast<std::size_t>(Size));
    return S.ReadBinaryDirect(Name, Bytes.data(), Size);
}

Variant ByteArrayVariant(const std::uint8_t* Data, std::size_t Count)
{
    Variant Result = VarArrayCreate(0, static_cast<int>(Count) - 1, varByte);
    for (std::size_t I = 0; I < Count; ++I)
        VarArrayPut(Result, Variant::FromByte(Data[I]), static_cast<int>(I));
    return Result;
}

} // namespace

// ---- binary blocks ----

void TPropertyStream::WriteBinary(const std::string& Name, const void* Data, int Size)
{
    if (Size > MaxPlainBlockSize) {
        std::vector<std::uint8_t> Packed;
        bool Stored = false;
        try {
            if (Deflate(Data, Size, Packed) &&
                Packed.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
                WriteBinaryDirect(Name + SCompressedSuffix, Packed.data(),
                                  static_cast<int>(Packed.size()));
                Stored = true;
            }
        } catch (const Exception&) {
            // Swallowed: the format refused the compressed item: store it as it is.
        }
        if (Stored)
            return;
    }
    WriteBinaryDirect(Name, Data, Size);
}

bool TPropertyStream::ReadBinary(const std::string& Name, void* Data, int Size)
{
    if (ReadBinaryDirect(Name, Data, Size))
        return true;
    const std::string PackedName = Name + SCompressedSuffix;
    std::vector<std::uint8_t> Packed;
    if (!ReadDirectBytes(*this, PackedName, GetItemSizeDirect(PackedName), Packed))
        return false;
    if (Size < 0)
        return false;
    // Counted first, so that a block of another size leaves Data untouched
    // without a second buffer of its size.
    if (Inflate(Packed, nullptr, Size) != Size)
        return false;
    if (Size > 0)
        Inflate(Packed, static_cast<std::uint8_t*>(Data), Size);
    return true;
}

namespace {

/// GetItemSize of S; InMemory false: no bound but the int's, for a block
/// read a piece at a time.
int TypedItemSize(TPropertyStream& S, const std::string& Name, bool InMemory)
{
    if (S.ItemExistsDirect(Name))
        return S.GetItemSizeDirect(Name);
    const std::string PackedName = Name + SCompressedSuffix;
    if (!S.ItemExistsDirect(PackedName))
        return 0;
    std::vector<std::uint8_t> Packed;
    std::int64_t Bound = 0;
    try {
        if (!ReadDirectBytes(S, PackedName, S.GetItemSizeDirect(PackedName), Packed))
            return 0;
        Bound = InMemory ? InMemoryInflateLimit(Packed.size()) : MaxTypedBlockSize;
        const std::int64_t Length = Inflate(Packed, nullptr, Bound);
        if (Length <= Bound)
            return static_cast<int>(Length);
        if (!InMemory)
            return 0;
        // Whether it is damaged further on does not matter: it is refused.
    } catch (const EPropertyStreamError&) {
        return 0; // damaged: no block, as an absent one
    }
    throw EPropertyStreamError(Format(
        SBlockTooLarge, Name, IntToStr(static_cast<std::int64_t>(Packed.size())), IntToStr(Bound)));
}

/// Inflates the deflated block of S under PackedName, whose size TypedItemSize
/// checked, into Stream a piece at a time; false when it cannot be read.
bool StreamPackedBlock(TPropertyStream& S, const std::string& PackedName, TStream& Stream)
{
    std::vector<std::uint8_t> Packed;
    if (!ReadDirectBytes(S, PackedName, S.GetItemSizeDirect(PackedName), Packed))
        return false;
    // The block inflated whole once (TypedItemSize) before anything is written:
    // a piece at a time, held no more than that.
    TBytesStream Source(std::move(Packed));
    try {
        TZDecompressionStream Inflater(Source);
        std::vector<std::uint8_t> Piece(std::size_t(256) << 10);
        while (!Inflater.Ended()) {
            const int64_t Got = Inflater.Read(Piece.data(), static_cast<int64_t>(Piece.size()));
            if (Got <= 0)
                break;
            Stream.WriteBuffer(Piece.data(), Got);
        }
    } catch (const EZLibError& E) {
        throw EPropertyStreamError(Format(SDamagedCompressedData, E.Message()));
    }
    return true;
}

} // namespace

bool TPropertyStream::ReadStoredBinary(const std::string& Name, std::vector<std::uint8_t>& Bytes,
                                       bool& Packed)
{
    if (ItemExistsDirect(Name) && ReadDeflatedDirect(Name, Bytes)) {
        Packed = true;
        return true;
    }
    Packed = !ItemExistsDirect(Name);
    const std::string Stored = Packed ? Name + SCompressedSuffix : Name;
    if (ReadDirectBytes(*this, Stored, GetItemSizeDirect(Stored), Bytes))
        return true;
    Bytes.clear();
    return false;
}

void TPropertyStream::WriteStoredBinary(const std::string& Name,
                                        const std::vector<std::uint8_t>& Bytes, bool Packed)
{
    if (!Packed) {
        WriteBinary(Name, Bytes.data(), static_cast<int>(Bytes.size()));
        return;
    }
    if (WriteDeflatedDirect(Name, Bytes))
        return;
    try {
        WriteBinaryDirect(Name + SCompressedSuffix, Bytes.data(), static_cast<int>(Bytes.size()));
    } catch (const Exception&) {
        // The target cannot keep the "~" name: store the plain bytes under
        // the block's own name, compressed its own way.
        const std::vector<std::uint8_t> Plain = InflateStoredBinary(Name, Bytes, true);
        WriteBinary(Name, Plain.data(), static_cast<int>(Plain.size()));
    }
}

std::vector<std::uint8_t>
TPropertyStream::InflateStoredBinary(const std::string& Name,
                                     const std::vector<std::uint8_t>& Bytes, bool Packed)
{
    if (!Packed)
        return Bytes;
    const std::int64_t Limit = InMemoryInflateLimit(Bytes.size());
    const std::int64_t Length = Inflate(Bytes, nullptr, Limit);
    if (Length > Limit)
        throw EPropertyStreamError(Format(SBlockTooLarge, Name,
                                          IntToStr(static_cast<std::int64_t>(Bytes.size())),
                                          IntToStr(Limit)));
    std::vector<std::uint8_t> Plain(static_cast<std::size_t>(Length));
    Inflate(Bytes, Plain.data(), Length);
    return Plain;
}

bool TPropertyStream::ReadDeflatedDirect(const std::string&, std::vector<std::uint8_t>&)
{
    return false;
}

bool TPropertyStream::WriteDeflatedDirect(const std::string&, const std::vector<std::uint8_t>&)
{
    return false;
}

int TPropertyStream::GetItemSize(const std::string& Name)
{
    return TypedItemSize(*this, Name, true);
}

bool TPropertyStream::ItemExists(const std::string& Name)
{
    return ItemExistsDirect(Name) || ItemExistsDirect(Name + SCompressedSuffix);
}

void TPropertyStream::WriteStream(const std::string& Name, TStream* Stream)
{
    if (!Stream)
        throw EPropertyStreamError(SPropertyStreamNoStream);
    const std::int64_t Size = Stream->Size();
    if (Size > std::numeric_limits<int>::max())
        throw EPropertyStreamError(SPropertyStreamWriteError);
    if (auto* Memory = dynamic_cast<TMemoryStream*>(Stream)) {
        WriteBinary(Name, Memory->Memory(), static_cast<int>(Size));
        return;
    }
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Size));
    Stream->SetPosition(0);
    Stream->ReadBuffer(Bytes.data(), Size);
    WriteBinary(Name, Bytes.data(), static_cast<int>(Size));
}

bool TPropertyStream::ReadStream(const std::string& Name, TStream* Stream)
{
    if (!Stream)
        throw EPropertyStreamError(SPropertyStreamNoStream);
    if (auto* Memory = dynamic_cast<TMemoryStream*>(Stream)) {
        const int Size = GetItemSize(Name);
        Memory->SetSize(Size);
        return ReadBinary(Name, Memory->Memory(), Size);
    }
    const int Size = TypedItemSize(*this, Name, false);
    if (!ItemExistsDirect(Name) && Size > 0)
        return StreamPackedBlock(*this, Name + SCompressedSuffix, *Stream);
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Size));
    if (!ReadBinary(Name, Bytes.data(), Size))
        return false;
    Stream->WriteBuffer(Bytes.data(), Size);
    return true;
}

std::unique_ptr<TMemoryStream> TPropertyStream::BeginReadStream(const std::string& Name)
{
    auto Stream = std::make_unique<TMemoryStream>();
    if (!ReadStream(Name, Stream.get()))
        return nullptr;
    return Stream;
}

void TPropertyStream::EndReadStream(std::unique_ptr<TMemoryStream> Stream)
{
    Stream.reset();
}

std::unique_ptr<TMemoryStream2> TPropertyStream::BeginWriteStream(const std::string& Name)
{
    auto Stream = std::make_unique<TMemoryStream2>();
    Stream->SetName(Name);
    return Stream;
}

void TPropertyStream::EndWriteStream(std::unique_ptr<TMemoryStream2> Stream)
{
    if (Stream)
        WriteStream(Stream->Name(), Stream.get());
}

// ---- small values ----

void TPropertyStream::WriteByte(const std::string& Name, std::uint8_t Value,
                                std::uint8_t DefaultValue)
{
    WriteInteger(Name, Value, DefaultValue);
}

std::uint8_t TPropertyStream::ReadByte(const std::string& Name, std::uint8_t DefaultValue)
{
    return static_cast<std::uint8_t>(ReadInteger(Name, DefaultValue) & 0xFF);
}

void TPropertyStream::WritePoint(const std::string& Name, const TPoint& Value)
{
    WriteXYint(Name, Value.X, Value.Y);
}

TPoint TPropertyStream::ReadPoint(const std::string& Name)
{
    std::int32_t XY[2] = {0, 0};
    if (ReadXYint(Name, XY[0], XY[1]))
        return {XY[0], XY[1]};
    if (ReadBinary(Name, XY, sizeof(XY)))
        return {XY[0], XY[1]};
    return {0, 0};
}

void TPropertyStream::WriteFlatPoint(const std::string& Name, const TFlatPoint& Value)
{
    WriteXY(Name, Value.X, Value.Y);
}

TFlatPoint TPropertyStream::ReadFlatPoint(const std::string& Name)
{
    const TModelPoint P = ReadModelPoint(Name);
    return {P.X, P.Y};
}

void TPropertyStream::WriteModelPoint(const std::string& Name, const TModelPoint& Value)
{
    WriteXY(Name, Value.X, Value.Y);
}

TModelPoint TPropertyStream::ReadModelPoint(const std::string& Name)
{
    return ReadModelPoint(Name, TModelPoint{});
}

TModelPoint TPropertyStream::ReadModelPoint(const std::string& Name,
                                            const TModelPoint& DefaultValue)
{
    double XY[2] = {0, 0};
    if (ReadXY(Name, XY[0], XY[1]))
        return {XY[0], XY[1]};
    if (ReadBinary(Name, XY, sizeof(XY)))
        return {XY[0], XY[1]};
    return DefaultValue;
}

void TPropertyStream::WriteXYM(const std::string& Name, double X, double Y, double M)
{
    WriteXYZM(Name, X, Y, 0, M);
}

bool TPropertyStream::ReadXYM(const std::string& Name, double& X, double& Y, double& M)
{
    double Z = 0;
    return ReadXYZM(Name, X, Y, Z, M);
}

void TPropertyStream::WritePoint3D(const std::string& Name, const TIntegerPoint3D& Value)
{
    const std::int32_t V[3] = {Value.X, Value.Y, Value.Z};
    WriteBinary(Name, V, sizeof(V));
}

TIntegerPoint3D TPropertyStream::ReadPoint3D(const std::string& Name)
{
    std::int32_t V[3] = {0, 0, 0};
    if (!ReadBinary(Name, V, sizeof(V)))
        return {};
    return {V[0], V[1], V[2]};
}

void TPropertyStream::WriteSinglePoint3D(const std::string& Name, const TSinglePoint3D& Value)
{
    const float V[3] = {Value.X, Value.Y, Value.Z};
    WriteBinary(Name, V, sizeof(V));
}

TSinglePoint3D TPropertyStream::ReadSinglePoint3D(const std::string& Name)
{
    float V[3] = {0, 0, 0};
    if (!ReadBinary(Name, V, sizeof(V)))
        return {};
    return {V[0], V[1], V[2]};
}

void TPropertyStream::WriteDoublePoint3D(const std::string& Name, const TDoublePoint3D& Value)
{
    WriteXYZ(Name, Value.X, Value.Y, Value.Z);
}

TDoublePoint3D TPropertyStream::ReadDoublePoint3D(const std::string& Name)
{
    double V[3] = {0, 0, 0};
    if (ReadXYZ(Name, V[0], V[1], V[2]))
        return {V[0], V[1], V[2]};
    if (ReadBinary(Name, V, sizeof(V)))
        return {V[0], V[1], V[2]};
    return {};
}

void TPropertyStream::WriteFlatRect(const std::string& Name, const TFlatRect& Value)
{
    WriteModelRect(Name, {Value.Xmin, Value.Ymax, Value.Xmax, Value.Ymin});
}

TFlatRect TPropertyStream::ReadFlatRect(const std::string& Name)
{
    const TModelRect R = ReadModelRect(Name);
    return {R.Xmin, R.Ymax, R.Xmax, R.Ymin};
}

// ---- lists and fonts ----

void TPropertyStream::WriteStrings(const std::string& Name, const TStrings* Value)
{
    if (!Value)
        return;
    CreateDir(Name);
    try {
        WriteInteger("Count", Value->Count(), 0);
        for (int I = 0; I < Value->Count(); ++I)
            WriteString("Value_" + std::to_string(I), Value->Strings(I), "");
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

bool TPropertyStream::ReadStrings(const std::string& Name, TStrings* Value)
{
    if (!Value)
        return false;
    Value->Clear();
    if (!OpenDir(Name))
        return false;
    try {
        const std::int32_t Count = ReadInteger("Count", 0);
        if (Count > MaxAbsentLines && Count - MaxAbsentLines > GetCount())
            throw EPropertyStreamError(SPropertyStreamUnknownData);
        Value->BeginUpdate();
        for (std::int32_t I = 0; I < Count; ++I)
            Value->Add(ReadString("Value_" + std::to_string(I), ""));
        Value->EndUpdate();
    } catch (...) {
        Close();
        throw;
    }
    Close();
    return true;
}

void TPropertyStream::WriteFont(const std::string& Name, const TFontData* Value)
{
    if (!Value)
        return;
    const TFontData Default;
    CreateDir(Name);
    try {
        WriteString("Name", Value->Name, Default.Name);
        WriteInteger("Size", Value->Size, Default.Size);
        WriteInteger("Color", Value->Color, Default.Color);
        WriteInteger("Style", Value->Style, Default.Style);
        WriteInteger("Charset", Value->Charset, Default.Charset);
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

bool TPropertyStream::ReadFont(const std::string& Name, TFontData* Value)
{
    if (!Value || !OpenDir(Name))
        return false;
    const TFontData Default;
    TFontData Font;
    try {
        Font.Name = ReadString("Name", Default.Name);
        Font.Size = ReadInteger("Size", Default.Size);
        Font.Color = ReadInteger("Color", Default.Color);
        Font.Style = ReadByte("Style", Default.Style);
        Font.Charset = ReadInteger("Charset", Default.Charset);
    } catch (...) {
        Close();
        throw;
    }
    Close();
    *Value = Font;
    return true;
}

// ---- variants ----

void TPropertyStream::WriteVariant(const std::string& Name, const Variant& Value)
{
    const TVarType Code = Value.VarType();
    const std::string TypeName = Name + SVarDataTypeSuffix;
    const auto WriteCode = [&] { WriteInteger(TypeName, Code, 0); };
    switch (Code) {
    case varEmpty:
        return;
    case varNull:
        WriteCode();
        return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varWord:
        WriteCode();
        WriteInteger(Name, Value.AsInteger(), 0);
        return;
    case varLongWord:
    case varInt64:
        WriteCode();
        WriteInt64(Name, Value.AsInt64(), 0);
        return;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
        WriteCode();
        WriteDouble(Name, Value.AsDouble(), 0);
        return;
    case varOleStr:
    case varString:
        WriteCode();
        WriteString(Name, Value.AsString(), "");
        return;
    case varBoolean:
        WriteCode();
        WriteBoolean(Name, Value.AsBoolean(), false);
        return;
    case varByte:
        WriteCode();
        WriteByte(Name, static_cast<std::uint8_t>(Value.AsInteger()), 0);
        return;
    case VarByteArrayCode: {
        const int Low = VarArrayLowBound(Value);
        const int High = VarArrayHighBound(Value);
        std::vector<std::uint8_t> Bytes;
        Bytes.reserve(static_cast<std::size_t>(High - Low + 1));
        for (int I = Low; I <= High; ++I)
            Bytes.push_back(static_cast<std::uint8_t>(VarArrayGet(Value, I).AsInteger()));
        WriteCode();
        WriteBinary(Name, Bytes.data(), static_cast<int>(Bytes.size()));
        return;
    }
    default:
        throw EPropertyStreamError(Format(SPropertyStreamVariantType, VarTypeAsText(Code)));
    }
}

Variant TPropertyStream::ReadVariant(const std::string& Name)
{
    const std::string TypeName = Name + SVarDataTypeSuffix;
    const std::int32_t Code = ReadInteger(TypeName, varNull);
    switch (Code) {
    case varNull:
        return ItemExistsDirect(TypeName) ? Variant::Null() : Variant();
    case varSmallint:
        return Variant::FromSmallint(static_cast<std::int16_t>(ReadInteger(Name, 0)));
    case varInteger:
        return Variant(static_cast<int>(ReadInteger(Name, 0)));
    case varShortInt:
        return Variant::FromShortInt(static_cast<std::int8_t>(ReadInteger(Name, 0)));
    case varWord:
        return Variant::FromWord(static_cast<std::uint16_t>(ReadInteger(Name, 0)));
    case varLongWord:
        return Variant::FromLongWord(static_cast<std::uint32_t>(ReadInt64(Name, 0)));
    case varInt64:
        return Variant(static_cast<std::int64_t>(ReadInt64(Name, 0)));
    case varSingle:
        return Variant::FromSingle(static_cast<float>(ReadDouble(Name, 0)));
    case varDouble:
        return Variant(ReadDouble(Name, 0));
    case varCurrency:
        try {
            return Variant::FromCurrency(ReadDouble(Name, 0));
        } catch (const EVariantError&) {
            return Variant();
        }
    case varDate:
        return Variant::FromDate(ReadDouble(Name, 0));
    case varOleStr:
        return Variant::FromOleStr(ReadString(Name, ""));
    case varString:
        return Variant(ReadString(Name, ""));
    case varBoolean:
        return Variant(ReadBoolean(Name, false));
    case varByte:
        return Variant::FromByte(ReadByte(Name, 0));
    case VarByteArrayCode: {
        std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(GetItemSize(Name)));
        if (!Bytes.empty() && !ReadBinary(Name, Bytes.data(), static_cast<int>(Bytes.size())))
            return Variant();
        return ByteArrayVariant(Bytes.data(), Bytes.size());
    }
    case VarUntypedArrayCode: {
        // Stored as a wide text whose code units are the bytes.
        const std::u16string Text = Utf8ToUtf16(ReadString(Name, ""));
        std::vector<std::uint8_t> Bytes;
        for (char16_t C : Text) {
            Bytes.push_back(static_cast<std::uint8_t>(C & 0xFF));
            Bytes.push_back(static_cast<std::uint8_t>(C >> 8));
        }
        return ByteArrayVariant(Bytes.data(), Bytes.size());
    }
    default:
        return Variant();
    }
}

// ---- copying ----

namespace {

/// Copies the block Name of Source to Target as stored: a deflated block
/// stays deflated, whether Source keeps it under "~" or deflated its own way
/// (ReadDeflatedDirect), so that a copy holds no more than the source.
void CopyBinaryItem(TPropertyStream& Source, TPropertyStream& Target, const std::string& Name)
{
    std::vector<std::uint8_t> Bytes;
    if (Source.ReadDeflatedDirect(Name, Bytes)) {
        Target.WriteStoredBinary(Name, Bytes, true);
        return;
    }
    if (!ReadDirectBytes(Source, Name, Source.GetItemSizeDirect(Name), Bytes))
        return;
    const bool Packed = Name.size() > 1 && Name.back() == SCompressedSuffix[0];
    if (Packed)
        Target.WriteStoredBinary(Name.substr(0, Name.size() - 1), Bytes, true);
    else
        Target.WriteBinaryDirect(Name, Bytes.data(), static_cast<int>(Bytes.size()));
}

/// Copies a scalar item (a number, flag, date or text) of Source to Target.
/// Each is written with a default other than its value, so that the target
/// stores it even where it would leave a default out.
void CopyScalarItem(TPropertyStream& Source, TPropertyStream& Target, const std::string& Name,
                    TPropertyItemType Type)
{
    switch (Type) {
    case pitInteger: {
        const std::int32_t V = Source.ReadInteger(Name, 0);
        Target.WriteInteger(Name, V, static_cast<std::int32_t>(static_cast<std::uint32_t>(V) + 1));
        break;
    }
    case pitBoolean: {
        const bool V = Source.ReadBoolean(Name, false);
        Target.WriteBoolean(Name, V, !V);
        break;
    }
    case pitInt64: {
        const std::int64_t V = Source.ReadInt64(Name, 0);
        Target.WriteInt64(Name, V, static_cast<std::int64_t>(static_cast<std::uint64_t>(V) + 1));
        break;
    }
    case pitDouble:
        Target.WriteDoubleDirect(Name, Source.ReadDouble(Name, 0));
        break;
    case pitDate: {
        // Any stored date is copied, 30.12.1899 (0) too.
        const TDateTime V = Source.ReadDate(Name, 0);
        Target.WriteDate(Name, V, V == 0 ? 1 : 0);
        break;
    }
    default: {
        const std::string Text = Source.ReadString(Name, "");
        Target.WriteString(Name, Text, Text.empty() ? "1" : "");
        break;
    }
    }
}

/// Copies a point item (coordinates, with or without an id) of Source to
/// Target; false when Type is no point kind.
bool CopyPointItem(TPropertyStream& Source, TPropertyStream& Target, const std::string& Name,
                   TPropertyItemType Type)
{
    std::int32_t ID = 0, IX = 0, IY = 0;
    double X = 0, Y = 0, Z = 0, M = 0;
    switch (Type) {
    case pitXY:
        if (Source.ReadXY(Name, X, Y))
            Target.WriteXY(Name, X, Y);
        return true;
    case pitXYZ:
        if (Source.ReadXYZ(Name, X, Y, Z))
            Target.WriteXYZ(Name, X, Y, Z);
        return true;
    case pitXYZM:
        if (Source.ReadXYZM(Name, X, Y, Z, M))
            Target.WriteXYZM(Name, X, Y, Z, M);
        return true;
    case pitIdXY:
        if (Source.ReadIdXY(Name, ID, X, Y))
            Target.WriteIdXY(Name, ID, X, Y);
        return true;
    case pitIdXYZ:
        if (Source.ReadIdXYZ(Name, ID, X, Y, Z))
            Target.WriteIdXYZ(Name, ID, X, Y, Z);
        return true;
    case pitIdXYZM:
        if (Source.ReadIdXYZM(Name, ID, X, Y, Z, M))
            Target.WriteIdXYZM(Name, ID, X, Y, Z, M);
        return true;
    case pitXYint:
        if (Source.ReadXYint(Name, IX, IY))
            Target.WriteXYint(Name, IX, IY);
        return true;
    default:
        return false;
    }
}

/// Copies an item stored whole as one value (a picture or a GUID) of Source
/// to Target; false when Type is neither.
bool CopyObjectItem(TPropertyStream& Source, TPropertyStream& Target, const std::string& Name,
                    TPropertyItemType Type)
{
    if (Type == pitImage) {
        TPictureBytes Picture;
        if (Source.ReadImage(Name, &Picture))
            Target.WriteImage(Name, &Picture);
        return true;
    }
    if (Type == pitGUID) {
        TGUID G;
        if (Source.ReadGUID(Name, G))
            Target.WriteGUID(Name, G);
        return true;
    }
    return false;
}

/// Copies the subdirectory Name of Source's current directory, with all it
/// holds, into a new one of Target's; both streams are back in their current
/// directories afterwards, also when the copy fails.
void CopyDirTo(TPropertyStream& Source, TPropertyStream& Target, const std::string& Name)
{
    Target.CreateDir(Name);
    try {
        if (Source.OpenDir(Name)) {
            try {
                Source.CopyTo(&Target, true);
            } catch (...) {
                Source.Close();
                throw;
            }
            Source.Close();
        }
    } catch (...) {
        Target.Close();
        throw;
    }
    Target.Close();
}

} // namespace

void TPropertyStream::CopyTo(TPropertyStream* Target, bool ProcessSubDirs)
{
    if (!Target)
        throw EPropertyStreamError(SPropertyStreamNoCopyTarget);
    std::unique_ptr<TEnumerator> Items = GetEnumerator();
    while (Items->MoveNext()) {
        const std::string Name = Items->Current();
        const TPropertyItemType Type = Items->CurrentType();
        if (Type == pitDirectory) {
            if (ProcessSubDirs)
                CopyDirTo(*this, *Target, Name);
        } else if (Type == pitBinary) {
            CopyBinaryItem(*this, *Target, Name);
        } else if (!CopyPointItem(*this, *Target, Name, Type) &&
                   !CopyObjectItem(*this, *Target, Name, Type)) {
            CopyScalarItem(*this, *Target, Name, Type);
        }
    }
}

} // namespace ovl
