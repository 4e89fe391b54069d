/*
 * Checks connection strings in both directions: ConnectionStringFromParams turns the parameters of
 * a set into the layout of its provider, and SetConnectionString followed by
 * ParamsFromConnectionString turns a string back into parameters. MakeSet fills the sets for the
 * layout and round-trip tables alike, so their rows differ only in provider and flags. What may be
 * lost on the way, such as a password that is not to be saved, is part of the expectations. The
 * last tests compare two sets and follow the applied set through moves and deletion in a list.
 */
#include "configurator/core/ConnectionSet.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// Names are matched without regard to case: "data source" finds "Data Source". A missing name
// gives an empty text, just as Password="" does, so a caller cannot tell the two apart by the
// result.
TEST(ConnectionString, ParameterValuesFollowTheReadingRules)
{
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    };
    // The row with ParadoxNetPath matters beyond the lookup: the MSDASQL.1 layout keeps the server
    // name there, inside the quoted extended properties, and parsing has to get it back.
    const Case cases[] = {
        {"Provider=SQLOLEDB.1;Data Source=srv;", "data source", "srv"},
        {"Password=\"\";User ID=u", "Password", ""},
        {"Password=\"pw\";User ID=u", "Password", "pw"},
        // the last assignment followed by ';' wins
        {"A=1;B=2;A=3;C=4", "A", "3"},
        // a last parameter without ';' runs to the end
        {"A=1;Initial Catalog=c:\\db", "Initial Catalog", "c:\\db"},
        {"Initial Catalog=\"c:\\my db\"", "Initial Catalog", "c:\\my db"},
        // quoted values are read whole, doubled quotes as one
        {"Password=\"a;b\";User ID=u", "Password", "a;b"},
        {"Password=\"say \"\"hi\"\"\";User ID=u", "Password", "say \"hi\""},
        // found anywhere, also inside the extended properties
        {"Extended Properties=\"DefaultDir=/d;ParadoxNetPath=/net;X=1\";Initial Catalog=/d",
         "ParadoxNetPath", "/net"},
        {"Provider=X", "Missing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows ask for "Password", so the traced name alone does not identify a failing
        // row; the string is added for that.
        EXPECT_EQ(GetConnectionStringParam(c.text, c.name), c.value) << c.text;
    }
}

// One combination of provider and login flags, where `nt` is the Windows login and `save` asks to
// keep the password.
struct LayoutCase {
    const char* provider;
    bool nt;
    bool save;
    // The exact string expected by the layout test; null in the round-trip test, which does not
    // read it.
    const char* stored;
};

// User name and password are filled in whatever the flags say, so their absence from an expected
// string is the work of the layout and not of missing input.
TADOConnectionSet MakeSet(const LayoutCase& c)
{
    TADOConnectionSet s;
    s.SetProvider(c.provider);
    s.SetServerName("srv");
    s.SetDBName("model");
    s.SetUserName("ivan");
    s.SetPassword("secret");
    s.SetNTAuthorization(c.nt);
    s.SetSavePassword(c.save);
    // Comes last because the string is built from the parameters and flags set above.
    s.ConnectionStringFromParams();
    return s;
}

// Strings are compared whole, so the order of the parameters and the closing ';' count as well:
// SQLOLEDB.1 ends with one under a typed login and without one under the Windows login.
TEST(ConnectionString, LayoutPerProviderAndFlags)
{
    // An unsaved password is left out for SQLOLEDB.1 but written as Password="" for PostgreSQL.1
    // and Oracle. The Oracle rows drop the database "model", and MSDASQL.1 writes it twice, as
    // DefaultDir and as Initial Catalog.
    const LayoutCase cases[] = {
        {"SQLOLEDB.1", true, false,
         "Provider=SQLOLEDB.1;Data Source=srv;Use Procedure for Prepare=1;Auto Translate=True;"
         "Packet Size=4096;Initial Catalog=model;Integrated Security=SSPI"},
        {"SQLOLEDB.1", false, true,
         "Provider=SQLOLEDB.1;Password=\"secret\";Persist Security Info=True;User ID=ivan;"
         "Initial Catalog=model;Data Source=srv;Use Procedure for Prepare=1;"
         "Auto Translate=True;Packet Size=4096;"},
        {"SQLOLEDB.1", false, false,
         "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=ivan;Initial Catalog=model;"
         "Data Source=srv;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"},
        {"PostgreSQL.1", false, true,
         "Provider=PostgreSQL.1;Password=\"secret\";User ID=ivan;Data Source=srv;"
         "Location=model;Extended properties=\"\""},
        {"PostgreSQL.1", true, false,
         "Provider=PostgreSQL.1;Password=\"\";User ID=ivan;Data Source=srv;Location=model;"
         "Extended properties=\"\""},
        {"MSDAORA.1", false, true,
         "Provider=MSDAORA.1;Password=\"secret\";User ID=ivan;Data Source=srv;"
         "Persist Security Info=True"},
        {"OraOLEDB.Oracle.1", false, false,
         "Provider=OraOLEDB.Oracle.1;Password=\"\";User ID=ivan;Data Source=srv;"
         "Persist Security Info=False"},
        {"MSDASQL.1", false, false,
         "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\""
         "CollatingSequence=ASCII;DefaultDir=model;Driver={Microsoft Paradox Driver (*.db )};"
         "DriverId=538;FIL=Paradox 5.X;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=600;"
         "ParadoxNetPath=srv;ParadoxNetStyle=4.x;ParadoxUserName=admin;SafeTransactions=0;"
         "Threads=3;UID=admin;UserCommitSync=Yes;\";Initial Catalog=model"},
        // without a layout of its own, what was typed is kept under the common names
        {"Microsoft.Jet.OLEDB.4.0", false, true,
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=srv;Initial Catalog=model;User ID=ivan;"
         "Password=\"secret\";Persist Security Info=True"},
        {"", true, false,
         "Data Source=srv;Initial Catalog=model;User ID=ivan;"
         "Integrated Security=SSPI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.provider << " " << c.nt << " " << c.save);
        EXPECT_EQ(MakeSet(c).ConnectionString(), c.stored) << c.provider << c.nt << c.save;
    }
    // A set with nothing filled in gives an empty string, not a row of empty parameters.
    TADOConnectionSet empty;
    empty.ConnectionStringFromParams();
    EXPECT_EQ(empty.ConnectionString(), "");
}

// Only combinations whose string tells the flags apart fit here. PostgreSQL.1 with the Windows
// login would not: the layout table shows no trace of that flag in its string, so it would come
// back as false.
TEST(ConnectionString, StoredStringsParseBackToTheirParameters)
{
    const LayoutCase cases[] = {
        {"SQLOLEDB.1", true, false, nullptr},
        {"SQLOLEDB.1", false, true, nullptr},
        {"SQLOLEDB.1", false, false, nullptr},
        {"PostgreSQL.1", false, true, nullptr},
        {"PostgreSQL.1", false, false, nullptr},
        {"MSDAORA.1", false, true, nullptr},
        {"", false, true, nullptr},
        {"", false, false, nullptr},
    };
    for (const auto& c : cases) {
        const TADOConnectionSet original = MakeSet(c);
        TADOConnectionSet parsed;
        parsed.SetConnectionString(original.ConnectionString());
        parsed.ParamsFromConnectionString();
        SCOPED_TRACE(original.ConnectionString());
        EXPECT_EQ(parsed.Provider(), c.provider);
        EXPECT_EQ(parsed.ServerName(), "srv");
        EXPECT_EQ(parsed.NTAuthorization(), c.nt);
        // The PostgreSQL.1 layout has no Persist Security Info, and its two rows differ only in
        // the password text, so there the flag has to follow from whether a password is present.
        EXPECT_EQ(parsed.SavePassword(), c.save);
        // a password not remembered is not in the stored string
        EXPECT_EQ(parsed.Password(), c.save ? "secret" : "");
        // The Windows login layouts write no User ID, so "ivan" does not come back.
        EXPECT_EQ(parsed.UserName(), c.nt ? "" : "ivan");
        // the running program connects with the typed password all the same
        if (!c.nt) {
            // Asked of the original set, since the parsed one has no password when it was not
            // saved.
            EXPECT_EQ(GetConnectionStringParam(original.RuntimeConnectionString(), "Password"),
                      "secret");
        }
    }
}

// A ';' would end an unquoted value early, and a quote inside a quoted value has to be doubled:
// the password p;"w" is read back from "p;""w""".
TEST(ConnectionString, ValuesWithSemicolonsAndQuotesRoundTrip)
{
    TADOConnectionSet s;
    s.SetProvider("PostgreSQL.1");
    s.SetServerName("host;x");
    s.SetDBName("db\"1");
    s.SetUserName("u");
    s.SetPassword("p;\"w\"");
    // Without this the password would be left out of the stored string and the comparison below
    // would fail.
    s.SetSavePassword(true);
    s.ConnectionStringFromParams();
    TADOConnectionSet back;
    back.SetConnectionString(s.ConnectionString());
    back.ParamsFromConnectionString();
    // Also covers the database name with its single quote character, which is not checked
    // separately below.
    EXPECT_TRUE(SameConnectionParams(s, back)) << s.ConnectionString();
    EXPECT_EQ(back.Password(), "p;\"w\"");
    EXPECT_EQ(back.ServerName(), "host;x");
}

// The first string holds a password and still gives no saved flag: for SQLOLEDB.1 the value of
// Persist Security Info decides, and unlike parameter names it is compared with case.
TEST(ConnectionString, ParsingCornerCases)
{
    TADOConnectionSet s;
    s.SetConnectionString("Provider=SQLOLEDB.1;Password=\"x\";persist security info=true;"
                          "User ID=sa;Data Source=s;Initial Catalog=d;");
    s.ParamsFromConnectionString();
    EXPECT_FALSE(s.SavePassword()); // "true" is not "True"

    // The same object is parsed again, so the server "s" and database "d" of the first string must
    // be replaced and not kept.
    s.SetConnectionString("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties="
                          "\"DefaultDir=/tables;ParadoxNetPath=/net;UID=admin;\";"
                          "Initial Catalog=/tables");
    s.ParamsFromConnectionString();
    EXPECT_EQ(s.ServerName(), "/net");
    EXPECT_EQ(s.DBName(), "/tables");
}

// Two sets are the same when they would connect alike; the name, the saved flag and the all-users
// flag play no part.
TEST(ConnectionSets, SameParamsIgnoreNameFlagAndHive)
{
    TADOConnectionSet a, b;
    for (auto* s : {&a, &b}) {
        s->SetProvider("PostgreSQL.1");
        s->SetServerName("srv");
        s->SetDBName("d");
        s->SetUserName("u");
        s->SetPassword("p");
    }
    b.SetName("other");
    b.SetSavePassword(true);
    b.SetConnectionForAll(true);
    EXPECT_TRUE(SameConnectionParams(a, b));
    // User names differ by case alone here, and that is enough to make the sets different.
    b.SetUserName("U");
    EXPECT_FALSE(SameConnectionParams(a, b));
    // Restores equality, so that the next check depends on the Windows login flag alone.
    b.SetUserName("u");
    b.SetNTAuthorization(true);
    EXPECT_FALSE(SameConnectionParams(a, b));
}

// The applied set is followed by identity, not by position: moving "b" from 1 to 2 gives a, c, b,
// and deleting index 2 then clears it. The reference `b` has to survive the later add and the
// move, and must not be used after the deletion.
TEST(ConnectionSets, DeletingTheAppliedSetClearsIt)
{
    TADOConnectionSets sets;
    sets.AddNewConnection().SetName("a");
    TADOConnectionSet& b = sets.AddNewConnection();
    b.SetName("b");
    sets.AddNewConnection().SetName("c");
    sets.SetCurrentConnectionSet(&b);
    sets.MoveConnection(1, 2);
    EXPECT_EQ(sets.Connections(2).Name(), "b");
    EXPECT_EQ(sets.IndexOf(&b), 2);
    sets.DeleteConnection(2);
    EXPECT_EQ(sets.CurrentConnectionSet(), nullptr);
    EXPECT_EQ(sets.Count(), 2);
    // With two sets left, index 2 equals the count and is out of range; it raises instead of
    // returning a set.
    EXPECT_THROW(sets.Connections(2), Exception);
}

} // namespace
} // namespace ovl::test
