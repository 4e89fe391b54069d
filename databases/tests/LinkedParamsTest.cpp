// Linked parameters: the inspector sections of both list kinds, edits per
// data type, the stored directories and the old binary block.

#include "databases/linked/LinkedParams.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyDateRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyTextRows.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/tests/OldWriter.h"
#include "databases/tests/TestRowIds.h"
#include "databases/tests/XmlRecord.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Parameters.h"
#include "platform/dataset/Params.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// The goldens below are of the generic stream type; these helpers say so,
// rather than taking whichever XmlOf the unity batch puts beside them.
std::string ParamsXml(const std::function<void(TPropertyStream&)>& Write)
{
    // The writer borrows the stream and does not own it, so S is still there to be read
    // afterwards. The inner block closes the open elements and destroys the writer before the
    // bytes are taken.
    TBytesStream S;
    {
        auto P = TPropertyStreamXML::Class().Create(BorrowStream(S), "");
        Write(*P);
        P->CloseAll();
    }
    return std::string(S.Bytes().begin(), S.Bytes().end());
}

void ReadParamsXml(const std::string& Text, const std::function<void(TPropertyStream&)>& Read)
{
    TBytesStream S(std::vector<std::uint8_t>(Text.begin(), Text.end()));
    auto P = TPropertyStreamXML::Class().Create(BorrowStream(S), "");
    // The root has to be opened first, as Read looks for its directories inside it.
    P->OpenRoot();
    Read(*P);
}

// Builds the parameters in the order given, since the tests address them by index. The tuple
// starts with the name, while CreateParam takes the type first.
std::unique_ptr<TParams>
MakeList(const std::vector<std::tuple<std::string, TFieldType, TParamType>>& Items)
{
    auto L = std::make_unique<TParams>();
    for (const auto& [Name, Type, Kind] : Items)
        L->CreateParam(Type, Name, Kind);
    return L;
}

// The row of a section's caption Row with the section's index.
TProperty* FindRow(const TProperties& Root, const std::string& Name, std::int32_t Index)
{
    for (int I = 0; I < Root.Count(); ++I) {
        TProperty* Main = Root.Properties(I);
        // Id2 of a section row is the index of its parameter, so the match does not depend on
        // where the section stands among the rows.
        if (Main->Id2() != Index)
            continue;
        const TProperties& Rows = *Main->GetSubProperties();
        for (int J = 0; J < Rows.Count(); ++J)
            if (Rows.Properties(J)->Name() == Name)
                return Rows.Properties(J);
    }
    // Reached both when no section has the index and when the section lacks the caption. Callers
    // assert on the result before using it.
    return nullptr;
}

std::vector<std::string> Captions(const TProperties& Root)
{
    std::vector<std::string> Result;
    for (int I = 0; I < Root.Count(); ++I)
        Result.push_back(Root.Properties(I)->Name());
    return Result;
}

// The BDE form keeps the direction as ParamType, here 1 for input and 2 for output. The variant
// type is written next to the value, 256 for a string and 3 for an integer, because it can differ
// from the data type.
const char* const GoldenBde = R"(<?xml version="1.0" encoding="UTF-8"?>
<PropertyStream Version="1.0" Vendor="Trelvanex">
  <Params>
    <Count Value="2"/>
    <Param_0>
      <Name Value="Town"/>
      <DataType Value="1"/>
      <ParamType Value="1"/>
      <Value_VarDataType Value="256"/>
      <Value Value="Омск"/>
    </Param_0>
    <Param_1>
      <Name Value="Total"/>
      <DataType Value="3"/>
      <ParamType Value="2"/>
      <Value_VarDataType Value="3"/>
      <Value Value="42"/>
    </Param_1>
  </Params>
</PropertyStream>
)";

// The ADO form has its own directory and element names and holds no ParamType, so a loaded list
// must get its directions from elsewhere.
const char* const GoldenAdo = R"(<?xml version="1.0" encoding="UTF-8"?>
<PropertyStream Version="1.0" Vendor="Trelvanex">
  <Parameters>
    <Count Value="2"/>
    <Parameter_0>
      <Name Value="Town"/>
      <DataType Value="1"/>
      <Value_VarDataType Value="256"/>
      <Value Value="Омск"/>
    </Parameter_0>
    <Parameter_1>
      <Name Value="Total"/>
      <DataType Value="3"/>
      <Value_VarDataType Value="3"/>
      <Value Value="42"/>
    </Parameter_1>
  </Parameters>
</PropertyStream>
)";

// A record holding only the item "Before".
const char* const EmptyXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<PropertyStream Version="1.0" Vendor="Trelvanex">
  <Before Value="1"/>
</PropertyStream>
)";

} // namespace

TEST(LinkedParamsTest, SectionsNameTheIndexAndTheDirectionOfProcedureParameters)
{
    // A function and not a list, because each TLinkedParams takes its list over and the test
    // builds three of them.
    const auto List = [] {
        return MakeList({{"a", ftInteger, ptInput},
                         {"b", ftString, ptInputOutput},
                         {"c", ftFloat, ptOutput},
                         {"d", ftInteger, ptResult},
                         {"e", ftInteger, ptUnknown}});
    };
    // The second argument marks the list as belonging to a query. The same five parameters are
    // then shown without a direction, although they carry one.
    TLinkedParams Query(lpkBDE, true, List());
    TRootProperties QueryRows;
    Query.GetProperties(QueryRows, TestRowIds());
    // Each caption ends in a space because the direction follows it, and for a query that part is
    // empty. An unknown direction of a procedure parameter, the last one below, comes out the same
    // way.
    EXPECT_EQ(Captions(QueryRows),
              (std::vector<std::string>{"Параметр 0 ", "Параметр 1 ", "Параметр 2 ", "Параметр 3 ",
                                        "Параметр 4 "}))
        << "a query's sections show no direction";

    for (const TLinkedParamsKind Kind : {lpkBDE, lpkADO}) {
        SCOPED_TRACE(Kind == lpkBDE ? "BDE" : "ADO");
        TLinkedParams Proc(Kind, false, List());
        TRootProperties Rows;
        Proc.GetProperties(Rows, TestRowIds());
        EXPECT_EQ(Captions(Rows),
                  (std::vector<std::string>{"Параметр 0 входной", "Параметр 1 входной/выходной",
                                            "Параметр 2 выходной", "Параметр 3 результат",
                                            "Параметр 4 "}));
        TProperty* Name = FindRow(Rows, "Имя", 2);
        ASSERT_NE(Name, nullptr);
        EXPECT_EQ(Name->AsString(), "c");
        // The name row is for reading, and SetProperty refuses an edit of it as well.
        EXPECT_TRUE(Name->ReadOnly());
        auto* Type = dynamic_cast<TPropertyIntCombo*>(FindRow(Rows, "Тип данных", 2));
        ASSERT_NE(Type, nullptr);
        EXPECT_EQ(Type->Value(), ftFloat);
        // The list offers each ordinal from 0 to 51, so the value of the combo can be used
        // directly as the data type.
        EXPECT_EQ(Type->Items().Count(), 52);
    }
}

TEST(LinkedParamsTest, EveryDataTypeOrdinalHasItsCaption)
{
    const std::vector<const char*> Expected{
        "Неизвестный",
        "Строка",
        "16-битовое целое",
        "32-битовое целое",
        "16-битовое беззнаковое целое",
        "Логическое",
        "Вещественное",
        "Денежное",
        "BCD",
        "Дата",
        "Время",
        "Дата-время",
        "Фиксированное двоичное",
        "Переменное двоичное",
        "Автоинкремент",
        "Двоичное",
        "Текстовое",
        "График",
        "Форматированное текстовое",
        "Paradox Ole",
        "DBase Ole",
        "Типизированное двоичное",
        "Курсор",
        "Фиксированное символьное",
        "Строка в UniCode",
        "64-битовое целое",
        "Абстрактное",
        "Массив",
        "Ссылка",
        "Набор данных",
    };
    // Thirty captions cover the ordinals 0 to 29. From 30 to 51 the function falls back to the
    // caption of the unknown type, as it does for -1 and 52, so it can be called with an ordinal
    // outside the range.
    for (int T = 0; T < 52; ++T) {
        SCOPED_TRACE(testing::Message() << "field type " << T);
        EXPECT_EQ(GetFieldTypeCaption(T),
                  T < static_cast<int>(Expected.size()) ? Expected[std::size_t(T)] : "Неизвестный")
            << T;
    }
    EXPECT_EQ(GetFieldTypeCaption(-1), "Неизвестный");
    EXPECT_EQ(GetFieldTypeCaption(52), "Неизвестный");
}

// The data type and not the stored value chooses the row class. Types without an editor of their
// own, here currency, word and unknown, are shown as read-only text.
TEST(LinkedParamsTest, ValueRowsFollowTheDataType)
{
    struct Case {
        TFieldType Type;
        Variant Value;
        TPropertyClass RowClass;
        bool ReadOnly;
        std::string Shown;
    };
    // An empty Shown means that the text is not compared. For ftInteger an empty value is shown as
    // "0", while ftUnknown shows an empty text that the loop leaves unchecked.
    const Case Cases[] = {
        {ftString, Variant("Омск"), &TPropertyText::ClassInfo, false, "Омск"},
        {ftSmallint, Variant(-7), &TPropertyInteger::ClassInfo, false, "-7"},
        {ftInteger, Variant(), &TPropertyInteger::ClassInfo, false, "0"},
        {ftBoolean, Variant(true), &TPropertyBoolean::ClassInfo, false, ""},
        {ftFloat, Variant(2.5), &TPropertyDouble::ClassInfo, false, ""},
        {ftBCD, Variant(1.25), &TPropertyDouble::ClassInfo, false, ""},
        {ftDateTime, Variant::FromDate(45000.75), &TPropertyDateTime::ClassInfo, false, ""},
        {ftCurrency, Variant::FromCurrency(3.5), &TPropertyText::ClassInfo, true, "3.5"},
        {ftWord, Variant(9), &TPropertyText::ClassInfo, true, "9"},
        {ftUnknown, Variant(), &TPropertyText::ClassInfo, true, ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "field type " << C.Type);
        auto L = MakeList({{"p", C.Type, ptInput}});
        L->Items(0).SetValue(C.Value);
        // The type is set after the value, so the case's type holds whatever assigning the value
        // did to it.
        L->Items(0).SetDataType(C.Type);
        TLinkedParams Params(lpkBDE, true, std::move(L));
        TRootProperties Rows;
        Params.GetProperties(Rows, TestRowIds());
        TProperty* Value = FindRow(Rows, "Значение", 0);
        ASSERT_NE(Value, nullptr) << C.Type;
        EXPECT_TRUE(Value->ClassType()->InheritsFrom(C.RowClass)) << C.Type;
        EXPECT_EQ(Value->ReadOnly(), C.ReadOnly) << C.Type;
        if (!C.Shown.empty()) {
            EXPECT_EQ(Value->AsString(), C.Shown) << C.Type;
        }
        // The row for a 16-bit type limits the input to -32768..32767, so a larger number cannot
        // reach a field that has no room for it.
        if (C.Type == ftSmallint) {
            auto* I = static_cast<TPropertyInteger*>(Value);
            EXPECT_EQ(I->MinValue(), -32768);
            EXPECT_EQ(I->MaxValue(), 32767);
        }
        if (C.Type == ftDateTime) {
            // The whole part is the day and .75 is 18:00, so the row must keep the time along with
            // the date.
            EXPECT_EQ(static_cast<TPropertyDateTime*>(Value)->DateTime(), 45000.75);
        }
    }
}

// Sends one edited row per data type through SetProperty and looks at the stored variant. BDE
// converts the value to the type of the parameter, ADO keeps the type the row delivers, and the
// data type itself must not change on either.
TEST(LinkedParamsTest, EditsSetTheValueByTheDataTypeOnBothKinds)
{
    // The edited row: a free-standing row of the kind the section shows.
    TRootProperties Scratch;
    struct Case {
        TLinkedParamsKind Kind;
        TFieldType Type;
        // A function, because the row can be made only when the loop knows the id of the value
        // row. The 0 beside the id in the helpers is the index of the parameter.
        std::function<TProperty*(std::int32_t Id)> Row;
        Variant Expected;
        // Compared apart from the value, because variants of different types can be equal: -12 is
        // expected as varSmallint for BDE and as varInteger for ADO.
        TVarType ExpectedVarType;
        TFieldType TypeAfter;
    };
    // Each helper returns a function that keeps its value by copy and Scratch by reference.
    // Scratch is declared before the cases and outlives them.
    const auto Text = [&Scratch](const char* V) {
        return [&Scratch, V](std::int32_t Id) { return Scratch.AddText("Значение", V, {Id, 0}); };
    };
    const auto Int = [&Scratch](int V) {
        return [&Scratch, V](std::int32_t Id) {
            return Scratch.AddInteger("Значение", V, {Id, 0});
        };
    };
    const auto Dbl = [&Scratch](double V) {
        return [&Scratch, V](std::int32_t Id) { return Scratch.AddDouble("Значение", V, {Id, 0}); };
    };
    const auto Bool = [&Scratch](bool V) {
        return [&Scratch, V](std::int32_t Id) {
            return Scratch.AddBoolean("Значение", V, {Id, 0});
        };
    };
    const auto Date = [&Scratch](double V) {
        return [&Scratch, V](std::int32_t Id) { return Scratch.AddDate("Значение", V, {Id, 0}); };
    };
    // The kinds differ in three types. For BCD, BDE stores a currency with four decimals, so
    // 1.234567 becomes 1.2346, while ADO keeps the double. A small integer becomes varSmallint or
    // varInteger, and a date varDate or varDouble. An unknown type, and currency under BDE, leave
    // the value empty.
    const Case Cases[] = {
        {lpkBDE, ftString, Text("Омск"), Variant("Омск"), varString, ftString},
        {lpkBDE, ftSmallint, Int(-12), Variant(-12), varSmallint, ftSmallint},
        {lpkBDE, ftInteger, Int(70000), Variant(70000), varInteger, ftInteger},
        {lpkBDE, ftBoolean, Bool(true), Variant(true), varBoolean, ftBoolean},
        {lpkBDE, ftFloat, Dbl(2.125), Variant(2.125), varDouble, ftFloat},
        {lpkBDE, ftBCD, Dbl(1.234567), Variant::FromCurrency(1.2346), varCurrency, ftBCD},
        {lpkBDE, ftDateTime, Date(45000.0), Variant::FromDate(45000.0), varDate, ftDateTime},
        {lpkBDE, ftUnknown, Text("5"), Variant(), varEmpty, ftUnknown},
        {lpkBDE, ftCurrency, Text("5"), Variant(), varEmpty, ftCurrency},
        {lpkADO, ftString, Text("Омск"), Variant("Омск"), varString, ftString},
        {lpkADO, ftSmallint, Int(-12), Variant(-12), varInteger, ftSmallint},
        {lpkADO, ftInteger, Int(70000), Variant(70000), varInteger, ftInteger},
        {lpkADO, ftBoolean, Bool(true), Variant(true), varBoolean, ftBoolean},
        {lpkADO, ftFloat, Dbl(2.125), Variant(2.125), varDouble, ftFloat},
        {lpkADO, ftBCD, Dbl(1.234567), Variant(1.234567), varDouble, ftBCD},
        {lpkADO, ftDateTime, Date(45000.0), Variant(45000.0), varDouble, ftDateTime},
        {lpkADO, ftUnknown, Text("5"), Variant(), varEmpty, ftUnknown},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Kind == lpkBDE ? "BDE " : "ADO ") + std::to_string(C.Type));
        auto L = MakeList({{"p", C.Type, ptInput}});
        L->Items(0).SetDataType(C.Type);
        TLinkedParams Params(C.Kind, false, std::move(L));
        // One of the two lists exists, depending on the kind. Both lead to a TParams, so the
        // checks below can be shared.
        const TParams& Store =
            Params.Parameters() ? Params.Parameters()->Store() : *Params.Params();
        // True means that the row belongs to the parameters. It is returned even for the types
        // whose value is left untouched.
        EXPECT_TRUE(Params.SetProperty(*C.Row(TestRowIds().Id(lppParamValue)), TestRowIds()));
        const TParam& P = Store.Items(0);
        EXPECT_EQ(VarType(P.Value()), C.ExpectedVarType);
        if (!C.Expected.IsEmpty()) {
            EXPECT_TRUE(P.Value() == C.Expected) << VarToStr(P.Value());
        }
        EXPECT_EQ(P.DataType(), C.TypeAfter);
    }
}

// SetProperty tells three situations apart: true for an edit it takes, false for a row it does not
// handle, and an exception for a parameter index outside the list.
TEST(LinkedParamsTest, TypeEditsAndForeignRowsAndIndexesBeyondTheList)
{
    TLinkedParams Params(lpkBDE, true, MakeList({{"a", ftInteger, ptInput}}));
    TRootProperties Scratch;
    EXPECT_TRUE(Params.SetProperty(
        *Scratch.AddIntCombo("Тип данных", ftString, {"x"}, {TestRowIds().Id(lppParamDataType), 0}),
        TestRowIds()));
    EXPECT_EQ(Params.Params()->Items(0).DataType(), ftString);
    EXPECT_FALSE(Params.SetProperty(
        *Scratch.AddText("Имя", "b", {TestRowIds().Id(lppParamName), 0}), TestRowIds()))
        << "the name is read-only";
    // This id belongs to the dataset filter and not to a parameter row, so the edit is declined
    // and nothing changes.
    EXPECT_FALSE(Params.SetProperty(
        *Scratch.AddText("x", "b", {TestRowIds().Id(dpiDatasetFilter), 0}), TestRowIds()));

    // Index 3 in a list of one. The message has to contain the index, which is what the search for
    // '3' checks.
    const std::string Error = ErrorOf([&] {
        Params.SetProperty(*Scratch.AddText("Значение", "b", {TestRowIds().Id(lppParamValue), 3}),
                           TestRowIds());
    });
    EXPECT_NE(Error.find('3'), std::string::npos) << Error;

    // A null list is allowed. It counts as empty and declines edits, even for index 0, instead of
    // raising the index error.
    TLinkedParams None(lpkADO, false, nullptr);
    EXPECT_EQ(None.Count(), 0);
    EXPECT_FALSE(None.SetProperty(
        *Scratch.AddText("Значение", "b", {TestRowIds().Id(lppParamValue), 0}), TestRowIds()));
}

TEST(LinkedParamsTest, StoredDirectoriesHaveTheirGoldenTextAndLoadByName)
{
    const auto Write = [](TLinkedParamsKind Kind) {
        auto L = MakeList({{"Town", ftString, ptInput}, {"Total", ftInteger, ptOutput}});
        L->Items(0).SetAsString("Омск");
        // The values are set before the list is handed over, and the two types in the goldens, 1
        // and 3, are those given to MakeList.
        L->Items(1).SetAsInteger(42);
        TLinkedParams Params(Kind, false, std::move(L));
        return ParamsXml([&Params](TPropertyStream& S) { Params.SaveTo(S); });
    };
    EXPECT_EQ(Write(lpkBDE), GoldenBde);
    EXPECT_EQ(Write(lpkADO), GoldenAdo);
    for (const TLinkedParamsKind Kind : {lpkBDE, lpkADO}) {
        SCOPED_TRACE(Kind == lpkBDE ? "BDE" : "ADO");
        TLinkedParams Empty(Kind, true, std::make_unique<TParams>());
        EXPECT_EQ(ParamsXml([&Empty](TPropertyStream& S) {
                      // Writes one item ahead of the list, so the record has content and a
                      // directory written for an empty list would show up beside it.
                      S.WriteInteger("Before", 1, 0);
                      Empty.SaveTo(S);
                  }),
                  EmptyXml)
            << "an empty list writes no directory";
    }

    // The rebuilt list holds the discovered parameters in another order and
    // lacks "Town": stored values go by name and the missing one is added.
    TLinkedParams Bde(lpkBDE, false, MakeList({{"total", ftUnknown, ptUnknown}}));
    ReadParamsXml(GoldenBde, [&Bde](TPropertyStream& S) { Bde.LoadFrom(S); });
    ASSERT_EQ(Bde.Count(), 2);
    const TParam& Total = Bde.Params()->Items(0);
    EXPECT_EQ(Total.Name(), "total");
    EXPECT_EQ(Total.DataType(), ftInteger);
    EXPECT_EQ(Total.ParamType(), ptOutput);
    EXPECT_EQ(Total.AsInteger(), 42);
    const TParam& Town = Bde.Params()->Items(1);
    EXPECT_EQ(Town.Name(), "Town");
    EXPECT_EQ(Town.ParamType(), ptInput);
    EXPECT_EQ(Town.AsString(), "Омск");

    // The stored type wins over the discovered one, so ftFloat becomes ftInteger. The direction is
    // not in the record and stays as discovered.
    TLinkedParams Ado(lpkADO, false, MakeList({{"Total", ftFloat, ptOutput}}));
    ReadParamsXml(GoldenAdo, [&Ado](TPropertyStream& S) { Ado.LoadFrom(S); });
    ASSERT_EQ(Ado.Count(), 2);
    EXPECT_EQ(Ado.Parameters()->Items(0).Direction(), pdOutput) << "the direction is not stored";
    EXPECT_EQ(Ado.Parameters()->Items(0).DataType(), ftInteger);
    const TParameter Added = Ado.Parameters()->Items(1);
    EXPECT_EQ(Added.Name(), "Town");
    // A parameter added from an ADO record has no stored direction and becomes an input parameter,
    // with a size of 0.
    EXPECT_EQ(Added.Direction(), pdInput);
    EXPECT_EQ(Added.Size(), 0);
    EXPECT_EQ(VarToStr(Added.Value()), "Омск");

    TLinkedParams Kept(lpkBDE, true, MakeList({{"x", ftInteger, ptInput}}));
    ReadParamsXml(EmptyXml, [&Kept](TPropertyStream& S) { Kept.LoadFrom(S); });
    // A record without the directory is not read as an empty list, so the discovered parameter
    // stays.
    EXPECT_EQ(Kept.Count(), 1) << "no directory leaves the list as discovered";
}

TEST(LinkedParamsTest, OldBlocksOfVersionOneAreReadAndLaterOnesRefused)
{
    // The block starts with the version and the count. Each BDE parameter follows as name, data
    // type, direction, variant type and value. The ADO block below leaves the direction out, so
    // the two layouts cannot be read in place of each other.
    OldWriter BdeBlock;
    BdeBlock.Int(1).Int(2);
    BdeBlock.Str("Town").Int(ftString).Int(ptInput).Int(256).Str("Омск");
    BdeBlock.Str("Total").Int(ftInteger).Int(ptOutput).Int(3).Int(42);
    OldWriter AdoBlock;
    AdoBlock.Int(1).Int(2);
    AdoBlock.Str("Town").Int(ftString).Int(256).Str("Омск");
    AdoBlock.Str("Total").Int(ftInteger).Int(3).Int(42);

    for (const TLinkedParamsKind Kind : {lpkBDE, lpkADO}) {
        SCOPED_TRACE(Kind == lpkBDE ? "BDE" : "ADO");
        // The name differs from the stored one in case, so the value must land in this parameter
        // and not in a second one.
        TLinkedParams Params(Kind, false, MakeList({{"TOTAL", ftUnknown, ptOutput}}));
        TBytesStream S(Kind == lpkBDE ? BdeBlock.Bytes() : AdoBlock.Bytes());
        Params.LoadFromOldStream(S);
        // The whole block must be consumed, since a wrong layout would leave the stream in the
        // wrong place for whatever is read next.
        EXPECT_EQ(S.Position(), S.Size());
        ASSERT_EQ(Params.Count(), 2);
        const TParams& Store =
            Params.Parameters() ? Params.Parameters()->Store() : *Params.Params();
        EXPECT_EQ(Store.Items(0).Name(), "TOTAL");
        EXPECT_EQ(Store.Items(0).AsInteger(), 42);
        // The same result comes about in two ways: BDE reads the direction from the block, while
        // ADO keeps the one the list already had.
        EXPECT_EQ(Store.Items(0).ParamType(), ptOutput);
        EXPECT_EQ(Store.Items(1).AsString(), "Омск");
        // Here BDE again reads the direction from the block, and ADO gives the added parameter the
        // input direction by default.
        EXPECT_EQ(Store.Items(1).ParamType(), ptInput);

        OldWriter Newer;
        // The data ends right after the type, which does not matter: the version 2 at the front is
        // refused before the list is touched.
        Newer.Int(2).Int(1).Str("x").Int(ftInteger);
        TBytesStream N(Newer.Bytes());
        const std::string Error = ErrorOf([&] { Params.LoadFromOldStream(N); });
        EXPECT_NE(Error.find("[TLinkedParams]"), std::string::npos) << Error;
        EXPECT_EQ(Params.Count(), 2) << "the list stays as it was";
    }

    // Without a list only the version is there; a count of 0 reads nothing.
    TLinkedParams None(lpkADO, false, nullptr);
    TBytesStream V(OldWriter().Int(1).Bytes());
    None.LoadFromOldStream(V);
    // The version is one four-byte integer. With no list the reader stops there and does not
    // expect a count.
    EXPECT_EQ(V.Position(), 4);
    TLinkedParams Zero(lpkBDE, false, std::make_unique<TParams>());
    // A version followed by a count of 0 is a complete block for an empty list, so the reader must
    // not look for a parameter after it.
    TBytesStream Z(OldWriter().Int(1).Int(0).Bytes());
    Zero.LoadFromOldStream(Z);
    EXPECT_EQ(Zero.Count(), 0);
}

} // namespace ovl::test
