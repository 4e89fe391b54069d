#pragma once
// The property stream's automation interface.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A property stream seen by automation clients. Texts are UTF-8; dates are
/// days since 30.12.1899. Binary blocks travel as byte safe arrays.
class IPropertyStream : public IDispatch {
public:
    static constexpr TGUID IID{
        0x600F0003, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Items in the current directory.
    virtual ComResult<std::int32_t> Count() = 0;
    /// Reserved: clears Info and answers false.
    virtual ComResult<bool> ItemInfo(std::int32_t Index, std::int32_t Kind, std::string& Info) = 0;
    /// Size of an item in bytes (a compressed block counts unpacked); 0 when absent.
    virtual ComResult<std::int32_t> ItemSize(const std::string& Name) = 0;
    virtual ComResult<void> Clear() = 0;
    virtual ComResult<void> OpenRoot() = 0;
    virtual ComResult<void> CreateDir(const std::string& Name) = 0;
    virtual ComResult<bool> OpenDir(const std::string& Name) = 0;
    virtual ComResult<bool> Close() = 0;
    virtual ComResult<void> WriteBoolean(const std::string& Name, bool Value,
                                         bool DefaultValue) = 0;
    virtual ComResult<bool> ReadBoolean(const std::string& Name, bool DefaultValue) = 0;
    virtual ComResult<void> WriteInteger(const std::string& Name, std::int32_t Value,
                                         std::int32_t DefaultValue) = 0;
    virtual ComResult<std::int32_t> ReadInteger(const std::string& Name,
                                                std::int32_t DefaultValue) = 0;
    virtual ComResult<void> WriteDoubleDirect(const std::string& Name, double Value) = 0;
    virtual ComResult<void> WriteDouble(const std::string& Name, double Value,
                                        double DefaultValue) = 0;
    virtual ComResult<double> ReadDouble(const std::string& Name, double DefaultValue) = 0;
    virtual ComResult<void> WriteDate(const std::string& Name, double Value,
                                      double DefaultValue) = 0;
    virtual ComResult<double> ReadDate(const std::string& Name, double DefaultValue) = 0;
    virtual ComResult<void> WriteString(const std::string& Name, const std::string& Value,
                                        const std::string& DefaultValue) = 0;
    virtual ComResult<std::string> ReadString(const std::string& Name,
                                              const std::string& DefaultValue) = 0;
    virtual ComResult<void> WriteXYint(const std::string& Name, std::int32_t X, std::int32_t Y) = 0;
    virtual ComResult<bool> ReadXYint(const std::string& Name, std::int32_t& X,
                                      std::int32_t& Y) = 0;
    /// Value is the "{8-4-4-4-12}" text; a text that is no GUID writes nothing.
    virtual ComResult<void> WriteGUID(const std::string& Name, const std::string& Value) = 0;
    /// Value is the text of the GUID read, of the null GUID when absent.
    virtual ComResult<bool> ReadGUID(const std::string& Name, std::string& Value) = 0;
    /// The first Size bytes of the byte array Data (blocks above 256 bytes
    /// are stored compressed); nothing for Size <= 0.
    virtual ComResult<void> WriteBinary(const std::string& Name, const Variant& Data,
                                        std::int32_t Size) = 0;
    /// Data becomes a byte array of the block when it holds exactly Size bytes.
    virtual ComResult<bool> ReadBinary(const std::string& Name, Variant& Data,
                                       std::int32_t Size) = 0;
    virtual ComResult<void> WriteXY(const std::string& Name, double X, double Y) = 0;
    virtual ComResult<bool> ReadXY(const std::string& Name, double& X, double& Y) = 0;
    virtual ComResult<void> WriteXYZ(const std::string& Name, double X, double Y, double Z) = 0;
    virtual ComResult<bool> ReadXYZ(const std::string& Name, double& X, double& Y, double& Z) = 0;
    virtual ComResult<void> WriteXYZM(const std::string& Name, double X, double Y, double Z,
                                      double M) = 0;
    virtual ComResult<bool> ReadXYZM(const std::string& Name, double& X, double& Y, double& Z,
                                     double& M) = 0;
    virtual ComResult<void> WriteIdXY(const std::string& Name, std::int32_t ID, double X,
                                      double Y) = 0;
    virtual ComResult<bool> ReadIdXY(const std::string& Name, std::int32_t& ID, double& X,
                                     double& Y) = 0;
    virtual ComResult<void> WriteIdXYZ(const std::string& Name, std::int32_t ID, double X, double Y,
                                       double Z) = 0;
    virtual ComResult<bool> ReadIdXYZ(const std::string& Name, std::int32_t& ID, double& X,
                                      double& Y, double& Z) = 0;
    virtual ComResult<void> WriteIdXYZM(const std::string& Name, std::int32_t ID, double X,
                                        double Y, double Z, double M) = 0;
    virtual ComResult<bool> ReadIdXYZM(const std::string& Name, std::int32_t& ID, double& X,
                                       double& Y, double& Z, double& M) = 0;
};

} // namespace ovl
