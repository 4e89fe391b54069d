/*
 * Declares the automation object through which clients store and fetch named values in a property
 * stream. Its calls go through FStream, which holds a borrowed or an owned stream, and their
 * outcome comes back as a ComResult. Simple values are written and read with a default supplied by
 * the caller. Points, GUIDs and binary blocks have no default: their readers answer whether the
 * item was read and return the data through reference parameters.
 */
#pragma once
// The automation twin of a property stream.

#include "base/automation/AutomationBase.h"
#include "typelibs/core/PropertyStreamIntf.h"

namespace ovl {

// A forward declaration is enough, since the header uses the type only as a pointer, a reference
// and a template argument; code that calls the stream's members needs the full definition.
class TPropertyStream;

/// Message of WriteBinary for a size beyond the data.
inline constexpr const char* SPropertyStreamBinarySize = "Размер блока больше массива данных";

/// IPropertyStream over a TPropertyStream. Made by Com(stream) it does not
/// own the stream; made without one (by a client) it owns an empty memory
/// stream of the default format.
class TCPropertyStream final : public TAutoImpl<TComAutoObject, IPropertyStream> {
public:
    // With a null AStream the object has no stream until Initialize has run.
    explicit TCPropertyStream(TPropertyStream* AStream = nullptr);
    /// Without a stream: creates and owns one in memory.
    void Initialize() override;
    /// The stream, or nullptr once it is gone.
    TPropertyStream* Stream() const { return FStream.get(); }

    ComResult<std::int32_t> Count() override;
    ComResult<bool> ItemInfo(std::int32_t Index, std::int32_t Kind, std::string& Info) override;
    ComResult<std::int32_t> ItemSize(const std::string& Name) override;
    ComResult<void> Clear() override;
    ComResult<void> OpenRoot() override;
    ComResult<void> CreateDir(const std::string& Name) override;
    ComResult<bool> OpenDir(const std::string& Name) override;
    ComResult<bool> Close() override;
    ComResult<void> WriteBoolean(const std::string& Name, bool Value, bool DefaultValue) override;
    ComResult<bool> ReadBoolean(const std::string& Name, bool DefaultValue) override;
    ComResult<void> WriteInteger(const std::string& Name, std::int32_t Value,
                                 std::int32_t DefaultValue) override;
    ComResult<std::int32_t> ReadInteger(const std::string& Name,
                                        std::int32_t DefaultValue) override;
    // The only writer of a single number that takes no default.
    ComResult<void> WriteDoubleDirect(const std::string& Name, double Value) override;
    ComResult<void> WriteDouble(const std::string& Name, double Value,
                                double DefaultValue) override;
    ComResult<double> ReadDouble(const std::string& Name, double DefaultValue) override;
    // Value and DefaultValue are dates held as doubles, so the compiler cannot tell a date from an
    // ordinary number here.
    ComResult<void> WriteDate(const std::string& Name, double Value, double DefaultValue) override;
    ComResult<double> ReadDate(const std::string& Name, double DefaultValue) override;
    ComResult<void> WriteString(const std::string& Name, const std::string& Value,
                                const std::string& DefaultValue) override;
    ComResult<std::string> ReadString(const std::string& Name,
                                      const std::string& DefaultValue) override;
    // Takes whole 32-bit coordinates; the other point writers take doubles.
    ComResult<void> WriteXYint(const std::string& Name, std::int32_t X, std::int32_t Y) override;
    ComResult<bool> ReadXYint(const std::string& Name, std::int32_t& X, std::int32_t& Y) override;
    // Value is the GUID as text. Text that cannot be parsed is not reported to the caller as such.
    ComResult<void> WriteGUID(const std::string& Name, const std::string& Value) override;
    // Value is overwritten even when the answer is false, so test the answer before using the
    // text.
    ComResult<bool> ReadGUID(const std::string& Name, std::string& Value) override;
    // Size counts bytes and may be less than Data holds, in which case the leading bytes are
    // written. Zero or less writes nothing.
    ComResult<void> WriteBinary(const std::string& Name, const Variant& Data,
                                std::int32_t Size) override;
    // The caller has to supply the size in bytes, since it is not looked up here. Data is replaced
    // only when the answer is true, and a negative Size answers false.
    ComResult<bool> ReadBinary(const std::string& Name, Variant& Data, std::int32_t Size) override;
    ComResult<void> WriteXY(const std::string& Name, double X, double Y) override;
    ComResult<bool> ReadXY(const std::string& Name, double& X, double& Y) override;
    ComResult<void> WriteXYZ(const std::string& Name, double X, double Y, double Z) override;
    ComResult<bool> ReadXYZ(const std::string& Name, double& X, double& Y, double& Z) override;
    ComResult<void> WriteXYZM(const std::string& Name, double X, double Y, double Z,
                              double M) override;
    ComResult<bool> ReadXYZM(const std::string& Name, double& X, double& Y, double& Z,
                             double& M) override;
    ComResult<void> WriteIdXY(const std::string& Name, std::int32_t ID, double X,
                              double Y) override;
    ComResult<bool> ReadIdXY(const std::string& Name, std::int32_t& ID, double& X,
                             double& Y) override;
    ComResult<void> WriteIdXYZ(const std::string& Name, std::int32_t ID, double X, double Y,
                               double Z) override;
    ComResult<bool> ReadIdXYZ(const std::string& Name, std::int32_t& ID, double& X, double& Y,
                              double& Z) override;
    ComResult<void> WriteIdXYZM(const std::string& Name, std::int32_t ID, double X, double Y,
                                double Z, double M) override;
    ComResult<bool> ReadIdXYZM(const std::string& Name, std::int32_t& ID, double& X, double& Y,
                               double& Z, double& M) override;

private:
    // Tied to this twin on construction and filled by Attach, whose second argument decides
    // whether the stream is owned. It can become empty during the twin's life, so members reach
    // the stream through Call or Do and not through a stored pointer.
    TTwinRef<TPropertyStream> FStream{*this};
};

/// The stream's twin, made on the first request; the stream does not own it.
ComPtr<IPropertyStream> Com(TPropertyStream& stream);

} // namespace ovl
