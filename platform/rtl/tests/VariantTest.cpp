/*
 * Checks how variants are built, converted, compared and used as arrays, by expected values, type
 * codes and exception texts. Larger tests keep their cases in tables of input and expected result
 * and run them in a loop, where a trace or a failure text tells which row went wrong. The failure
 * tests go through ExpectRaises, which matches the exception's type and its message. The tests
 * share no state, so their order does not matter, and their checks are non-fatal, so one wrong row
 * does not hide the rows after it.
 */
#include "platform/rtl/Variant.h"

#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace ovl::test {
namespace {

// Expects `action` to raise exception type E with `message`.
template <typename E>
void ExpectRaises(const std::function<void()>& action, const std::string& message)
{
    // The order of the handlers matters: E is tried first, and other exceptions derived from
    // std::exception end in the second handler, which reports their own text. E is caught by
    // reference, so a type derived from E passes too, and the message is what tells such relatives
    // apart.
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "wrong exception: " << e.what();
    }
}

TEST(Variant, ConstructorsSetTheTypeCode)
{
    struct Case {
        Variant v;
        TVarType type;
    };
    // The type code follows the type of the argument and not the size of the value: 5 as an int
    // gives varInteger, the same 5 as a 64-bit integer gives varInt64. The text literal needs its
    // own row, because the language prefers converting a pointer to bool over building a
    // std::string, so a lost overload would show up here as varBoolean.
    const Case cases[] = {
        {Variant(), varEmpty},
        {Variant::Null(), varNull},
        {Variant(true), varBoolean},
        {Variant(5), varInteger},
        {Variant(std::int64_t{5}), varInt64},
        {Variant(2.5), varDouble},
        {Variant("x"), varString},
        {Variant(std::string("x")), varString},
        {Variant::FromOleStr("x"), varOleStr},
        {Variant::FromSmallint(1), varSmallint},
        {Variant::FromShortInt(1), varShortInt},
        {Variant::FromByte(1), varByte},
        {Variant::FromWord(1), varWord},
        {Variant::FromLongWord(1), varLongWord},
        {Variant::FromSingle(1), varSingle},
        {Variant::FromCurrency(1), varCurrency},
        {Variant::FromDate(1), varDate},
        {Variant::FromError(1), varError},
        {VarArrayCreate(0, 1, varByte), varArray | varByte},
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(VarType(c.v), c.type) << VarTypeAsText(c.type);
    }
    EXPECT_TRUE(VarIsEmpty(Variant()));
    EXPECT_TRUE(VarIsNull(Variant::Null()));
    // Empty (no value yet) and Null are different states, and neither test function may answer for
    // the other.
    EXPECT_FALSE(VarIsNull(Variant()));
    EXPECT_TRUE(VarIsArray(VarArrayOf({1, 2})));
    EXPECT_FALSE(VarIsArray(Variant("[1]")));
}

TEST(Variant, ConversionsFollowTheRuntimeRules)
{
    const double nan = std::nan("");
    struct Case {
        Variant from;
        TVarType to;
        Variant expected;
    };
    // Fractions exactly halfway round to the even neighbour: 12.5 and 2.5 go down to 12 and 2,
    // 13.5 and 3.5 go up to 14 and 4. True is -1 as an integer. Scaled currency counts
    // ten-thousandths, so 1.23456 becomes 12345.6 and is kept as 12346, while 25000 stands for 2.5
    // and rounds to 2.
    const Case cases[] = {
        {Variant("12"), varInteger, Variant(12)},
        {Variant(" -7 "), varInteger, Variant(-7)},
        {Variant("12.5"), varInteger, Variant(12)}, // halves to even
        {Variant("13.5"), varInteger, Variant(14)},
        {Variant(2.5), varInteger, Variant(2)},
        {Variant(-2.5), varInteger, Variant(-2)},
        {Variant(3.5), varSmallint, Variant::FromSmallint(4)},
        {Variant(true), varInteger, Variant(-1)},
        {Variant(false), varByte, Variant::FromByte(0)},
        {Variant(), varInteger, Variant(0)},
        {Variant(), varString, Variant("")},
        {Variant(), varBoolean, Variant(false)},
        {Variant(255), varByte, Variant::FromByte(255)},
        {Variant(std::int64_t{4294967295}), varLongWord, Variant::FromLongWord(4294967295u)},
        {Variant("true"), varBoolean, Variant(true)},
        {Variant("FALSE"), varBoolean, Variant(false)},
        {Variant("0"), varBoolean, Variant(false)},
        {Variant(0.5), varBoolean, Variant(true)},
        {Variant(true), varString, Variant("True")},
        {Variant(false), varOleStr, Variant::FromOleStr("False")},
        {Variant(0.1), varString, Variant("0.1")},
        {Variant(1e15), varString, Variant("1E15")},
        {Variant::FromSingle(0.1f), varString, Variant("0.1")},
        {Variant(-42), varString, Variant("-42")},
        {Variant::FromCurrencyScaled(-5), varString, Variant("-0.0005")},
        {Variant::FromCurrencyScaled(123450000), varString, Variant("12345")},
        {Variant::FromCurrencyScaled(25000), varInteger, Variant(2)},
        {Variant::FromCurrencyScaled(35000), varInteger, Variant(4)},
        {Variant::FromCurrencyScaled(-25000), varInteger, Variant(-2)},
        {Variant(1.23456), varCurrency, Variant::FromCurrencyScaled(12346)},
        {Variant(3), varCurrency, Variant::FromCurrencyScaled(30000)},
        {Variant("1.5"), varCurrency, Variant::FromCurrencyScaled(15000)},
        {Variant(1.5), varDate, Variant::FromDate(1.5)},
        {Variant::FromDate(0.25), varDouble, Variant(0.25)},
        {Variant(1.0 / 3), varSingle, Variant::FromSingle(1.0f / 3)},
        {Variant::FromOleStr("текст"), varString, Variant("текст")},
        {Variant::FromSmallint(-3), varError, Variant::FromError(-3)},
        {Variant::FromError(5), varInteger, Variant(5)},
        {Variant(7), varNull, Variant::Null()},
        {Variant(7), varEmpty, Variant()},
        {Variant(nan), varString, Variant("NAN")},
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        const Variant result = VarAsType(c.from, c.to);
        // The type is checked apart from the value, because VarCompareValue treats an Integer 1
        // and a Double 1.0 as equal and would not notice a result of the wrong type.
        EXPECT_EQ(VarType(result), c.to) << VarToStr(c.from) << " to " << VarTypeAsText(c.to);
        EXPECT_EQ(VarCompareValue(result, c.expected), vrEqual)
            << VarToStr(c.from) << " to " << VarTypeAsText(c.to) << " gave " << VarToStr(result);
    }
    // Text conversions can take explicit settings. The Russian ones use a comma as decimal
    // separator, both when reading "1,5" and when writing 1.5.
    EXPECT_EQ(Variant("1,5").AsDouble(FormatSettingsRussian()), 1.5);
    EXPECT_EQ(Variant(1.5).AsString(FormatSettingsRussian()), "1,5");
    EXPECT_EQ(Variant::FromCurrencyScaled(15000).AsString(FormatSettingsRussian()), "1,5");
}

TEST(Variant, FailedConversionsRaiseWithTheTypeNames)
{
    const double nan = std::nan("");
    struct Case {
        Variant from;
        TVarType to;
        const char* message;
    };
    // A cast error means that the source has no meaning in the target type at all, such as letters
    // read as a number or Null read as anything but Null. The message names the source type first,
    // with "Array" in front of the element type for arrays.
    const Case casts[] = {
        {Variant("abc"), varDouble,
         "Could not convert variant of type (String) into type (Double)"},
        {Variant("abc"), varInteger,
         "Could not convert variant of type (String) into type (Integer)"},
        {Variant("yes"), varBoolean,
         "Could not convert variant of type (String) into type (Boolean)"},
        {Variant::FromOleStr("x"), varDate,
         "Could not convert variant of type (OleStr) into type (Date)"},
        {Variant::Null(), varInteger,
         "Could not convert variant of type (Null) into type (Integer)"},
        {Variant::Null(), varString, "Could not convert variant of type (Null) into type (String)"},
        {Variant::FromError(1), varString,
         "Could not convert variant of type (Error) into type (String)"},
        {Variant(1.5), varError, "Could not convert variant of type (Double) into type (Error)"},
        {Variant(1), varUnknown, "Could not convert variant of type (Integer) into type (Unknown)"},
        {VarArrayCreate(0, 0, varInteger), varInteger,
         "Could not convert variant of type (Array Integer) into type (Integer)"},
    };
    for (const auto& c : casts)
        ExpectRaises<EVariantTypeCastError>([&] { VarAsType(c.from, c.to); }, c.message);

    // An overflow error means that the value was understood but does not fit. The integer rows sit
    // one step outside the range: 256 for Byte, -1 for Word, 32768 for Smallint, 128 for ShortInt.
    // NaN counts as an overflow for integers, and the largest Int64 fails for Currency because
    // scaling it by 10000 leaves the 64-bit range.
    const Case overflows[] = {
        {Variant(256), varByte,
         "Overflow while converting variant of type (Integer) into type (Byte)"},
        {Variant(-1), varWord,
         "Overflow while converting variant of type (Integer) into type (Word)"},
        {Variant(32768), varSmallint,
         "Overflow while converting variant of type (Integer) into type (Smallint)"},
        {Variant(128), varShortInt,
         "Overflow while converting variant of type (Integer) into type (ShortInt)"},
        {Variant(1e10), varInteger,
         "Overflow while converting variant of type (Double) into type (Integer)"},
        {Variant(nan), varInt64,
         "Overflow while converting variant of type (Double) into type (Int64)"},
        {Variant(1e300), varCurrency,
         "Overflow while converting variant of type (Double) into type (Currency)"},
        {Variant(1e300), varSingle,
         "Overflow while converting variant of type (Double) into type (Single)"},
        {Variant("99999999999"), varInteger,
         "Overflow while converting variant of type (String) into type (Integer)"},
        {Variant(std::numeric_limits<std::int64_t>::max()), varCurrency,
         "Overflow while converting variant of type (Int64) into type (Currency)"},
    };
    for (const auto& c : overflows)
        ExpectRaises<EVariantOverflowError>([&] { VarAsType(c.from, c.to); }, c.message);

    // A target code that names no conversion target is refused as invalid, with a different text
    // from a failed cast. The Unknown row above is the contrast: that code is valid, but an
    // Integer cannot become one.
    ExpectRaises<EVariantError>([] { VarAsType(Variant(1), varVariant); }, "Invalid variant type");
    ExpectRaises<EVariantError>([] { VarAsType(Variant(1), 0x0E); }, "Invalid variant type");
    // The range check also applies when a currency value is built directly, not just when one is
    // converted.
    EXPECT_THROW(Variant::FromCurrency(1e300), EVariantOverflowError);
}

TEST(Variant, NullReadsAsEmptyTextOnlyThroughVarToStr)
{
    // Null splits the two ways of getting text: VarToStr gives an empty string, AsString raises a
    // cast error.
    EXPECT_EQ(VarToStr(Variant::Null()), "");
    EXPECT_THROW(Variant::Null().AsString(), EVariantTypeCastError);
    EXPECT_EQ(VarToStr(Variant::FromDate(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)),
                       FormatSettingsRussian()),
              "05.03.2024 14:07:09");
    EXPECT_EQ(Variant("05.03.2024").AsDateTime(FormatSettingsRussian()), EncodeDate(2024, 3, 5));
}

TEST(Variant, ArraysHaveBoundsAndTypedElements)
{
    // Bounds are inclusive, so 1 to 3 holds three elements, and integer elements start at zero.
    Variant a = VarArrayCreate(1, 3, varInteger);
    EXPECT_EQ(VarType(a), varArray | varInteger);
    EXPECT_EQ(VarArrayDimCount(a), 1);
    EXPECT_EQ(VarArrayLowBound(a), 1);
    EXPECT_EQ(VarArrayHighBound(a), 3);
    EXPECT_EQ(VarType(VarArrayGet(a, 2)), varInteger);
    EXPECT_EQ(VarArrayGet(a, 2).AsInteger(), 0);

    VarArrayPut(a, Variant("7"), 2); // converted to the element type
    EXPECT_EQ(VarType(VarArrayGet(a, 2)), varInteger);
    EXPECT_EQ(VarArrayGet(a, 2).AsInteger(), 7);
    // A failed conversion must leave the element as it was, hence the zero read back from index 3.
    EXPECT_THROW(VarArrayPut(a, Variant("x"), 3), EVariantTypeCastError);
    EXPECT_EQ(VarArrayGet(a, 3).AsInteger(), 0);

    // 0 and 4 are the nearest indexes outside 1..3. The smallest int is there because subtracting
    // the low bound from it in int arithmetic would overflow, so a check done after the
    // subtraction could let it through.
    for (const int bad : {0, 4, -1, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(bad);
        ExpectRaises<EVariantBadIndexError>([&] { VarArrayGet(a, bad); },
                                            "Variant or safe array index out of bounds");
        EXPECT_THROW(VarArrayPut(a, Variant(1), bad), EVariantBadIndexError);
    }
    // The second argument is the dimension, counted from 1; this array has just one.
    EXPECT_THROW(VarArrayHighBound(a, 2), EVariantBadIndexError);
    ExpectRaises<EVariantError>([] { VarArrayLowBound(Variant(5)); }, "Variant is not an array");
    Variant scalar(5);
    EXPECT_THROW(VarArrayPut(scalar, Variant(1), 0), EVariantError);
    // Asking a scalar for its dimension count gives 0 instead of raising, unlike asking for its
    // bounds.
    EXPECT_EQ(VarArrayDimCount(scalar), 0);
}

TEST(Variant, ArrayCreationChecksBoundsAndElementType)
{
    // A high bound one below the low bound makes an empty array that still reports its bounds.
    // Anything lower, such as 5 to 3 at the end of this test, is an error.
    const Variant empty = VarArrayCreate(0, -1, varByte);
    EXPECT_EQ(VarArrayLowBound(empty), 0);
    EXPECT_EQ(VarArrayHighBound(empty), -1);
    EXPECT_THROW(VarArrayGet(empty, 0), EVariantBadIndexError);

    // Fresh elements hold the blank value of their type: Empty for varVariant, empty text for
    // varOleStr. Negative low bounds are allowed.
    const Variant variants = VarArrayCreate(-2, 2, varVariant);
    EXPECT_TRUE(VarIsEmpty(VarArrayGet(variants, -2)));
    EXPECT_EQ(VarArrayGet(VarArrayCreate(0, 0, varOleStr), 0), Variant::FromOleStr(""));

    // varString is refused as an element type although varOleStr is accepted, and the array flag
    // may not be part of the element type.
    const TVarType bad[] = {varEmpty, varNull, varString, 0x0E, varArray | varInteger};
    for (const TVarType type : bad)
        ExpectRaises<EVariantError>([&] { VarArrayCreate(0, 1, type); },
                                    "Error creating variant or safe array");
    EXPECT_THROW(VarArrayCreate(5, 3, varInteger), EVariantError);
}

TEST(Variant, ArraysAreCopiedAsValues)
{
    // VarArrayOf numbers its elements from 0 and lets them differ in type. The write to b must not
    // show in a, so the copy has to own its elements, whether they are duplicated at once or at
    // the first write.
    Variant a = VarArrayOf({1, "two", Variant::Null()});
    Variant b = a;
    VarArrayPut(b, Variant(3.5), 0);
    EXPECT_EQ(VarArrayGet(a, 0), Variant(1));
    EXPECT_EQ(VarType(VarArrayGet(b, 0)), varDouble); // varVariant keeps any type
    EXPECT_TRUE(VarIsNull(VarArrayGet(a, 2)));
    EXPECT_EQ(VarCompareValue(a, b), vrNotEqual);

    // An array inside an array is a value too.
    Variant outer = VarArrayOf({a});
    // Changing a after it was put into outer must leave the inner copy at 1.
    VarArrayPut(a, Variant(9), 0);
    EXPECT_EQ(VarArrayGet(VarArrayGet(outer, 0), 0), Variant(1));
}

// Supplies a distinct address to stand behind an interface pointer; the test compares addresses
// and calls no interface method.
class FakeInterface {};

TEST(Variant, InterfacesCompareByIdentity)
{
    auto owner1 = std::make_shared<FakeInterface>();
    auto owner2 = std::make_shared<FakeInterface>();
    // The aliasing constructor shares ownership with the owner while exposing its address as
    // IUnknown. It is needed because the two types are unrelated, so a plain shared_ptr conversion
    // would not compile.
    std::shared_ptr<IUnknown> i1(owner1, reinterpret_cast<IUnknown*>(owner1.get()));
    std::shared_ptr<IUnknown> i2(owner2, reinterpret_cast<IUnknown*>(owner2.get()));
    const Variant u1 = Variant::FromUnknown(i1);
    const Variant d1 = Variant::FromDispatch(i1);
    EXPECT_EQ(u1.AsInterface(), i1);
    EXPECT_EQ(d1.AsInterface(), i1);
    // Identity is the pointer, not the type code: the same object held as Unknown and as Dispatch
    // is equal, while another object or a number is not.
    EXPECT_EQ(VarCompareValue(u1, d1), vrEqual);
    EXPECT_EQ(VarCompareValue(u1, Variant::FromUnknown(i2)), vrNotEqual);
    EXPECT_EQ(VarCompareValue(u1, Variant(1)), vrNotEqual);
    // The conversion works in one direction: Dispatch can be read as Unknown, but Unknown is not
    // taken for Dispatch.
    EXPECT_THROW(VarAsType(u1, varDispatch), EVariantTypeCastError);
    EXPECT_EQ(VarAsType(d1, varUnknown).AsInterface(), i1);
    EXPECT_THROW(u1.AsInteger(), EVariantTypeCastError);
    EXPECT_EQ(Variant().AsInterface(), nullptr);

    Variant list = VarArrayCreate(0, 0, varDispatch);
    VarArrayPut(list, d1, 0);
    EXPECT_EQ(VarArrayGet(list, 0).AsInterface(), i1);
    EXPECT_THROW(VarArrayPut(list, Variant(1), 0), EVariantTypeCastError);
}

TEST(Variant, CompareValue)
{
    struct Case {
        Variant a;
        Variant b;
        TVariantRelationship expected;
    };
    // Text against a number compares as numbers, so "10" is above 9, but two texts compare as
    // text, so "10" is below "9". The Cyrillic pair has a small letter before a capital one, which
    // plain code point order would reverse. The two largest Int64 values round to the same double,
    // so they must be compared as integers. Arrays need equal bounds as well as equal elements.
    const Case cases[] = {
        {Variant(1), Variant(1.0), vrEqual},
        {Variant(2), Variant("2"), vrEqual},
        {Variant("10"), Variant(9), vrGreaterThan}, // numerically
        {Variant("10"), Variant("9"), vrLessThan},  // as text
        {Variant("а"), Variant("Б"), vrLessThan},
        {Variant::Null(), Variant::Null(), vrEqual},
        {Variant::Null(), Variant(0), vrNotEqual},
        {Variant(), Variant::Null(), vrNotEqual},
        {Variant(), Variant(0), vrEqual},
        {Variant(), Variant(""), vrEqual},
        {Variant(), Variant(), vrEqual},
        {Variant(true), Variant(-1), vrEqual},
        {Variant(true), Variant(false), vrLessThan},
        {Variant::FromCurrencyScaled(15000), Variant(1.5), vrEqual},
        {Variant::FromCurrencyScaled(15000), Variant(1), vrGreaterThan},
        {Variant(std::numeric_limits<std::int64_t>::max()),
         Variant(std::numeric_limits<std::int64_t>::max() - 1), vrGreaterThan},
        {Variant(std::nan("")), Variant(std::nan("")), vrNotEqual},
        {Variant::FromDate(2), Variant(1), vrGreaterThan},
        {VarArrayOf({1, "a"}), VarArrayOf({1.0, "a"}), vrEqual},
        {VarArrayOf({1, "a"}), VarArrayOf({1, "b"}), vrNotEqual},
        {VarArrayOf({1}), Variant(1), vrNotEqual},
        {VarArrayCreate(0, 1, varInteger), VarArrayCreate(1, 2, varInteger), vrNotEqual},
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected)
            << VarTypeAsText(VarType(c.a)) << " vs " << VarTypeAsText(VarType(c.b));
    }
    // Text that is no number raises against a number instead of counting as unequal.
    EXPECT_THROW(VarCompareValue(Variant("abc"), Variant(1)), EVariantTypeCastError);
}

TEST(Variant, TypeNames)
{
    EXPECT_EQ(VarTypeAsText(varString), "String");
    EXPECT_EQ(VarTypeAsText(varArray | varByte), "Array Byte");
    // A code without a name is shown as a dollar sign and four hexadecimal digits.
    EXPECT_EQ(VarTypeAsText(0x0E), "$000E");
}

} // namespace
} // namespace ovl::test
