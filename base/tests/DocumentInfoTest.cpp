/*
 * Writes document info, version items and a LandXML header into property streams and checks what
 * comes back. Two tests loop over the three formats, make a fresh in-memory stream for each check,
 * fill it with a single save call and read it through the same object. The remaining test puts one
 * item by hand into an old-format stream to see how version loading treats absent items.
 */
#include "base/ProductFacts.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/PropertyStreamXML.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// The class objects act as factories through CreateInMemory, so a format added here is covered by
// both looping tests.
const TPropertyStreamClass* const kFormats[] = {
    &TPropertyStreamOld::Class(), &TPropertyStreamBinary::Class(), &TPropertyStreamXML::Class()};

// Sorting lets one expected list serve every format, whatever order its enumerator yields. Nested
// names stay out: after SaveInfoLandXML only the three top folders are listed.
std::vector<std::string> Names(TPropertyStream& S)
{
    std::vector<std::string> Result;
    for (auto E = S.GetEnumerator(); E->MoveNext();)
        Result.push_back(E->Current());
    std::sort(Result.begin(), Result.end());
    return Result;
}

TEST(DocumentInfo, SavedItemsReadBackInEveryFormat)
{
    for (const TPropertyStreamClass* Class : kFormats) {
        SCOPED_TRACE(Class->ClassName());
        auto S = Class->CreateInMemory("");
        S->SaveInfo("", "", "", "", "", "");
        // Without texts only the version items are written.
        EXPECT_EQ(Names(*S), (std::vector<std::string>{
                                 "AppBuildType", "AppVersion", "AppVersionBuild", "AppVersionDate",
                                 "AppVersionHigh", "AppVersionLow", "AppVersionMiddle"}));
        std::string Version;
        // The -2 start values make an output that loading leaves untouched show up in the
        // comparisons below.
        std::int32_t High = -2, Middle = -2, Low = -2, Build = -2;
        TDateTime Date = -2;
        TProductBuild Kind = pbPrivate;
        S->LoadVersionInfo(Version, High, Middle, Low, Build, Date, Kind);
        EXPECT_EQ(High, CurrentProduct::VersionHigh());
        EXPECT_EQ(Build, CurrentProduct::VersionBuild());
        EXPECT_EQ(Date, CurrentProduct::VersionDate());
        EXPECT_EQ(Kind, CurrentProduct::Build());
        // Middle and Low are checked only here: the expected text is built from the loaded
        // numbers, so a part left at -2 would not match the stored version text.
        EXPECT_EQ(Version,
                  Format("%d.%d.%d.%d (%s)", High, Middle, Low, Build,
                         DateToStr(CurrentProduct::VersionDate(), FormatSettingsRussian())));

        auto T = Class->CreateInMemory("");
        T->SaveInfo("Конфигуратор", "Модель", "Заголовок", "", "Автор", "Фирма");
        // Starting from "x" proves that the empty fourth text is really assigned: De must change
        // from "x" to "".
        std::string A = "x", D = "x", C = "x", De = "x", Au = "x", Co = "x";
        T->LoadInfo(A, D, C, De, Au, Co);
        EXPECT_EQ((std::vector<std::string>{A, D, C, De, Au, Co}),
                  (std::vector<std::string>{"Конфигуратор", "Модель", "Заголовок", "", "Автор",
                                            "Фирма"}));
    }
}

TEST(DocumentInfo, MissingVersionItemsReadAsZeros)
{
    TPropertyStreamOld S("");
    S.WriteInteger("AppBuildType", 0x104, 0); // only the low byte counts
    // None of the start values is an expected result, so each output has to be overwritten. The
    // low byte of 0x104 is 4, which must load as pbDebug.
    std::string Version = "x";
    std::int32_t High = 9, Middle = 9, Low = 9, Build = 9;
    TDateTime Date = 9;
    TProductBuild Kind = pbRelease;
    S.LoadVersionInfo(Version, High, Middle, Low, Build, Date, Kind);
    EXPECT_EQ(Version, "");
    EXPECT_EQ((std::vector<int>{High, Middle, Low, Build}), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Date, 0);
    EXPECT_EQ(Kind, pbDebug);
}

TEST(DocumentInfo, LandXMLHeaderKeepsBothMakerItemsInEveryFormat)
{
    for (const TPropertyStreamClass* Class : kFormats) {
        SCOPED_TRACE(Class->ClassName());
        auto S = Class->CreateInMemory("");
        S->SaveInfoLandXML("project.xml");
        EXPECT_EQ(Names(*S), (std::vector<std::string>{"Application", "Project", "Units"}));
        // OpenDir goes down from the current folder, so Metric is looked up inside Units. OpenRoot
        // must come before the next top folder, or Project would be sought under Units/Metric.
        ASSERT_TRUE(S->OpenDir("Units"));
        ASSERT_TRUE(S->OpenDir("Metric"));
        EXPECT_EQ(S->ReadString("angularUnit", ""), "decimal degrees");
        S->OpenRoot();
        ASSERT_TRUE(S->OpenDir("Project"));
        EXPECT_EQ(S->ReadString("name", ""), "project.xml");
        S->OpenRoot();
        ASSERT_TRUE(S->OpenDir("Application"));
        EXPECT_EQ(S->ReadString("manufacturer", ""), kProductCompany);
        EXPECT_NE(S->ReadString("manufacturerURL", ""), "");
        EXPECT_EQ(S->ReadString("version", ""), std::to_string(CurrentProduct::VersionBuild()));
        EXPECT_NE(S->ReadString("timeStamp", ""), "");
    }
}

} // namespace
} // namespace ovl::test
