#pragma once
// The twin of one database interface.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"

namespace ovl {

class TDatabaseInterface;

/// "Интерфейс не входит в список интерфейсов": GetInterfaces of an interface
/// that belongs to no set.
inline constexpr const char* SInterfaceInNoSet = "Интерфейс не входит в список интерфейсов";

/// IDatabaseInterface over a TDatabaseInterface, which it does not own.
/// Files and the clipboard go through the formats the interface keeps.
class TCDatabaseInterface final : public TAutoImpl<TComAutoObject, IDatabaseInterface> {
public:
    explicit TCDatabaseInterface(TDatabaseInterface* AInterface);
    /// The interface, or nullptr once it is gone.
    TDatabaseInterface* DatabaseInterface() const { return FDatabaseInterface.get(); }

    ComResult<void> SaveCopyTo(const std::string& FileName) override;
    ComResult<void> LoadFromFile(const std::string& FileName) override;
    ComResult<void> Save() override;
    ComResult<void> SaveAsToFile(const std::string& FileName) override;
    ComResult<void> LoadFromAs(const std::string& FileName) override;
    ComResult<void> CopyToClipboard() override;
    ComResult<void> PasteFromClipboard() override;
    ComResult<bool> CanPasteFromClipboard() override;
    ComResult<ComPtr<ILinkedDatabase>> FindDatabase(const std::string& DatabaseName) override;
    ComResult<ComPtr<ILinkedDatabase>> FindDatabaseByID(std::int32_t DatabaseID) override;
    ComResult<void> Clear() override;
    ComResult<std::int32_t> GetDatabaseCount() override;
    ComResult<ComPtr<ILinkedDatabase>> GetDatabase(std::int32_t Index) override;
    ComResult<std::string> GetFileName() override;
    ComResult<std::string> GetName() override;
    ComResult<void> SetName(const std::string& Value) override;
    ComResult<std::string> GetPassword() override;
    ComResult<void> SetPassword(const std::string& Value) override;
    ComResult<std::string> GetCopyright() override;
    ComResult<void> SetCopyright(const std::string& Value) override;
    ComResult<std::string> GetLocation() override;
    ComResult<bool> GetProtected() override;
    ComResult<bool> GetModified() override;
    ComResult<void> SetModified(bool Value) override;
    ComResult<std::string> GetAuthor() override;
    ComResult<void> SetAuthor(const std::string& Value) override;
    ComResult<std::string> GetNotes() override;
    ComResult<void> SetNotes(const std::string& Value) override;
    ComResult<bool> GetInternal() override;
    ComResult<ComPtr<IDatabaseInterfaces>> GetInterfaces() override;
    ComResult<std::string> GetID() override;

private:
    TTwinRef<TDatabaseInterface> FDatabaseInterface{*this};
};

/// The interface's twin, made on the first request.
ComPtr<IDatabaseInterface> Com(TDatabaseInterface& Interface);

} // namespace ovl
