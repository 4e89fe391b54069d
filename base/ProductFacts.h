#pragma once
// What the system knows about the running program as a product: its version
// and build kind, its file and folder, its settings branch, the command-line
// switches of registration and automation, and the product's shared folders.
//
// The version of the program is fixed when it is built; other files carry no
// version here.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <string>
#include <string_view>
#include <vector>

namespace ovl {

struct TFormatSettings;

/// Kind of a build.
enum TProductBuild { pbRelease, pbPreRelease, pbSpecial, pbPrivate, pbDebug };

/// Captions of the build kinds, in the order of TProductBuild.
inline constexpr const char* SProductBuildRelease = "Release";
inline constexpr const char* SProductBuildPreRelease = "PreRelease";
inline constexpr const char* SProductBuildSpecial = "Special";
inline constexpr const char* SProductBuildPrivate = "Private";
inline constexpr const char* SProductBuildDebug = "Debug";
/// Pattern of CurrentProduct::VersionAsString.
inline constexpr const char* SProductVersionFormat = "%d.%d.%d от %s (сборка %d, %s)";
/// Message of a special folder that cannot be had (CSIDL, error code).
inline constexpr const char* SSpecialFolderError =
    "Ошибка при получении местоположения специальной папки (CSIDL = %d) (GetLastError=%d)";

/// Company folder and settings key of the product.
inline constexpr const char* kProductCompany = "Trelvanex";

/// The creator text written into the metafiles the program records.
inline constexpr const char* MetafileCreatedBy = "Trelvanex Application";

/// Caption of `build`; empty for a value outside the enumeration.
std::string ProductBuildCaption(TProductBuild build);

/// Version facts of a program file.
struct TFileVersion {
    int High = 0;   ///< major version
    int Middle = 0; ///< minor version
    int Low = 0;    ///< patch number
    int Build = 0;  ///< build number
    /// Date of the version (local time); 0 when unknown.
    TDateTime Date = 0;
    TProductBuild BuildType = pbRelease;

    friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};

/// The version of `FileName`: the program's own version (with the file's
/// last-write time as its date) when it names the running program file, all
/// zero for any other file or one that does not exist.
TFileVersion GetFileVersion(const std::string& FileName);

/// True when `Args` (command-line items after the program) holds `Switch`
/// after a "-" or "/", letter case ignored.
bool FindCmdLineSwitch(const std::vector<std::string>& Args, std::string_view Switch);

/// Facts of the running program; class operations only.
class CurrentProduct {
public:
    CurrentProduct() = delete;

    /// True when the command line has the switch "regserver" or
    /// "unregserver".
    static bool IsRegistering();
    /// True when the command line has the switch "embedded" or "embedding".
    static bool IsAutomated();

    /// The program's version numbers (fixed at build time).
    static int VersionHigh();
    static int VersionMiddle();
    static int VersionLow();
    static int VersionBuild();
    /// Last-write time of the program file (local time).
    static TDateTime VersionDate();
    /// pbDebug for a debug build, else pbRelease.
    static TProductBuild Build();
    /// "1.2.3 от <date> (сборка 456, Release)", the date in the short date
    /// format of `fs`.
    static std::string VersionAsString(const TFormatSettings& fs);
    /// VersionAsString of any version facts.
    static std::string FormatVersion(const TFileVersion& Version, const TFormatSettings& fs);

    /// Full path of the program file ("" when it cannot be had).
    static std::string ProductFileName();
    /// Full path of the running program; the same file as ProductFileName.
    static std::string ApplicationFileName();
    /// Folder of ApplicationFileName, with a trailing "/" only with AddSlash.
    static std::string ApplicationFolderPath(bool AddSlash);

    /// Settings branch of the program, a key path from the root of a hive:
    /// "\Software\Trelvanex\<program name>\<major version>".
    static std::string RegistryBranch();
    /// RegistryBranch + "\Options", "\Forms", "\Toolbars", "\DockingForms".
    static std::string RegistryBranchOptions();
    static std::string RegistryBranchForms();
    static std::string RegistryBranchToolbars();
    static std::string RegistryBranchDockingForms();
    /// Settings branch of the program file `ProgramFile` of major version
    /// `MajorVersion`: its name without folder and extension is the key.
    static std::string RegistryBranchOf(const std::string& ProgramFile, int MajorVersion);
};

/// Name of the program: its file name without folder and extension.
std::string ApplicationName();

/// Shell folder numbers that GetSpecialFolderPath knows.
inline constexpr int CSIDL_PERSONAL = 0x05;             ///< the user's documents
inline constexpr int CSIDL_APPDATA = 0x1A;              ///< the user's roaming data
inline constexpr int CSIDL_LOCAL_APPDATA = 0x1C;        ///< the user's local data
inline constexpr int CSIDL_COMMON_APPDATA = 0x23;       ///< data shared by all users
inline constexpr int CSIDL_PROFILE = 0x28;              ///< the user's home folder
inline constexpr int CSIDL_PROGRAM_FILES = 0x26;        ///< the installed programs
inline constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x2B; ///< files shared by programs

/// Path of the special folder `Csidl` (low 7 bits used), with a trailing
/// "/" when AddSlash. The user's folders follow the XDG variables and the
/// home folder, the program folders the install prefix. Raises Exception
/// (SSpecialFolderError) for a number it does not know or a folder that
/// cannot be had.
std::string GetSpecialFolderPath(int Csidl, bool AddSlash);
/// Shared folder of the product: the common program files folder +
/// "Trelvanex/<major>.<minor>", and "/" with AddSlash.
std::string GetProductCommonFolder(bool AddSlash);
/// GetProductCommonFolder(true) + "Bin", and "/" with AddSlash.
std::string GetBinFolder(bool AddSlash);

} // namespace ovl
