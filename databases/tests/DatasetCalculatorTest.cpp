/*
 * Checks a calculator that evaluates expressions over the current record of a dataset, and
 * aggregates written with a leading # over all its records. A test sets the expression, calls
 * Calculate and reads the kind and text of the result, mostly through ExpectValues. The result
 * depends on the record the dataset stands on, and an aggregate has to return there, even after an
 * error or an abort. Most tests use a dataset in memory; the last repeats the main cases over a
 * query on a real server.
 */
#include "databases/calculator/DatasetCalculator.h"

#include "base/Progress.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Fields.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/rtl/DateTime.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace ovl::test {
namespace {

const char* const SIncompatible = "Несовместимые типы";

/// What a calculator gives for one expression: the kind and the text.
struct TValueCase {
    const char* Expression;
    TResultKind Kind;
    const char* Text;
};

// The cases run in order on one calculator, so its settings and the dataset's position carry over
// from the caller. For rkError the text compared is the error message, otherwise the result as a
// string.
void ExpectValues(TDatasetCalculator& calc, std::initializer_list<TValueCase> cases)
{
    for (const TValueCase& c : cases) {
        SCOPED_TRACE(c.Expression);
        calc.SetExpression(c.Expression);
        calc.Calculate();
        EXPECT_EQ(calc.ResultKind(), c.Kind) << c.Expression << ": " << calc.ResultAsString();
        EXPECT_EQ(calc.ResultKind() == rkError ? calc.ErrorMessage() : calc.ResultAsString(),
                  c.Text)
            << c.Expression;
    }
}

/// Four parcels, one of them without an area, and a field of every class
/// the calculator tells apart.
class DatasetCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ds.FieldDefs().Add("ID", ftInteger);
        Ds.FieldDefs().Add("NAME", ftString, 20);
        Ds.FieldDefs().Add("AREA", ftFloat);
        Ds.FieldDefs().Add("BIG", ftLargeint);
        Ds.FieldDefs().Add("COST", ftBCD);
        Ds.FieldDefs().Add("FLAG", ftBoolean);
        Ds.FieldDefs().Add("D", ftDate);
        Ds.FieldDefs().Add("T", ftTime);
        Ds.FieldDefs().Add("DT", ftDateTime);
        Ds.FieldDefs().Add("GUID", ftGuid, 38);
        // Fields are made by hand from the definitions, so that HALF, which has no definition, can
        // be added beside them before Open.
        for (const TFieldDef& def : Ds.FieldDefs()) {
            auto field = DefaultFieldClass(def.DataType)();
            field->SetFieldName(def.Name);
            if (def.Size)
                field->SetSize(def.Size);
            Ds.AddField(std::move(field));
        }
        auto half = std::make_unique<TFloatField>();
        half->SetFieldName("HALF");
        half->SetCalculated(true);
        Ds.AddField(std::move(half));
        Ds.OnCalcFields = [](TDataSet& d) {
            d.FieldByName("HALF").SetAsFloat(d.FieldByName("AREA").AsFloat() / 2);
        };
        Ds.Open();
        // Only the first record fills the columns from BIG to GUID; the others leave them null.
        // The names are a word, two texts that read as numbers and a null, which the length and
        // conversion cases rely on.
        Add(1, "один", 1.0, true);
        Add(2, "2.5", 2.0, false);
        Add(3, nullptr, 3.5, false);
        Add(4, "4", std::nullopt, false);
        // Add leaves the dataset on record 4, while the tests count on starting at record 1.
        Ds.First();
        Calc.SetDataset(&Ds);
        TFormatSettings fs = FormatSettingsInvariant();
        fs.ShortDateFormat = "dd.MM.yyyy";
        Calc.SetFormatSettings(fs);
    }
    void TearDown() override
    {
        // The progress service is shared by the whole process, so an abort handler left in it
        // could also stop later tests.
        TProgressService& p = ProgressService();
        p.ProgressAbortEnabled = false;
        p.OnProgressPosition = nullptr;
        p.OnProgressAbortQuery = nullptr;
    }

    void Add(int id, const char* name, std::optional<double> area, bool full)
    {
        Ds.Append();
        Ds.FieldByName("ID").SetAsInteger(id);
        if (name)
            Ds.FieldByName("NAME").SetAsString(name);
        if (area)
            Ds.FieldByName("AREA").SetAsFloat(*area);
        if (full) {
            Ds.FieldByName("BIG").SetAsLargeInt(5000000000);
            Ds.FieldByName("COST").SetAsCurrency(1.25);
            Ds.FieldByName("FLAG").SetAsBoolean(true);
            Ds.FieldByName("D").SetAsDateTime(EncodeDate(2009, 12, 25));
            Ds.FieldByName("T").SetAsDateTime(EncodeTime(10, 30, 0, 0));
            Ds.FieldByName("DT").SetAsDateTime(EncodeDateTime(2009, 12, 25, 10, 30, 0, 0));
            Ds.FieldByName("GUID").SetAsString("{00000000-0000-0000-0000-000000000001}");
        }
        Ds.Post();
    }

    TMemoryDataSet Ds;
    TDatasetCalculator Calc;
};

TEST_F(DatasetCalculatorTest, FieldValuesByClass)
{
    ExpectValues(Calc, {
                           {"ID", rkInteger, "1"},
                           {"name", rkString, "один"},
                           {"AREA * 2", rkReal, "2"},
                           {"BIG", rkReal, "5000000000"},
                           {"COST", rkReal, "1.25"},
                           {"FLAG", rkBoolean, "True"},
                           {"D", rkDate, "25.12.2009"},
                           {"T", rkTime, "10:30:00"},
                           {"DT", rkDate, "25.12.2009"},
                           {"GUID", rkString, "{00000000-0000-0000-0000-000000000001}"},
                           {"HALF", rkReal, "0.5"},
                       });
    EXPECT_DOUBLE_EQ(Calc.ExpResult().ValueReal, 0.5);
    Calc.SetExpression("DT");
    Calc.Calculate();
    // The text of DT shows only the date, but the value keeps the time, 10:30.
    EXPECT_DOUBLE_EQ(Calc.DateValue(), EncodeDateTime(2009, 12, 25, 10, 30, 0, 0));
}

TEST_F(DatasetCalculatorTest, NullsReadAsNeutralValues)
{
    // Record 4 has no AREA, BIG, FLAG, D or GUID. Nulls read as zero, False or day zero of the
    // date type, 30.12.1899, so BIG + 1 gives 1, and it takes ISNULL to tell a null from a real
    // zero.
    Ds.Last();
    ExpectValues(Calc, {
                           {"AREA", rkReal, "0"},
                           {"BIG + 1", rkReal, "1"},
                           {"FLAG", rkBoolean, "False"},
                           {"ISNULL(GUID)", rkBoolean, "True"},
                           {"D", rkDate, "30.12.1899"},
                       });
    Ds.Prior();
    ExpectValues(Calc, {{"ISNULL(NAME)", rkBoolean, "True"}, {"LENGTH(NAME)", rkInteger, "0"}});
}

TEST_F(DatasetCalculatorTest, NoCalcFieldsReadsCalculatedFieldsAsEmptyText)
{
    Calc.SetNoCalcFields(true);
    // HALF would be 0.5 here; with the option on it reads as empty text, while a stored field such
    // as AREA reads as before.
    ExpectValues(Calc, {{"HALF", rkString, ""}, {"AREA", rkReal, "1"}});
}

TEST_F(DatasetCalculatorTest, OtherNamesFallBackToTheCalculator)
{
    // The handler answers for RATE and leaves r untouched for other names. NOSUCH therefore stays
    // unknown, and is reported as a function name without its opening bracket.
    Calc.SetOnGetVariableValue([](TObject*, const std::string& name, TExpResult& r) {
        if (name == "RATE")
            r = IntegerResult(3);
    });
    ExpectValues(Calc, {{"MAXINT", rkInteger, "2147483647"},
                        {"PI > 3", rkBoolean, "True"},
                        {"RATE * ID", rkInteger, "3"},
                        {"NOSUCH", rkError, "Ожидалась открывающая скобка"}});
    // A closed dataset offers no fields, so ID fails like an unknown name. Detaching the
    // calculator from an open dataset must give the same two errors.
    Ds.Close();
    ExpectValues(Calc, {{"ID", rkError, "Ожидалась открывающая скобка"},
                        {"#SUM(AREA)", rkError, "Ошибка в выражении"}});
    Calc.SetDataset(nullptr);
    Ds.Open();
    ExpectValues(Calc, {{"ID", rkError, "Ожидалась открывающая скобка"},
                        {"#SUM(AREA)", rkError, "Ошибка в выражении"}});
}

TEST_F(DatasetCalculatorTest, Aggregates)
{
    // A null area is skipped: the sum is 1 + 2 + 3.5 = 6.5 and the average 6.5 / 3, cut after
    // eight places and not rounded. Text after the bracket is a format; the one with two %d falls
    // back to the plain number. Text values count if they read as numbers, so the IF case fails at
    // record 3, where it gives 'x'.
    ExpectValues(Calc,
                 {
                     {"#SUM(AREA)", rkReport, "6.5"},
                     {"  #SUM(AREA)  ", rkReport, "6.5"},
                     {"#SUM(AREA)%.1f m", rkReport, "6.5 m"},
                     {"#SUM(AREA) %.1f m", rkReport, "6.5 m"},
                     {"#SUM(AREA) всего %s", rkReport, "всего 6.5"},
                     {"#SUM(AREA) %d %d", rkReport, "6.5"},
                     {"#AVG(AREA)", rkReport, "2.16666666"},
                     {"#MIN(AREA)", rkReport, "1"},
                     {"#MAX(AREA)", rkReport, "3.5"},
                     {"#Sum(AREA*2)", rkReport, "13"},
                     {"#AVG(ID)", rkReport, "2.5"},
                     {"#MAX(LENGTH(NAME))", rkReport, "4"},
                     {"#SUM(IF(ID > 2, 'x', '1'))", rkError, SIncompatible},
                     {"#COUNT(AREA)", rkError, "Функция агрегации \"COUNT\"не поддерживается"},
                     {"# SUM(AREA)", rkError, "Функция агрегации \" SUM\"не поддерживается"},
                     {"#SUM AREA", rkError, "Ожидалось выражение агрегации атрибута"},
                     {"#SUM(AREA", rkError, "Не хватает закрывающей скобки"},
                     {"#SUM(NAME)", rkError, SIncompatible},
                     {"#SUM(FLAG)", rkError, SIncompatible},
                 });
    Calc.SetExpression("  #SUM(AREA  ");
    Calc.Calculate();
    // Positions count from one in the text as given: two leading spaces and the nine characters of
    // #SUM(AREA end at 11, so the missing bracket belongs at 12.
    EXPECT_EQ(Calc.ErrorPosition(), 12);

    // With a decimal comma the arguments are split by semicolons and '0,5' reads as a number. The
    // last case adds 0.5 for record 1 and 1 for each of the other three: 3.5.
    Calc.SetFormatSettings(FormatSettingsRussian());
    ExpectValues(Calc, {{"#SUM(AREA)", rkReport, "6,5"},
                        {"#SUM(AREA)%.2f", rkReport, "6,50"},
                        {"#SUM(IF(ID = 1; '0,5'; '1'))", rkReport, "3,5"}});
}

TEST_F(DatasetCalculatorTest, AggregateKeepsTheRecordAndQuietsTheControls)
{
    Ds.Next();
    ASSERT_EQ(Ds.RecNo(), 2);
    int quiet = 0;
    // Calls to PROBE end up in the handler, which returns the argument unchanged and counts the
    // call if the controls are off at that moment.
    Calc.SetOnGetFunctionValue(
        [&](TObject*, const std::string&, const TArgumentDynArray& args, TExpResult& r) {
            quiet += Ds.ControlsDisabled();
            r = args[0];
        });
    for (const char* text : {"#SUM(PROBE(AREA))", "#SUM(PROBE(NAME))"}) {
        SCOPED_TRACE(text);
        Calc.SetExpression(text);
        Calc.Calculate();
        EXPECT_EQ(Ds.RecNo(), 2) << text;
        EXPECT_FALSE(Ds.ControlsDisabled());
    }
    EXPECT_EQ(Calc.ErrorMessage(), SIncompatible);
    // Four calls for AREA, one per record, then one for NAME: the first name is no number, so the
    // second aggregate stops at record 1.
    EXPECT_EQ(quiet, 4 + 1);
    EXPECT_EQ(ProgressService().Level(), 0);
}

TEST_F(DatasetCalculatorTest, EscapeEndsAnAggregateWithTheAbort)
{
    Ds.Last();
    TProgressService& p = ProgressService();
    p.ProgressAbortEnabled = true;
    // The first progress report requests the abort, and the abort query answers with an exception
    // that must pass through Calculate and not become an error result. Position, controls and
    // progress level still have to be put back.
    p.OnProgressPosition = [](int) { RequestProgressAbort(); }; // the user pressed Escape
    p.OnProgressAbortQuery = [] { throw EProgressAbortCur(); };
    Calc.SetExpression("#SUM(AREA)");
    EXPECT_THROW(Calc.Calculate(), EProgressAbortCur);
    EXPECT_EQ(Ds.RecNo(), 4);
    EXPECT_FALSE(Ds.ControlsDisabled());
    EXPECT_EQ(p.Level(), 0);
}

TEST_F(DatasetCalculatorTest, DatasetThatCannotMoveGivesAnErrorResult)
{
    // Keeps the pending record from being posted, so the aggregate cannot move. Unlike the abort,
    // a dataset error is caught and its message becomes that of the result.
    Ds.BeforePost = [](TDataSet&) { throw EDatabaseError("Запись не сохранена"); };
    Ds.Append(); // moving on must post the new record first
    Ds.FieldByName("AREA").SetAsFloat(10);
    Calc.SetExpression("#SUM(AREA)");
    EXPECT_NO_THROW(Calc.Calculate());
    EXPECT_EQ(Calc.ResultKind(), rkError);
    EXPECT_EQ(Calc.ErrorMessage(), "Запись не сохранена");
    EXPECT_FALSE(Ds.ControlsDisabled());
    EXPECT_EQ(ProgressService().Level(), 0);
}

TEST_F(DatasetCalculatorTest, FreedDatasetIsForgotten)
{
    auto other = std::make_unique<TMemoryDataSet>();
    Calc.SetDataset(other.get());
    EXPECT_EQ(Calc.Dataset(), other.get());
    // Destroying the dataset must clear the calculator's pointer to it; expressions without fields
    // go on working.
    other.reset();
    EXPECT_EQ(Calc.Dataset(), nullptr);
    ExpectValues(Calc, {{"2 + 2", rkInteger, "4"}});
}

/// The calculator over a query of the test server.
class DatasetCalculatorDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OVL_REQUIRE_TEST_DATABASE(FConnectionString);
        FConnection = std::make_unique<TADOConnection>(FConnectionString);
        FConnection->SetLoginPrompt(false);
        FConnection->Open();
        FConnection->Execute("DROP TABLE IF EXISTS CalcParcels");
        FConnection->Execute(
            "CREATE TABLE CalcParcels (ID integer PRIMARY KEY, Name varchar(20), Area double "
            "precision, Big bigint, Cost numeric(10, 2), Flag boolean, D date, T time, DT "
            "timestamp)");
        // The areas are those of the dataset in memory, so the aggregates come out the same.
        // Values must follow the column order of CREATE TABLE, as no column list is given.
        FConnection->Execute(
            "INSERT INTO CalcParcels VALUES (1, 'один', 1, 5000000000, 1.25, true, "
            "'2009-12-25', '10:30:00', '2009-12-25 10:30:00'), (2, 'два', 2, NULL, NULL, NULL, "
            "NULL, NULL, NULL), (3, NULL, 3.5, NULL, NULL, NULL, NULL, NULL, NULL), (4, NULL, "
            "NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    }
    void TearDown() override
    {
        // SetUp can end before the connection is made or opened, and TearDown runs all the same.
        if (FConnection && FConnection->Connected())
            FConnection->Execute("DROP TABLE IF EXISTS CalcParcels");
    }

    std::string FConnectionString;
    std::unique_ptr<TADOConnection> FConnection;
};

TEST_F(DatasetCalculatorDbTest, ValuesAndAggregatesOverAQuery)
{
    TADOQuery q(*FConnection);
    // Without ORDER BY the server may return the rows in any order, and the values checked first
    // belong to ID 1.
    q.SetSQL("SELECT * FROM CalcParcels ORDER BY ID");
    q.Open();
    TDatasetCalculator calc;
    calc.SetDataset(&q);
    TFormatSettings fs = FormatSettingsInvariant();
    fs.ShortDateFormat = "dd.MM.yyyy";
    calc.SetFormatSettings(fs);
    ExpectValues(calc, {
                           {"ID", rkInteger, "1"},
                           {"NAME", rkString, "один"},
                           {"AREA", rkReal, "1"},
                           {"BIG", rkReal, "5000000000"},
                           {"COST", rkReal, "1.25"},
                           {"FLAG", rkBoolean, "True"},
                           {"D", rkDate, "25.12.2009"},
                           {"T", rkTime, "10:30:00"},
                           {"DT", rkDate, "25.12.2009"},
                       });
    q.Next();
    ExpectValues(calc, {{"BIG", rkReal, "0"}, {"FLAG", rkBoolean, "False"}});
    // These run from record 2, yet the sum includes record 1. The last one fails on a name, and
    // the query must still be back at record 2 afterwards.
    ExpectValues(calc, {{"#SUM(AREA) %.1f m", rkReport, "6.5 m"},
                        {"#MIN(AREA)", rkReport, "1"},
                        {"#AVG(AREA)", rkReport, "2.16666666"},
                        {"#SUM(NAME)", rkError, SIncompatible}});
    EXPECT_EQ(q.RecNo(), 2);
}

} // namespace
} // namespace ovl::test
