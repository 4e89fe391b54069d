/*
 * Tells the running program about itself: its file, version, command-line switches, registry
 * branches and folders. The program path is read from /proc/self/exe, and the version numbers are
 * compiled in, so only the version date comes from the file on disk. Registry branches are built
 * from the program's name and major version, while folders come from the environment or the
 * install prefix and pass through WithSlash on the way out. The only state kept is the date cached
 * by VersionDate; paths and switches are read again on every call.
 */
#include "base/ProductFacts.h"

#include "platform/io/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextCase.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

// The version and install prefix come from the build (base/CMakeLists.txt).
#if !defined(OVL_VERSION_MAJOR) || !defined(OVL_VERSION_MINOR) || !defined(OVL_VERSION_PATCH) ||   \
    !defined(OVL_VERSION_BUILD) || !defined(OVL_INSTALL_PREFIX)
#error "the product version and install prefix must be defined by the build"
#endif

namespace ovl {

namespace {

/// Full path of the running program file; "" when /proc cannot tell.
std::string ReadProgramFile()
{
    std::string buffer(1024, '\0');
    for (;;) {
        // readlink adds no terminator and cuts a long path without an error. A completely filled
        // buffer may therefore hold a shortened path: at 1024 bytes read into 1024, the loop tries
        // again with 2048.
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

/// The command-line items after the program.
std::vector<std::string> CommandLineArgs()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> items;
    std::size_t start = 0;
    // Items end in a zero byte, so empty arguments survive: "a\0\0b\0" gives "a", "" and "b". The
    // last zero moves start to the end of the text and adds no extra item.
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        items.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    // An unreadable or empty cmdline leaves no items, and erasing begin() of an empty vector is
    // undefined.
    if (!items.empty())
        items.erase(items.begin());
    return items;
}

/// Local last-write time of `fileName`; 0 when it cannot be read.
TDateTime FileDate(const std::string& fileName)
{
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0)
        return 0;
    std::tm local{};
    if (!::localtime_r(&st.st_mtime, &local))
        return 0;
    TDateTime result = 0;
    // tm counts years from 1900 and months from 0. Its seconds may reach 60 for a leap second,
    // hence the limit of 59. Nanoseconds are cut to milliseconds: 123456789 becomes 123.
    TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, std::min(local.tm_sec, 59),
                      static_cast<int>(st.st_mtim.tv_nsec / 1000000), result);
    return result;
}

// Compares device and inode rather than text, so a symbolic link or another spelling of the path
// still matches. False when either file cannot be examined.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The version as compiled in, with Date left for the caller to fill. Only pbRelease or pbDebug can
// result, depending on NDEBUG.
TFileVersion OwnVersion()
{
    TFileVersion v;
    v.High = OVL_VERSION_MAJOR;
    v.Middle = OVL_VERSION_MINOR;
    v.Low = OVL_VERSION_PATCH;
    v.Build = OVL_VERSION_BUILD;
#ifdef NDEBUG
    v.BuildType = pbRelease;
#else
    v.BuildType = pbDebug;
#endif
    return v;
}

std::string WithSlash(std::string path, bool addSlash)
{
    // Strips every trailing slash first, so "/opt//" ends as "/opt" or "/opt/". The size check
    // keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return addSlash ? IncludeTrailingPathDelimiter(path) : path;
}

/// Value of an environment variable; "" when unset.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

/// Folder of a CSIDL as a path without trailing "/"; "" when unknown.
std::string SpecialFolder(int csidl)
{
    const std::string home = Env("HOME");
    const std::string prefix = OVL_INSTALL_PREFIX;
    auto xdg = [&](const char* variable, const char* fallback) {
        const std::string value = Env(variable);
        // A relative value counts as unset and the folder under HOME is used. With HOME missing
        // too the result is empty, which GetSpecialFolderPath turns into an exception.
        if (!value.empty() && value.front() == '/')
            return value;
        return home.empty() ? std::string() : home + fallback;
    };
    switch (csidl) {
    case CSIDL_PERSONAL:
    case CSIDL_PROFILE:
        return home;
    case CSIDL_APPDATA:
        return xdg("XDG_CONFIG_HOME", "/.config");
    case CSIDL_LOCAL_APPDATA:
        return xdg("XDG_DATA_HOME", "/.local/share");
    case CSIDL_COMMON_APPDATA:
        return prefix + "/share";
    case CSIDL_PROGRAM_FILES:
        return prefix;
    case CSIDL_PROGRAM_FILES_COMMON:
        return prefix + "/share";
    default:
        return {};
    }
}

} // namespace

std::string ProductBuildCaption(TProductBuild build)
{
    switch (build) {
    case pbRelease:
        return SProductBuildRelease;
    case pbPreRelease:
        return SProductBuildPreRelease;
    case pbSpecial:
        return SProductBuildSpecial;
    case pbPrivate:
        return SProductBuildPrivate;
    case pbDebug:
        return SProductBuildDebug;
    }
    return {};
}

TFileVersion GetFileVersion(const std::string& FileName)
{
    // Only the running program's own file has a known version; any other file, or an empty name,
    // gets a default TFileVersion.
    if (FileName.empty() || !SameFile(FileName, ReadProgramFile()))
        return {};
    TFileVersion v = OwnVersion();
    v.Date = FileDate(FileName);
    return v;
}

bool FindCmdLineSwitch(const std::vector<std::string>& Args, std::string_view Switch)
{
    for (const std::string& arg : Args) {
        // Exactly one prefix character is removed and case is ignored: "-RegServer" matches
        // "regserver", but "--regserver" does not. A lone "-" or "/" is no switch.
        if (arg.size() > 1 && (arg[0] == '-' || arg[0] == '/') &&
            SameText(std::string_view(arg).substr(1), Switch))
            return true;
    }
    return false;
}

bool CurrentProduct::IsRegistering()
{
    const auto args = CommandLineArgs();
    return FindCmdLineSwitch(args, "regserver") || FindCmdLineSwitch(args, "unregserver");
}

bool CurrentProduct::IsAutomated()
{
    const auto args = CommandLineArgs();
    return FindCmdLineSwitch(args, "embedded") || FindCmdLineSwitch(args, "embedding");
}

int CurrentProduct::VersionHigh()
{
    return OwnVersion().High;
}
int CurrentProduct::VersionMiddle()
{
    return OwnVersion().Middle;
}
int CurrentProduct::VersionLow()
{
    return OwnVersion().Low;
}
int CurrentProduct::VersionBuild()
{
    return OwnVersion().Build;
}
TProductBuild CurrentProduct::Build()
{
    return OwnVersion().BuildType;
}

// Read on the first call and kept until the program ends, including a 0 from a failed read.
TDateTime CurrentProduct::VersionDate()
{
    // The program file does not change while it runs.
    static const TDateTime date = FileDate(ProductFileName());
    return date;
}

std::string CurrentProduct::VersionAsString(const TFormatSettings& fs)
{
    TFileVersion v = OwnVersion();
    v.Date = VersionDate();
    return FormatVersion(v, fs);
}

std::string CurrentProduct::FormatVersion(const TFileVersion& Version, const TFormatSettings& fs)
{
    std::string date;
    try {
        date = DateToStr(Version.Date, fs);
    } catch (const Exception&) {
        // Swallowed: an unreadable date is left out rather than losing the version.
    }
    // The argument order must agree with the placeholders in SProductVersionFormat: the date
    // stands between Low and Build.
    return Format(SProductVersionFormat, Version.High, Version.Middle, Version.Low, date,
                  Version.Build, ProductBuildCaption(Version.BuildType));
}

std::string CurrentProduct::ProductFileName()
{
    return ReadProgramFile();
}

std::string CurrentProduct::ApplicationFileName()
{
    return ReadProgramFile();
}

std::string CurrentProduct::ApplicationFolderPath(bool AddSlash)
{
    return WithSlash(ExtractFilePath(ApplicationFileName()), AddSlash);
}

// For "/opt/app/Tool.exe" and version 3 the branch ends in "\Tool\3", without a trailing
// separator. The major version is part of the key, so different major versions get separate
// branches.
std::string CurrentProduct::RegistryBranchOf(const std::string& ProgramFile, int MajorVersion)
{
    // Stored names may still carry "\" separators.
    const std::string name = ChangeFileExt(ExtractFileName(NormalizeStoredPath(ProgramFile)), "");
    return std::string("\\Software\\") + kProductCompany + "\\" + name + "\\" +
           std::to_string(MajorVersion);
}

std::string CurrentProduct::RegistryBranch()
{
    const std::string program = ApplicationFileName();
    return RegistryBranchOf(program, GetFileVersion(program).High);
}

std::string CurrentProduct::RegistryBranchOptions()
{
    return RegistryBranch() + "\\Options";
}
std::string CurrentProduct::RegistryBranchForms()
{
    return RegistryBranch() + "\\Forms";
}
std::string CurrentProduct::RegistryBranchToolbars()
{
    return RegistryBranch() + "\\Toolbars";
}
std::string CurrentProduct::RegistryBranchDockingForms()
{
    return RegistryBranch() + "\\DockingForms";
}

std::string ApplicationName()
{
    return ChangeFileExt(ExtractFileName(CurrentProduct::ProductFileName()), "");
}

std::string GetSpecialFolderPath(int Csidl, bool AddSlash)
{
    // Only the low seven bits select the folder, so flags above them are dropped: 0x801A is looked
    // up as 0x1A.
    const int csidl = Csidl & 0x7F;
    const std::string folder = SpecialFolder(csidl);
    // Empty means an unknown identifier or a folder that needs HOME while it is unset. No system
    // call failed here, so ENOENT is supplied as the error code.
    if (folder.empty())
        throw Exception(Format(SSpecialFolderError, csidl, ENOENT));
    return WithSlash(folder, AddSlash);
}

std::string GetProductCommonFolder(bool AddSlash)
{
    // With prefix "/usr" and version 2.5 this is "/usr/share/", the company name and "/2.5". Patch
    // and build numbers are left out, so releases differing only in those share the folder.
    const std::string folder = GetSpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON, true) +
                               kProductCompany + "/" + std::to_string(OVL_VERSION_MAJOR) + "." +
                               std::to_string(OVL_VERSION_MINOR);
    return WithSlash(folder, AddSlash);
}

std::string GetBinFolder(bool AddSlash)
{
    // The slash is requested here because "Bin" is appended directly.
    return WithSlash(GetProductCommonFolder(true) + "Bin", AddSlash);
}

} // namespace ovl
