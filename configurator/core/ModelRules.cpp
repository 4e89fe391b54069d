#include "configurator/core/ModelRules.h"

#include "configurator/core/DataType.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <exception>

namespace ovl {

namespace {

const char* const STypeWhat = "типа данных";
const char* const SAttributeWhat = "атрибута";
const char* const SNameMissing = "Укажите наименование ";
const char* const SServiceNameMissing = "Укажите служебное наименование ";
const char* const SServiceNameBad =
    "» не подходит: в нём допустимы только латинские буквы, цифры и знак подчёркивания, "
    "а начинаться оно должно с буквы.";
const char* const SNameTooLong = "Наименование ";
const char* const SServiceNameTooLong = "Служебное наименование ";
const char* const STooLongMiddle = " длиннее, чем допускает база данных: ";
const char* const STooLongEnd = ". Сократите его.";
const char* const STypeNameTaken = "Тип данных с наименованием «";
const char* const STypeServiceNameTaken = "Тип данных со служебным наименованием «";
const char* const SAttributeNameTaken = "У типа уже есть атрибут с наименованием «";
const char* const SAttributeServiceNameTaken =
    "У типа уже есть атрибут со служебным наименованием «";
const char* const STakenEnd = "» уже есть. Выберите другое.";
const char* const SAttributeTakenEnd = "». Выберите другое.";
const char* const SNoValueType = "Выберите тип данных атрибута.";
const char* const SAttributePrefix = "Атрибут «";
const char* const SAttributeUnnamed = "Атрибут без наименования";
const char* const SSelectWidths =
    "SELECT table_name, column_name, character_maximum_length FROM information_schema.columns "
    "WHERE lower(table_name) IN ('dictobjecttypes', 'attribute') "
    "AND character_maximum_length IS NOT NULL";

std::string Key(std::string_view table, std::string_view column)
{
    return LowerCase(table) + "." + LowerCase(column);
}

bool IsBlank(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

bool SameName(std::string_view a, std::string_view b)
{
    return AnsiLowerCase(a) == AnsiLowerCase(b);
}

std::string Characters(int count)
{
    // Russian plural of "символ" after a number.
    const int tens = count % 100, ones = count % 10;
    const char* word = (tens >= 11 && tens <= 14) ? "символов"
                       : ones == 1                ? "символ"
                       : (ones >= 2 && ones <= 4) ? "символа"
                                                  : "символов";
    return std::to_string(count) + " " + word;
}

TModelRefusal TooLong(const char* start, const char* what, int length, int limit, TModelField field)
{
    return {std::string(start) + what + STooLongMiddle + Characters(length) + " при наибольших " +
                std::to_string(limit) + STooLongEnd,
            field};
}

} // namespace

bool IsServiceName(std::string_view name)
{
    auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (name.empty() || !letter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

int CharacterCount(std::string_view text)
{
    return int(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

TModelRules TModelRules::Read(TADOConnection& connection)
{
    TModelRules rules;
    try {
        TADOQuery query(connection);
        query.SetSQL(SSelectWidths);
        query.Open();
        for (; !query.Eof(); query.Next())
            rules.SetLimit(query.FieldByName("table_name").AsString(),
                           query.FieldByName("column_name").AsString(),
                           int(query.FieldByName("character_maximum_length").AsInteger()));
    } catch (const std::exception&) {
        // Without the widths the server's own refusal still guards the columns.
        return TModelRules();
    }
    return rules;
}

int TModelRules::Limit(std::string_view table, std::string_view column) const
{
    const auto it = FLimits.find(Key(table, column));
    return it == FLimits.end() ? 0 : it->second;
}

void TModelRules::SetLimit(std::string_view table, std::string_view column, int characters)
{
    // Some servers report -1 for "max": no limit worth checking.
    FLimits[Key(table, column)] = std::max(characters, 0);
}

TModelRefusal TModelRules::CheckLogicalName(std::string_view table, const std::string& name,
                                            const char* what) const
{
    if (IsBlank(name))
        return {std::string(SNameMissing) + what + ".", mfLogicalName};
    if (const int limit = Limit(table, "LogicalName"); limit > 0 && CharacterCount(name) > limit)
        return TooLong(SNameTooLong, what, CharacterCount(name), limit, mfLogicalName);
    return {};
}

TModelRefusal TModelRules::CheckServiceName(std::string_view table, const std::string& name,
                                            const char* what) const
{
    if (name.empty())
        return {std::string(SServiceNameMissing) + what + ".", mfPhysicalName};
    if (const int limit = Limit(table, "PhysicalName"); limit > 0 && CharacterCount(name) > limit)
        return TooLong(SServiceNameTooLong, what, CharacterCount(name), limit, mfPhysicalName);
    if (!IsServiceName(name))
        return {std::string(SServiceNameTooLong) + "«" + name + SServiceNameBad, mfPhysicalName};
    return {};
}

TModelRefusal TModelRules::CheckAttribute(const TAttribute& attribute,
                                          const std::vector<const TAttribute*>& siblings) const
{
    if (TModelRefusal r = CheckLogicalName("Attribute", attribute.LogicalName(), SAttributeWhat))
        return r;
    if (TModelRefusal r = CheckServiceName("Attribute", attribute.PhysicalName(), SAttributeWhat))
        return r;
    if (attribute.DataTypeID() < avtInteger || attribute.DataTypeID() > avtString)
        return {SNoValueType, mfDataType};
    for (const TAttribute* other : siblings) {
        if (other == &attribute)
            continue;
        if (SameName(other->LogicalName(), attribute.LogicalName()))
            return {SAttributeNameTaken + attribute.LogicalName() + SAttributeTakenEnd,
                    mfLogicalName};
        if (SameName(other->PhysicalName(), attribute.PhysicalName()))
            return {SAttributeServiceNameTaken + attribute.PhysicalName() + SAttributeTakenEnd,
                    mfPhysicalName};
    }
    return {};
}

TModelRefusal TModelRules::CheckType(const TDataType& type, const std::vector<TTypeNames>& others,
                                     const TTypeNames& before) const
{
    const bool isNew = type.ID() < 1;
    auto taken = [&](std::string TTypeNames::*name, const std::string& value) {
        return std::any_of(others.begin(), others.end(), [&](const TTypeNames& other) {
            return (isNew || other.ID != type.ID()) && SameName(other.*name, value);
        });
    };
    if (isNew || type.LogicalName() != before.LogicalName) {
        if (TModelRefusal r = CheckLogicalName("DictObjectTypes", type.LogicalName(), STypeWhat))
            return r;
        if (taken(&TTypeNames::LogicalName, type.LogicalName()))
            return {STypeNameTaken + type.LogicalName() + STakenEnd, mfLogicalName};
    }
    if (isNew || type.PhysicalName() != before.PhysicalName) {
        if (TModelRefusal r = CheckServiceName("DictObjectTypes", type.PhysicalName(), STypeWhat))
            return r;
        if (taken(&TTypeNames::PhysicalName, type.PhysicalName()))
            return {STypeServiceNameTaken + type.PhysicalName() + STakenEnd, mfPhysicalName};
    }
    std::vector<const TAttribute*> siblings;
    for (const auto& a : type.Attributes())
        siblings.push_back(a.get());
    for (const auto& a : type.Attributes()) {
        if (a->ID() > 0)
            continue; // written before: the model holds it already
        if (TModelRefusal r = CheckAttribute(*a, siblings)) {
            const std::string who = a->LogicalName().empty()
                                        ? std::string(SAttributeUnnamed)
                                        : SAttributePrefix + a->LogicalName() + "»";
            return {who + ": " + r.Message, mfAttributes};
        }
    }
    return {};
}

} // namespace ovl
