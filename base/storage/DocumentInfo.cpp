// The document information items: which program wrote a document, what it
// is and who made it, and the LandXML-style header of XML exports.

#include "base/ProductFacts.h"
#include "base/streams/PropertyStream.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

namespace ovl {

namespace {

constexpr const char* SAppVersionFormat = "%d.%d.%d.%d (%s)";
/// The maker's web address in the header of XML exports.
constexpr const char* SProductWebAddress = "http://www.trelvanex.ru";
constexpr std::int32_t NoVersion = -1;

/// The settings of dates shown to the user.
const TFormatSettings& Locale()
{
    return FormatSettingsRussian();
}

} // namespace

void TPropertyStream::SaveInfo(const std::string& Application, const std::string& DocumentType,
                               const std::string& Caption, const std::string& Description,
                               const std::string& Author, const std::string& Company)
{
    WriteString("Application", Application, "");
    WriteString("DocumentType", DocumentType, "");
    WriteString("Caption", Caption, "");
    WriteString("Description", Description, "");
    WriteString("Author", Author, "");
    WriteString("Company", Company, "");
    const TDateTime Date = CurrentProduct::VersionDate();
    WriteString("AppVersion",
                Format(SAppVersionFormat, CurrentProduct::VersionHigh(),
                       CurrentProduct::VersionMiddle(), CurrentProduct::VersionLow(),
                       CurrentProduct::VersionBuild(), DateToStr(Date, Locale())),
                "");
    WriteInteger("AppVersionHigh", CurrentProduct::VersionHigh(), NoVersion);
    WriteInteger("AppVersionMiddle", CurrentProduct::VersionMiddle(), NoVersion);
    WriteInteger("AppVersionLow", CurrentProduct::VersionLow(), NoVersion);
    WriteInteger("AppVersionBuild", CurrentProduct::VersionBuild(), NoVersion);
    WriteDate("AppVersionDate", Date, NoVersion);
    WriteInteger("AppBuildType", static_cast<std::int32_t>(CurrentProduct::Build()), NoVersion);
}

void TPropertyStream::LoadInfo(std::string& Application, std::string& DocumentType,
                               std::string& Caption, std::string& Description, std::string& Author,
                               std::string& Company)
{
    Application = ReadString("Application", "");
    DocumentType = ReadString("DocumentType", "");
    Caption = ReadString("Caption", "");
    Description = ReadString("Description", "");
    Author = ReadString("Author", "");
    Company = ReadString("Company", "");
}

void TPropertyStream::LoadVersionInfo(std::string& AppVersion, std::int32_t& AppVersionHigh,
                                      std::int32_t& AppVersionMiddle, std::int32_t& AppVersionLow,
                                      std::int32_t& AppVersionBuild, TDateTime& AppVersionDate,
                                      TProductBuild& AppBuildType)
{
    AppVersion = ReadString("AppVersion", "");
    AppVersionHigh = ReadInteger("AppVersionHigh", 0);
    AppVersionMiddle = ReadInteger("AppVersionMiddle", 0);
    AppVersionLow = ReadInteger("AppVersionLow", 0);
    AppVersionBuild = ReadInteger("AppVersionBuild", 0);
    AppVersionDate = ReadDate("AppVersionDate", 0);
    // Only the low byte is the kind; a kind this program does not know is
    // taken as a release.
    const int Kind = ReadInteger("AppBuildType", 0) & 0xFF;
    AppBuildType = Kind <= pbDebug ? static_cast<TProductBuild>(Kind) : pbRelease;
}

void TPropertyStream::SaveInfoLandXML(const std::string& ProjectFileName)
{
    CreateDir("Units");
    CreateDir("Metric");
    WriteString("areaUnit", "squareMeter", "");
    WriteString("linearUnit", "meter", "");
    WriteString("volumeUnit", "cubicMeter", "");
    WriteString("angularUnit", "decimal degrees", "");
    WriteString("directionUnit", "decimal degrees", "");
    Close();
    Close();
    CreateDir("Project");
    WriteString("name", ProjectFileName, "");
    Close();
    CreateDir("Application");
    WriteString("name", ApplicationName(), "");
    WriteString("manufacturer", kProductCompany, "");
    WriteString("version", IntToStr(CurrentProduct::VersionBuild()), "");
    // The web address has a name of its own: a name may occur only once in
    // a directory of the old format.
    WriteString("manufacturerURL", SProductWebAddress, "");
    WriteString("timeStamp", DateTimeToStr(Now(), Locale()), "");
    Close();
}

} // namespace ovl
