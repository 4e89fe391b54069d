/*
 * Carries automation calls over to a property stream, turning client types into the stream's own
 * where the two differ. The constructor borrows a given stream, and Initialize makes an owned one
 * in memory if none was given, so Initialize has to run before a client-made twin can store
 * anything. After that nearly all members just pass their arguments through FStream, with Call for
 * those that answer and Do for those that do not. Only GUIDs, which travel as text, and binary
 * blocks, which travel as safe arrays, are converted and checked on the way.
 */
#include "base/automation/PropertyStreamTwin.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "platform/automation/SafeArrays.h"
#include "platform/rtl/Guid.h"

namespace ovl {

TCPropertyStream::TCPropertyStream(TPropertyStream* AStream)
{
    // false leaves the stream with its owner. A null AStream leaves FStream empty, which is what
    // Initialize tests for.
    FStream.Attach(AStream, false);
}

void TCPropertyStream::Initialize()
{
    TComAutoObject::Initialize();
    // release gives up the creator's smart pointer so that FStream, attached with true, becomes
    // the only owner. Without it the new stream would be destroyed at the end of the statement and
    // FStream would refer to freed memory.
    if (!FStream.get())
        FStream.Attach(TPropertyStreamFormats().CreateMemoryPropertyStream("", nullptr).release(),
                       true);
}

ComPtr<IPropertyStream> Com(TPropertyStream& stream)
{
    return TwinOf<TCPropertyStream, IPropertyStream>(stream);
}

// Each member forwards to the stream; the first argument of Call is the
// answer without a stream.

ComResult<std::int32_t> TCPropertyStream::Count()
{
    return FStream.Call(0, [&](auto& s) { return s.Count(); });
}

ComResult<bool> TCPropertyStream::ItemInfo(std::int32_t, std::int32_t, std::string& Info)
{
    // The stream is not asked and both numbers are ignored. Info is emptied so that the caller
    // does not find its old text beside the false answer.
    Info.clear();
    return false;
}

ComResult<std::int32_t> TCPropertyStream::ItemSize(const std::string& Name)
{
    // 0 also comes back when the stream is gone, so the size alone does not tell that case apart.
    return FStream.Call(0, [&](auto& s) { return s.GetItemSize(Name); });
}

ComResult<void> TCPropertyStream::Clear()
{
    return FStream.Do([&](auto& s) { s.Clear(); });
}

ComResult<void> TCPropertyStream::OpenRoot()
{
    return FStream.Do([&](auto& s) { s.OpenRoot(); });
}

ComResult<void> TCPropertyStream::CreateDir(const std::string& Name)
{
    return FStream.Do([&](auto& s) { s.CreateDir(Name); });
}

ComResult<bool> TCPropertyStream::OpenDir(const std::string& Name)
{
    return FStream.Call(false, [&](auto& s) { return s.OpenDir(Name); });
}

ComResult<bool> TCPropertyStream::Close()
{
    // A missing stream also answers false, so a loop that closes levels until Close fails still
    // ends.
    return FStream.Call(false, [&](auto& s) { return s.Close(); });
}

ComResult<void> TCPropertyStream::WriteBoolean(const std::string& Name, bool Value,
                                               bool DefaultValue)
{
    // The default is handed on without being compared with Value here; what to do when the two are
    // equal is left to the stream.
    return FStream.Do([&](auto& s) { s.WriteBoolean(Name, Value, DefaultValue); });
}

ComResult<bool> TCPropertyStream::ReadBoolean(const std::string& Name, bool DefaultValue)
{
    // DefaultValue serves twice: the stream gets it for its own lookup, and Call returns it when
    // there is no stream. The other readers that take a default follow the same pattern, so
    // ReadInteger with a default of 7 answers 7 without a stream.
    return FStream.Call(DefaultValue, [&](auto& s) { return s.ReadBoolean(Name, DefaultValue); });
}

ComResult<void> TCPropertyStream::WriteInteger(const std::string& Name, std::int32_t Value,
                                               std::int32_t DefaultValue)
{
    return FStream.Do([&](auto& s) { s.WriteInteger(Name, Value, DefaultValue); });
}

ComResult<std::int32_t> TCPropertyStream::ReadInteger(const std::string& Name,
                                                      std::int32_t DefaultValue)
{
    return FStream.Call(DefaultValue, [&](auto& s) { return s.ReadInteger(Name, DefaultValue); });
}

ComResult<void> TCPropertyStream::WriteDoubleDirect(const std::string& Name, double Value)
{
    // No default goes along, so unlike WriteDouble the stream has nothing to compare the value
    // with.
    return FStream.Do([&](auto& s) { s.WriteDoubleDirect(Name, Value); });
}

ComResult<void> TCPropertyStream::WriteDouble(const std::string& Name, double Value,
                                              double DefaultValue)
{
    return FStream.Do([&](auto& s) { s.WriteDouble(Name, Value, DefaultValue); });
}

ComResult<double> TCPropertyStream::ReadDouble(const std::string& Name, double DefaultValue)
{
    return FStream.Call(DefaultValue, [&](auto& s) { return s.ReadDouble(Name, DefaultValue); });
}

ComResult<void> TCPropertyStream::WriteDate(const std::string& Name, double Value,
                                            double DefaultValue)
{
    // The date stays a plain double all the way; only the choice of WriteDate over WriteDouble
    // tells the stream that it is a date.
    return FStream.Do([&](auto& s) { s.WriteDate(Name, Value, DefaultValue); });
}

ComResult<double> TCPropertyStream::ReadDate(const std::string& Name, double DefaultValue)
{
    return FStream.Call(DefaultValue, [&](auto& s) { return s.ReadDate(Name, DefaultValue); });
}

ComResult<void> TCPropertyStream::WriteString(const std::string& Name, const std::string& Value,
                                              const std::string& DefaultValue)
{
    return FStream.Do([&](auto& s) { s.WriteString(Name, Value, DefaultValue); });
}

ComResult<std::string> TCPropertyStream::ReadString(const std::string& Name,
                                                    const std::string& DefaultValue)
{
    return FStream.Call(DefaultValue, [&](auto& s) { return s.ReadString(Name, DefaultValue); });
}

ComResult<void> TCPropertyStream::WriteXYint(const std::string& Name, std::int32_t X,
                                             std::int32_t Y)
{
    return FStream.Do([&](auto& s) { s.WriteXYint(Name, X, Y); });
}

ComResult<bool> TCPropertyStream::ReadXYint(const std::string& Name, std::int32_t& X,
                                            std::int32_t& Y)
{
    // X and Y reach the stream by reference, so it fills the caller's variables directly. Without
    // a stream nothing assigns them and they keep their old values, so the answer has to be
    // checked before they are used. The other point readers below work the same way.
    return FStream.Call(false, [&](auto& s) { return s.ReadXYint(Name, X, Y); });
}

ComResult<void> TCPropertyStream::WriteGUID(const std::string& Name, const std::string& Value)
{
    // A text that is no GUID gives the null GUID, which is never written.
    TGUID guid = GUID_NULL;
    TryStringToGUID(Value, guid);
    // The stream gets the parsed GUID rather than the client's text, so differences of spelling
    // such as letter case do not reach it.
    return FStream.Do([&](auto& s) { s.WriteGUID(Name, guid); });
}

ComResult<bool> TCPropertyStream::ReadGUID(const std::string& Name, std::string& Value)
{
    // Starting from the null GUID gives Value a defined text even when no stream fills the
    // variable.
    TGUID guid = GUID_NULL;
    // The answer is kept until Value has been set. The conversion to text stands outside the
    // lambda, so it also runs when there is no stream.
    ComResult<bool> found = FStream.Call(false, [&](auto& s) { return s.ReadGUID(Name, guid); });
    Value = GUIDToString(guid);
    return found;
}

ComResult<void> TCPropertyStream::WriteBinary(const std::string& Name, const Variant& Data,
                                              std::int32_t Size)
{
    return FStream.Do([&](auto& s) {
        // Leaves before Data is looked at, so with a size of zero or less Data need not hold an
        // array. It also keeps a negative size from the unsigned cast below.
        if (Size <= 0)
            return;
        const std::vector<std::uint8_t> bytes = SafeArrayToBytes(Data);
        // Keeps the stream from reading past the end of the buffer. With 8 bytes in Data, a Size
        // of 10 raises the error, while a Size of 4 passes and only the first 4 bytes are written.
        if (static_cast<std::size_t>(Size) > bytes.size())
            throw EOleException(SPropertyStreamBinarySize, E_INVALIDARG);
        s.WriteBinary(Name, bytes.data(), Size);
    });
}

ComResult<bool> TCPropertyStream::ReadBinary(const std::string& Name, Variant& Data,
                                             std::int32_t Size)
{
    return FStream.Call(false, [&](auto& s) {
        // A negative size has to be refused before the cast below, which would turn it into a huge
        // unsigned length. Zero is let through and reaches the stream with an empty buffer.
        if (Size < 0)
            return false;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Size));
        // Reading goes into a local buffer, so a failed read leaves the caller's Data as it was.
        if (!s.ReadBinary(Name, bytes.data(), Size))
            return false;
        Data = BytesToSafeArray(bytes);
        return true;
    });
}

ComResult<void> TCPropertyStream::WriteXY(const std::string& Name, double X, double Y)
{
    return FStream.Do([&](auto& s) { s.WriteXY(Name, X, Y); });
}

ComResult<bool> TCPropertyStream::ReadXY(const std::string& Name, double& X, double& Y)
{
    return FStream.Call(false, [&](auto& s) { return s.ReadXY(Name, X, Y); });
}

ComResult<void> TCPropertyStream::WriteXYZ(const std::string& Name, double X, double Y, double Z)
{
    return FStream.Do([&](auto& s) { s.WriteXYZ(Name, X, Y, Z); });
}

ComResult<bool> TCPropertyStream::ReadXYZ(const std::string& Name, double& X, double& Y, double& Z)
{
    return FStream.Call(false, [&](auto& s) { return s.ReadXYZ(Name, X, Y, Z); });
}

ComResult<void> TCPropertyStream::WriteXYZM(const std::string& Name, double X, double Y, double Z,
                                            double M)
{
    // All four values are doubles, so swapped arguments would still compile; keep the order the
    // same as in ReadXYZM.
    return FStream.Do([&](auto& s) { s.WriteXYZM(Name, X, Y, Z, M); });
}

ComResult<bool> TCPropertyStream::ReadXYZM(const std::string& Name, double& X, double& Y, double& Z,
                                           double& M)
{
    return FStream.Call(false, [&](auto& s) { return s.ReadXYZM(Name, X, Y, Z, M); });
}

ComResult<void> TCPropertyStream::WriteIdXY(const std::string& Name, std::int32_t ID, double X,
                                            double Y)
{
    // ID comes before the coordinates, and an integer converts silently to a double, so the
    // compiler would not report an ID passed in the wrong place.
    return FStream.Do([&](auto& s) { s.WriteIdXY(Name, ID, X, Y); });
}

ComResult<bool> TCPropertyStream::ReadIdXY(const std::string& Name, std::int32_t& ID, double& X,
                                           double& Y)
{
    return FStream.Call(false, [&](auto& s) { return s.ReadIdXY(Name, ID, X, Y); });
}

ComResult<void> TCPropertyStream::WriteIdXYZ(const std::string& Name, std::int32_t ID, double X,
                                             double Y, double Z)
{
    return FStream.Do([&](auto& s) { s.WriteIdXYZ(Name, ID, X, Y, Z); });
}

ComResult<bool> TCPropertyStream::ReadIdXYZ(const std::string& Name, std::int32_t& ID, double& X,
                                            double& Y, double& Z)
{
    return FStream.Call(false, [&](auto& s) { return s.ReadIdXYZ(Name, ID, X, Y, Z); });
}

ComResult<void> TCPropertyStream::WriteIdXYZM(const std::string& Name, std::int32_t ID, double X,
                                              double Y, double Z, double M)
{
    return FStream.Do([&](auto& s) { s.WriteIdXYZM(Name, ID, X, Y, Z, M); });
}

ComResult<bool> TCPropertyStream::ReadIdXYZM(const std::string& Name, std::int32_t& ID, double& X,
                                             double& Y, double& Z, double& M)
{
    return FStream.Call(false, [&](auto& s) { return s.ReadIdXYZM(Name, ID, X, Y, Z, M); });
}

} // namespace ovl
