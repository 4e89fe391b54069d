/*
 * Exercises a parameter list reached through two interfaces: TParams itself and TParameters, a
 * view built over a TParams. The tests write through one and read through the other, copy whole
 * lists or just matching values between lists, and check that failed lookups name what was asked
 * for. A table-driven test feeds SQL texts to ParseSQL and compares both the rewritten text and
 * the names collected. Lookups are tried in another letter case, in Latin and in Cyrillic.
 */
#include "platform/dataset/Params.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

TEST(ParamsTest, BothViewsShowOneStore)
{
    TParams params;
    TParam& a = params.CreateParam(ftInteger, "A", ptInputOutput);
    a.SetAsInteger(42);
    TParameters parameters(params);
    TParameter b = parameters.CreateParameter("Б", ftString, pdReturnValue, 30, Variant("текст"));

    // What one view writes the other reads.
    EXPECT_EQ(parameters.ParamByName("a").Direction(), pdInputOutput);
    EXPECT_EQ(parameters.ParamByName("a").Value().AsInteger(), 42);
    // The lookup folds case for Cyrillic too, and pdReturnValue reads back as ptResult.
    EXPECT_EQ(params.ParamByName("б").ParamType(), ptResult);
    EXPECT_EQ(params.ParamByName("б").AsString(), "текст");
    EXPECT_EQ(params.ParamByName("Б").Size(), 30);
    b.SetDirection(pdOutput);
    b.SetDataType(ftWideString);
    EXPECT_EQ(params.Items(1).ParamType(), ptOutput);
    EXPECT_EQ(params.Items(1).DataType(), ftWideString);
    // Setting a currency also changes the type from ftInteger to ftCurrency; 12.34567 is rounded
    // to 12.3457.
    params.Items(0).SetAsCurrency(12.34567);
    EXPECT_EQ(parameters.Items(0).DataType(), ftCurrency);
    EXPECT_DOUBLE_EQ(parameters.Items(0).Value().AsDouble(), 12.3457) << "four decimals";
    EXPECT_DOUBLE_EQ(params.Items(0).AsCurrency(), 12.3457);

    // The ordinals are stored: 0..4 in both views.
    for (int i = 0; i <= 4; ++i) {
        b.SetDirection(TParameterDirection(i));
        EXPECT_EQ(int(params.Items(1).ParamType()), i);
    }
}

TEST(ParamsTest, AssignCopiesTheWholeCollection)
{
    TParams source;
    source.CreateParam(ftDate, "D", ptInput).SetAsDate(45000.75);
    source.CreateParam(ftBlob, "B", ptInput).SetAsBytes({0, 1, 255});
    source.CreateParam(ftUnknown, "N", ptOutput);
    TParams target;
    target.CreateParam(ftInteger, "Old", ptInput);
    TParameters(target).Assign(TParameters(source));
    // Three, not four: "Old" is gone because Assign replaces the target's list.
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.Items(0).DataType(), ftDate);
    EXPECT_DOUBLE_EQ(target.Items(0).AsDateTime(), 45000) << "a date drops its time";
    EXPECT_EQ(target.Items(1).AsBytes(), (std::vector<uint8_t>{0, 1, 255}));
    // Three bytes have indexes 0 to 2, so the high bound is 2.
    EXPECT_EQ(VarArrayHighBound(target.Items(1).Value()), 2);
    EXPECT_TRUE(target.Items(2).IsNull());
    EXPECT_EQ(target.Items(2).ParamType(), ptOutput);
    source.Items(0).SetAsInteger(1);
    EXPECT_EQ(target.Items(0).DataType(), ftDate) << "a copy, not a share";
}

TEST(ParamsTest, UnknownNamesAndIndexesRaiseNamingThem)
{
    TParams params;
    params.CreateParam(ftInteger, "Код", ptInput);
    // Answers the text of the EDatabaseError the action raises. If nothing is raised it answers
    // "no error", which holds none of the searched fragments, so the expectation fails.
    const auto message = [&](auto action) {
        try {
            action();
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    EXPECT_NE(message([&] { params.ParamByName("Имя"); }).find("Имя"), std::string::npos);
    EXPECT_NE(message([&] { TParameters(params).ParamByName("X"); }).find("«X»"),
              std::string::npos);
    EXPECT_NE(message([&] { params.Items(3); }).find('3'), std::string::npos);
    EXPECT_FALSE(TParameters(params).FindParam("X"));
    EXPECT_EQ(TParameters(params).FindParam("код")->Name(), "Код");
}

TEST(ParamsTest, ParseSqlFindsParametersOutsideQuotesCommentsAndCasts)
{
    // Each case gives a text, the expected names in order of first appearance, and the text with
    // markers in place of the names. A repeated name, such as :a and :A, yields one parameter but
    // two markers, and the colon in a[1:2] starts none.
    const struct {
        const char* Sql;
        std::vector<std::string> Names;
        const char* Parsed;
    } cases[] = {
        {"SELECT * FROM t WHERE a = :a AND b = :b",
         {"a", "b"},
         "SELECT * FROM t WHERE a = ? AND b = ?"},
        {"SELECT '::text', ':x' FROM t", {}, "SELECT '::text', ':x' FROM t"},
        {"SELECT x::int FROM t", {}, "SELECT x::int FROM t"},
        {"SELECT \"a:b\" FROM t WHERE c = :Код", {"Код"}, "SELECT \"a:b\" FROM t WHERE c = ?"},
        {"SELECT 1 -- :c\nFROM t /* :d */ WHERE e = :e",
         {"e"},
         "SELECT 1 -- :c\nFROM t /* :d */ WHERE e = ?"},
        {"SELECT a[1:2] FROM t WHERE x = :a OR y = :A",
         {"a"},
         "SELECT a[1:2] FROM t WHERE x = ? OR y = ?"},
        {"SELECT 'it''s :no' FROM t", {}, "SELECT 'it''s :no' FROM t"},
        {"CREATE FUNCTION f() AS $b$ SELECT :no $b$; SELECT $1, :yes",
         {"yes"},
         "CREATE FUNCTION f() AS $b$ SELECT :no $b$; SELECT $1, ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sql);
        TParams params;
        EXPECT_EQ(params.ParseSQL(c.Sql, true), c.Parsed) << c.Sql;
        std::vector<std::string> names;
        for (int i = 0; i < params.Count(); ++i)
            names.push_back(params.Items(i).Name());
        EXPECT_EQ(names, c.Names) << c.Sql;
    }
    TParams none;
    // With false as the second argument the list stays empty although the text holds :a.
    none.ParseSQL("SELECT :a", false);
    EXPECT_EQ(none.Count(), 0);
}

TEST(ParamsTest, AssignValuesCopiesByName)
{
    TParams target;
    target.CreateParam(ftUnknown, "A", ptInput);
    target.CreateParam(ftInteger, "B", ptInput).SetAsInteger(7);
    TParams source;
    source.CreateParam(ftString, "a", ptInput).SetAsString("x");
    source.CreateParam(ftString, "C", ptInput).SetAsString("y");
    target.AssignValues(source);
    EXPECT_EQ(target.Items(0).AsString(), "x");
    // The untyped target parameter takes the source's type along with its value.
    EXPECT_EQ(target.Items(0).DataType(), ftString);
    EXPECT_EQ(target.Items(1).AsInteger(), 7);
    // "B" has no counterpart and keeps 7; "C" exists only in the source and is not added.
    EXPECT_EQ(target.Count(), 2);
}

} // namespace
} // namespace ovl::test
