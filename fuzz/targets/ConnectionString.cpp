// Connection strings from untrusted text, as the stored connection sets carry
// them: parsed, mapped to a driver and taken apart into a set's parameters.

#include "platform/db/ConnectionString.h"

#include "configurator/core/ConnectionSet.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/rtl/Exception.h"

#include <string>

namespace ovl::fuzz {

namespace {

// Looks up each parsed parameter by its name, then quotes its value and parses it again under the
// fixed name "Name", so an odd name in the input cannot disturb the check. A value such as a;b
// must come back whole and not end at the semicolon.
void ReadParameters(std::string_view Text)
{
    const TOleDbConnectionString Parsed = TOleDbConnectionString::Parse(Text);
    for (const TConnectionParam& Param : Parsed.Params()) {
        Parsed.Value(Param.Name);
        const std::string Quoted = "Name=" + QuotedConnectionValue(Param.Value);
        FuzzCheck(TOleDbConnectionString::Parse(Quoted).Value("Name") == Param.Value,
                  "a quoted connection value does not read back whole");
    }
}

void ReadConnectionSet(std::string_view Text)
{
    // The text is set before it is split into parameters, and the last call goes the other way,
    // from parameters to text. The results are not compared.
    TADOConnectionSet Set;
    Set.SetConnectionString(std::string(Text));
    Set.ParamsFromConnectionString();
    Set.RuntimeConnectionString();
    Set.ConnectionStringFromParams();
}

} // namespace

void FuzzConnectionString(TFuzzInput Data)
{
    // The whole input is the text, with no option byte in front, so the seeds are plain connection
    // strings.
    const std::string_view Text = TFuzzBytes(Data).RestText();
    ReadConnectionSet(Text);
    try {
        DriverParamsFromConnectionString(Text);
    } catch (const Exception&) {
        // Swallowed: refused: the parameters below are read all the same.
    }
    ReadParameters(Text);
}

void SeedConnectionString(TFuzzSeeds& Seeds)
{
    TADOConnectionSet Set;
    // These values hold semicolons, an equals sign, quotes and Cyrillic letters, characters that a
    // careless split or quoting would break.
    Set.SetServerName("db.example;port=5432");
    Set.SetDBName("Модель");
    Set.SetUserName("user \"quoted\"");
    Set.SetPassword("p;a\"ss");
    Set.SetSavePassword(true);
    for (const char* Provider : {SProviderSqlServer, SProviderPostgreSQL, SProviderOracle,
                                 SProviderOracleOra, SProviderParadox}) {
        Set.SetProvider(Provider);
        // Set is reused for every provider, so the flag is cleared explicitly: the previous turn
        // left it true.
        Set.SetNTAuthorization(false);
        Seeds.Add(std::string(Provider) + "-login", Set.RuntimeConnectionString());
        Set.SetNTAuthorization(true);
        Seeds.Add(std::string(Provider) + "-nt", Set.RuntimeConnectionString());
    }
    // Written by hand to cover both quoting styles: single quotes around a value with its own
    // semicolon and equals signs, and a doubled quote inside double quotes, which stands for x"y.
    Seeds.Add("msdasql", "Provider=MSDASQL.1;Extended Properties='DSN=maps;UID=a';Data "
                         "Source=\"x\"\"y\"");
}

} // namespace ovl::fuzz
