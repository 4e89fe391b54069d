#pragma once
// Database depots: documents whose name begins with a colon lived in a
// database reached through an outside .NET component. That component and
// its runtime do not exist on this platform, so a database depot cannot be
// made: creating one reports the runtime as missing, and no depot remains.

#include "base/storage/Depot.h"

namespace ovl {

/// Message when the component's runtime is missing.
inline constexpr const char* SDotNetMissing = "Отсутствует .NET Framework 2.0";

/// The class and assembly of the outside depot component.
inline constexpr const char* SDBDepotClassName = "Kalvo.Depot.Depot";
inline constexpr const char* SDBDepotAssemblyName = "Kalvo.Depot, Version=1.0.0.0";

/// Creates an object of the outside component. Always raises Exception
/// "Отсутствует .NET Framework 2.0": the runtime is not on this platform.
[[noreturn]] void CreateDotNetObject(const std::string& ClassName, const std::string& AssemblyName);

/// A depot in the outside database component. Its constructor raises (see
/// CreateDotNetObject), so no instance ever exists here.
class TDBDepot : public TDepot {
public:
    explicit TDBDepot(const TPropertyStreamFormats& Formats);
    ~TDBDepot() override;

    TDepotDir* GetRoot() override { return nullptr; }
    TGUID GetClassId() override;
    void SetClassId(const TGUID& Value) override;
    void CreateDepot(const std::string& FileName, bool CreateBackupFile) override;
    void OpenDepot(const std::string& FileName, bool OpenAsReadOnly, bool CanCreate,
                   bool* CreatedNew) override;
    void SaveAs(const std::string& NewFileName) override;
    void CloseDepot() override {}
};

} // namespace ovl
