// Datasets on PostgreSQL read their rows through libpq on the connection Qt's
// driver holds, or through Qt's driver: both ways must give the same fields,
// values, parameters, errors and limits. Qt's driver is the oracle.

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/Fields.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgStatement.h"
#include "testsupport/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test::pg_fetch_test {

// One dataset's fields and rows as texts: "name:type:size" per field, then
// each value ("<null>" for NULL, bytes in hex).
std::vector<std::string> Contents(TDataSet& D)
{
    std::vector<std::string> Lines;
    std::string Fields;
    for (int I = 0; I < D.FieldCount(); ++I) {
        const TField& F = D.Fields(I);
        Fields += F.FieldName() + ":" + std::to_string(int(F.DataType())) + ":" +
                  std::to_string(F.Size()) + " ";
    }
    // Added even when there are no rows, so a result has one line plus fields times rows: two rows
    // of two columns give 5 lines, an empty result gives 1.
    Lines.push_back(Fields);
    for (D.First(); !D.Eof(); D.Next())
        for (int I = 0; I < D.FieldCount(); ++I) {
            TField& F = D.Fields(I);
            std::string Value;
            if (F.IsNull()) {
                // The marker keeps NULL apart from an empty text, which AsString alone would not
                // show.
                Value = "<null>";
            } else if (F.DataType() == ftBlob || F.DataType() == ftBytes) {
                static const char Hex[] = "0123456789abcdef";
                // Each byte gives two digits, the high half first, so 0, 1, 255 reads "0001ff";
                // comparing bytes this way does not depend on any text encoding.
                for (const std::uint8_t B : F.AsBytes())
                    Value += std::string{Hex[B >> 4], Hex[B & 15]};
            } else {
                Value = F.AsString();
            }
            Lines.push_back(F.FieldName() + "=" + Value);
        }
    return Lines;
}

class PgFetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string Server;
        OVL_REQUIRE_TEST_DATABASE(Server);
        FConnection = std::make_unique<TADOConnection>(Server);
        FConnection->Open();
        // Keeps the server from sending notices, such as the one DROP TABLE IF EXISTS gives when
        // there is no table.
        FConnection->Execute("SET client_min_messages TO warning");
    }

    // What Setup does to a query opened through each way, as texts; the
    // failure's message when it raises.
    std::pair<std::vector<std::string>, std::vector<std::string>>
    BothWays(const std::string& Sql, const std::function<void(TADOQuery&)>& Setup = {})
    {
        // Indexed by the flag itself: 0 holds what Qt's driver gave, 1 what libpq gave.
        std::vector<std::string> Seen[2];
        for (const bool Libpq : {false, true}) {
            FConnection->SetFetchThroughLibpq(Libpq);
            // A new query for each way, so that no fields, parameters or prepared state pass from
            // the first run to the second.
            TADOQuery Q(*FConnection);
            Q.SetSQL(Sql);
            if (Setup)
                Setup(Q);
            try {
                Q.Open();
                // Reading stays inside the try as well, so an error raised while rows are fetched
                // is recorded like one raised by Open.
                Seen[Libpq] = Contents(Q);
            } catch (const EDatabaseError& E) {
                Seen[Libpq] = {"error: " + E.Message()};
            }
        }
        // Leaves the connection on libpq for whatever the test does next, whichever way ran last.
        FConnection->SetFetchThroughLibpq(true);
        return {Seen[0], Seen[1]};
    }

    std::unique_ptr<TADOConnection> FConnection;
};

TEST(PgPositionalText, PlaceholdersAreNumberedAsQtFindsThem)
{
    // A repeated name shares one number, so :A, :B, :A becomes $1, $2, $1. A double colon is a
    // cast, quoted text is left alone, and a colon with no name after it stays as it is. Names may
    // hold letters outside ASCII.
    const struct {
        const char* Sql;
        const char* Expected;
        std::vector<std::string> Names;
    } Cases[] = {
        {"SELECT 1", "SELECT 1", {}},
        {"SELECT :A, :B, :A", "SELECT $1, $2, $1", {"A", "B"}},
        {"SELECT x::int FROM t WHERE y = :Y_1", "SELECT x::int FROM t WHERE y = $1", {"Y_1"}},
        {"SELECT ':no', \":no\" , :yes", "SELECT ':no', \":no\" , $1", {"yes"}},
        {"SELECT 'it''s :no', :Имя", "SELECT 'it''s :no', $1", {"Имя"}},
        {"SELECT :a-:b", "SELECT $1-$2", {"a", "b"}},
        {"SELECT a : b, :", "SELECT a : b, :", {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Sql);
        std::vector<std::string> Names;
        // Names is filled by the call in order of first appearance: the entry at index 0 belongs
        // to $1.
        EXPECT_EQ(PgPositionalText(Case.Sql, Names), Case.Expected) << Case.Sql;
        EXPECT_EQ(Names, Case.Names) << Case.Sql;
    }
}

TEST_F(PgFetchTest, EveryTypeReadsAsQtsDriverReadsIt)
{
    // The first row gives each column its type and an ordinary or special value. The second adds
    // NULLs, empty texts and bytes, an infinite number and dates before 1900 and before our era;
    // its untyped literals take the type from the first row.
    const auto [Qt, Libpq] = BothWays(
        "SELECT * FROM (VALUES "
        "(1::smallint, 2::integer, 3000000000::bigint, true, 1.5::real, 2.25::double precision, "
        "12.34::numeric(12,2), 'NaN'::numeric, 'Infinity'::double precision, "
        "date '2024-02-29', time '10:20:30.456', timetz '10:20:30+03', "
        "timestamp '2024-02-29 23:59:58', timestamp '2024-02-29 23:59:58.123456', "
        "timestamptz '2024-02-29 23:59:58+03', interval '1 day 2 hours', "
        "'Имя'::varchar(40), 'ab'::char(4), 'длинный текст'::text, '\\x00ff10'::bytea, "
        "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid, 26::oid, 'x'::name, '{1,2}'::int[], "
        "'{\"a\": 1}'::json, date 'infinity', '-1.5e300'::float8, 'now'::regproc, '7'::xid, "
        "'8'::cid), "
        "(NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, '-Infinity', date '0044-03-15 BC', "
        "NULL, NULL, timestamp '1899-12-29 12:00:00', NULL, NULL, NULL, '', NULL, '', "
        "'\\x'::bytea, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"
        ") AS t(s, i, b, f, r, d, n, nn, inf, dy, tm, tmz, ts, tsf, tstz, iv, vc, bc, tx, by, "
        "u, o, nm, arr, js, dinf, e, rp, x, c)");
    EXPECT_EQ(Libpq, Qt);
    // Two equal errors would also pass the comparison above, but an error is a single line, while
    // thirty columns and two rows give 61.
    EXPECT_GT(Qt.size(), 2u) << Qt[0];
}

TEST_F(PgFetchTest, ParametersBindAsQtBindsThem)
{
    // :S is set once and used twice, and the ':S' in quotes must remain text, so twice reads
    // "слово:S". :Missing gets no value at all, and both ways have to treat that alike.
    const auto [Qt, Libpq] =
        BothWays("SELECT :I::bigint AS i, :D::float8 AS d, :S::text AS s, :S || ':S' AS twice, "
                 ":B::bytea AS b, :N::int AS n, :Missing::text AS m, :F::boolean AS f, "
                 "1::int AS cast",
                 [](TADOQuery& Q) {
                     Q.SetParameter("I", int64_t(-42));
                     Q.SetParameter("D", 0.1);
                     Q.SetParameter("S", std::string("слово"));
                     Q.SetParameter("B", TFieldValue::TBytes{0, 1, 255});
                     // The empty alternative of the value stands for NULL.
                     Q.SetParameter("N", std::monostate());
                     Q.Params().CreateParam(ftBoolean, "F", ptInput).SetAsBoolean(true);
                 });
    EXPECT_EQ(Libpq, Qt);
    // The last column shows that the statement really ran and that ::int was not taken for a
    // parameter.
    EXPECT_EQ(Qt.back(), "cast=1");
}

TEST_F(PgFetchTest, ErrorsCarryTheSameServerText)
{
    // The third statement succeeds on the server but returns no rows to open, so it must be
    // reported as an error just like the others.
    const struct {
        const char* Name;
        const char* Sql;
    } Cases[] = {
        {"syntax", "SELEC 1"},
        {"missing table", "SELECT * FROM NoSuchTable"},
        {"no rows", "SET search_path TO public"},
        {"failing value", "SELECT 1 / 0"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const auto [Qt, Libpq] = BothWays(Case.Sql);
        EXPECT_EQ(Libpq, Qt) << Case.Name;
        // One line beginning with "error: " proves that both ways failed; equal results alone
        // could also mean that both succeeded.
        ASSERT_EQ(Qt.size(), 1u) << Case.Name;
        EXPECT_EQ(Qt[0].rfind("error: ", 0), 0u) << Case.Name;
    }
}

TEST_F(PgFetchTest, MaxRecordsAndCommandTimeoutHoldBothWays)
{
    const auto [Qt, Libpq] = BothWays("SELECT g FROM generate_series(1, 10) g",
                                      [](TADOQuery& Q) { Q.SetMaxRecords(3); });
    EXPECT_EQ(Libpq, Qt);
    // One line for the fields and one for each of three rows with one column make 4, although the
    // series has ten.
    EXPECT_EQ(Qt.size(), 4u) << "the fields and three rows";

    const auto [SlowQt, SlowLibpq] =
        BothWays("SELECT pg_sleep(5)", [](TADOQuery& Q) { Q.SetCommandTimeout(1); });
    EXPECT_EQ(SlowLibpq, SlowQt);
    ASSERT_EQ(SlowQt.size(), 1u);
    EXPECT_NE(SlowQt[0].find("statement timeout"), std::string::npos) << SlowQt[0];

    // The limit was the statement's alone.
    const auto [AfterQt, AfterLibpq] = BothWays("SHOW statement_timeout");
    EXPECT_EQ(AfterLibpq, AfterQt);
    // PostgreSQL shows 0 for no limit, so the test expects a server with no default timeout of its
    // own.
    EXPECT_EQ(AfterQt.back(), "statement_timeout=0");
}

TEST_F(PgFetchTest, RowsOfAnOpenTransactionAreSeenOnTheSameConnection)
{
    // Without a shared connection the datasets would read through Qt both times, and the
    // comparisons below would prove nothing about libpq.
    ASSERT_NE(SharedPgConnection(FConnection->EnsureOpen()), nullptr)
        << "libpq reads on the driver's connection";
    FConnection->Execute("DROP TABLE IF EXISTS PgFetchRows");
    FConnection->Execute("CREATE TABLE PgFetchRows (ID integer PRIMARY KEY, Name text)");
    FConnection->BeginTrans();
    // Uncommitted rows are visible only to the session that wrote them, so a read on a second
    // connection would find the table empty.
    FConnection->Execute("INSERT INTO PgFetchRows VALUES (1, 'a'), (2, 'b')");
    const auto [InQt, InLibpq] = BothWays("SELECT * FROM PgFetchRows ORDER BY ID");
    EXPECT_EQ(InLibpq, InQt);
    // The field line plus two rows of two columns.
    EXPECT_EQ(InQt.size(), 5u);
    FConnection->RollbackTrans();
    const auto [AfterQt, AfterLibpq] = BothWays("SELECT * FROM PgFetchRows");
    EXPECT_EQ(AfterLibpq, AfterQt);
    EXPECT_EQ(AfterQt.size(), 1u) << "no rows after the rollback";
    FConnection->Execute("DROP TABLE PgFetchRows");
}

// The definitions of a dataset's fields are the columns its statement
// would give: read without running it, so that asking for them changes
// nothing; inside a transaction (where a statement that cannot be prepared
// would abort it) it runs as before.
TEST_F(PgFetchTest, FieldDefinitionsComeWithoutRunningTheStatement)
{
    FConnection->Execute("DROP TABLE IF EXISTS PgFetchRows");
    FConnection->Execute("CREATE TABLE PgFetchRows (ID integer PRIMARY KEY, Name varchar(20))");
    const auto Definitions = [this](bool Libpq) {
        FConnection->SetFetchThroughLibpq(Libpq);
        TADOQuery Q(*FConnection);
        // An INSERT that returns columns shows whether it was run: its definitions can be read
        // either way, but only running it leaves a row.
        Q.SetSQL("INSERT INTO PgFetchRows VALUES (:Id, 'a') RETURNING ID, Name, 1.5::numeric(5,1)");
        // Each way has an id of its own, 1 for Qt's driver and 2 for libpq, so the table tells
        // afterwards which of them ran.
        Q.SetParameter("Id", int64_t(Libpq ? 2 : 1));
        Q.FieldDefs().Update();
        std::string Text;
        for (const TFieldDef& Def : Q.FieldDefs())
            Text += Def.Name + ":" + std::to_string(int(Def.DataType)) + ":" +
                    std::to_string(Def.Size) + " ";
        return Text;
    };
    const std::string Qt = Definitions(false);
    EXPECT_EQ(Definitions(true), Qt);
    const auto [Rows, Unused] = BothWays("SELECT ID FROM PgFetchRows ORDER BY ID");
    // Id 2 is missing, so libpq described the statement without running it. The blank after
    // "id:3:0" is the one Contents puts after each field.
    EXPECT_EQ(Rows, (std::vector<std::string>{"id:3:0 ", "id=1"}))
        << "only Qt's driver ran the statement to learn its columns";

    // In a transaction the statement does run, and id 2 is still free, so it meets no duplicate
    // key; the rollback takes the row away again.
    FConnection->BeginTrans();
    EXPECT_EQ(Definitions(true), Qt);
    FConnection->RollbackTrans();

    const auto [Several, SeveralLibpq] = BothWays("SELECT 1 AS a; SELECT 2 AS b");
    // Both ways must agree on the first statement's rows, although two results are available to
    // choose from.
    EXPECT_EQ(SeveralLibpq, (std::vector<std::string>{"a:3:0 ", "a=1"}))
        << "several statements in one text give the first one's rows";
    EXPECT_EQ(Several, SeveralLibpq);
    FConnection->Execute("DROP TABLE PgFetchRows");
}

// Qt's driver reads a forward-only statement a row at a time: while its
// rows are still coming the connection is the driver's, and the datasets
// read through the driver instead of failing.
TEST_F(PgFetchTest, ADriverBusyWithItsOwnRowsKeepsTheDatasetsOnQt)
{
    // EnsureOpen returns the name under which Qt holds the connection; passing false below fetches
    // that connection without opening it anew.
    const std::string Name = FConnection->EnsureOpen();
    QSqlQuery Pending(QSqlDatabase::database(QString::fromStdString(Name), false));
    // Has to be set before exec, since it decides how the driver fetches the result.
    Pending.setForwardOnly(true);
    ASSERT_TRUE(Pending.exec("SELECT g FROM generate_series(1, 1000) g"));
    // Takes one row of the thousand, so the rest are still waiting on the connection during the
    // checks that follow.
    ASSERT_TRUE(Pending.next());
    EXPECT_EQ(SharedPgConnection(Name), nullptr) << "the driver's rows are still coming";
    // With nothing to share, the libpq way falls back to Qt's driver, so both runs give the answer
    // while the other statement is unfinished.
    const auto [Qt, Libpq] = BothWays("SELECT 41 + 1 AS answer");
    EXPECT_EQ(Libpq, Qt);
    EXPECT_EQ(Qt.back(), "answer=42");
    // Drops the rows not yet read, after which the connection can be shared with libpq again.
    Pending.finish();
    EXPECT_NE(SharedPgConnection(Name), nullptr);
}

} // namespace ovl::test::pg_fetch_test
