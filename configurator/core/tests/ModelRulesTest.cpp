#include "configurator/core/ModelRules.h"

#include "configurator/core/DataType.h"
#include "platform/db/AdoConnection.h"
#include "testsupport/db/ModelDatabaseTest.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

std::unique_ptr<TAttribute> MakeRuleAttribute(const std::string& logical,
                                              const std::string& physical, int type, int id = 0)
{
    auto a = std::make_unique<TAttribute>();
    a->SetID(id);
    a->SetLogicalName(logical);
    a->SetPhysicalName(physical);
    a->SetDataTypeID(type);
    return a;
}

TModelRules Limits(int width)
{
    TModelRules rules;
    for (const char* table : {"DictObjectTypes", "Attribute"})
        for (const char* column : {"LogicalName", "PhysicalName"})
            rules.SetLimit(table, column, width);
    return rules;
}

TEST(ModelRules, ServiceNamesAreIdentifiers)
{
    for (const char* good : {"Building", "_x", "Road2", "A_B_c"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(IsServiceName(good)) << good;
    }
    for (const char* bad :
         {"", "2Road", "Мост", "Two words", "Q'uote", "x-y", "\xF0\x9F\x8C\x89"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsServiceName(bad)) << bad;
    }
}

TEST(ModelRules, AttributeRefusals)
{
    const TModelRules rules = Limits(10);
    const auto sibling = MakeRuleAttribute("Длина", "Length", avtFloat, 7);
    struct Case {
        std::string Logical, Physical;
        int Type;
        TModelField Field;
        const char* Says; // a part of the message; null: accepted
    };
    const Case cases[] = {
        {"Ширина", "Width", avtFloat, mfNone, nullptr},
        {"Ёмкость", "V", avtInteger, mfNone, nullptr},
        {"", "Width", avtFloat, mfLogicalName, "Укажите наименование атрибута."},
        {"   ", "Width", avtFloat, mfLogicalName, "Укажите наименование атрибута."},
        {"Ширина", "", avtFloat, mfPhysicalName, "Укажите служебное наименование атрибута."},
        {"Ширина", "Wi dth", avtFloat, mfPhysicalName, "латинские буквы"},
        {"Ширина", "Width", avtNone, mfDataType, "Выберите тип данных атрибута."},
        {"Ширина", "Width", 3, mfDataType, "Выберите тип данных атрибута."},
        // Ten Cyrillic letters fit in ten characters; eleven do not.
        {"Абвгдеёжзи", "W", avtString, mfNone, nullptr},
        {"Абвгдеёжзий", "W", avtString, mfLogicalName, "11 символов при наибольших 10"},
        {"Ширина", "Width_long1", avtString, mfPhysicalName, "при наибольших 10"},
        {"ДЛИНА", "Other", avtFloat, mfLogicalName, "уже есть атрибут с наименованием «ДЛИНА»"},
        {"Другое", "LENGTH", avtFloat, mfPhysicalName, "служебным наименованием «LENGTH»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Logical + "/" + c.Physical);
        const auto a = MakeRuleAttribute(c.Logical, c.Physical, c.Type);
        const TModelRefusal r = rules.CheckAttribute(*a, {sibling.get(), a.get()});
        EXPECT_EQ(r.Field, c.Field);
        if (c.Says)
            EXPECT_NE(r.Message.find(c.Says), std::string::npos) << r.Message;
        else
            EXPECT_FALSE(r) << r.Message;
    }
}

TEST(ModelRules, TypeRefusalsLeaveNamesKeptAsRead)
{
    const TModelRules rules; // widths unknown: any length
    const std::vector<TTypeNames> others = {{1, "Здание", "Building"}, {2, "Дорога", "Road"}};

    TDataType empty;
    EXPECT_EQ(rules.CheckType(empty, others, {}).Message, "Укажите наименование типа данных.");

    TDataType fresh;
    fresh.SetLogicalName("здание");
    fresh.SetPhysicalName("House");
    EXPECT_EQ(rules.CheckType(fresh, others, {}).Field, mfLogicalName);
    fresh.SetLogicalName("Дом");
    fresh.SetPhysicalName("ROAD");
    EXPECT_EQ(rules.CheckType(fresh, others, {}).Field, mfPhysicalName);
    fresh.SetPhysicalName("House");
    EXPECT_FALSE(rules.CheckType(fresh, others, {}));

    // An unwritten attribute is checked; a written one is the model's already.
    fresh.AddAttribute(MakeRuleAttribute("Старое", "Не латиница", avtNone, 5));
    EXPECT_FALSE(rules.CheckType(fresh, others, {}));
    fresh.AddAttribute(MakeRuleAttribute("Этажность", "", avtInteger));
    const TModelRefusal r = rules.CheckType(fresh, others, {});
    EXPECT_EQ(r.Field, mfAttributes);
    EXPECT_EQ(r.Message, "Атрибут «Этажность»: Укажите служебное наименование атрибута.");

    // A type of an older model keeps its own names (and its clash with
    // itself); only what the user changes is checked.
    TDataType old;
    old.SetID(2);
    old.SetLogicalName("Дорога");
    old.SetPhysicalName("Дорога");
    const TTypeNames before{2, "Дорога", "Дорога"};
    EXPECT_FALSE(rules.CheckType(old, others, before));
    old.SetLogicalName("Здание");
    EXPECT_EQ(rules.CheckType(old, others, before).Field, mfLogicalName);
    old.SetLogicalName("Дорога");
    old.SetPhysicalName("Дорога 2");
    EXPECT_EQ(rules.CheckType(old, others, before).Field, mfPhysicalName);
}

using ModelRulesDbTest = ModelDatabaseTest;

TEST_F(ModelRulesDbTest, WidthsComeFromTheServer)
{
    const TModelRules rules = TModelRules::Read(*FConnection);
    EXPECT_EQ(rules.Limit("DictObjectTypes", "LogicalName"), 255);
    EXPECT_EQ(rules.Limit("dictobjecttypes", "PHYSICALNAME"), 255);
    EXPECT_EQ(rules.Limit("Attribute", "PhysicalName"), 255);
    EXPECT_EQ(rules.Limit("Attribute", "DataTypeID"), 0);
    // A server that cannot tell leaves every width unknown.
    TADOConnection broken("Provider=PostgreSQL.1;Data Source=/nonexistent;Location=x");
    EXPECT_EQ(TModelRules::Read(broken).Limit("Attribute", "PhysicalName"), 0);
}

} // namespace
} // namespace ovl::test
