/*
 * Tests record filters at two levels: on an open dataset filled with shared sample rows, and on
 * filter expressions evaluated alone. The dataset tests check which records pass, that a bad text
 * is refused with its position while the old filter stays, and that field names are bound on
 * opening. The expression tests compare filter results with Variant comparison, and check constant
 * types, arithmetic and the limit on depth. Shared cases and the helper that collects the passing
 * IDs come from the test support code.
 */
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/rtl/DateTime.h"
#include "testsupport/dataset/FilterCases.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

/// The filter rows in memory, open.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ds.FieldDefs().Add("ID", ftInteger);
        Ds.FieldDefs().Add("Name", ftString, 20);
        Ds.FieldDefs().Add("Город", ftString, 20);
        Ds.FieldDefs().Add("Дата заказа", ftDate);
        Ds.FieldDefs().Add("Amount", ftFloat);
        Ds.FieldDefs().Add("Note", ftString, 20);
        Ds.Open();
        // Each row is appended and posted on its own. Date, amount and note are written only when
        // the row has them, so the missing ones stay null for the cases that need it.
        for (const TFilterRow& row : FilterRows()) {
            Ds.Append();
            Ds.FieldByName("ID").SetAsInteger(row.Id);
            Ds.FieldByName("Name").SetAsString(row.Name);
            Ds.FieldByName("Город").SetAsString(row.City);
            if (row.OrderDate) {
                int y = 0, m = 0, d = 0;
                // All three parts must be read. A failed ASSERT leaves SetUp at once, so no date
                // is built from half-read numbers.
                ASSERT_EQ(std::sscanf(row.OrderDate, "%d-%d-%d", &y, &m, &d), 3);
                Ds.FieldByName("Дата заказа").SetAsDateTime(EncodeDate(y, m, d));
            }
            if (row.Amount)
                Ds.FieldByName("Amount").SetAsFloat(*row.Amount);
            if (row.Note)
                Ds.FieldByName("Note").SetAsString(row.Note);
            Ds.Post();
        }
    }

    TMemoryDataSet Ds;
};

TEST_F(FilterTest, EachCaseSelectsItsRecords)
{
    for (const TFilterCase& filterCase : FilterCases()) {
        SCOPED_TRACE(filterCase.Text);
        EXPECT_EQ(FilteredIds(Ds, filterCase), filterCase.Ids)
            << filterCase.Text << " options " << filterCase.Options;
    }
}

TEST_F(FilterTest, BadTextIsRefusedWithItsPositionAndTheFilterStays)
{
    struct TBad {
        const char* Text;
        int Position;
    };
    // Positions start at 1 and count characters, not bytes: the sign after the five Cyrillic
    // letters and a space is at 7, although those letters take ten bytes. When something is
    // missing at the end, the position is one past the text, as 6 for the five characters of "ID =
    // ". An unclosed string or bracket is reported where it opens.
    const TBad bad[] = {
        {"ID = ", 6},                    // nothing after the operator
        {"ID = 'abc", 6},                // unclosed string
        {"[Дата заказа = 1", 1},         // unclosed bracket
        {"Имя = 1", 1},                  // no such field
        {"ID = 1 2", 8},                 // trailing text
        {"ID = 1 AND", 11},              // nothing after AND
        {"(ID = 1", 8},                  // no closing parenthesis
        {"ID IS 1", 7},                  // IS without NULL
        {"ID # 1", 4},                   // unknown sign
        {"Город ~ 'М'", 7},              // unknown sign after a Cyrillic name
        {"[Дата заказа] = 'вчера'", 17}, // not a date
        {"Amount > 'много'", 10},        // not a number
        {"12abc = 1", 1},                // not a number
    };
    // A working filter is put in place first, so each refusal can be shown to leave both its text
    // and its effect untouched.
    Ds.SetFilter("ID = 2");
    Ds.SetFiltered(true);
    for (const TBad& b : bad) {
        SCOPED_TRACE(b.Text);
        try {
            Ds.SetFilter(b.Text);
            ADD_FAILURE() << b.Text << " was taken";
        } catch (const EFilterError& e) {
            // The position must be available as a number and also appear in the message text.
            EXPECT_EQ(e.Position(), b.Position) << b.Text << ": " << e.Message();
            EXPECT_NE(e.Message().find(std::to_string(b.Position)), std::string::npos)
                << e.Message();
        }
        EXPECT_EQ(Ds.Filter(), "ID = 2") << b.Text;
        // The first record shown must still be number 2, which proves that the old filter is in
        // force and not merely kept as text.
        Ds.First();
        EXPECT_EQ(Ds.FieldByName("ID").AsInteger(), 2) << b.Text;
    }
    // Filtering is still switched on here, so seeing all five records is due to the blank text
    // alone.
    Ds.SetFilter(" ");
    int shown = 0;
    for (Ds.First(); !Ds.Eof(); Ds.Next())
        ++shown;
    EXPECT_EQ(shown, 5) << "a blank text filters nothing";
}

TEST_F(FilterTest, FieldNamesBindWhenTheDataSetOpens)
{
    Ds.Close();
    EXPECT_THROW(Ds.SetFilter("ID = "), EFilterError) << "syntax is checked while closed";
    Ds.SetFilter("Имя = 'x'");
    Ds.SetFiltered(true);
    EXPECT_EQ(Ds.Filter(), "Имя = 'x'") << "names cannot be checked while closed";
    // The unknown name is accepted while closed and fails at Open, the first moment it can be
    // looked up. The failed opening must leave the dataset closed, so that a corrected filter can
    // be set and opened.
    try {
        Ds.Open();
        ADD_FAILURE() << "an unknown field opened";
    } catch (const EFilterError& e) {
        EXPECT_EQ(e.Position(), 1);
    }
    EXPECT_FALSE(Ds.Active());
    Ds.SetFilter("ID > 3");
    Ds.Open();
    std::vector<int> ids;
    // No call to First is needed: Open already stands on the first record that passes, here number
    // 4.
    for (; !Ds.Eof(); Ds.Next())
        ids.push_back(Ds.FieldByName("ID").AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{4, 5}));
}

TEST_F(FilterTest, FilterTextAndOnFilterRecordMustBothAccept)
{
    // The text leaves 3, 4 and 5, and the handler then rejects 4, so neither condition alone gives
    // the expected result.
    Ds.SetFilter("ID > 2");
    Ds.OnFilterRecord = [](TDataSet& ds, bool& accept) {
        accept = ds.FieldByName("ID").AsInteger() != 4;
    };
    Ds.SetFiltered(true);
    std::vector<int> ids;
    for (Ds.First(); !Ds.Eof(); Ds.Next())
        ids.push_back(Ds.FieldByName("ID").AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{3, 5}));
}

// A number field compared with a number constant is read without Variants;
// it must select what comparing the field's Variant with the constant's
// selects, for every class of number field, kind of constant, operator and
// side, NULL included.
TEST(FilterExpressionTest, NumberFieldsCompareAsTheirVariantsDo)
{
    const TFieldType types[] = {ftInteger,  ftSmallint, ftWord,    ftAutoInc,
                                ftLargeint, ftFloat,    ftCurrency};
    // 2^53 + 1 tells a comparison as integers from one as doubles.
    const char* values[] = {"", "-7", "0", "3", "500", "9007199254740993"};
    // As a double, 9007199254740993 rounds to 9007199254740992. The same constant is therefore
    // given with and without ".0", since the two spellings can call for different kinds of
    // comparison.
    const char* constants[] = {
        "3", "-7", "2.5", "500.0", "9007199254740992", "9007199254740992.0", "4294967295"};
    const struct {
        const char* Text;
        bool (*Holds)(TVariantRelationship);
    } operators[] = {
        {"=", [](TVariantRelationship r) { return r == vrEqual; }},
        {"<>", [](TVariantRelationship r) { return r != vrEqual; }},
        {"<", [](TVariantRelationship r) { return r == vrLessThan; }},
        {">", [](TVariantRelationship r) { return r == vrGreaterThan; }},
        {"<=", [](TVariantRelationship r) { return r == vrLessThan || r == vrEqual; }},
        {">=", [](TVariantRelationship r) { return r == vrGreaterThan || r == vrEqual; }},
    };
    for (const TFieldType type : types) {
        TMemoryDataSet ds;
        ds.FieldDefs().Add("ID", ftInteger);
        ds.FieldDefs().Add("V", type);
        ds.Open();
        // Holds what the field gives back after posting, not the text written, so the expectation
        // follows any conversion the field made. A record's ID is its index in this list.
        std::vector<Variant> stored;
        for (const char* value : values) {
            ds.Append();
            ds.FieldByName("ID").SetAsInteger(int(stored.size()));
            // Not every value fits every type: -7 does not fit a Word, nor the largest value a
            // 32-bit integer. Such a record is kept as a null, so the IDs stay in step with the
            // stored values.
            try {
                if (*value)
                    ds.FieldByName("V").SetAsString(value);
            } catch (const Exception&) {
                ds.FieldByName("V").Clear(); // out of the field's range: NULL
            }
            ds.Post();
            stored.push_back(ds.FieldByName("V").AsVariant());
        }
        for (const char* constantText : constants) {
            // The constant is evaluated by the expression code itself, so the Variant used for the
            // expectation has the type the filter gives it.
            const Variant constant = TFilterExpression(constantText, 0).Evaluate();
            for (const auto& op : operators)
                for (const bool fieldLeft : {true, false}) {
                    const std::string text = fieldLeft
                                                 ? std::string("V ") + op.Text + " " + constantText
                                                 : std::string(constantText) + " " + op.Text + " V";
                    SCOPED_TRACE(text + " over " + std::string(FieldTypeName(type)));
                    std::vector<int> expected;
                    for (int id = 0; id < int(stored.size()); ++id) {
                        // The operands keep the order they have in the text: for "3 < V" the
                        // constant is on the left, and swapping them would reverse the meaning of
                        // less and greater.
                        const TVariantRelationship r =
                            fieldLeft ? VarCompareValue(stored[size_t(id)], constant)
                                      : VarCompareValue(constant, stored[size_t(id)]);
                        // Unordered (NULL, NaN) passes "<>" only.
                        if (r == vrNotEqual ? op.Text == std::string("<>") : op.Holds(r))
                            expected.push_back(id);
                    }
                    // The case holds only a pointer to the characters, so the string has to live
                    // until the call is done. IDs were added in ascending order, which lets the
                    // lists be compared directly.
                    EXPECT_EQ(FilteredIds(ds, {text.c_str(), 0, {}}), expected);
                }
        }
    }
}

TEST(FilterExpressionTest, ConstantsKeepTheirWidth)
{
    // A 32-bit unsigned constant is read unsigned, not as a negative number.
    const struct {
        const char* Text;
        TVarType Type;
    } cases[] = {
        {"2147483647", varInteger},          {"4294967295", varLongWord}, {"4294967296", varInt64},
        {"18446744073709551616", varDouble}, {"1.5", varDouble},
    };
    // A constant takes the narrowest type in the order 32-bit signed, 32-bit unsigned, 64-bit.
    // 18446744073709551616 is 2^64, too large for 64 bits, and becomes a double, as does anything
    // with a fraction.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TFilterExpression expr(c.Text, 0);
        // Each text is a single constant, so its value is found in the last node.
        EXPECT_EQ(expr.Nodes().back().Value.VarType(), c.Type) << c.Text;
    }
    // Read as a signed 32-bit number, the same bits would give -1.
    EXPECT_EQ(TFilterExpression("4294967295", 0).Evaluate().AsInt64(), 4294967295LL);
}

TEST(FilterExpressionTest, ArithmeticFollowsTheRuntime)
{
    const struct {
        const char* Text;
        const char* Result; // as text; "" for NULL
    } cases[] = {
        {"7 MOD 3", "1"},
        {"-7 MOD 3", "-1"},
        {"7 MOD -3", "1"},
        {"7.5 MOD 2", "1.5"},
        {"7 / 2", "3.5"},
        {"1 / 0", ""},
        {"1 MOD 0", ""},
        {"2 + 3 * 4", "14"},
        {"(2 + 3) * 4", "20"},
        {"'ab' + 'c'", "abc"},
        {"9223372036854775807 + 1", "9.22337203685478E18"},
    };
    // The sign of MOD follows the left operand: -7 MOD 3 is -1, but 7 MOD -3 is 1. Dividing by
    // zero gives null and not an error. Adding 1 to the largest 64-bit integer moves on to a
    // double instead of wrapping round to a negative number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const Variant v = TFilterExpression(c.Text, 0).Evaluate();
        // Null is turned into an empty text here, which no other row of the table expects.
        EXPECT_EQ(v.IsNull() ? std::string() : v.AsString(), c.Result) << c.Text;
    }
}

TEST(FilterExpressionTest, DeepTextsAreRefusedNotOverflowed)
{
    // Nested parentheses are the obvious deep text; 5000 levels must end in an ordinary filter
    // error.
    EXPECT_THROW(TFilterExpression(std::string(5000, '(') + "1" + std::string(5000, ')'), 0),
                 EFilterError);
    std::string chain = "1 = 1";
    // This chain has no parentheses at all, yet 5000 ANDs in a row must be refused too, so the
    // limit cannot rest on counting brackets alone.
    for (int i = 0; i < 5000; ++i)
        chain += " AND 1 = 1";
    EXPECT_THROW(TFilterExpression(chain, 0), EFilterError);
}

} // namespace
} // namespace ovl::test
