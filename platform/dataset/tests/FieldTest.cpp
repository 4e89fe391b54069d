/*
 * Exercises single fields through their public accessors: type numbers and names, the bytes a
 * value takes in a native buffer, conversions between types, null values, display and edit
 * formats, ranges and sizes. Most tests build a one-field dataset that is already inserting a
 * record, write through one accessor and read through another. Conversions are table driven, with
 * a refusal or an unreadable text counted as an outcome like any other. The last test checks that
 * the default class made for a type reports that same type.
 */
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"
#include "platform/dataset/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace ovl::test {
namespace {

TEST(FieldType, OrdinalsAndNamesAreTheStoredOnes)
{
    EXPECT_EQ(FieldTypeCount, 52);
    // Valid ordinals run from 0 to 51, so 52 and -1 are the nearest values outside on either side,
    // and both must fall back to "Unknown" instead of reading past the names.
    const std::pair<TFieldType, const char*> cases[] = {
        {ftUnknown, "Unknown"}, {ftString, "String"},        {ftBoolean, "Boolean"},
        {ftAutoInc, "AutoInc"}, {ftFixedChar, "FixedChar"},  {ftLargeint, "Largeint"},
        {ftGuid, "Guid"},       {ftWideMemo, "WideMemo"},    {ftTimeStampOffset, "TimeStampOffset"},
        {ftSingle, "Single"},   {TFieldType(52), "Unknown"}, {TFieldType(-1), "Unknown"},
    };
    for (auto [type, name] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(FieldTypeName(type), name) << int(type);
    }
    EXPECT_EQ(int(ftLargeint), 25);
    EXPECT_EQ(int(ftTimeStamp), 36);
    EXPECT_TRUE(IsBlobType(ftGraphic));
    EXPECT_FALSE(IsBlobType(ftString));
}

/// One record in the insert state with one field of the given type.
struct TOneField {
    // The field is defined before Open, since the dataset makes its fields from the definitions
    // when it opens, and Append then gives a record that accepts writes.
    explicit TOneField(TFieldType type, int size = 0)
    {
        Ds.FieldDefs().Add("F", type, size);
        Ds.Open();
        Ds.Append();
    }
    TField& F() { return Ds.FieldByName("F"); }
    // The buffer is sized from DataSize, so the comparison also covers the zero bytes that follow
    // a short text. A value is written before this is called.
    std::vector<uint8_t> Native()
    {
        std::vector<uint8_t> bytes(size_t(F().DataSize()));
        EXPECT_TRUE(F().GetData(bytes.data()));
        return bytes;
    }
    TMemoryDataSet Ds;
};

// Copies the value in the machine's own byte order, so the expected bytes hold on any platform
// where the field stores the plain C++ type.
template <class T> std::vector<uint8_t> BytesOf(T value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

TEST(Field, NativeBuffersHaveTheFormOfTheirType)
{
    const TDateTime when = EncodeDateTime(2010, 9, 7, 14, 5, 3, 0);
    struct Case {
        TFieldType type;
        int size;
        std::function<void(TField&)> write;
        std::vector<uint8_t> native;
    };
    // Size 2 counts characters and not bytes: each of these letters takes two bytes in UTF-8, so
    // the six bytes written are cut to four. The rest of the buffer up to the data size is
    // expected to be zero.
    std::vector<uint8_t> cutText = {0xD0, 0xB0, 0xD0, 0xB1}; // "аб" of "абв", size 2
    cutText.resize(size_t(TStringField::FieldSizeToDataSize(2)), 0);
    // The width does not always follow the type's name: Boolean takes 16 bits, while Smallint and
    // Word take 32 like Integer. The date row expects the whole double, so the time 14:05:03 stays
    // in the native form of a date field.
    const Case cases[] = {
        {ftBoolean, 0, [](TField& f) { f.SetAsBoolean(true); }, BytesOf<int16_t>(1)},
        {ftBoolean, 0, [](TField& f) { f.SetAsBoolean(false); }, BytesOf<int16_t>(0)},
        {ftSmallint, 0, [](TField& f) { f.SetAsInteger(-2); }, BytesOf<int32_t>(-2)},
        {ftInteger, 0, [](TField& f) { f.SetAsInteger(0x01020304); }, BytesOf<int32_t>(0x01020304)},
        {ftWord, 0, [](TField& f) { f.SetAsInteger(65535); }, BytesOf<int32_t>(65535)},
        {ftAutoInc, 0, [](TField& f) { f.SetAsInteger(7); }, BytesOf<int32_t>(7)},
        {ftLargeint, 0, [](TField& f) { f.SetAsLargeInt(int64_t(1) << 40); },
         BytesOf<int64_t>(int64_t(1) << 40)},
        {ftFloat, 0, [](TField& f) { f.SetAsFloat(1.5); }, BytesOf<double>(1.5)},
        {ftCurrency, 0, [](TField& f) { f.SetAsFloat(2.25); }, BytesOf<double>(2.25)},
        {ftBCD, 2, [](TField& f) { f.SetAsFloat(3.75); }, BytesOf<double>(3.75)},
        {ftDate, 0, [=](TField& f) { f.SetAsDateTime(when); }, BytesOf<double>(when)},
        {ftTime, 0, [](TField& f) { f.SetAsDateTime(0.25); }, BytesOf<double>(0.25)},
        {ftDateTime, 0, [=](TField& f) { f.SetAsDateTime(when); }, BytesOf<double>(when)},
        {ftString, 2, [](TField& f) { f.SetAsString("абв"); }, cutText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FieldTypeName(c.type)));
        TOneField one(c.type, c.size);
        EXPECT_EQ(one.F().DataType(), c.type);
        c.write(one.F());
        EXPECT_EQ(one.Native(), c.native);
        // Back through the native form: what was written reads back.
        const Variant value = one.F().AsVariant();
        // Feeds the expected bytes back, not the ones just read, so reading and writing the native
        // form are checked independently. The Variant taken before must then compare equal.
        one.F().SetData(c.native.data());
        EXPECT_TRUE(VarCompareValue(one.F().AsVariant(), value) == vrEqual);
        // Clearing after a real value shows that null is kept apart from zero, false or an empty
        // text.
        one.F().Clear();
        EXPECT_TRUE(one.F().IsNull());
        EXPECT_TRUE(one.F().AsVariant().IsNull());
    }
}

TEST(Field, AccessorsConvertOrRefuse)
{
    // Texts for the two kinds of exception, chosen so that no value in the table reads the same.
    const std::string Refused = "<refused>";
    const std::string BadText = "<bad text>";
    struct Case {
        TFieldType type;
        std::function<void(TField&)> write;
        std::function<std::string(TField&)> read;
        std::string expected;
    };
    auto str = [](TField& f) { return f.AsString(); };
    auto integer = [](TField& f) { return std::to_string(f.AsInteger()); };
    auto large = [](TField& f) { return std::to_string(f.AsLargeInt()); };
    // std::to_string prints a double with six decimals, which is why 2.5 is expected as
    // "2.500000".
    auto real = [](TField& f) { return std::to_string(f.AsFloat()); };
    auto boolean = [](TField& f) { return std::string(f.AsBoolean() ? "true" : "false"); };
    auto date = [](TField& f) { return std::to_string(f.AsDateTime()); };
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A date-time of 1.5 is
    // one and a half days after 12/30/1899: the date field shows only the day, the time field only
    // 12:00:00. Text dates are read month first, so 01/02/2003 is January 2, day 37623. The
    // Largeint rows write the same 9000000000 twice: it reads back as 64 bits but is refused as a
    // 32-bit integer.
    const Case cases[] = {
        {ftString, [](TField& f) { f.SetAsInteger(42); }, integer, "42"},
        {ftString, [](TField& f) { f.SetAsString("x"); }, integer, BadText},
        {ftString, [](TField& f) { f.SetAsString("Yes"); }, boolean, "true"},
        {ftString, [](TField& f) { f.SetAsBoolean(false); }, str, "F"},
        {ftString, [](TField& f) { f.SetAsFloat(2.5); }, real, "2.500000"},
        {ftString, [](TField& f) { f.SetAsString("12345678901"); }, large, "12345678901"},
        {ftInteger, [](TField& f) { f.SetAsString(" 12 "); }, str, "12"},
        {ftInteger, [](TField& f) { f.SetAsString("1.5"); }, str, BadText},
        {ftInteger, [](TField& f) { f.SetAsFloat(2.5); }, integer, "2"},
        {ftInteger, [](TField& f) { f.SetAsFloat(3.5); }, integer, "4"},
        {ftInteger, [](TField& f) { f.SetAsInteger(1); }, boolean, Refused},
        {ftInteger, [](TField& f) { f.SetAsLargeInt(int64_t(1) << 33); }, str, Refused},
        {ftSmallint, [](TField& f) { f.SetAsInteger(40000); }, str, Refused},
        {ftWord, [](TField& f) { f.SetAsInteger(-1); }, str, Refused},
        {ftLargeint, [](TField& f) { f.SetAsString("9000000000"); }, large, "9000000000"},
        {ftLargeint, [](TField& f) { f.SetAsString("9000000000"); }, integer, Refused},
        {ftFloat, [](TField& f) { f.SetAsString("0.125"); }, str, "0.125"},
        {ftFloat, [](TField& f) { f.SetAsFloat(1e12); }, integer, Refused},
        {ftFloat, [](TField& f) { f.SetAsInteger(3); }, date, Refused},
        {ftBoolean, [](TField& f) { f.SetAsString("fa"); }, str, "False"},
        {ftBoolean, [](TField& f) { f.SetAsString("TRUE"); }, boolean, "true"},
        {ftBoolean, [](TField& f) { f.SetAsString("да"); }, str, Refused},
        {ftBoolean, [](TField& f) { f.SetAsBoolean(true); }, integer, Refused},
        {ftDateTime, [](TField& f) { f.SetAsFloat(1.5); }, str, "12/31/1899 12:00:00"},
        {ftDateTime, [](TField& f) { f.SetAsString("01/02/2003"); }, date, "37623.000000"},
        {ftDateTime, [](TField& f) { f.SetAsString("31.31.2003"); }, date, BadText},
        {ftDate, [](TField& f) { f.SetAsFloat(1.5); }, str, "12/31/1899"},
        {ftTime, [](TField& f) { f.SetAsFloat(1.5); }, str, "12:00:00"},
        {ftTimeStamp, [](TField& f) { f.SetAsDateTime(EncodeDateTime(2010, 9, 7, 14, 5, 3, 9)); },
         str, "2010-09-07T14:05:03.009"},
        {ftDateTime, [](TField& f) { f.SetAsBoolean(true); }, str, Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Only string fields take a size here; 20 leaves room for the longest text written, the 11
        // digits of 12345678901.
        TOneField one(c.type, c.type == ftString ? 20 : 0);
        std::string got;
        // Write and read share one try block, so a row does not say which of the two refused. An
        // exception of another kind is not caught and fails the test.
        try {
            c.write(one.F());
            got = c.read(one.F());
        } catch (const EDatabaseError&) {
            // A refusal is one of the outcomes the case compares.
            got = Refused;
        } catch (const EConvertError&) {
            got = BadText;
        }
        // The loop variable refers into the array, so subtracting the array's start gives the
        // row's index for the failure message.
        EXPECT_EQ(got, c.expected) << FieldTypeName(c.type) << " #" << (&c - cases);
    }
}

TEST(Field, NullReadsAsEmptyValues)
{
    for (TFieldType type :
         {ftString, ftWideString, ftInteger, ftLargeint, ftFloat, ftBoolean, ftDateTime}) {
        SCOPED_TRACE(static_cast<int>(type));
        const bool text = type == ftString || type == ftWideString;
        TOneField one(type, text ? 10 : 0);
        EXPECT_TRUE(one.F().IsNull());
        EXPECT_EQ(one.F().AsString(), "") << FieldTypeName(type);
        EXPECT_EQ(one.F().Text(), "");
        // Boolean and date-time are left out: a null is required to read as 0 through AsFloat only
        // for the text and number types.
        if (type != ftBoolean && type != ftDateTime) {
            EXPECT_EQ(one.F().AsFloat(), 0);
        }
        // For the text types either outcome passes, a null or an empty value; the other types must
        // become null. The edit text is empty in both cases.
        one.F().SetAsString("");
        EXPECT_TRUE(text || one.F().IsNull()) << "an empty text clears a value";
        EXPECT_EQ(one.F().Text(), "");
    }
}

TEST(Field, RangesFormatsAndSizes)
{
    TOneField number(ftInteger);
    auto& integer = static_cast<TIntegerField&>(number.F());
    EXPECT_EQ(integer.Alignment(), taRightJustify);
    integer.SetDisplayFormat("#,##0");
    // The display format alone is set at this point, so both texts carry the separators until an
    // edit format takes over Text.
    integer.SetAsInteger(1234567);
    EXPECT_EQ(integer.DisplayText(), "1,234,567");
    EXPECT_EQ(integer.Text(), "1,234,567") << "without an edit format the display format edits";
    integer.SetEditFormat("0");
    EXPECT_EQ(integer.Text(), "1234567");

    TOneField real(ftFloat);
    auto& amount = static_cast<TFloatField&>(real.F());
    amount.SetMinValue(0);
    amount.SetMaxValue(0);
    amount.SetAsFloat(-5); // 0 and 0: no range
    // The range is now 0 to 10 while the field still holds -5. Limits are applied when a value is
    // written, not to the value already there, so the -5 survives both this call and the refused
    // 11.
    amount.SetMaxValue(10);
    EXPECT_THROW(amount.SetAsFloat(11), EDatabaseError);
    EXPECT_EQ(amount.AsFloat(), -5) << "a refused value changes nothing";
    // Precision counts significant digits, not decimals: three of them turn 3.14159 into 3.14.
    amount.SetPrecision(3);
    amount.SetAsFloat(3.14159);
    EXPECT_EQ(amount.Text(), "3.14");

    TOneField flag(ftBoolean);
    auto& boolean = static_cast<TBooleanField&>(flag.F());
    // The text for true comes first and the one for false second. A single lower-case letter is
    // enough to pick "Нет", so input matches by its beginning and without regard to case, Cyrillic
    // included.
    boolean.SetDisplayValues("Да;Нет");
    boolean.SetAsString("н");
    EXPECT_EQ(boolean.DisplayText(), "Нет");
    // A lone separator leaves both texts empty, which gives nothing to show or to match, and is
    // refused.
    EXPECT_THROW(boolean.SetDisplayValues(";"), EDatabaseError);

    TStringField text;
    EXPECT_EQ(text.Size(), 20);
    EXPECT_THROW(text.SetSize(-1), EDatabaseError);
    // An integer field has no adjustable size, so even 4 is refused, while a string field refuses
    // only an unfit number such as -1.
    TIntegerField plain;
    EXPECT_THROW(plain.SetSize(4), EDatabaseError) << "Недопустимый размер поля";
    EXPECT_THROW(plain.AsInteger(), EDatabaseError) << "no dataset";
}

TEST(Field, DefaultClassesPerType)
{
    for (int t = 0; t < FieldTypeCount; ++t) {
        const TFieldType type = TFieldType(t);
        TFieldClass make = DefaultFieldClass(type);
        // Some types have no default class and give an empty factory; calling it would be an
        // error, so they are passed over.
        if (!make)
            continue;
        EXPECT_EQ(make()->DataType(), type) << FieldTypeName(type);
    }
    EXPECT_EQ(DefaultFieldClass(ftADT), nullptr);
    // The field made here is a temporary that dies with the statement, so its pointer is only
    // compared with null. The cast also accepts a class derived from the one named.
    EXPECT_NE(dynamic_cast<TMemoField*>(DefaultFieldClass(ftMemo)().get()), nullptr);
    EXPECT_NE(dynamic_cast<TGraphicField*>(DefaultFieldClass(ftGraphic)().get()), nullptr);
    EXPECT_NE(dynamic_cast<TDateTimeField*>(DefaultFieldClass(ftDate)().get()), nullptr);
}

} // namespace
} // namespace ovl::test
